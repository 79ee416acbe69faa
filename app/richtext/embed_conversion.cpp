#include "embed_conversion.h"

#include <cctype>

#include "embed_forms.h"
#include "json_util.h"
#include "loose_values.h"
#include "table_embed.h"

namespace vorlen::richtext {

namespace {

// Byte version of isUuidString for JSON keys, which are UTF-8. The cast to unsigned char matters:
// std::isxdigit is undefined for the negative values a plain char may hold.
bool isUuidUtf8(std::string_view s) {
  if (s.size() != 36) return false;
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (c != '-') return false;
    } else if (!std::isxdigit(static_cast<unsigned char>(c))) {
      return false;
    }
  }
  return true;
}

// Null for text inserts and for operations without an insert. The pointer leads into item itself,
// so a write through it edits the list, and it dangles once item is assigned anew.
Json* insertObjectOf(Json& item) {
  if (!item.is_object()) return nullptr;
  const auto it = item.find("insert");
  if (it == item.end() || !it->is_object()) return nullptr;
  return &*it;
}

std::string cosUrl(const QString& nodeId, const std::string& key) {
  return "cos://" + toStdString(nodeId) + "/" + key;
}

}  // namespace

bool isUuidString(QStringView text) {
  if (text.size() != 36) return false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (c != u'-') return false;
    } else if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'))) {
      return false;
    }
  }
  return true;
}

std::optional<QString> uuidValueOrNull(const QString& text) {
  if (!isUuidString(text)) return std::nullopt;
  return text.toLower();
}

std::optional<std::pair<QString, QString>> splitCosKey(const QString& text) {
  if (!text.startsWith(u"cos://")) return std::nullopt;
  const QString rest = text.mid(6);
  const qsizetype slash = rest.indexOf(QLatin1Char('/'));
  if (slash <= 0 || slash == rest.size() - 1) return std::nullopt;
  return std::pair(rest.left(slash), rest.mid(slash + 1));
}

QSet<QString> cosIndexKeySet(const std::vector<MediaRecord>& records) {
  QSet<QString> keys;
  for (const MediaRecord& r : records) {
    if (!r.stringUuidKey.isEmpty()) keys.insert(r.stringUuidKey);
  }
  return keys;
}

QSet<QString> cosIndexKeysOfType(const std::vector<MediaRecord>& records, const QString& contentType) {
  QSet<QString> keys;
  for (const MediaRecord& r : records) {
    if (r.contentType == contentType && !r.stringUuidKey.isEmpty()) keys.insert(r.stringUuidKey);
  }
  return keys;
}

bool normalizeMediaEmbeds(Json& ops, const std::vector<MediaRecord>& records, const QString& nodeId) {
  bool changed = convertLegacyMediaCustomEmbeds(ops, cosIndexKeysOfType(records, QStringLiteral("image")),
                                                cosIndexKeysOfType(records, QStringLiteral("video")), nodeId);
  // The results are joined with |= rather than ||, which would skip later passes after a first
  // change. Addresses written by the conversion already carry nodeId, so this pass leaves them as
  // they are.
  changed |= relocateCosMediaKeys(ops, records, nodeId);
  changed |= replaceDataUriImagesWithPlaceholder(ops);
  return changed;
}

bool convertLegacyMediaCustomEmbeds(Json& ops, const QSet<QString>& imageKeys, const QSet<QString>& videoKeys,
                                    const QString& nodeId) {
  if (!ops.is_array()) return false;
  bool changed = false;
  for (Json& item : ops) {
    Json* insert = insertObjectOf(item);
    const std::string* custom = insert ? nonEmptyStringMember(*insert, embed_key::kCustom) : nullptr;
    if (!custom) continue;
    const auto inner = decodeJson(std::string_view(*custom));
    if (!inner || !inner->is_object() || inner->empty()) continue;
    const std::string* key = nullptr;
    const std::string* value = nullptr;
    // The first UUID key with a string value wins. key and value point into inner, which lives
    // until the end of this iteration.
    for (auto it = inner->begin(); it != inner->end(); ++it) {
      if (isUuidUtf8(it.key()) && it.value().is_string()) {
        key = &it.key();
        value = it.value().get_ptr<const std::string*>();
        break;
      }
    }
    if (!key) continue;
    std::string type;
    if (!value->empty()) {
      if (const auto decoded = decodeJson(std::string_view(*value))) {
        if (const std::string* t = nonEmptyStringMember(*decoded, "type")) type = *t;
      }
    }
    const QString qkey = toQString(*key);
    const char* kind = nullptr;
    // Video is tested first, by text and by key set, so a key in videoKeys becomes a video even
    // when its text says image.
    if (type == "video" || videoKeys.contains(qkey)) {
      kind = embed_key::kVideo;
    } else if (type == "image" || imageKeys.contains(qkey)) {
      kind = embed_key::kImage;
    } else {
      continue;
    }
    // The insert object is swapped as a whole, so other keys beside "custom" go too; the
    // operation's attributes lie outside it and stay.
    Json media = Json::object();
    media[kind] = cosUrl(nodeId, *key);
    *insert = std::move(media);
    changed = true;
  }
  return changed;
}

bool relocateCosMediaKeys(Json& ops, const std::vector<MediaRecord>& records, const QString& nodeId) {
  if (!ops.is_array() || ops.empty()) return false;
  const QSet<QString> keys = cosIndexKeySet(records);
  if (keys.isEmpty()) return false;
  bool changed = false;
  for (Json& item : ops) {
    Json* insert = insertObjectOf(item);
    if (!insert) continue;
    for (const char* field : {embed_key::kImage, embed_key::kVideo}) {
      const std::string* source = stringMember(*insert, field);
      if (!source || !source->starts_with("cos://")) continue;
      const auto parts = splitCosKey(toQString(*source));
      if (!parts || !isUuidString(parts->first) || parts->first == nodeId || !keys.contains(parts->second)) {
        continue;
      }
      (*insert)[field] = cosUrl(nodeId, toStdString(parts->second));
      changed = true;
    }
  }
  return changed;
}

bool replaceDataUriImagesWithPlaceholder(Json& ops) {
  if (!ops.is_array()) return false;
  bool changed = false;
  for (Json& item : ops) {
    const Json* insert = insertObjectOf(item);
    const std::string* image = insert ? stringMember(*insert, embed_key::kImage) : nullptr;
    if (!image || !image->starts_with("data:")) continue;
    // The whole operation is replaced, so its attributes go with the image. The embed had length 1
    // and the text has 8 characters, which moves later offsets by 7.
    Json placeholder = Json::object();
    placeholder["insert"] = kUnimportableImageText;
    item = std::move(placeholder);
    changed = true;
  }
  changed |= rewriteTableRuns(ops, [](const Json& run) -> std::optional<Json> {
    if (!dataUriOfImportImageBlock(run)) return std::nullopt;
    Json text = Json::object();
    text["type"] = "text";
    text["text"] = kUnimportableImageText;
    return text;
  });
  return changed;
}

// Walks the rows, cells and runs of a decoded table, skipping a part that lacks the expected shape
// without giving up the rest of the table.
bool rewriteTableRuns(Json& ops, const TableRunTransform& transform) {
  if (!ops.is_array()) return false;
  bool changed = false;
  for (Json& item : ops) {
    Json* insert = insertObjectOf(item);
    if (!insert) continue;
    const auto tableJson = tableJsonFromInsert(*insert);
    if (!tableJson) continue;
    auto table = decodeJson(*tableJson);
    if (!table || !table->is_object()) continue;
    const auto rows = table->find("rows");
    if (rows == table->end() || !rows->is_array()) continue;
    bool tableChanged = false;
    for (Json& row : *rows) {
      if (!row.is_object()) continue;
      const auto cells = row.find("cells");
      if (cells == row.end() || !cells->is_array()) continue;
      for (Json& cell : *cells) {
        if (!cell.is_object()) continue;
        const auto runs = cell.find("runs");
        if (runs == cell.end() || !runs->is_array()) continue;
        for (Json& run : *runs) {
          if (!run.is_object()) continue;
          if (auto replacement = transform(Json(run))) {
            run = std::move(*replacement);
            tableChanged = true;
          }
        }
      }
    }
    // A table without a replacement is not encoded again, so its stored text stays as it was. A
    // write that reports failure does not count as a change.
    if (tableChanged && writeTableJsonIntoInsert(*insert, compactJsonText(*table))) changed = true;
  }
  return changed;
}

std::optional<QString> dataUriOfImportImageBlock(const Json& object) {
  const std::string* type = stringMember(object, "type");
  if (!type || *type != "image") return std::nullopt;
  for (const char* key : {"source", "dataUri"}) {
    if (const std::string* s = stringMember(object, key); s && s->starts_with("data:image/"))
      return toQString(*s);
  }
  return std::nullopt;
}

bool isScopedFlowReference(const Json* value) {
  if (!value || value->is_null()) return false;
  const Json map = mapOrEmpty(*value);
  const Json* kind = member(map, "scopeKind");
  const Json* ref = member(map, "scopeRefId");
  // Both fields must be present and non-blank; a reference with a kind but a blank id is not
  // scoped, so stripFlowReferenceEmbeds keeps it.
  return kind && ref && !jsonToText(*kind).trimmed().isEmpty() && !jsonToText(*ref).trimmed().isEmpty();
}

bool stripFlowReferenceEmbeds(Json& ops) {
  if (!ops.is_array()) return false;
  bool changed = false;
  // Operations are moved into out, so ops holds emptied entries until the assignment at the end;
  // an early return in between would lose content.
  Json out = Json::array();
  for (Json& item : ops) {
    Json* insert = insertObjectOf(item);
    if (!insert) {
      out.push_back(std::move(item));
      continue;
    }
    bool removed = false;
    for (const char* key : {embed_key::kProblemPath, embed_key::kSolutionFlow}) {
      if (isScopedFlowReference(member(*insert, key))) {
        insert->erase(key);
        removed = true;
      }
    }
    if (const Json* custom = member(*insert, embed_key::kCustom)) {
      if (auto inner = mapFromValueOrJson(*custom)) {
        bool innerRemoved = false;
        for (const char* key : {embed_key::kProblemPath, embed_key::kSolutionFlow}) {
          if (isScopedFlowReference(member(*inner, key))) {
            inner->erase(key);
            innerRemoved = true;
          }
        }
        if (innerRemoved) {
          removed = true;
          // inner is a separate value, so it has to be written back; it goes back as text even
          // when the wrapper held an object. An emptied wrapper is dropped instead.
          if (inner->empty()) {
            insert->erase(embed_key::kCustom);
          } else {
            (*insert)[embed_key::kCustom] = compactJson(*inner);
          }
        }
      }
    }
    if (removed) changed = true;
    // An operation goes only when this pass emptied its insert; one that was empty from the start
    // stays.
    if (removed && insert->empty()) continue;
    out.push_back(std::move(item));
  }
  ops = std::move(out);
  return changed;
}

// Accepts a bare operation array or an object with "ops". Missing text gives an empty string;
// blank, unreadable or unchanged text comes back as it was, so its formatting is kept.
QString stripFlowReferenceEmbedsFromJson(const std::optional<QString>& text) {
  if (!text) return QString();
  if (text->trimmed().isEmpty()) return *text;
  auto decoded = decodeJson(*text);
  if (!decoded) return *text;
  if (decoded->is_array()) {
    return stripFlowReferenceEmbeds(*decoded) ? compactJsonText(*decoded) : *text;
  }
  if (decoded->is_object()) {
    auto ops = decoded->find("ops");
    if (ops != decoded->end() && ops->is_array() && stripFlowReferenceEmbeds(*ops))
      return compactJsonText(*decoded);
  }
  return *text;
}

}  // namespace vorlen::richtext

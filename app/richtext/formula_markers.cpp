#include "formula_markers.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include "embed_forms.h"
#include "json_util.h"
#include "math_embed.h"

namespace vorlen::richtext {

namespace {

const QRegularExpression& markerCapture() {
  static const QRegularExpression re(QStringLiteral(R"(\[\[math:([^\]]+)\]\])"));
  return re;
}

int hexValue(QChar c) {
  const char16_t u = c.unicode();
  if (u >= u'0' && u <= u'9') return u - u'0';
  if (u >= u'a' && u <= u'f') return u - u'a' + 10;
  if (u >= u'A' && u <= u'F') return u - u'A' + 10;
  return -1;
}

}  // namespace

QString encodeUriComponent(const QString& text) {
  return QString::fromLatin1(text.toUtf8().toPercentEncoding(QByteArrayLiteral("!~*'()")));
}

std::optional<QString> decodeUriComponent(const QString& text) {
  if (!text.contains(QLatin1Char('%'))) return text;
  QByteArray bytes;
  bytes.reserve(text.size());
  qsizetype plainStart = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] != QLatin1Char('%')) continue;
    bytes += QStringView(text).mid(plainStart, i - plainStart).toUtf8();
    if (i + 2 >= text.size()) return std::nullopt;
    const int hi = hexValue(text[i + 1]);
    const int lo = hexValue(text[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    bytes += char(hi * 16 + lo);
    i += 2;
    plainStart = i + 1;
  }
  bytes += QStringView(text).mid(plainStart).toUtf8();
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString out = decoder(bytes);
  if (decoder.hasError()) return std::nullopt;
  return out;
}

QString formulaPlaceholder(const QString& latex) {
  return QStringLiteral("[[math:") + encodeUriComponent(latex) + QStringLiteral("]]");
}

bool containsFormulaMarker(const QString& text) {
  static const QRegularExpression presence(QStringLiteral(R"(\[\[math:[^\]]+\]\])"));
  return presence.match(text).hasMatch();
}

std::optional<QString> embedKindOf(const Json& insertValue) {
  if (insertValue.is_null() || insertValue.is_string()) return std::nullopt;
  if (!insertValue.is_object()) return QStringLiteral("unknown");
  for (const char* key : {embed_key::kImage, embed_key::kVideo, embed_key::kMath}) {
    if (insertValue.contains(key)) return QString::fromLatin1(key);
  }
  if (const Json* custom = member(insertValue, embed_key::kCustom)) {
    if (custom->is_string()) {
      const auto inner = decodeJson(std::string_view(custom->get_ref<const std::string&>()));
      if (inner && inner->is_object() && !inner->empty()) return toQString(inner->begin().key());
    } else if (custom->is_object() && !custom->empty()) {
      return toQString(custom->begin().key());
    }
  }
  for (auto it = insertValue.begin(); it != insertValue.end(); ++it) {
    if (it.key() != "attributes") return toQString(it.key());
  }
  return QStringLiteral("unknown");
}

Delta applyPasteEmbedPolicy(const Delta& delta, const PasteEmbedPolicy& policy) {
  if (!policy.allowedEmbedTypes) return delta;
  std::vector<DeltaOp> kept;
  bool removed = false;
  for (const DeltaOp& op : delta.ops()) {
    if (op.isEmbedInsert()) {
      const auto kind = embedKindOf(op.embed());
      if (kind && !policy.allowedEmbedTypes->contains(*kind)) {
        removed = true;
        continue;
      }
    }
    kept.push_back(op);
  }
  return removed ? Delta(std::move(kept)) : delta;
}

void splitFormulaMarkers(Delta& out, const QString& text, const Json& attributes) {
  qsizetype last = 0;
  auto it = markerCapture().globalMatch(text);
  while (it.hasNext()) {
    const auto m = it.next();
    if (m.capturedStart() > last) out.insert(text.mid(last, m.capturedStart() - last), attributes);
    const QString raw = m.captured(1);
    const QString latex = decodeUriComponent(raw).value_or(raw);
    out.insertEmbed(createMathEmbed(latex));
    last = m.capturedEnd();
  }
  if (last < text.size()) out.insert(text.mid(last), attributes);
}

Delta normalizeEditorDelta(const Delta& delta, const PasteEmbedPolicy& policy) {
  const bool hasMarker = std::any_of(delta.ops().begin(), delta.ops().end(), [](const DeltaOp& op) {
    return op.isTextInsert() && op.text().contains(u"[[math:");
  });
  if (!hasMarker) return applyPasteEmbedPolicy(delta, policy);
  Delta out;
  for (const DeltaOp& op : delta.ops()) {
    if (op.isTextInsert()) {
      if (!op.text().isEmpty()) splitFormulaMarkers(out, op.text(), op.attributes());
    } else {
      out.push(op);
    }
  }
  return applyPasteEmbedPolicy(out, policy);
}

}  // namespace vorlen::richtext

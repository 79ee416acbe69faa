/*
 * Reads, checks and writes the table embed, which travels as JSON text either directly in an
 * insert or inside its custom member. Reading runs from tryParse through fromMap, readRow and
 * readCell to readRun. It is strict about structure, where one bad cell refuses the table, and
 * lenient about content, where a bad run is just dropped. Writing leaves out what the reader fills
 * in by itself, and inline attributes pass the same filter in both directions. The insert helpers
 * at the end find or replace the table text in whichever form it is stored.
 */
#include "table_embed.h"

#include <QRegularExpression>
#include <QUrl>

#include "embed_forms.h"
#include "json_util.h"
#include "loose_values.h"
#include "runtime/uuid.h"

namespace vorlen::richtext {

namespace {

// Never gives less than 1, so the readers need no range check for spans. An integer that is not
// positive falls through to the text route and fails there too: -2 parses, is not above 0, and
// gives 1.
qint64 positiveOrOne(const Json* value) {
  if (!value) return 1;
  if (value->is_number_integer()) {
    const auto n = looseInt(*value);
    if (n && *n > 0) return *n;
  }
  bool ok = false;
  const qint64 n = jsonToText(*value).toLongLong(&ok, 10);
  return ok && n > 0 ? n : 1;
}

// An empty object counts as absent, which matches toJson leaving it out.
std::optional<Json> nonEmptyObject(const Json* value) {
  if (value && value->is_object() && !value->empty()) return *value;
  return std::nullopt;
}

std::optional<QString> trimmedText(const Json& run, std::string_view key) {
  const std::string* s = stringMember(run, key);
  if (!s) return std::nullopt;
  QString t = toQString(*s).trimmed();
  // Blank text becomes absent, so an image run never holds an empty field after reading.
  if (t.isEmpty()) return std::nullopt;
  return t;
}

std::optional<TableRun> readRun(const Json& run) {
  const std::string* type = stringMember(run, "type");
  // No result means that the caller drops this run, be it for a missing type, an unknown one or a
  // formula without source.
  if (!type) return std::nullopt;
  if (*type == "text") {
    TableTextRun text;
    if (const std::string* s = stringMember(run, "text")) text.text = toQString(*s);
    if (const Json* attributes = member(run, "attributes")) {
      // If no attribute survives the filter, the run keeps its default attributes.
      if (auto clean = sanitizeInlineAttributes(*attributes)) text.attributes = std::move(*clean);
    }
    return text;
  }
  if (*type == "latexInline" || *type == "latexDisplay") {
    const std::string* latex = nonEmptyStringMember(run, "latex");
    if (!latex) return std::nullopt;
    return TableLatexRun{toQString(*latex), *type == "latexDisplay"};
  }
  if (*type == "image") {
    // The values are assigned by position and share one type, so a changed order of the struct's
    // fields would compile and silently mix them up.
    return TableImageRun{trimmedText(run, "alt"),        trimmedText(run, "source"),
                         trimmedText(run, "sourcePath"), trimmedText(run, "mimeType"),
                         trimmedText(run, "embedUuid"),  trimmedText(run, "dataUri")};
  }
  return std::nullopt;
}

std::optional<TableEmbedCell> readCell(const Json& value) {
  const Json* runs = member(value, "runs");
  // A cell must have a runs array, though it may be empty. Without one the cell fails, and with it
  // the row and the table.
  if (!runs || !runs->is_array()) return std::nullopt;
  TableEmbedCell cell;
  for (const Json& item : *runs) {
    if (!item.is_object()) continue;
    if (auto run = readRun(item)) cell.runs.push_back(std::move(*run));
  }
  cell.colspan = positiveOrOne(member(value, "colspan"));
  cell.rowspan = positiveOrOne(member(value, "rowspan"));
  if (const std::string* bg = nonEmptyStringMember(value, "background")) cell.background = toQString(*bg);
  cell.borders = nonEmptyObject(member(value, "borders"));
  cell.blockAttributes = nonEmptyObject(member(value, "blockAttributes"));
  return cell;
}

std::optional<TableEmbedRow> readRow(const Json& value) {
  const Json* cells = member(value, "cells");
  if (!cells || !cells->is_array() || cells->empty()) return std::nullopt;
  TableEmbedRow row;
  row.cells.reserve(cells->size());
  for (const Json& item : *cells) {
    auto cell = item.is_object() ? readCell(item) : std::nullopt;
    // One bad cell refuses the row, because leaving it out would move the cells after it into the
    // wrong columns.
    if (!cell) return std::nullopt;
    row.cells.push_back(std::move(*cell));
  }
  return row;
}

// The inverse of readRun; the type names and member names of both must stay the same.
Json runToJson(const TableRun& run) {
  Json out = Json::object();
  if (const auto* text = std::get_if<TableTextRun>(&run)) {
    out["type"] = "text";
    out["text"] = toStdString(text->text);
    // Runs built in memory (a cell editor's) may carry anything: only what the reader keeps is written.
    if (auto clean = sanitizeInlineAttributes(text->attributes)) out["attributes"] = std::move(*clean);
  } else if (const auto* latex = std::get_if<TableLatexRun>(&run)) {
    out["type"] = latex->display ? "latexDisplay" : "latexInline";
    out["latex"] = toStdString(latex->latex);
  } else {
    const auto& image = std::get<TableImageRun>(run);
    out["type"] = "image";
    // Absent and empty fields are left out, just as trimmedText reads them back as absent.
    const auto put = [&out](const char* key, const std::optional<QString>& v) {
      if (v && !v->isEmpty()) out[key] = toStdString(*v);
    };
    put("alt", image.alt);
    put("source", image.source);
    put("sourcePath", image.sourcePath);
    put("mimeType", image.mimeType);
    put("embedUuid", image.embedUuid);
    put("dataUri", image.dataUri);
  }
  return out;
}

bool componentInRange(const QString& digits) {
  bool ok = false;
  const qint64 n = digits.toLongLong(&ok, 10);
  // A number too long for 64 bits fails through ok, so it is refused like 256 is.
  return ok && n >= 0 && n <= 255;
}

}  // namespace

std::optional<TableEmbedData> TableEmbedData::fromEmbed(const QString& type, const Json& data) {
  // Only text is accepted, since the table is stored as a JSON string in both forms.
  if (!data.is_string()) return std::nullopt;
  const std::string& text = data.get_ref<const std::string&>();
  if (type == QLatin1String(embed_key::kTable)) return tryParse(std::string_view(text));
  if (type == QLatin1String(embed_key::kCustom)) {
    const auto json = tableJsonFromCustom(toQString(text));
    return json ? tryParse(*json) : std::nullopt;
  }
  return std::nullopt;
}

std::optional<TableEmbedData> TableEmbedData::tryParse(const QString& text) {
  // Kept in a named variable because the string_view refers to its bytes during the parse.
  const QByteArray utf8 = text.toUtf8();
  return tryParse(std::string_view(utf8.constData(), size_t(utf8.size())));
}

std::optional<TableEmbedData> TableEmbedData::tryParse(std::string_view text) {
  if (text.empty()) return std::nullopt;
  const auto decoded = decodeJson(text);
  if (!decoded || !decoded->is_object()) return std::nullopt;
  return fromMap(*decoded);
}

std::optional<TableEmbedData> TableEmbedData::fromMap(const Json& object) {
  const std::string* id = nonEmptyStringMember(object, "id");
  const Json* rows = member(object, "rows");
  // An id and at least one row are the minimum; everything else is optional.
  if (!id || !rows || !rows->is_array() || rows->empty()) return std::nullopt;
  TableEmbedData table;
  table.id = toQString(*id);
  if (const Json* version = member(object, "version")) {
    if (version->is_number_integer()) {
      // An integer outside what looseInt can read, like text that is no number, gives version 1. A
      // missing version keeps the struct's default.
      table.version = looseInt(*version).value_or(1);
    } else {
      bool ok = false;
      const qint64 n = jsonToText(*version).toLongLong(&ok, 10);
      table.version = ok ? n : 1;
    }
  }
  table.rows.reserve(rows->size());
  for (const Json& item : *rows) {
    auto row = item.is_object() ? readRow(item) : std::nullopt;
    // A row that cannot be read refuses the whole table, so no shortened table can be taken for
    // the stored one.
    if (!row) return std::nullopt;
    table.rows.push_back(std::move(*row));
  }
  if (const std::string* caption = nonEmptyStringMember(object, "caption"))
    table.caption = toQString(*caption);
  if (const Json* widths = member(object, "colWidths"); widths && widths->is_array() && !widths->empty()) {
    std::vector<double> numbers;
    for (const Json& w : *widths) {
      if (w.is_number()) numbers.push_back(w.get<double>());
    }
    // Entries that are no numbers are skipped, and a list with none left stays absent instead of
    // empty.
    if (!numbers.empty()) table.colWidths = std::move(numbers);
  }
  table.tableBorders = nonEmptyObject(member(object, "tableBorders"));
  return table;
}

TableEmbedData TableEmbedData::createNew() {
  TableEmbedData table;
  table.id = Uuid::generate().text();
  // A new table starts as two rows of two cells without runs, under a fresh id.
  table.rows = {TableEmbedRow{{TableEmbedCell{}, TableEmbedCell{}}},
                TableEmbedRow{{TableEmbedCell{}, TableEmbedCell{}}}};
  return table;
}

Json TableEmbedData::toJson() const {
  Json out = Json::object();
  out["id"] = toStdString(id);
  out["version"] = version;
  Json rowList = Json::array();
  for (const TableEmbedRow& row : rows) {
    Json cells = Json::array();
    for (const TableEmbedCell& cell : row.cells) {
      Json c = Json::object();
      Json runs = Json::array();
      for (const TableRun& run : cell.runs) runs.push_back(runToJson(run));
      // Written even when empty, because readCell refuses a cell without a runs array.
      c["runs"] = std::move(runs);
      // A span of 1 is left out and comes back as 1 through positiveOrOne. A cell two columns wide
      // and one row high writes only its colspan.
      if (cell.colspan > 1) c["colspan"] = cell.colspan;
      if (cell.rowspan > 1) c["rowspan"] = cell.rowspan;
      if (cell.background && !cell.background->isEmpty()) c["background"] = toStdString(*cell.background);
      if (cell.borders && !cell.borders->empty()) c["borders"] = *cell.borders;
      if (cell.blockAttributes && !cell.blockAttributes->empty())
        c["blockAttributes"] = *cell.blockAttributes;
      cells.push_back(std::move(c));
    }
    Json r = Json::object();
    r["cells"] = std::move(cells);
    rowList.push_back(std::move(r));
  }
  out["rows"] = std::move(rowList);
  if (caption && !caption->isEmpty()) out["caption"] = toStdString(*caption);
  if (colWidths && !colWidths->empty()) out["colWidths"] = *colWidths;
  if (tableBorders && !tableBorders->empty()) out["tableBorders"] = *tableBorders;
  return out;
}

QString TableEmbedData::toJsonText() const {
  return compactJsonText(toJson());
}

Json TableEmbedData::toEmbedInsert(bool customWrapped) const {
  Json bare = Json::object();
  // The table goes in as JSON text, not as a nested object, since fromEmbed accepts nothing else.
  bare[embed_key::kTable] = compactJson(toJson());
  return customWrapped ? wrapCustom(bare) : bare;
}

bool TableEmbedData::hasMergedCells() const {
  for (const TableEmbedRow& row : rows) {
    for (const TableEmbedCell& cell : row.cells) {
      if (cell.colspan > 1 || cell.rowspan > 1) return true;
    }
  }
  return false;
}

bool TableEmbedData::isRectangular() const {
  // Merged cells rule a table out even if its rows are equally long, because the number of stored
  // cells then no longer tells the number of columns. Rows of 2, 2 and 3 cells fail the comparison
  // below.
  if (rows.empty() || hasMergedCells() || rows.front().cells.empty()) return false;
  const size_t width = rows.front().cells.size();
  return std::all_of(rows.begin(), rows.end(),
                     [width](const TableEmbedRow& r) { return r.cells.size() == width; });
}

TableEditAccess TableEmbedData::editAccess() const {
  // Has to be tested first: isRectangular is false for merged tables as well, so in the other
  // order they would be reported as non-rectangular and lose their caption access.
  if (hasMergedCells()) return TableEditAccess::mergeCaptionOnly;
  return isRectangular() ? TableEditAccess::full : TableEditAccess::blockedNonRectangular;
}

std::optional<QString> tableJsonFromCustom(const QString& customText) {
  const auto decoded = decodeJson(customText);
  if (!decoded) return std::nullopt;
  // An empty table text counts as no table.
  if (const std::string* table = nonEmptyStringMember(*decoded, embed_key::kTable)) return toQString(*table);
  return std::nullopt;
}

std::optional<QString> tableJsonFromInsert(const Json& insertValue) {
  // The bare member wins over the custom one. If it is missing, empty or no string, the custom
  // form is tried, as text first and then as an object.
  if (const std::string* table = nonEmptyStringMember(insertValue, embed_key::kTable))
    return toQString(*table);
  const Json* custom = member(insertValue, embed_key::kCustom);
  if (!custom) return std::nullopt;
  if (custom->is_string()) {
    if (custom->get_ref<const std::string&>().empty()) return std::nullopt;
    return tableJsonFromCustom(toQString(custom->get_ref<const std::string&>()));
  }
  if (const std::string* table = nonEmptyStringMember(*custom, embed_key::kTable)) return toQString(*table);
  return std::nullopt;
}

// Puts the table back where the insert already holds it, so its form does not change. False means
// that the insert was left as it was.
bool writeTableJsonIntoInsert(Json& insertValue, const QString& tableJson) {
  if (!insertValue.is_object()) return false;
  if (insertValue.contains(embed_key::kTable)) {
    insertValue[embed_key::kTable] = toStdString(tableJson);
    return true;
  }
  const Json* custom = member(insertValue, embed_key::kCustom);
  if (!custom) return false;
  if (custom->is_string() && !custom->get_ref<const std::string&>().empty()) {
    // The inner object is decoded, changed and written back, so other members beside the table are
    // kept. Text that does not hold an object is not overwritten.
    auto inner = decodeJson(std::string_view(custom->get_ref<const std::string&>()));
    if (inner && inner->is_object()) {
      (*inner)[embed_key::kTable] = toStdString(tableJson);
      insertValue[embed_key::kCustom] = compactJson(*inner);
      return true;
    }
    return false;
  }
  if (custom->is_object()) {
    // A custom value stored as an object stays one; only its table member is set.
    insertValue[embed_key::kCustom][embed_key::kTable] = toStdString(tableJson);
    return true;
  }
  return false;
}

// Builds a new object from known keys only, so an unknown attribute never passes. Readers and
// writers share it, which keeps both sides to the same set, and a result without members is
// reported as nothing.
std::optional<Json> sanitizeInlineAttributes(const Json& attributes) {
  if (!attributes.is_object()) return std::nullopt;
  Json out = Json::object();
  static constexpr const char* kFlags[] = {"bold", "italic", "underline", "strike"};
  for (const char* key : kFlags) {
    // Flags count only as a true boolean; false is treated like a missing flag and is not written.
    if (const Json* v = member(attributes, key); v && v->is_boolean() && v->get<bool>()) out[key] = true;
  }
  const auto trimmed = [&attributes](const char* key) -> std::optional<QString> {
    const std::string* s = stringMember(attributes, key);
    if (!s) return std::nullopt;
    QString t = toQString(*s).trimmed();
    return t.isEmpty() ? std::nullopt : std::optional(t);
  };
  // Any script value but the two known ones is left out, without affecting the other attributes.
  if (auto script = trimmed("script"); script && (*script == u"super" || *script == u"sub")) {
    out["script"] = toStdString(*script);
  }
  if (const Json* v = member(attributes, "code"); v && v->is_boolean() && v->get<bool>()) out["code"] = true;
  if (auto link = trimmed("link"); link && isAllowedLink(*link)) out["link"] = toStdString(*link);
  for (const char* key : {"color", "background"}) {
    // The trimmed value is both tested and stored, so " #ff0000 " is kept as "#ff0000".
    if (auto colour = trimmed(key); colour && isCssColorValue(*colour)) out[key] = toStdString(*colour);
  }
  for (const char* key : {"font", "size"}) {
    if (auto v = trimmed(key)) out[key] = toStdString(*v);
  }
  if (out.empty()) return std::nullopt;
  return out;
}

bool isAllowedLink(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return false;
  const QUrl url(t, QUrl::StrictMode);
  if (!url.isValid()) return false;
  // The link needs an explicit scheme from this short list. A relative link such as "page.html"
  // has an empty scheme and is refused, as are "file" and "javascript".
  const QString scheme = url.scheme().toLower();
  return scheme == u"http" || scheme == u"https" || scheme == u"mailto";
}

bool isCssColorValue(const QString& text) {
  // Exactly six hex digits; the short form "#fff" and colour names do not pass.
  static const QRegularExpression hex(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
  static const QRegularExpression rgb(QStringLiteral(R"(^rgb\(\s*(\d+)\s*,\s*(\d+)\s*,\s*(\d+)\s*\)$)"));
  static const QRegularExpression rgba(
      QStringLiteral(R"(^rgba\(\s*(\d+)\s*,\s*(\d+)\s*,\s*(\d+)\s*,\s*((?:\d+(?:\.\d+)?|\.\d+))\s*\)$)"));
  if (hex.match(text).hasMatch()) return true;
  const QString t = text.trimmed();
  // Once the shape matches, the ranges decide and no further pattern is tried: "rgb(255, 0, 0)"
  // passes and "rgb(256, 0, 0)" does not.
  if (const auto m = rgb.match(t); m.hasMatch()) {
    return componentInRange(m.captured(1)) && componentInRange(m.captured(2)) &&
           componentInRange(m.captured(3));
  }
  if (const auto m = rgba.match(t); m.hasMatch()) {
    if (!componentInRange(m.captured(1)) || !componentInRange(m.captured(2)) ||
        !componentInRange(m.captured(3))) {
      return false;
    }
    bool ok = false;
    const double alpha = m.captured(4).toDouble(&ok);
    // The pattern admits "1", "0.5" and ".5" but also "1.5", so the upper limit has to be tested
    // here.
    return ok && alpha >= 0.0 && alpha <= 1.0;
  }
  return false;
}

}  // namespace vorlen::richtext

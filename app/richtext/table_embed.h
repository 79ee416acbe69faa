#pragma once
// The table embed's payload: rows of cells, each holding a short list of text, formula and image runs.
// Read leniently with defaults, written with fixed key orders.
#include <QString>
#include <optional>
#include <variant>
#include <vector>

#include "runtime/json.h"

namespace vorlen::richtext {

struct TableTextRun {
  QString text;
  Json attributes;  // sanitised; null when none survived
  bool operator==(const TableTextRun&) const = default;
};

struct TableLatexRun {
  QString latex;
  bool display = false;  // "latexDisplay" when set, else "latexInline"
  bool operator==(const TableLatexRun&) const = default;
};

struct TableImageRun {
  std::optional<QString> alt, source, sourcePath, mimeType, embedUuid, dataUri;
  bool operator==(const TableImageRun&) const = default;
};

using TableRun = std::variant<TableTextRun, TableLatexRun, TableImageRun>;

struct TableEmbedCell {
  std::vector<TableRun> runs;
  qint64 colspan = 1;
  qint64 rowspan = 1;
  std::optional<QString> background;
  std::optional<Json> borders;
  std::optional<Json> blockAttributes;
  bool operator==(const TableEmbedCell&) const = default;
};

struct TableEmbedRow {
  std::vector<TableEmbedCell> cells;
  bool operator==(const TableEmbedRow&) const = default;
};

enum class TableEditAccess { full, mergeCaptionOnly, blockedNonRectangular };

struct TableEmbedData {
  QString id;
  qint64 version = 1;
  std::vector<TableEmbedRow> rows;
  std::optional<QString> caption;
  std::optional<std::vector<double>> colWidths;
  std::optional<Json> tableBorders;

  // Nothing for an embed of another type or unreadable data.
  static std::optional<TableEmbedData> fromEmbed(const QString& type, const Json& data);
  static std::optional<TableEmbedData> tryParse(const QString& text);
  static std::optional<TableEmbedData> tryParse(std::string_view text);
  static std::optional<TableEmbedData> fromMap(const Json& object);
  // A new table: fresh id, version 1, two rows of two empty cells.
  static TableEmbedData createNew();

  Json toJson() const;
  QString toJsonText() const;
  // The insert value that stores this table: bare {"table": text}, or custom-wrapped with the table text
  // inside the wrapper's JSON (an edited table keeps the form of the embed it came from).
  Json toEmbedInsert(bool customWrapped) const;

  bool hasMergedCells() const;
  bool isRectangular() const;
  TableEditAccess editAccess() const;

  bool operator==(const TableEmbedData&) const = default;
};

// The table JSON text inside a custom payload text: its "table" when a non-empty text.
std::optional<QString> tableJsonFromCustom(const QString& customText);
// The table JSON text of an insert value in either form.
std::optional<QString> tableJsonFromInsert(const Json& insertValue);
// Writes table JSON back into the insert in the form it already has; false when it has neither form.
bool writeTableJsonIntoInsert(Json& insertValue, const QString& tableJson);

// Text-run attributes reduced to the known keys with valid values; nothing when none remain.
std::optional<Json> sanitizeInlineAttributes(const Json& attributes);
// An http, https or mailto address.
bool isAllowedLink(const QString& text);
// #rrggbb, rgb(r, g, b) or rgba(r, g, b, a) with components in range.
bool isCssColorValue(const QString& text);

}  // namespace vorlen::richtext

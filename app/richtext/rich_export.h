#pragma once
// A Delta as the clipboard receives it: an HTML fragment and the export plain text. Media sources go
// through the caller's resolvers, tables are brought into the custom form, and the application's own
// embeds render as marked spans and tables.
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "delta.h"
#include "runtime/json.h"
#include "table_embed.h"

namespace vorlen::richtext {

using MediaSourceResolver = std::function<std::optional<QString>(const QString& source)>;

struct ExportOptions {
  bool omitTodoText = false;
  MediaSourceResolver imageSourceResolver;
  MediaSourceResolver videoSourceResolver;
};

Json prepareOpsForExport(const Delta& delta, const MediaSourceResolver& imageSourceResolver,
                         const MediaSourceResolver& videoSourceResolver);

// The body content of the clipboard document.
QString deltaToClipboardHtml(const Delta& delta, const ExportOptions& options);
QString renderCustomEmbedHtml(const Json& op, bool omitTodoText);
QString tableEmbedHtml(const Json& tableValue);
QString tableCellRunsHtml(const std::vector<TableRun>& runs);
std::optional<QString> tableGridRowsHtml(const TableEmbedData& table);
std::optional<QStringList> imageCssStyles(const Json& op);

QString deltaToExportPlainText(const Delta& delta, const ExportOptions& options);
QString customEmbedExportText(const Json& customValue, bool omitTodoText);

// Readers of embed payloads (objects or their JSON texts).
std::optional<QString> embedTypeOf(const Json& value);
QString todoContentOf(const Json& value);
QString nodeTitleOf(const Json& value);
QString mathLatexOfPayload(const Json& value);

}  // namespace vorlen::richtext

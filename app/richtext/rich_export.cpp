/*
 * Prepares a Delta for the clipboard as HTML and as plain text. Both outputs start from
 * prepareOpsForExport, which works on JSON copies, moves tables into the custom form and sends
 * media sources through the caller's resolvers. The HTML path then hands the ops to deltaOpsToHtml
 * with renderCustomEmbedHtml as its hook, while the plain path walks the ops itself. Custom embeds
 * are told apart by the first key of their payload in both. Tables are written from their resolved
 * grid, or from their stored cells if no grid can be resolved.
 */
#include "rich_export.h"

#include "delta_html.h"
#include "embed_forms.h"
#include "formula_markers.h"
#include "json_util.h"
#include "loose_values.h"
#include "math_embed.h"
#include "media_sources.h"
#include "table_grid.h"

namespace vorlen::richtext {

namespace {

const QString kEmbedSpan = QStringLiteral("<span>[嵌入]</span>");

// Accepts an object or its JSON text. Unreadable, missing and empty all give an empty string, so
// callers need just one test.
QString textMemberOf(const Json& value, const char* key) {
  const auto map = mapFromValueOrJson(value);
  const std::string* text = map ? stringMember(*map, key) : nullptr;
  return text ? toQString(*text) : QString();
}

// Resolves one media field of an insert copy; answers false when the insert became placeholder text.
bool resolveMedia(Json& op, const char* key, const MediaSourceResolver& resolver, const char* placeholder) {
  Json& insert = op["insert"];
  const std::string* source = stringMember(insert, key);
  // Without this media field or without a resolver the op stays as it is, and true lets the caller
  // go on to the next field.
  if (!source || !resolver) return true;
  const QString original = toQString(*source);
  const auto answer = resolver(original);
  // The answer has three meanings. No answer keeps the source, a non-empty one replaces it, and an
  // empty one turns an application source into placeholder text. Any other source survives an
  // empty answer.
  if (answer && !answer->isEmpty()) {
    insert[key] = toStdString(*answer);
  } else if (answer && isAppMediaSource(original)) {
    op["insert"] = placeholder;
    return false;
  }
  return true;
}

QString cellTag(qint64 colspan, qint64 rowspan) {
  QString tag = QStringLiteral("<td");
  // A span of 1 is the HTML default and is left out, so a plain cell is just "<td>".
  if (colspan > 1) tag += QStringLiteral(" colspan=\"%1\"").arg(colspan);
  if (rowspan > 1) tag += QStringLiteral(" rowspan=\"%1\"").arg(rowspan);
  return tag + u'>';
}

}  // namespace

std::optional<QString> embedTypeOf(const Json& value) {
  const auto map = mapFromValueOrJson(value);
  const std::string* type = map ? stringMember(*map, "type") : nullptr;
  if (!type) return std::nullopt;
  return toQString(*type);
}

QString todoContentOf(const Json& value) {
  return textMemberOf(value, "content");
}

QString nodeTitleOf(const Json& value) {
  return textMemberOf(value, "title");
}

QString mathLatexOfPayload(const Json& value) {
  // A payload in text form goes through the formula parser; an object is read directly. Callers
  // take an empty result as an unreadable formula.
  if (value.is_string()) return MathEmbedData::parse(toQString(value.get_ref<const std::string&>())).latex;
  if (const std::string* latex = stringMember(value, "latex")) return toQString(*latex);
  return QString();
}

Json prepareOpsForExport(const Delta& delta, const MediaSourceResolver& imageSourceResolver,
                         const MediaSourceResolver& videoSourceResolver) {
  Json out = Json::array();
  for (const DeltaOp& deltaOp : delta.ops()) {
    // A JSON copy, so the resolvers' changes never reach the caller's document.
    Json op = deltaOp.toJson();
    if (deltaOp.isEmbedInsert()) {
      Json& insert = op["insert"];
      // Finds a bare table as well as one already wrapped, and writes both as custom text. Both
      // exporters look for the custom member, so a table left bare would miss
      // renderCustomEmbedHtml's table branch and add nothing to the plain text.
      if (const auto table = tableJsonFromInsert(insert)) {
        insert.erase(embed_key::kTable);
        Json inner = Json::object();
        inner[embed_key::kTable] = toStdString(*table);
        insert[embed_key::kCustom] = compactJson(inner);
      }
      // The video step runs only while the insert is still an object. After a placeholder took its
      // place the insert is a string, which has no members to resolve.
      if (resolveMedia(op, embed_key::kImage, imageSourceResolver, "[图片]")) {
        resolveMedia(op, embed_key::kVideo, videoSourceResolver, "[视频]");
      }
    }
    out.push_back(std::move(op));
  }
  return out;
}

std::optional<QStringList> imageCssStyles(const Json& op) {
  const Json* insert = member(op, "insert");
  if (!insert || !insert->is_object() || !insert->contains(embed_key::kImage)) return std::nullopt;
  return QStringList{QStringLiteral("max-width: 100%"), QStringLiteral("height: auto")};
}

QString deltaToClipboardHtml(const Delta& delta, const ExportOptions& options) {
  const Json ops = prepareOpsForExport(delta, options.imageSourceResolver, options.videoSourceResolver);
  DeltaHtmlOptions html;
  html.imageStyles = imageCssStyles;
  // The flag is copied, so the renderer holds no reference to the caller's options.
  const bool omit = options.omitTodoText;
  html.customRenderer = [omit](const Json& op) { return renderCustomEmbedHtml(op, omit); };
  return deltaOpsToHtml(ops, html);
}

QString renderCustomEmbedHtml(const Json& op, bool omitTodoText) {
  const Json* insert = member(op, "insert");
  const Json* custom = insert ? member(*insert, embed_key::kCustom) : nullptr;
  if (!custom) return kEmbedSpan;
  const auto payload = mapFromValueOrJson(*custom);
  if (!payload || payload->empty()) return kEmbedSpan;
  // Key and value refer into payload, which has to stay alive until the function returns.
  const std::string& key = payload->begin().key();
  const Json& value = payload->begin().value();
  if (key == embed_key::kMath) {
    const QString latex = mathLatexOfPayload(value);
    if (latex.isEmpty()) return kEmbedSpan;
    return QStringLiteral("<span class=\"math-embed\">") + formulaPlaceholder(latex) +
           QStringLiteral("</span>");
  }
  if (key == embed_key::kTable) return tableEmbedHtml(value);
  if (key == embed_key::kNodes) {
    const QString title = nodeTitleOf(value);
    // Titles are stored text and are escaped before they enter the markup; an empty one shows the
    // fixed label.
    return QStringLiteral("<span data-embed=\"nodes\">[") + escapeHtml(title.isEmpty() ? u"节点"_qs : title) +
           QStringLiteral("]</span>");
  }
  if (key == embed_key::kAuthorTodo) {
    // An empty result leaves no trace of the note in the HTML, not even its span.
    if (omitTodoText) return QString();
    return QStringLiteral("<span data-embed=\"author_todo\">[TODO: ") + escapeHtml(todoContentOf(value)) +
           QStringLiteral("]</span>");
  }
  // Embeds under any other key are judged by the type inside their value. An absent type compares
  // unequal to both names and ends in the general span.
  const auto type = embedTypeOf(value);
  if (type == u"image") return QStringLiteral("<span>[图片]</span>");
  if (type == u"video") return QStringLiteral("<span>[视频]</span>");
  return kEmbedSpan;
}

QString tableEmbedHtml(const Json& tableValue) {
  const QString unreadable = QStringLiteral("<span data-embed=\"table\">[表格]</span>");
  std::optional<TableEmbedData> table;
  if (tableValue.is_string()) {
    table = TableEmbedData::tryParse(std::string_view(tableValue.get_ref<const std::string&>()));
  } else if (tableValue.is_object()) {
    // An object is written as text first so that both forms pass the same checks in tryParse.
    table = TableEmbedData::tryParse(std::string_view(compactJson(tableValue)));
  }
  if (!table || table->rows.empty()) return unreadable;
  QString html = QStringLiteral("<table data-embed=\"table\" border=\"1\" cellpadding=\"4\">");
  if (table->caption && !table->caption->isEmpty()) {
    html += QStringLiteral("<caption>") + escapeHtml(*table->caption) + QStringLiteral("</caption>");
  }
  // The grid's rows are preferred because their spans come from the resolved placement. The
  // fallback writes each stored cell with its own spans.
  if (auto rows = tableGridRowsHtml(*table)) {
    html += *rows;
  } else {
    for (const TableEmbedRow& row : table->rows) {
      html += QStringLiteral("<tr>");
      for (const TableEmbedCell& cell : row.cells) {
        html += cellTag(cell.colspan, cell.rowspan) + tableCellRunsHtml(cell.runs) + QStringLiteral("</td>");
      }
      html += QStringLiteral("</tr>");
    }
  }
  return html + QStringLiteral("</table>");
}

std::optional<QString> tableGridRowsHtml(const TableEmbedData& table) {
  const auto resolved = resolveTableGrid(table);
  const auto* grid = std::get_if<TableEmbedGrid>(&resolved);
  if (!grid) return std::nullopt;
  QString html;
  // One cursor runs through all placed cells, so they must come ordered by row. With cells
  // starting in rows 0, 0 and 2, row 0 takes two, row 1 none and row 2 the last.
  size_t next = 0;
  for (int r = 0; r < grid->rowCount; ++r) {
    QString row;
    while (next < grid->placedCells.size() && grid->placedCells[next].row == r) {
      const TableEmbedPlacedCell& placed = grid->placedCells[next++];
      row += cellTag(placed.colspan, placed.rowspan) + tableCellRunsHtml(placed.cell->runs) +
             QStringLiteral("</td>");
    }
    // A row in which no cell begins, such as one wholly covered by row spans from above, writes no
    // "<tr>".
    if (!row.isEmpty()) html += QStringLiteral("<tr>") + row + QStringLiteral("</tr>");
  }
  return html;
}

QString tableCellRunsHtml(const std::vector<TableRun>& runs) {
  // A cell without runs gets a non-breaking space, so it is not left without content.
  if (runs.empty()) return QStringLiteral("&nbsp;");
  QString html;
  for (const TableRun& run : runs) {
    if (const auto* text = std::get_if<TableTextRun>(&run)) {
      // Only the text is carried over; the run's attributes do not reach the HTML.
      html += escapeHtml(text->text);
    } else if (const auto* latex = std::get_if<TableLatexRun>(&run)) {
      // A display formula gets a block of its own, an inline one flows with the text around it.
      // Both appear as their LaTeX source, without the placeholder used for formulas outside
      // tables.
      html += latex->display ? QStringLiteral("<div>") + escapeHtml(latex->latex) + QStringLiteral("</div>")
                             : escapeHtml(latex->latex);
    } else {
      const auto& image = std::get<TableImageRun>(run);
      const QString alt = image.alt && !image.alt->isEmpty() ? *image.alt : QStringLiteral("图片");
      // The label is put together first and escaped as a whole, since the alt text is stored text.
      html += escapeHtml(u'[' + alt + u']');
    }
  }
  return html;
}

// The plain counterpart of renderCustomEmbedHtml, testing the same keys in the same order. A new
// embed type needs a branch in both, or it falls back to the general label in one of them.
QString customEmbedExportText(const Json& customValue, bool omitTodoText) {
  const auto payload = mapFromValueOrJson(customValue);
  if (!payload || payload->empty()) return QStringLiteral("[嵌入]");
  const std::string& key = payload->begin().key();
  const Json& value = payload->begin().value();
  if (key == embed_key::kMath) {
    const QString latex = mathLatexOfPayload(value);
    return latex.isEmpty() ? QStringLiteral("[嵌入]") : formulaPlaceholder(latex);
  }
  if (key == embed_key::kTable) return QStringLiteral("[表格]");
  if (key == embed_key::kNodes) {
    const QString title = nodeTitleOf(value);
    return title.isEmpty() ? QStringLiteral("[节点]") : u'[' + title + u']';
  }
  if (key == embed_key::kAuthorTodo) {
    // With the flag set the note adds nothing, as in the HTML.
    return omitTodoText ? QString() : QStringLiteral("[TODO: ") + todoContentOf(value) + u']';
  }
  const auto type = embedTypeOf(value);
  if (type == u"image") return QStringLiteral("[图片]");
  if (type == u"video") return QStringLiteral("[视频]");
  return QStringLiteral("[嵌入]");
}

QString deltaToExportPlainText(const Delta& delta, const ExportOptions& options) {
  const Json ops = prepareOpsForExport(delta, options.imageSourceResolver, options.videoSourceResolver);
  QString out;
  for (const Json& op : ops) {
    const Json* insert = member(op, "insert");
    if (!insert) continue;
    if (insert->is_string()) {
      // Also receives the placeholders that resolveMedia put in place of application media. An
      // image whose insert is still an object matches none of the branches and adds nothing.
      out += toQString(insert->get_ref<const std::string&>());
    } else if (const Json* custom = member(*insert, embed_key::kCustom)) {
      out += customEmbedExportText(*custom, options.omitTodoText);
    } else if (const Json* todo = member(*insert, embed_key::kAuthorTodo)) {
      Json wrapped = Json::object();
      wrapped[embed_key::kAuthorTodo] = *todo;
      out += customEmbedExportText(wrapped, options.omitTodoText);
    }
  }
  return out;
}

}  // namespace vorlen::richtext

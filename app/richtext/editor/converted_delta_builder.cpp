/*
 * Builds a Delta from a stream of text, line, embed and table calls, collapsing white space much
 * as HTML does. Outside a table the output goes to out_; a space is held back in pendingSpace_
 * until what follows shows whether it is needed, and lineHasContent_ tells whether a line is open.
 * Between startTable and endTable, text fills the cells of table_ instead, and endTable inserts
 * the whole table as one block embed. finish closes the last line and returns the result.
 */
#include "richtext/editor/converted_delta_builder.h"

#include <QRegularExpression>

#include "json_util.h"

namespace vorlen::richtext::editor {

namespace {

bool isCollapsible(QChar c) {
  return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') ||
         c == QLatin1Char('\r') || c == QLatin1Char('\f');
}

// Runs of white space as one space; a non-breaking space stays a space of its own.
QString collapsed(const QString& text, bool& pendingSpace, bool atStart) {
  QString out;
  out.reserve(text.size());
  for (const QChar c : text) {
    if (isCollapsible(c)) {
      pendingSpace = true;
      continue;
    }
    if (pendingSpace && !(atStart && out.isEmpty())) out += QLatin1Char(' ');
    pendingSpace = false;
    out += c == QChar::Nbsp ? QLatin1Char(' ') : c;
  }
  // White space at the end is not written; it stays in pendingSpace for the caller to add.
  return out;
}

}  // namespace

Json cleanInlineAttributes(const Json& attributes) {
  if (!attributes.is_object() || attributes.empty()) return nullptr;
  auto clean = sanitizeInlineAttributes(attributes);
  if (!clean) return nullptr;
  // Font and size are dropped even when the sanitizer lets them through. If no attribute is left,
  // the result is null, not an empty object.
  clean->erase("font");
  clean->erase("size");
  return clean->empty() ? Json(nullptr) : *clean;
}

bool isSafeImageSource(const QString& raw) {
  const QString source = raw.trimmed();
  static const QRegularExpression web(QStringLiteral("^https?://[^\\s]+$"),
                                      QRegularExpression::CaseInsensitiveOption);
  // Base64 data of five image types. The white space in the class lets line-wrapped data through;
  // an SVG or a local path matches neither pattern.
  static const QRegularExpression data(
      QStringLiteral("^data:image/(png|jpeg|gif|webp|bmp);base64,[A-Za-z0-9+/=\\s]+$"),
      QRegularExpression::CaseInsensitiveOption);
  return web.match(source).hasMatch() || data.match(source).hasMatch();
}

void ConvertedDeltaBuilder::append(const QString& text, const Json& attributes) {
  // An empty piece must not mark the line as having content, or endBlock would write a blank line
  // for it.
  if (text.isEmpty()) return;
  out_.insert(text, attributes);
  lineHasContent_ = true;
}

void ConvertedDeltaBuilder::text(const QString& text, const Json& attributes) {
  if (table_) {
    cellText(text, attributes);
    return;
  }
  QString buffer;
  buffer.reserve(text.size());
  for (const QChar c : text) {
    if (isCollapsible(c)) {
      if (!pendingSpace_) {
        pendingSpace_ = true;
        pendingSpaceAttributes_ = attributes;
      }
      continue;
    }
    if (pendingSpace_) {
      // No space at a line's start; a space left by an earlier text keeps that text's attributes.
      if (lineHasContent_ || !buffer.isEmpty()) {
        if (attributesEqual(pendingSpaceAttributes_, attributes)) {
          buffer += QLatin1Char(' ');
        } else {
          // Written to out_ ahead of buffer, which keeps the order: attributes differ only for a
          // space left by an earlier call, and buffer is then still empty. A bold "a " followed by
          // a plain "b" gives a bold "a", a bold space and a plain "b".
          append(QStringLiteral(" "), pendingSpaceAttributes_);
        }
      }
      pendingSpace_ = false;
    }
    buffer += c == QChar::Nbsp ? QChar(QLatin1Char(' ')) : c;
  }
  append(buffer, attributes);
}

void ConvertedDeltaBuilder::preformatted(const QString& text, const Json& attributes) {
  if (table_) {
    cellText(text, attributes);
    return;
  }
  pendingSpace_ = false;
  qsizetype from = 0;
  while (true) {
    const qsizetype nl = text.indexOf(QLatin1Char('\n'), from);
    // Line breaks are kept here: "a", two newlines and "b" give a blank line between them. The
    // piece after the last newline stays open for more text.
    QString piece = text.mid(from, (nl < 0 ? text.size() : nl) - from);
    piece.remove(QLatin1Char('\r'));
    piece.replace(QChar::Nbsp, QLatin1Char(' '));
    append(piece, attributes);
    if (nl < 0) break;
    out_.insert(QStringLiteral("\n"), lastLineAttributes_);
    lineHasContent_ = false;
    from = nl + 1;
  }
}

void ConvertedDeltaBuilder::lineBreak() {
  if (table_) {
    cellText(QStringLiteral(" "), nullptr);
    return;
  }
  // Written even when the line is empty, unlike in endBlock, so two breaks in a row after text
  // give a blank line.
  out_.insert(QStringLiteral("\n"), lastLineAttributes_);
  lineHasContent_ = false;
  pendingSpace_ = false;
}

void ConvertedDeltaBuilder::endBlock(const Json& lineAttributes) {
  pendingSpace_ = false;
  // Nested blocks that end together call this repeatedly; only the first call finds an open line,
  // so no blank lines appear.
  if (!lineHasContent_) return;
  out_.insert(QStringLiteral("\n"), lineAttributes);
  lineHasContent_ = false;
}

void ConvertedDeltaBuilder::embed(const Json& insertValue, const Json& attributes) {
  // Cells are filled with text runs only, so an embed inside a table is left out.
  if (table_) return;
  if (pendingSpace_ && lineHasContent_) append(QStringLiteral(" "), pendingSpaceAttributes_);
  pendingSpace_ = false;
  out_.insertEmbed(insertValue, attributes);
  lineHasContent_ = true;
}

void ConvertedDeltaBuilder::blockEmbed(const Json& insertValue) {
  endBlock(lastLineAttributes_);
  out_.insertEmbed(insertValue);
  out_.insert(QStringLiteral("\n"));
  lineHasContent_ = false;
}

void ConvertedDeltaBuilder::startTable() {
  if (table_) return;
  endBlock(lastLineAttributes_);
  table_ = std::make_unique<TableEmbedData>(TableEmbedData::createNew());
  table_->rows.clear();
}

void ConvertedDeltaBuilder::startRow() {
  if (table_) table_->rows.emplace_back();
}

void ConvertedDeltaBuilder::startCell(qint64 colspan, qint64 rowspan) {
  if (!table_) return;
  if (table_->rows.empty()) table_->rows.emplace_back();
  TableEmbedCell cell;
  // A span of 0 becomes 1 and one of 100 becomes 64.
  cell.colspan = std::clamp<qint64>(colspan, 1, 64);
  cell.rowspan = std::clamp<qint64>(rowspan, 1, 64);
  table_->rows.back().cells.push_back(std::move(cell));
}

void ConvertedDeltaBuilder::cellText(const QString& text, const Json& attributes) {
  // Text between rows and cells (the markup's own white space) belongs to no cell.
  if (!table_ || table_->rows.empty() || table_->rows.back().cells.empty()) return;
  std::vector<TableRun>& runs = table_->rows.back().cells.back().runs;
  bool pending = false;
  // White space at either end is kept as one space, since it may separate this text from a
  // neighbouring run: "  a  b " becomes " a b ".
  QString cleaned = collapsed(text, pending, false);
  if (pending) cleaned += QLatin1Char(' ');
  if (cleaned.isEmpty()) return;
  const auto clean = sanitizeInlineAttributes(attributes);
  const Json runAttributes = clean ? *clean : Json(nullptr);
  if (!runs.empty()) {
    if (auto* last = std::get_if<TableTextRun>(&runs.back()); last && last->attributes == runAttributes) {
      // Two texts that meet with a space on both sides keep one: "a " and " b" join to "a b".
      if (last->text.endsWith(QLatin1Char(' ')) && cleaned.startsWith(QLatin1Char(' '))) cleaned.remove(0, 1);
      last->text += cleaned;
      return;
    }
  } else if (cleaned.startsWith(QLatin1Char(' '))) {
    cleaned.remove(0, 1);
    if (cleaned.isEmpty()) return;
  }
  runs.push_back(TableTextRun{cleaned, runAttributes});
}

void ConvertedDeltaBuilder::endTable() {
  if (!table_) return;
  // Moved out first, so that the builder has left table mode on both ways out, and later text goes
  // to the document again even when the table had no cells.
  std::unique_ptr<TableEmbedData> table = std::move(table_);
  std::vector<TableEmbedRow> rows;
  for (TableEmbedRow& row : table->rows) {
    if (row.cells.empty()) continue;
    for (TableEmbedCell& cell : row.cells) {
      if (!cell.runs.empty()) {
        // Only now is it known that no more text follows, so the cell's closing spaces can go; a
        // run made of nothing else is removed.
        if (auto* last = std::get_if<TableTextRun>(&cell.runs.back())) {
          while (last->text.endsWith(QLatin1Char(' '))) last->text.chop(1);
          if (last->text.isEmpty()) cell.runs.pop_back();
        }
      }
    }
    rows.push_back(std::move(row));
  }
  if (rows.empty()) return;
  table->rows = std::move(rows);
  blockEmbed(table->toEmbedInsert(false));
}

Delta ConvertedDeltaBuilder::finish() {
  endBlock(lastLineAttributes_);
  // A table that was never ended is discarded with its cells.
  table_.reset();
  std::vector<DeltaOp> ops = out_.ops();
  // A plain final newline is dropped, so that a single paragraph "abc" comes out as "abc" and can
  // go into the middle of a line. A newline with attributes stays, because it carries the format
  // of its line.
  if (!ops.empty() && ops.back().isTextInsert() && !ops.back().hasAttributes() &&
      ops.back().text().endsWith(QLatin1Char('\n'))) {
    QString text = ops.back().text();
    text.chop(1);
    ops.pop_back();
    Delta out(std::move(ops));
    out.insert(text);
    return out;
  }
  return Delta(std::move(ops));
}

}  // namespace vorlen::richtext::editor

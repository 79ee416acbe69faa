#pragma once
// Builds the Delta of a converted clipboard flavour line by line: texts in the current inline attributes
// (white space collapsed as a browser shows it, unless preformatted), line ends with their line
// attributes, embeds, and tables made of cell texts.
#include <QString>
#include <vector>

#include "delta.h"
#include "runtime/json.h"
#include "table_embed.h"

namespace vorlen::richtext::editor {

class ConvertedDeltaBuilder {
 public:
  // Text of a flow: runs of white space become one space, none at a line's start.
  void text(const QString& text, const Json& attributes);
  // Text as it stands (preformatted); "\n" ends lines.
  void preformatted(const QString& text, const Json& attributes);
  // A forced line break inside a block.
  void lineBreak();
  // Ends the current line, when it holds anything, with the line's attributes.
  void endBlock(const Json& lineAttributes = nullptr);
  // Starts a block: a line holding something is ended first.
  void startBlock() { endBlock(lastLineAttributes_); }
  void setLineAttributes(const Json& attributes) { lastLineAttributes_ = attributes; }
  void embed(const Json& insertValue, const Json& attributes = nullptr);
  // A block embed on a line of its own (a table).
  void blockEmbed(const Json& insertValue);

  // Table cells, row by row.
  void startTable();
  void startRow();
  void startCell(qint64 colspan, qint64 rowspan);
  void cellText(const QString& text, const Json& attributes);
  void endTable();
  bool inTable() const { return table_ != nullptr; }

  // The Delta; a last "\n" without attributes is dropped, so a pasted paragraph joins the line it goes into.
  Delta finish();

 private:
  void append(const QString& text, const Json& attributes);

  Delta out_;
  bool lineHasContent_ = false;
  bool pendingSpace_ = false;
  Json pendingSpaceAttributes_;
  Json lastLineAttributes_;
  std::unique_ptr<TableEmbedData> table_;
};

// Inline attributes of pasted content: only the keys and values the documents allow.
Json cleanInlineAttributes(const Json& attributes);
// Whether a pasted image source is safe: http(s), or Base64 data of png, jpeg, gif, webp or bmp.
bool isSafeImageSource(const QString& source);

}  // namespace vorlen::richtext::editor

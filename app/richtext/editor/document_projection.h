#pragma once
// The controller's document written into a QTextDocument with one position per position: one character
// per UTF-16 unit, one object character per embed, one block end per "\n". Characters the text document
// would read as structure are written as stand-ins of one unit, so offsets stay the same.
#include <QString>
#include <QTextDocument>

#include "richtext/editor/document_model.h"
#include "richtext/editor/text_formats.h"

namespace vorlen::richtext::editor {

class EmbedObjectFormats;

class DocumentProjection {
 public:
  DocumentProjection(QTextDocument* document, EmbedObjectFormats* host);

  void setBase(const FormatBase& base) { base_ = base; }
  const FormatBase& base() const { return base_; }

  // Writes the whole model anew.
  void rebuild(const DocumentModel& model);
  // Applies a change already applied to the model (whose positions the walk follows), then brings the
  // formats of the lines it touched up to date.
  void apply(const Delta& change, const DocumentModel& model);
  // Re-applies the formats of the range from the model: the characters' formats, and with wholeLines the
  // formats of the lines it touches (block formats, lists, the look of header and code lines).
  void syncFormats(const DocumentModel& model, qint64 from, qint64 to, bool wholeLines);

  // The characters the projection holds for the model's [from, to).
  static QString projectedText(const DocumentModel& model, qint64 from, qint64 to);
  // A text character as the projection writes it.
  static QChar projectedChar(QChar c);
  // The document's characters of [from, to), block ends read as "\n".
  static QString documentText(QTextDocument* document, int from, int to);

 private:
  QTextCharFormat formatOf(const Leaf& leaf, const Json& lineAttributes);
  void insertLeaf(class QTextCursor& cursor, const LeafRef& leaf, const Json& lineAttributes);
  void syncLists(int fromBlock, int toBlock, const DocumentModel& model);

  QTextDocument* document_;
  EmbedObjectFormats* host_;
  FormatBase base_;
};

}  // namespace vorlen::richtext::editor

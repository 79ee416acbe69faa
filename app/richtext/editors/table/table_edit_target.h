#pragma once
// Finding a table embed again in its document when a table dialog closes (the document may have changed
// around it, or the embed been rebuilt), and writing the result back in the embed's own form; inserting a
// new table at the selection.
#include <QPointer>
#include <QString>
#include <optional>
#include <vector>

#include "table_embed.h"

class QWidget;

namespace vorlen::richtext::table {

// What the write-backs use of an editor's document.
class TableDocumentAccess {
 public:
  virtual ~TableDocumentAccess() = default;
  // The document's length, its final "\n" included.
  virtual qint64 length() const = 0;
  // The document's inserts in order: each one's value (a text or an embed object) and length.
  virtual std::vector<std::pair<Json, qint64>> inserts() const = 0;
  // The selection's base and extent; negative when there is none.
  virtual std::pair<qint64, qint64> selection() const = 0;
  // Replaces [offset, offset + length) by the embed insert value (or nothing) and collapses the caret.
  virtual void replace(qint64 offset, qint64 length, const std::optional<Json>& embed, qint64 caret) = 0;
};

// The embed node a dialog was opened from: its embed type and data as builders receive them (the inner
// ones of a custom wrapper), whether it was custom-wrapped, where it is now, and whether the leaf at an
// offset is the node itself.
class TableEmbedNode {
 public:
  virtual ~TableEmbedNode() = default;
  virtual QString nodeType() const = 0;
  virtual Json nodeData() const = 0;
  virtual bool nodeWasWrapped() const = 0;
  virtual std::optional<qint64> nodeOffset() const = 0;
  virtual bool isNodeAt(qint64 offset) const = 0;
};

// Whether an insert holds the node's embed: a one-entry object whose value under the node's type equals
// the node's data, or whose "custom" text decodes to such an object.
bool insertMatchesEmbedNode(const Json& insert, const QString& nodeType, const Json& nodeData);

// The embed to put back: custom-wrapped when the node was, bare otherwise.
Json tableEmbedForWriteBack(const TableEmbedData& table, bool customWrapped);

class TableEmbedEditTarget {
 public:
  // Messages show in `messageContext` when given (the page a dialog opened over), else in `context`.
  TableEmbedEditTarget(QWidget* context, TableDocumentAccess& document, const TableEmbedNode& node,
                       QWidget* messageContext = nullptr)
      : context_(context), messageContext_(messageContext), document_(document), node_(node) {}

  // The node's offset by its own place, else the one insert holding its data, else the one table with
  // its id; nothing when none or several remain.
  std::optional<qint64> locate() const;
  // True when written; "无法定位要操作的表格" and an untouched document when the embed is not found.
  bool replace(const TableEmbedData& table);
  // Removes the embed ("已删除表格"), or says it cannot be found.
  void remove();
  // Nothing once the context is no longer shown; a snack bar in a page with a message host; else a toast.
  void showMessage(const QString& text) const;

 private:
  QPointer<QWidget> context_;
  QPointer<QWidget> messageContext_;
  TableDocumentAccess& document_;
  const TableEmbedNode& node_;
};

// Replaces the selection (clamped; before the final "\n" without one) by the bare table embed, the caret
// after it; answers where it went.
qint64 insertTableEmbed(TableDocumentAccess& document, const TableEmbedData& table);

}  // namespace vorlen::richtext::table

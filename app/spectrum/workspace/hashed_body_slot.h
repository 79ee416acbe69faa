#pragma once
// The body of a dialog that lists part of the working copy (the paste board, the recycle bin): swapped
// only when what it shows changed, told by a hash of that content, so rows keep their state while the
// working copy changes elsewhere.
#include <QPointer>
#include <QString>
#include <QWidget>

#include "frame/state/async_value.h"
#include "spectrum/document/edit_mindmap_state.h"

class QVBoxLayout;

namespace vorlen::workspace {

class HashedBodySlot {
 public:
  // True when the content of this hash is on screen already.
  bool shows(quint64 hash) const { return shown_ && hash == hash_; }
  // The body for this hash, at the end of `column`; the one before leaves the dialog at once (its buttons
  // cannot be found or pressed any more). When it shows this hash already, `next` is deleted and nothing
  // changes.
  void show(QVBoxLayout* column, QWidget* next, quint64 hash);
  // While the working copy is not there: "加载中…" while it loads, its error when it failed; false (and
  // nothing shown) once it holds a state.
  bool showUnloaded(QVBoxLayout* column, const state::AsyncValue<spectrum::EditMindmapState>* value);

 private:
  QPointer<QWidget> body_;
  quint64 hash_ = 0;
  bool shown_ = false;
};

// An empty list: the inbox icon over the title and the text.
QWidget* emptyListView(const QString& title, const QString& text, int iconSize, const QString& objectName);

}  // namespace vorlen::workspace

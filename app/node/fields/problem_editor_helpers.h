#pragma once
// Two helpers of the question editor: marking the working copy as changed on the editor's first change
// (keeping the focus where it was), and replacing the answer document with its normalised form without
// the answer's change handler reacting to it.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

#include "frame/state/state.h"
#include "richtext/editor/rich_text_controller.h"

namespace vorlen::node_fields {

// What the first change does: the working copy has unsaved changes from now on.
std::function<void()> markWorkingCopyUnsaved(state::StateContainer& container);

// Once per editor instance: the first mark runs `markUnsaved`; later ones do nothing. A field that had
// the focus at the mark and lost it by the next frame gets it back.
class FirstChangeMarker : public QObject {
  Q_OBJECT
 public:
  explicit FirstChangeMarker(std::function<void()> markUnsaved, QObject* parent = nullptr);
  void mark(QWidget* focus = nullptr);
  bool isMarked() const { return marked_; }

 private:
  std::function<void()> markUnsaved_;
  bool marked_ = false;
};

class AnswerDocumentReplacer : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  // While set, the answer's change handler ignores changes.
  bool isReplacing() const { return replacing_; }
  // Puts the decoded text into the controller with the caret where it was, clamped into the new
  // document (at its end when the old caret was negative); the flag clears in a microtask.
  void replace(richtext::editor::RichTextController& controller, const QString& deltaJson);

 private:
  bool replacing_ = false;
};

}  // namespace vorlen::node_fields

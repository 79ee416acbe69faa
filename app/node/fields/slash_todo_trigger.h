#pragma once
// "/todo" typed before a collapsed caret asks for the to-do dialog: the five characters go and the
// callback runs, for as long as the trigger lives.
#include <QObject>
#include <QPointer>
#include <functional>

#include "richtext/editor/rich_text_controller.h"

namespace vorlen::node_fields {

class SlashTodoTrigger : public QObject {
  Q_OBJECT
 public:
  SlashTodoTrigger(std::function<void()> onTriggered, QObject* parent = nullptr);
  // Listens to this controller's changes instead (none stops listening).
  void setController(richtext::editor::RichTextController* controller);

 private:
  void check();

  std::function<void()> onTriggered_;
  QPointer<richtext::editor::RichTextController> controller_;
  QMetaObject::Connection connection_;
  bool checkPending_ = false;
};

}  // namespace vorlen::node_fields

#pragma once
// The node editor body's reaction to a locate event for the title: once per serial, while the body is
// active, the issue is revealed in the title after the frame; when nothing of it is found the title is
// still focused and a toast says so. The body hands its inputs in whenever they change.
#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

#include "frame/state/state.h"
#include "node/fields/issue_locate.h"

namespace vorlen::node_fields {

class TitleLocateReaction : public QObject {
  Q_OBJECT
 public:
  // The toasts go through the container's toast presenter.
  TitleLocateReaction(state::StateContainer& container,
                      std::function<void(qint64 serial)> onLocateHandled = {}, QObject* parent = nullptr);

  void update(bool active, const std::optional<IssueLocateEvent>& event,
              richtext::editor::RichTextController* titleController, QWidget* titleFocus);
  std::optional<qint64> lastHandledSerial() const { return lastSerial_; }

 private:
  QPointer<state::StateContainer> container_;
  std::function<void(qint64)> onLocateHandled_;
  std::optional<qint64> lastSerial_;
};

}  // namespace vorlen::node_fields

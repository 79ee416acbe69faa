#pragma once
// The help-topic admin at /admin/help-topic-video: the topics with their channel links, enabled,
// deleted and restored from the list, edited in the editor dialog; what it saves is what readers'
// help dialogs read next.
#include <QWidget>

#include "admin/help_topic_controller.h"

class QVBoxLayout;
class QPushButton;

namespace vorlen::state {
class StateContainer;
class Subscription;
}  // namespace vorlen::state

namespace vorlen::admin {

class CheckBox;

class AdminHelpTopicVideoPage : public QWidget {
  Q_OBJECT
 public:
  explicit AdminHelpTopicVideoPage(state::StateContainer& container, QWidget* parent = nullptr);
  const AdminHelpTopicVideoState* state() const;
  AdminHelpTopicVideoController& controller() const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void start(const QString& label, std::function<QCoro::Task<void>()> action);
  void edit(std::optional<HelpTopicAdminDetail> topic);
  void confirmDelete(const HelpTopicAdminDetail& topic);
  void confirmRestore(const HelpTopicAdminDetail& topic);
  QWidget* topicCard(const HelpTopicAdminDetail& topic, bool busy);
  void refresh();

  state::StateContainer& container_;
  ApiClient* client_ = nullptr;
  state::Subscription* subscription_ = nullptr;
  std::optional<QString> shownMessage_;
  CheckBox* includeDeleted_;
  QPushButton* refresh_;
  QPushButton* add_;
  QVBoxLayout* bannerSlot_;
  QVBoxLayout* listSlot_;
};

}  // namespace vorlen::admin

#pragma once
// "/friend-requests": the friend requests the user received and sent, newest first. A received one ends
// with "同意" (a spinner while the acceptance runs) or "已添加"; a sent one with an icon. Each message
// shows on one line until "展开".
#include <QPointer>
#include <QWidget>

#include "frame/app_state/social_holders_requests.h"
#include "frame/state/state.h"
#include "records.h"

class QVBoxLayout;

namespace vorlen::social {

class FriendRequestsPage : public QWidget {
  Q_OBJECT
 public:
  explicit FriendRequestsPage(state::StateContainer& container, QWidget* parent = nullptr);

 private:
  void rebuild();
  QWidget* tile(int position, const FriendRequest& request, const app_state::RequestState& state,
                const std::optional<Uuid>& me);

  QPointer<state::StateContainer> container_;
  QVBoxLayout* layout_;
  QWidget* body_ = nullptr;
  // The position whose message was just opened or closed: it fades into its new form.
  std::optional<int> toggled_;
};

}  // namespace vorlen::social

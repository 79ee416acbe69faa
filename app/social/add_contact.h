#pragma once
// Finding another user and asking them to be friends: the sheet's search (the text goes as typed), its
// one result, and the dialog that sends the request with a verification message. The holder lives while
// the sheet is open, so each opening starts empty.
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

#include "frame/app_state/app_sources.h"
#include "frame/state/state.h"
#include "records.h"

class QLineEdit;
class QVBoxLayout;

namespace vorlen::social {

struct AddContactState {
  bool searched = false;
  std::optional<User> searchedUser;
  QString messageText;
  bool loading = false;
  bool sendingRequest = false;

  bool operator==(const AddContactState&) const = default;
  QString debugString() const;
};

class AddContactNotifier : public state::Notifier<AddContactState> {
 public:
  AddContactState build(state::Ref ref) override;

  // The two fields' texts: the search field's lives here, the message's in the state.
  const QString& searchText() const { return searchText_; }
  void setSearchText(const QString& text) { searchText_ = text; }
  void setMessageText(const QString& text);

  // Shows the spinner, then the one user found (or that nobody was); a failure keeps the last result and
  // is passed on.
  QCoro::Task<void> search();
  // Once at a time: the request goes with the trimmed message, a toast says how it went (a server's
  // refusal with its message), and the sent request joins the friend requests.
  QCoro::Task<void> sendFriendRequest(Uuid sendToUserId, QString message, QPointer<QWidget> context);

 private:
  app_state::ServerAccess access_;
  QString searchText_;
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
};
extern const state::NotifierHolder<AddContactNotifier> addContactProvider;

// The sheet's content.
class AddContactSheet : public QWidget {
  Q_OBJECT
 public:
  explicit AddContactSheet(state::StateContainer& container, QWidget* parent = nullptr);
  QLineEdit* searchField() const { return search_; }

 private:
  void rebuildResult();
  void openFriendDialog(const User& user);

  QPointer<state::StateContainer> container_;
  QLineEdit* search_;
  QVBoxLayout* result_;
};

// "添加好友": the message field and "发送好友请求", enabled while the trimmed message is not empty and
// nothing is being sent; it stays open after sending.
QWidget* buildAddFriendDialog(state::StateContainer& container, const User& user);

}  // namespace vorlen::social

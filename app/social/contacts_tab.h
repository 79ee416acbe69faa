#pragma once
// The "联系人" tab: links to the invite rebates and the access requests (authors only, the latter with
// the number still pending) and to the friend requests, then the contacts in two sections, users and
// authors. An author manages a user contact's reader access from its row.
#include <QPointer>
#include <QWidget>

#include "frame/state/state.h"
#include "records.h"

class QVBoxLayout;

namespace vorlen::social {

class ContactsTab : public QWidget {
  Q_OBJECT
 public:
  explicit ContactsTab(state::StateContainer& container, QWidget* parent = nullptr);

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void watchContacts();
  void rebuild();
  QWidget* links(bool isAuthor, qint64 pendingAccess, bool withFriends);
  QWidget* section(const QString& title, const QString& emptyText, const std::vector<Contact>& contacts,
                   bool manageAccess, bool& expanded);
  QWidget* contactRow(const Contact& contact, bool manageAccess);
  void open(const QString& location);

  QPointer<state::StateContainer> container_;
  QVBoxLayout* layout_;
  QWidget* body_ = nullptr;
  QPointer<state::Subscription> contacts_;
  bool usersExpanded_ = true;
  bool authorsExpanded_ = true;
};

// Access requests still waiting, of a loaded request state; 0 otherwise.
qint64 pendingAccessCount(state::StateContainer& container);

}  // namespace vorlen::social

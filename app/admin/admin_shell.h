#pragma once
// The frame of the admin consoles. Access is the server's answer to "am I an admin" (adminStatusProvider):
// while it loads the frame shows placeholders, a failure shows its message with a retry (an expired
// session goes to sign-in), and a user who is no admin sees the refusal. The admin page itself stays
// hidden until the answer says admin, so it is never shown to anyone else.
#include <QPointer>
#include <QWidget>

#include "frame/state/container.h"

namespace vorlen::admin {

class AdminShell : public QWidget {
  Q_OBJECT
 public:
  enum class Showing { loading, failure, noPermission, page };

  // Takes the page.
  AdminShell(state::StateContainer& container, QWidget* page, bool showHeader, QWidget* parent = nullptr);

  Showing showing() const { return showing_; }
  bool showsHeader() const { return showHeader_; }
  QWidget* page() const { return page_.data(); }

 private:
  void rebuild();
  void present(Showing what, QWidget* content);

  state::StateContainer& container_;
  QPointer<QWidget> page_;
  bool showHeader_;
  Showing showing_ = Showing::loading;
  QPointer<QWidget> content_;
  bool signInPending_ = false;
};

}  // namespace vorlen::admin

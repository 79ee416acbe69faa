#pragma once
// "/pick-user-type": a signed-in account without a role picks author or reader, may give an invite code,
// gives the birth date the minor protection rules ask for, and confirms. The page does not navigate:
// once the new user has a role, the route guard moves on to the return target.
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <optional>

#include "account/account_context.h"
#include "account/minor_declaration.h"
#include "frame/state/state.h"

namespace vorlen::account {

class MinorProtectionFields;

// One of the two role cards; the selected one is drawn larger.
// A role to pick: its picture, name and line. The chosen card is drawn larger inside a slot that always
// has room for the larger size, so growing never moves its neighbour.
class RoleCard : public QWidget {
  Q_OBJECT
  Q_PROPERTY(qreal scale READ scale WRITE setScale)
 public:
  RoleCard(const QString& icon, const QString& title, const QString& subtitle, QWidget* parent = nullptr);
  qreal scale() const { return scale_; }
  void setScale(qreal scale);
  bool isSelected() const { return selected_; }
  // Takes the colours and fonts of the theme around the card.
  void applyTheme();
  // Grows or shrinks over the animation time.
  void setSelected(bool selected);
  // The drawn card inside the slot.
  QFrame* face() const { return face_; }

 signals:
  void tapped();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void drawPicture();
  void applyFonts();
  QString icon_;
  QFrame* face_;
  QLabel* picture_;
  QLabel* title_;
  QLabel* subtitle_;
  qreal scale_ = 1.0;
  bool selected_ = false;
  bool applying_ = false;
};

class PickUserTypePage : public QWidget {
  Q_OBJECT
 public:
  PickUserTypePage(AccountContext* context, state::StateContainer& container, Clock clock = systemClock(),
                   QWidget* parent = nullptr);
  bool busy() const { return busy_; }
  bool canSubmit() const;

 protected:
  // The theme is known once the page sits in the window: colours are applied then, and on every change.
  bool event(QEvent* event) override;

 private:
  void applyTheme();
  void sync();
  void submit();
  std::optional<bool> selection() const;

  AccountContext* context_;
  state::StateContainer& container_;
  Clock clock_;
  std::optional<QDate> birthDate_;
  bool guardianConsented_ = false;
  bool busy_ = false;
  RoleCard* author_;
  RoleCard* reader_;
  QLabel* title_;
  QLabel* inviteNote_;
  QLineEdit* inviteCode_;
  QMetaObject::Connection themeWatch_;
  MinorProtectionFields* minorFields_;
  QPushButton* submit_;
};

// The route builder of "/pick-user-type".
QWidget* buildPickUserTypePage(AccountContext* context, state::StateContainer& container,
                               const RouterState& state, Clock clock = systemClock());

}  // namespace vorlen::account

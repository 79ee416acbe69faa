#pragma once
// The home hub's third tab: the account button in the header, the tabs "消息" (the inbox) and "联系人",
// and a floating button that opens the add-contact sheet.
#include <QPointer>
#include <QWidget>
#include <functional>

#include "frame/state/state.h"

class QStackedWidget;

namespace vorlen::views {
class KitButton;
class TabStrip;
}  // namespace vorlen::views

namespace vorlen::social {

class MessagesPage : public QWidget {
  Q_OBJECT
 public:
  using OpenAccountMenu = std::function<void(QWidget* button)>;
  MessagesPage(state::StateContainer& container, OpenAccountMenu openAccount = {}, QWidget* parent = nullptr);

  views::TabStrip* tabs() const { return tabs_; }
  int currentTab() const;
  // Opens the add-contact sheet, as the floating button does.
  void openAddContact();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void placeFloatingButton();

  QPointer<state::StateContainer> container_;
  views::TabStrip* tabs_;
  QStackedWidget* pages_;
  views::KitButton* add_;
};

}  // namespace vorlen::social

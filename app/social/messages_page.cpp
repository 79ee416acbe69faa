/*
 * Stacks a header, a strip of two tabs and a page stack in one column, with a button floating over
 * them. A tab pick goes straight to the stack as an index. The button belongs to no layout, so the
 * page moves it to the bottom right corner itself, once while building and again on each resize. A
 * click on it and a direct call of openAddContact run the same guarded action.
 */
#include "social/messages_page.h"

#include <QHBoxLayout>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "frame/hub/home_tab_pages.h"
#include "frame/shell/guarded_action.h"
#include "frame/views/kit_button.h"
#include "frame/views/scoped_dialogs.h"
#include "frame/views/tab_strip.h"
#include "social/add_contact.h"
#include "social/contacts_tab.h"
#include "social/notification_list_view.h"
#include "social/social_style.h"

namespace vorlen::social {

MessagesPage::MessagesPage(state::StateContainer& container, OpenAccountMenu openAccount, QWidget* parent)
    : QWidget(parent), container_(&container) {
  setObjectName(QStringLiteral("messages-page"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* header = new QWidget(this);
  header->setObjectName(QStringLiteral("messages-header"));
  header->setFixedHeight(style::kHeaderHeight);
  auto* headerRow = new QHBoxLayout(header);
  headerRow->setContentsMargins(style::kHeaderPaddingX, 0, style::kHeaderPaddingX, 0);
  // Without a callback the header holds just the stretch but keeps its fixed height, so the tabs
  // below do not move up.
  if (openAccount) {
    QToolButton* account = hub::createAccountButton(std::move(openAccount), header);
    account->setObjectName(QStringLiteral("account-menu-button"));
    headerRow->addWidget(account);
  }
  headerRow->addStretch(1);
  column->addWidget(header);

  tabs_ = new views::TabStrip(this);
  tabs_->setObjectName(QStringLiteral("messages-tabs"));
  tabs_->setTabs({{QStringLiteral("消息")}, {QStringLiteral("联系人")}}, 0);
  column->addWidget(tabs_);
  pages_ = new QStackedWidget(this);
  // The order must match the tab titles above: index 0 is the inbox, index 1 the contacts.
  pages_->addWidget(new NotificationListView(container, pages_));
  pages_->addWidget(new ContactsTab(container, pages_));
  column->addWidget(pages_, 1);
  connect(tabs_, &views::TabStrip::tabPicked, this, [this](int index) { pages_->setCurrentIndex(index); });

  add_ = new views::KitButton(QString(), views::ButtonVariant::primary, this);
  add_->setObjectName(QStringLiteral("messages-add-contact"));
  add_->setAppIcon(views::AppIcon::plus, 22);
  add_->setToolTip(QStringLiteral("新增好友"));
  add_->setAccessibleName(QStringLiteral("新增好友"));
  add_->setFixedSize(style::kFloatingButtonSize, style::kFloatingButtonSize);
  connect(add_, &QPushButton::clicked, this, [this] { openAddContact(); });
  // The page may not have its final size yet; resizeEvent places the button again when it does.
  placeFloatingButton();
}

int MessagesPage::currentTab() const {
  return pages_->currentIndex();
}

void MessagesPage::openAddContact() {
  // The container may be gone before the page; the click then does nothing.
  if (!container_) return;
  state::StateContainer* container = container_;
  shell::startGuarded(
      QStringLiteral("MessagesPage.addContact"), this, [this, container]() -> QCoro::Task<void> {
        auto build = [container]() -> QWidget* { return new AddContactSheet(*container); };
        co_await views::showScopedModalSheet<bool>(this, views::SheetSide::bottom, std::move(build));
      });
}

void MessagesPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placeFloatingButton();
}

void MessagesPage::placeFloatingButton() {
  add_->move(width() - add_->width() - style::kFloatingButtonMargin,
             height() - add_->height() - style::kFloatingButtonMargin);
  // A sibling shown later in the stacking order would otherwise cover the button and take its
  // clicks.
  add_->raise();
}

}  // namespace vorlen::social

/*
 * Builds the settings screen as one widget tree: a header of fixed height with a back button and
 * title, then a scroll area that takes the remaining height. The constructor makes a
 * SettingsAccount as its own child, hands it to the account card and offers the same object
 * through settingsAccount(). The account context and the state container are only passed on to the
 * cards and the version entry; the page keeps neither.
 */
#include "account/pages/settings_page.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include "account/pages/account_card.h"
#include "account/pages/appearance_settings.h"
#include "account/pages/settings_style.h"
#include "account/settings_account.h"
#include "frame/views/back_header.h"
#include "frame/views/themed_label.h"
#include "frame/views/views_style.h"

namespace vorlen::account {

namespace st = settings_style;
using views::TextRole;
using views::TextSize;
using views::ThemedLabel;

namespace {
ThemedLabel* sectionHeading(const QString& text) {
  auto* heading = new ThemedLabel(text, TextRole::foreground, TextSize::large16);
  heading->setWeight(QFont::DemiBold);
  return heading;
}
}  // namespace

SettingsPage::SettingsPage(AccountContext* account, state::StateContainer& container, QWidget* parent)
    : QWidget(parent), settings_(new SettingsAccount(account, this)) {
  setObjectName(QStringLiteral("settings-page"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // Widgets made here without a parent get one when they are added to a layout or set on the
  // scroll area, so the page ends up owning the whole tree.
  auto* header = new QWidget;
  header->setObjectName(QStringLiteral("header"));
  header->setFixedHeight(views::style::kHeaderHeight);
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(views::style::kHeaderPaddingX, 0, views::style::kHeaderPaddingX, 0);
  row->addWidget(new views::HeaderBackButton);
  auto* title = new ThemedLabel(QStringLiteral("设置中心"), TextRole::foreground, TextSize::title18);
  title->setObjectName(QStringLiteral("settings-title"));
  title->setWeight(QFont::DemiBold);
  row->addWidget(title);
  row->addStretch();
  column->addWidget(header);

  auto* scroll = new QScrollArea;
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  auto* list = new QWidget;
  auto* items = new QVBoxLayout(list);
  items->setContentsMargins(st::kPagePadding, st::kPagePadding, st::kPagePadding, st::kPagePadding);
  items->setSpacing(st::kSectionSpacing);
  items->addWidget(sectionHeading(QStringLiteral("账户")));
  items->addWidget(new AccountCard(account, settings_));
  // This space comes on top of the layout's own spacing, so the two groups stand further apart
  // than a heading and its card.
  items->addSpacing(st::kGroupSpacing);
  items->addWidget(sectionHeading(QStringLiteral("外观")));
  items->addWidget(new AppearanceCard(container));
  items->addWidget(new VersionEntry(account, container));
  items->addStretch();
  list->setMaximumWidth(st::kPageMaxWidth);
  // The resizable scroll area stretches its widget to the viewport, so this wrapper takes the full
  // width while the list inside stays capped and centred. In a viewport 1000 wide, the cap of 640
  // leaves at least 180 free on either side.
  auto* centre = new QWidget;
  auto* centring = new QHBoxLayout(centre);
  centring->setContentsMargins(0, 0, 0, 0);
  centring->addWidget(list, 1, Qt::AlignHCenter | Qt::AlignTop);
  scroll->setWidget(centre);
  column->addWidget(scroll, 1);
}

// The page is returned without a parent, so the caller has to take ownership of it.
QWidget* buildSettingsPage(AccountContext* account, state::StateContainer& container) {
  return new SettingsPage(account, container);
}

}  // namespace vorlen::account

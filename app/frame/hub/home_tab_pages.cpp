#include "frame/hub/home_tab_pages.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "frame/app_state/app_sources.h"
#include "frame/app_state/is_author.h"
#include "frame/errors/app_error.h"
#include "frame/hub/home_location.h"
#include "frame/hub/hub_style.h"
#include "frame/hub/role_switch.h"
#include "frame/hub/signed_home_page.h"
#include "frame/router/router.h"
#include "frame/views/icon_button.h"
#include "frame/views/icons.h"

namespace vorlen::hub {

bool signedInUserIsAuthor(state::StateContainer& container) {
  const auto* user = container.peek(app_state::userRecordSourceProvider);
  const auto* record = user ? user->valueOrNull() : nullptr;
  return record && *record && (*record)->authorId;
}

namespace {

bool authorSide(state::StateContainer& container) {
  const bool* side = container.peek(app_state::isAuthorProvider);
  return side ? *side : true;
}

QWidget* titledPage(QWidget* header, QWidget* body) {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  if (header) layout->addWidget(header);
  layout->addWidget(body, 1);
  return page;
}

QLabel* centredLabel(const QString& text) {
  auto* label = new QLabel(text);
  label->setAlignment(Qt::AlignCenter);
  return label;
}

}  // namespace

RoleTabHeader::RoleTabHeader(state::StateContainer& container, const QString& title,
                             std::function<void(bool)> afterChange, QWidget* parent)
    : QWidget(parent), container_(&container) {
  setObjectName(QStringLiteral("homeTabHeader"));
  setFixedHeight(style::kTabHeaderHeight);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(style::kTabHeaderPadding, 0, style::kTabHeaderPadding, 0);
  auto* label = new QLabel(title, this);
  label->setObjectName(QStringLiteral("homeTabTitle"));
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  row->addWidget(label);
  title_ = label;
  row->addStretch();
  switch_ = new RoleSwitch(
      authorSide(container),
      [this, afterChange](bool isAuthor) {
        if (!container_) return;
        container_->notifier(app_state::isAuthorProvider).set(isAuthor);
        if (afterChange) afterChange(isAuthor);
      },
      this);
  row->addWidget(switch_);
  for (auto* sub : {container.watch(app_state::userRecordSourceProvider, this),
                    container.watch(app_state::isAuthorProvider, this)}) {
    connect(sub, &state::Subscription::changed, this, [this] { rebuild(); });
  }
  rebuild();
}

QToolButton* createAccountButton(OpenAccountMenu open, QWidget* parent) {
  // The icon takes the theme's text colour where the button ends up, not the colour of where it is made.
  auto* button = new views::IconButton(views::AppIcon::user, style::kAccountIconSize,
                                       views::IconRole::foreground, parent);
  button->setObjectName(QStringLiteral("account-menu-button"));
  button->setToolTip(QStringLiteral("我的"));
  button->setAccessibleName(QStringLiteral("我的"));
  QObject::connect(button, &QToolButton::clicked, button, [button, open = std::move(open)] {
    try {
      open(button);
    } catch (...) {
      errors::reportAppError(std::current_exception(), std::nullopt, QStringLiteral("HomePage.openAccount"),
                             errors::ErrorDisplayMode::toast, button);
    }
  });
  return button;
}

void RoleTabHeader::addAccountButton(OpenAccountMenu open) {
  if (auto* row = qobject_cast<QHBoxLayout*>(layout()))
    row->insertWidget(0, createAccountButton(std::move(open), this));
}

void RoleTabHeader::addAction(QWidget* action) {
  if (auto* row = qobject_cast<QHBoxLayout*>(layout())) row->insertWidget(row->indexOf(switch_), action);
}

RoleSwitch* RoleTabHeader::roleSwitch() const {
  return switch_->isHidden() ? nullptr : switch_;
}

void RoleTabHeader::rebuild() {
  if (!container_) return;
  switch_->setVisible(signedInUserIsAuthor(*container_));
  switch_->setValue(authorSide(*container_));
}

SpectraTabPlaceholder::SpectraTabPlaceholder(state::StateContainer& container, QWidget* parent)
    : QWidget(parent), container_(&container) {
  setObjectName(QStringLiteral("spectraTab"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  header_ = new RoleTabHeader(
      container, homeTabs()[1].label,
      [this](bool isAuthor) {
        // The reader side has no published list: the link parameter goes, so the hub does not bring it back.
        const QString location = pageLocationOf(this);
        if (isAuthor || !opensPublishedSpectra(location)) return;
        if (auto* router = router::Router::of(this)) router->go(withoutPublishedAuthorTab(location));
      },
      this);
  layout->addWidget(header_);
  content_ = centredLabel(QString());
  content_->setObjectName(QStringLiteral("spectraTabContent"));
  layout->addWidget(content_, 1);
  connect(container.watch(app_state::isAuthorProvider, this), &state::Subscription::changed, this,
          [this] { rebuild(); });
  rebuild();
}

QString SpectraTabPlaceholder::contentText() const {
  return content_->text();
}

void SpectraTabPlaceholder::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  rebuild();  // the location is known once the page is in its router
}

void SpectraTabPlaceholder::rebuild() {
  if (!container_) return;
  const bool author = signedInUserIsAuthor(*container_) && authorSide(*container_);
  if (!author) {
    content_->setText(QStringLiteral("我的题谱"));
  } else if (opensPublishedSpectra(pageLocationOf(this))) {
    content_->setText(QStringLiteral("已发布的题谱"));
  } else {
    content_->setText(QStringLiteral("作者工作台"));
  }
}

QWidget* defaultHomeTabPage(state::StateContainer& container, int index, OpenAccountMenu openAccount) {
  const QString& label = homeTabs()[size_t(index)].label;
  switch (index) {
    case 0: {
      auto* header = new RoleTabHeader(container, label);
      if (openAccount) header->addAccountButton(std::move(openAccount));
      return titledPage(header, centredLabel(label));
    }
    case 1: {
      auto* page = new SpectraTabPlaceholder(container);
      if (openAccount) page->header()->addAccountButton(std::move(openAccount));
      return page;
    }
    default: {
      QWidget* header = nullptr;
      if (openAccount) {
        header = new QWidget;
        header->setFixedHeight(style::kTabHeaderHeight);
        auto* row = new QHBoxLayout(header);
        row->setContentsMargins(style::kTabHeaderPadding, 0, style::kTabHeaderPadding, 0);
        row->addWidget(createAccountButton(std::move(openAccount), header));
        row->addStretch();
      }
      return titledPage(header, centredLabel(label));
    }
  }
}

}  // namespace vorlen::hub

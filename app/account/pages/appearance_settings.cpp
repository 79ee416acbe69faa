#include "account/pages/appearance_settings.h"

#include <QApplication>
#include <QVBoxLayout>

#include "account/pages/account_tiles.h"
#include "account/pages/settings_style.h"
#include "account/sign_in_flow.h"
#include "frame/app_state/await_holder.h"
#include "frame/shell/guarded_action.h"
#include "frame/theme/palettes.h"
#include "frame/theme/theme_settings_controller.h"
#include "frame/version_gate/update_flow.h"
#include "frame/version_gate/version_gate_holders.h"
#include "frame/views/skeletons.h"
#include "frame/views/theme_option_views.h"

namespace vorlen::account {

namespace st = settings_style;
using theme::AppThemeModeOption;
using theme::AppThemePalette;

QColor paletteSwatchColour(AppThemePalette palette) {
  return theme::paletteColors(palette, false).primary;
}

const std::array<AppThemePalette, 6>& appearancePaletteOrder() {
  static const std::array<AppThemePalette, 6> order{AppThemePalette::blue,   AppThemePalette::rose,
                                                    AppThemePalette::orange, AppThemePalette::yellow,
                                                    AppThemePalette::green,  AppThemePalette::violet};
  return order;
}

namespace {

QWidget* checkMark(bool current) {
  if (!current) return nullptr;
  auto* check = new views::SelectionCheckIcon(true);
  check->setObjectName(QStringLiteral("current-check"));
  return check;
}

views::AppIcon modeIcon(AppThemeModeOption mode) {
  switch (mode) {
    case AppThemeModeOption::dark:
      return views::AppIcon::moon;
    case AppThemeModeOption::light:
      return views::AppIcon::sun;
    case AppThemeModeOption::system:
      break;
  }
  return views::AppIcon::monitor;
}

void replaceBody(QWidget* owner, QWidget*& body, QWidget* next) {
  owner->layout()->addWidget(next);
  if (body) body->deleteLater();  // a tap on the old body may be what rebuilt it
  body = next;
}

}  // namespace

AppearanceCard::AppearanceCard(state::StateContainer& container, QWidget* parent)
    : QWidget(parent), container_(&container) {
  setObjectName(QStringLiteral("appearance-card"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  auto* sub = container.watch(theme::themeSettingsProvider, this);
  connect(sub, &state::Subscription::changed, this, &AppearanceCard::rebuild);
  rebuild();
}

void AppearanceCard::rebuild() {
  if (!container_) return;
  const theme::AppThemeSettings* settings = container_->peek(theme::themeSettingsProvider);
  const theme::AppThemeSettings current = settings ? *settings : theme::AppThemeSettings{};
  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(st::kGroupSpacing);
  QPointer<state::StateContainer> container = container_;
  auto* colours = new TileGroup(QStringLiteral("颜色"));
  for (AppThemePalette palette : appearancePaletteOrder()) {
    auto* tile =
        new ActionTile(new views::ColorSwatchDot(paletteSwatchColour(palette)), theme::label(palette),
                       theme::description(palette), checkMark(palette == current.palette));
    tile->setObjectName(QStringLiteral("palette-") + theme::memberName(palette));
    connect(tile, &QAbstractButton::clicked, this, [this, container, palette] {
      shell::runGuarded(QStringLiteral("AppearanceCard.setPalette"), this, [&] {
        if (container) container->notifier(theme::themeSettingsProvider).setPalette(palette);
      });
    });
    colours->addTile(tile);
  }
  column->addWidget(colours);
  auto* modes = new TileGroup(QStringLiteral("显示模式"));
  for (AppThemeModeOption mode : theme::kAllModes) {
    auto* tile = new ActionTile(ActionTile::iconView(modeIcon(mode)), theme::label(mode),
                                theme::description(mode), checkMark(mode == current.mode));
    tile->setObjectName(QStringLiteral("mode-") + theme::memberName(mode));
    connect(tile, &QAbstractButton::clicked, this, [this, container, mode] {
      shell::runGuarded(QStringLiteral("AppearanceCard.setMode"), this, [&] {
        if (container) container->notifier(theme::themeSettingsProvider).setMode(mode);
      });
    });
    modes->addTile(tile);
  }
  column->addWidget(modes);
  replaceBody(this, body_, body);
}

VersionEntry::VersionEntry(AccountContext* account, state::StateContainer& container, QWidget* parent)
    : QWidget(parent), account_(account), container_(&container) {
  setObjectName(QStringLiteral("version-entry"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  auto* sub = container.watch(version_gate::appVersionProvider, this);
  connect(sub, &state::Subscription::changed, this, &VersionEntry::rebuild);
  rebuild();
}

void VersionEntry::rebuild() {
  if (!container_) return;
  const auto* version = container_->peek(version_gate::appVersionProvider);
  QString title = QStringLiteral("当前版本");
  bool loading = false;
  if (version && version->valueOrNull() && !version->hasError()) {
    title += QLatin1Char(' ') + *version->valueOrNull();
  } else if (!version || (version->isLoading() && !version->hasError())) {
    loading = true;
  }
  auto* group = new TileGroup;
  auto* tile =
      new ActionTile(ActionTile::iconView(views::AppIcon::refresh), title, QStringLiteral("检查更新"));
  tile->setObjectName(QStringLiteral("version-check"));
  if (loading) {
    auto* bar = new views::SkeletonBox(st::kVersionBarWidth, st::kVersionBarHeight, st::kSkeletonRadius);
    bar->setObjectName(QStringLiteral("version-skeleton"));
    tile->addAfterTitle(bar);
  }
  connect(tile, &QAbstractButton::clicked, this, &VersionEntry::checkForUpdate);
  group->addTile(tile);
  replaceBody(this, body_, group);
}

void VersionEntry::checkForUpdate() {
  QPointer<state::StateContainer> container = container_;
  QPointer<VersionEntry> page(this);
  const std::optional<QString> supportUrl = account_->config.supportUrl;
  shell::startGuarded(
      QStringLiteral("VersionEntry.checkForUpdate"), this,
      [container, page, supportUrl]() -> QCoro::Task<void> {
        if (!container) co_return;
        const version_gate::VersionGateDecision decision =
            co_await app_state::awaitHolderValue(*container, version_gate::versionGateProvider);
        const bool asksForUpdate = decision.mode == router::VersionGateMode::hardBlock ||
                                   decision.mode == router::VersionGateMode::softPrompt;
        if (decision.requirement && asksForUpdate) {
          const version_gate::UpdateResult result =
              co_await version_gate::checkForUpdatesManually(*decision.requirement, supportUrl);
          if (!result.ok && result.message && page) showAccountToast(page, *result.message);
          co_return;
        }
        if (page) showAccountToast(page, QStringLiteral("当前已是最新版本"));
      });
}

}  // namespace vorlen::account

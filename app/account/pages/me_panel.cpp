#include "account/pages/me_panel.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "account/account_holders.h"
#include "account/benefit_holders.h"
#include "account/pages/account_tiles.h"
#include "account/pages/become_author_dialog.h"
#include "account/pages/settings_style.h"
#include "account/pages/sign_in_widgets.h"
#include "account/sign_in_flow.h"
#include "account/user_state.h"
#include "frame/app_state/server_holders.h"
#include "frame/router/phone_flow.h"
#include "frame/router/router.h"
#include "frame/shell/guarded_action.h"
#include "frame/state/root_container_holder.h"
#include "frame/version_gate/version_gate_holders.h"
#include "frame/views/divider_line.h"
#include "frame/views/scoped_dialogs.h"
#include "frame/views/skeletons.h"
#include "frame/views/themed_label.h"
#include "media/format_hundredths.h"

namespace vorlen::account {

namespace st = settings_style;
using media::formatHundredths;
using views::TextRole;
using views::TextSize;
using views::ThemedLabel;

namespace {

const QString kTutorialBody = QStringLiteral(
    "题谱用节点搭建知识树，读者可沿树形结构逐级理解内容。\n"
    "如需快速了解从创建题谱、组织节点到读者端学习的完整流程，可通过下方链接观看约 7–8 分钟的完整教学片。");

ActionTile* entry(const QString& name, views::AppIcon icon, const QString& title, const QString& subtitle,
                  QWidget* trailing = nullptr) {
  auto* tile = new ActionTile(ActionTile::iconView(icon), title, subtitle, trailing);
  tile->setObjectName(name);
  return tile;
}

QWidget* divider() {
  return new views::DividerLine(QStringLiteral("me-panel-divider"));
}

QWidget* countBadge(int count) {
  auto* badge = new ThemedLabel(QString::number(count), TextRole::primary, TextSize::small12);
  badge->setObjectName(QStringLiteral("voucher-badge"));
  badge->setAlignment(Qt::AlignCenter);
  badge->setMinimumSize(st::kBadgeMinWidth, st::kBadgeHeight);
  return badge;
}

}  // namespace

QCoro::Task<void> openMePanel(QWidget* context, AccountContext* account, MePanelHooks hooks) {
  QPointer<QWidget> owner(context);
  try {
    QPointer<state::StateContainer> container = owner ? state::StateScope::containerOf(owner) : nullptr;
    if (!hooks.becomeAuthor) {
      // The panel is the page the dialog closes; the confirmation shows over the page that opened it.
      hooks.becomeAuthor = [account, container](QWidget* panel, QWidget* opener) {
        return showBecomeAuthorDialog(panel, container, account, opener, 1);
      };
    }
    if (container) {
      // Start the loads; what they bring (or their failures) shows in the panel.
      container->peek(inviteBindStatusProvider);
      container->peek(myBenefitVouchersProvider);
      container->peek(version_gate::appVersionProvider);
      const auto& user = account->user->user();
      if (user && user->authorId) container->peek(app_state::authorBalanceProvider);
    }
    if (!owner) co_return;
    auto showing = views::showScopedModalSheet<bool>(owner, views::SheetSide::left,
                                                     [account, container, owner, hooks]() -> QWidget* {
                                                       return new MePanel(account, container, owner, hooks);
                                                     });
    co_await std::move(showing);
  } catch (...) {
    shell::reportActionFailure(QStringLiteral("MePanel.open"), owner, std::current_exception());
  }
}

MePanel::MePanel(AccountContext* account, state::StateContainer* container, QWidget* owner,
                 MePanelHooks hooks, QWidget* parent)
    : QWidget(parent),
      account_(account),
      container_(container),
      owner_(owner),
      router_(owner ? router::Router::of(owner) : nullptr),
      hooks_(std::move(hooks)),
      scroll_(new QScrollArea) {
  setObjectName(QStringLiteral("me-panel"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(st::kPanelPadding, st::kPanelPadding, st::kPanelPadding, st::kPanelPadding);
  column->setSpacing(st::kSectionSpacing);
  column->addWidget(createBrandHeader());
  column->addWidget(divider());
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidgetResizable(true);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  column->addWidget(scroll_, 1);
  auto* signOutTile =
      new ActionTile(ActionTile::iconView(views::AppIcon::logout, views::IconRole::destructive),
                     QStringLiteral("退出登录"), {}, nullptr, TextRole::destructive);
  signOutTile->setObjectName(QStringLiteral("me-sign-out"));
  connect(signOutTile, &QAbstractButton::clicked, this, &MePanel::signOut);
  column->addWidget(signOutTile);

  connect(account_->user, &UserState::changed, this, &MePanel::rebuild);
  if (container_) {
    for (auto* sub : {container_->watch(inviteBindStatusProvider, this),
                      container_->watch(myBenefitVouchersProvider, this),
                      container_->watch(app_state::authorBalanceProvider, this)}) {
      connect(sub, &state::Subscription::changed, this, &MePanel::rebuild);
    }
  }
  rebuild();
}

void MePanel::rebuild() {
  const std::optional<User>& user = account_->user->user();
  const bool isAuthor = user && user->authorId;
  const bool isReaderOnly = user && user->viewerId && !user->authorId;
  bool canBindInvite = false;
  int voucherCount = 0;
  if (container_) {
    const auto* invite = container_->peek(inviteBindStatusProvider);
    const auto* status = invite ? invite->valueOrNull() : nullptr;
    canBindInvite = isAuthor && status && *status && (*status)->canBind;
    const auto* vouchers = container_->peek(myBenefitVouchersProvider);
    if (vouchers && !vouchers->isLoading() && !vouchers->hasError() && vouchers->valueOrNull()) {
      voucherCount = availableAuthorVoucherCount(*vouchers->valueOrNull());
    }
  }
  const bool showVouchers = isAuthor && voucherCount > 0;

  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(st::kGroupSpacing);
  const auto addTile = [this](TileGroup* group, ActionTile* tile, std::function<void()> action) {
    group->addTile(tile);
    connect(tile, &QAbstractButton::clicked, this, std::move(action));
  };

  if (isReaderOnly) {
    auto* group = new TileGroup;
    addTile(group,
            entry(QStringLiteral("me-become-author"), views::AppIcon::teacher, QStringLiteral("开通教师身份"),
                  QStringLiteral("创建与发布题谱")),
            [this] {
              if (!hooks_.becomeAuthor) return missingFeature();
              run(QStringLiteral("MePanel.becomeAuthor"),
                  [this, hook = hooks_.becomeAuthor, owner = owner_]() { return hook(this, owner); });
            });
    column->addWidget(group);
  }
  if (isAuthor) {
    auto* group = new TileGroup;
    addTile(group,
            entry(QStringLiteral("me-recharge"), views::AppIcon::wallet, QStringLiteral("付费充值"),
                  QStringLiteral("1 额度 = ¥0.1"), buildBalanceArea()),
            [this] {
              if (!hooks_.recharge) return missingFeature();
              run(QStringLiteral("MePanel.recharge"),
                  [hook = hooks_.recharge, owner = owner_, container = container_]() -> QCoro::Task<void> {
                    const std::optional<bool> done = co_await hook(owner);
                    if (done == true && container) container->invalidate(app_state::authorBalanceProvider);
                  });
            });
    addTile(group,
            entry(QStringLiteral("me-transactions"), views::AppIcon::document, QStringLiteral("交易记录"),
                  QStringLiteral("余额变动明细与 CSV 导出")),
            [this] { closeAndGo(QStringLiteral("/balance-transactions")); });
    column->addWidget(group);

    auto* offers = new TileGroup(QStringLiteral("优惠与邀请"));
    if (canBindInvite) {
      addTile(offers,
              entry(QStringLiteral("me-bind-invite"), views::AppIcon::ticket, QStringLiteral("填写邀请码"),
                    QStringLiteral("可补填邀请关系，14 天小班券入账，体验额度 75.00")),
              [this] {
                if (!hooks_.bindInviteCode) return missingFeature();
                run(QStringLiteral("MePanel.bindInviteCode"),
                    [hook = hooks_.bindInviteCode, owner = owner_]() { return hook(owner); });
              });
    }
    if (showVouchers) {
      addTile(offers,
              entry(QStringLiteral("me-vouchers"), views::AppIcon::ticket, QStringLiteral("我的优惠券"),
                    QStringLiteral("查看并启用作者订阅券"), countBadge(voucherCount)),
              [this] {
                if (!hooks_.openVouchers) return missingFeature();
                run(QStringLiteral("MePanel.openVouchers"),
                    [hook = hooks_.openVouchers, owner = owner_]() { return hook(owner); });
              });
    }
    addTile(offers,
            entry(QStringLiteral("me-invite-rebate"), views::AppIcon::gift, QStringLiteral("邀请返利"),
                  QStringLiteral("邀请同行注册充值得返利")),
            [this] { closeAndGo(QStringLiteral("/invite-code-management")); });
    column->addWidget(offers);
  }

  auto* info = new TileGroup(QStringLiteral("信息与联络"));
  addTile(info, entry(QStringLiteral("me-contact"), views::AppIcon::user, QStringLiteral("联系我们"), {}),
          [this] {
            contactOpen_ = !contactOpen_;
            rebuild();
          });
  const auto nested = [](ActionTile* tile) {
    tile->layout()->setContentsMargins(st::kTilePaddingX + st::kNestedIndent, st::kTilePaddingY,
                                       st::kTilePaddingX, st::kTilePaddingY);
    return tile;
  };
  if (contactOpen_) {
    addTile(info,
            nested(entry(QStringLiteral("me-feedback"), views::AppIcon::chat, QStringLiteral("反馈中心"),
                         QStringLiteral("向我们提交您的建议或反馈问题"))),
            [this] { closeAndGo(QStringLiteral("/feedback")); });
    addTile(info,
            nested(entry(QStringLiteral("me-report"), views::AppIcon::flag, QStringLiteral("举报中心"),
                         QStringLiteral("发起举报、查看我的举报记录与举报渠道"))),
            [this] { closeAndGo(QStringLiteral("/report")); });
  }
  addTile(info, entry(QStringLiteral("me-legal"), views::AppIcon::shield, QStringLiteral("法律与合规"), {}),
          [this] {
            legalOpen_ = !legalOpen_;
            rebuild();
          });
  if (legalOpen_) {
    addTile(info,
            nested(entry(QStringLiteral("me-statement"), views::AppIcon::info, QStringLiteral("特别声明"),
                         QStringLiteral("开发主体与备案信息"))),
            [this] {
              run(QStringLiteral("MePanel.statement"),
                  [this, statement = hooks_.statement.value_or(makerStatementOf(account_->config))]() {
                    return showSpecialStatementDialog(this, statement);
                  });
            });
    addTile(info,
            nested(entry(QStringLiteral("me-agreement"), views::AppIcon::document,
                         QStringLiteral("用户协议与隐私政策"), QStringLiteral("服务条款与隐私说明"))),
            [this] {
              run(QStringLiteral("MePanel.agreement"), [this]() {
                return showAgreementReadingDialog(this, account_->preferences, account_->config);
              });
            });
    addTile(info,
            nested(entry(QStringLiteral("me-children-privacy"), views::AppIcon::child,
                         QStringLiteral("儿童个人信息保护专章"),
                         QStringLiteral("不满 14 周岁儿童的专门处理规则"))),
            [this] {
              run(QStringLiteral("MePanel.childrenPrivacy"), [this]() {
                return showChildrenPrivacyDialog(this, account_->preferences, account_->config);
              });
            });
  }
  addTile(info,
          entry(QStringLiteral("me-about"), views::AppIcon::info, QStringLiteral("关于我们"),
                QStringLiteral("了解Vorlen与产品理念")),
          [this] {
            run(QStringLiteral("MePanel.about"),
                [this, intro = hooks_.productIntroduction]() { return showAboutDialog(this, intro); });
          });
  column->addWidget(info);

  auto* last = new TileGroup;
  if (isAuthor) {
    addTile(last,
            entry(QStringLiteral("me-tutorial"), views::AppIcon::lightbulb, QStringLiteral("使用思路"),
                  QStringLiteral("了解题谱创建与学习流程")),
            [this] {
              run(QStringLiteral("MePanel.tutorial"), [this, hook = hooks_.tutorial]() {
                const QString title = QStringLiteral("使用思路");
                const QString key = QStringLiteral("author.tutorial.linear_relation_full");
                return hook ? hook(this, title, kTutorialBody, key)
                            : showPlainTutorialDialog(this, title, kTutorialBody, key);
              });
            });
  }
  addTile(last,
          entry(QStringLiteral("me-settings"), views::AppIcon::settings, QStringLiteral("设置"),
                QStringLiteral("主题与偏好设置")),
          [this] { closeAndGo(QStringLiteral("/settings")); });
  column->addWidget(last);
  column->addStretch();
  scroll_->setWidget(body);  // the old body goes
}

QWidget* MePanel::buildBalanceArea() const {
  auto* area = new QWidget;
  area->setObjectName(QStringLiteral("balance-area"));
  auto* column = new QVBoxLayout(area);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  const auto* value = container_ ? container_->peek(app_state::authorBalanceProvider) : nullptr;
  if (!value || value->hasError()) return area;
  if (value->isLoading() && !value->hasValue()) {
    auto* bar = new views::SkeletonBox(st::kBalanceBarWidth, st::kBalanceBarHeight, st::kSkeletonRadius);
    bar->setObjectName(QStringLiteral("balance-skeleton"));
    column->addWidget(bar, 0, Qt::AlignRight);
    column->addWidget(
        new views::SkeletonBox(st::kBalanceLineWidth, st::kBalanceLineHeight, st::kSkeletonRadius), 0,
        Qt::AlignRight);
    return area;
  }
  const auto* balance = value->valueOrNull();
  if (!balance || !*balance) return area;
  auto* total = new ThemedLabel(QStringLiteral("余额：") + formatHundredths((*balance)->balance),
                                TextRole::foreground, TextSize::body14);
  total->setObjectName(QStringLiteral("balance-total"));
  total->setAlignment(Qt::AlignRight);
  column->addWidget(total);
  auto* parts =
      new ThemedLabel(QStringLiteral("额度 ") + formatHundredths((*balance)->commercialBalance) +
                          QStringLiteral(" · 积分 ") + formatHundredths((*balance)->promotionalBalance),
                      TextRole::mutedForeground, TextSize::small12);
  parts->setObjectName(QStringLiteral("balance-parts"));
  parts->setAlignment(Qt::AlignRight);
  column->addWidget(parts);
  return area;
}

QStringList MePanel::entryTitles() const {
  QStringList titles;
  for (auto* tile : findChildren<ActionTile*>()) {
    if (tile->isVisibleTo(this)) titles << tile->title();
  }
  return titles;
}

void MePanel::closeAndGo(const QString& location) {
  const QPointer<router::Router> router = router_;
  views::closeScopedDialog(this, false);
  if (router) router->push(location);
}

void MePanel::run(const QString& label, std::function<QCoro::Task<void>()> action) {
  shell::startGuarded(label, this, std::move(action));
}

void MePanel::missingFeature() {
  showAccountToast(this, QStringLiteral("该功能暂不可用"));
}

void MePanel::signOut() {
  run(QStringLiteral("MePanel.signOut"),
      [account = account_, router = router_, self = QPointer<MePanel>(this)]() -> QCoro::Task<void> {
        const bool confirmed = co_await confirmSignOut(self);
        if (!confirmed || !self) co_return;
        // Never fails: the local session ends even when the server call does.
        co_await signOutDevice(*account);
        if (router) router->go(router::phoneFlowLocation(router::PhoneFlowScreen::smsLogin));
        if (self) views::closeScopedDialog(self, false);
        state::restartRootContainer();
      });
}

}  // namespace vorlen::account

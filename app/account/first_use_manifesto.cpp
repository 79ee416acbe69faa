#include "account/first_use_manifesto.h"

#include <qcoro/qcorotimer.h>
#include <QLabel>
#include <QScrollArea>
#include <QSet>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

#include "account/account_holders.h"
#include "account/pages/account_style.h"
#include "account/user_state.h"
#include "frame/app_state/first_use_manifesto_flag.h"
#include "frame/errors/app_error.h"
#include "frame/router/route_guards.h"
#include "frame/router/router.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/kit_button.h"
#include "frame/views/kit_dialog.h"
#include "frame/views/scoped_dialogs.h"
#include "session_manager.h"

namespace vorlen::account {

namespace {

// The users whose check runs now.
QSet<QString>& runningChecks() {
  static QSet<QString> ids;
  return ids;
}

Preferences* preferencesOf(const QWidget* context) {
  state::StateContainer* container = state::StateScope::containerOf(context);
  if (!container) return nullptr;
  AccountContext* const* account = container->peek(accountContextProvider);
  return account && *account ? (*account)->preferences : nullptr;
}

QCoro::Task<void> afterFrame() {
  QTimer frame;
  frame.setSingleShot(true);
  frame.start(0);
  co_await qCoro(frame).waitForTimeout();
}

QCoro::Task<void> showUnlessShownBefore(QPointer<QWidget> context, QString key, Preferences* preferences) {
  co_await afterFrame();
  if (!context) co_return;
  auto& flag = app_state::FirstUseManifestoFlag::instance();
  flag.setVisible(true);
  if (preferences->getBool(key) == true) co_return;
  auto closing = views::showScopedDialog<bool>(
      context, [context] { return createFirstUseManifestoDialog(context); }, false);
  co_await std::move(closing);
  preferences->setValue(key, true);
}

QCoro::Task<void> runCheck(QPointer<QWidget> context, QString userId, Preferences* preferences) {
  const QString key = QStringLiteral("first_use_manifesto_shown_") + userId;
  try {
    co_await showUnlessShownBefore(context, key, preferences);
  } catch (...) {
    errors::reportAppError(std::current_exception(), std::nullopt,
                           QStringLiteral("showFirstUseManifestoOnce"), errors::ErrorDisplayMode::silent);
  }
  app_state::FirstUseManifestoFlag::instance().setVisible(false);
  runningChecks().remove(userId);
}

// Where a signed-in user still waits: the sign-in pages, phone binding, the user type, the update page.
bool isSignInStep(const QString& matchedLocation) {
  return router::isAuthPage(matchedLocation) || matchedLocation == QLatin1String("/bind-phone") ||
         matchedLocation == QLatin1String("/pick-user-type") ||
         matchedLocation == QLatin1String("/update-required");
}

QLabel* paragraph(const QString& html) {
  auto* label = new QLabel(html);
  label->setTextFormat(Qt::RichText);
  label->setWordWrap(true);
  return label;
}

}  // namespace

QString firstUseManifestoShownKey(const Uuid& userId) {
  return QStringLiteral("first_use_manifesto_shown_") + userId.text();
}

void showFirstUseManifestoOnce(QWidget* context, const User& user) {
  showFirstUseManifestoOnce(context, user, preferencesOf(context));
}

void showFirstUseManifestoOnce(QWidget* context, const User& user, Preferences* preferences) {
  if (!context || !preferences || !user.authorId || !user.id || user.id->isNil()) return;
  const QString id = user.id->text();
  if (runningChecks().contains(id)) return;
  runningChecks().insert(id);
  runCheck(context, id, preferences);
}

void showFirstUseManifestoWhereSignInLands(AccountContext* context, router::Router* router) {
  // Armed by a sign-in from signed out, spent on the first page past the sign-in steps.
  auto armed = std::make_shared<bool>(false);
  auto signedIn = std::make_shared<bool>(context->session->signedInUser().has_value());
  QPointer<router::Router> r(router);
  const auto land = [context, r, armed] {
    if (!*armed || !r || !r->currentPage() || isSignInStep(r->state().matchedLocation)) return;
    const UserState& state = *context->user;
    if (state.loading() || !state.user()) return;
    *armed = false;
    showFirstUseManifestoOnce(r->view(), *state.user(), context->preferences);
  };
  QObject::connect(context->session, &SessionManager::signedInUserChanged, router,
                   [context, armed, signedIn, land] {
                     const bool now = context->session->signedInUser().has_value();
                     if (now && !*signedIn) *armed = true;
                     if (!now) *armed = false;
                     *signedIn = now;
                     land();
                   });
  QObject::connect(router, &router::Router::locationChanged, router, land);
  QObject::connect(context->user, &UserState::changed, router, land);
}

QWidget* createFirstUseManifestoDialog(QWidget* context) {
  const theme::AppTheme& theme = theme::ThemeScope::themeOf(context);
  const QString accent = theme.colors.primary.name();
  auto* text = new QWidget;
  auto* column = new QVBoxLayout(text);
  column->setContentsMargins(style::kManifestoPaddingH, style::kManifestoPaddingV, style::kManifestoPaddingH,
                             style::kManifestoPaddingV);
  column->setSpacing(style::kManifestoParagraphGap);
  const QString line =
      QStringLiteral("<div style=\"line-height: %1%;\">%2</div>").arg(style::kManifestoLineHeight);
  column->addWidget(
      paragraph(line.arg(QStringLiteral("文档承载文字，演示依赖 PPT，而Vorlen是为理科知识与严谨逻辑量身打造的"
                                        "<span style=\"font-weight: 600; color: %1;\">专用载体</span>。")
                             .arg(accent))));
  column->addWidget(
      paragraph(line.arg(QStringLiteral("我们不提供套路化的标准模板，只提供一张纯粹的可视化题谱画布，将知识结"
                                        "构的构建与表达权，完全交还给你。"))));
  column->addStretch();
  auto* body = new QScrollArea;
  body->setObjectName(QStringLiteral("manifesto-body"));
  body->setFrameShape(QFrame::NoFrame);
  body->setWidgetResizable(true);
  body->setWidget(text);
  // The overlay may sit above the theme scope: the text takes the theme's colours itself, on the card.
  body->setPalette(theme.qtPalette());
  body->viewport()->setAutoFillBackground(false);
  text->setAutoFillBackground(false);
  body->setMaximumSize(style::kManifestoMaxWidth, style::kManifestoMaxHeight);
  body->setMinimumWidth(std::min(style::kManifestoMaxWidth, style::kManifestoMinWidth));
  auto* start = new views::KitButton(QStringLiteral("开始创作"), views::ButtonVariant::primary);
  start->setObjectName(QStringLiteral("manifesto-start"));
  QObject::connect(start, &QPushButton::clicked, start, [start] { views::closeScopedDialog(start, true); });
  auto* dialog = new views::KitDialog(QStringLiteral("欢迎使用 Vorlen"), body, {start});
  dialog->setObjectName(QStringLiteral("first-use-manifesto"));
  return dialog;
}

}  // namespace vorlen::account

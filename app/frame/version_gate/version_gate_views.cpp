/*
 * Shows the gate's decision as a blocking page or a banner, and starts updates and rechecks from
 * user actions and application state. Both update views redraw from the current decision whenever
 * the gate holder changes, and hand the requirement and support address to the injected runner.
 * Work started from a signal goes through one wrapper that catches its failures, since no caller
 * awaits it. Widgets and the container are held by guarded pointers because either may be gone
 * when a coroutine resumes.
 */
#include "version_gate_views.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "frame/app_state/app_sources.h"
#include "frame/app_state/await_holder.h"
#include "frame/errors/app_error.h"
#include "frame/version_gate/version_gate_holders.h"
#include "frame/version_gate/version_gate_style.h"
#include "frame/views/kit_button.h"

namespace vorlen::version_gate {

namespace {

// Null when the container is gone or no decision exists yet. The pointer leads into the holder's
// value, so callers use it at once or copy from it before any await.
const VersionGateDecision* currentDecision(state::StateContainer* container) {
  if (!container) return nullptr;
  const auto* value = container->peek(versionGateProvider);
  return value ? value->valueOrNull() : nullptr;
}

// Runs a detached task; a failure ends here, reported, never in the event loop. Without a context the
// report is silent (background work).
QCoro::Task<void> detached(QCoro::Task<void> task, QString label, QPointer<QWidget> context = nullptr) {
  // Read before the await, because the widget may be destroyed while the task runs. A task started
  // with a context therefore still reports as a toast afterwards, just without a window.
  const bool silent = context.isNull();
  try {
    co_await std::move(task);
  } catch (...) {
    errors::reportAppError(std::current_exception(), std::nullopt, label,
                           silent ? errors::ErrorDisplayMode::silent : errors::ErrorDisplayMode::toast,
                           context ? context->window() : nullptr);
  }
}

}  // namespace

UpdateRequiredPage::UpdateRequiredPage(state::StateContainer& container, UpdateRunner run, QWidget* parent)
    : QWidget(parent), container_(&container), run_(std::move(run)) {
  auto* outer = new QHBoxLayout(this);
  auto* column = new QWidget(this);
  column->setMaximumWidth(style::kPageMaxWidth);
  // Stretches on both sides centre the column, which grows no wider than kPageMaxWidth.
  outer->addStretch();
  outer->addWidget(column);
  outer->addStretch();
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(style::kPagePadding, style::kPagePadding, style::kPagePadding,
                             style::kPagePadding);
  layout->addStretch();
  auto* title = new QLabel(QStringLiteral("需要更新"), column);
  QFont font = title->font();
  font.setPointSize(style::kTitlePointSize);
  title->setFont(font);
  layout->addWidget(title);
  layout->addSpacing(style::kTitleToMessage);
  message_ = new QLabel(column);
  message_->setWordWrap(true);
  layout->addWidget(message_);
  layout->addSpacing(style::kMessageToVersion);
  version_ = new QLabel(column);
  layout->addWidget(version_);
  layout->addSpacing(style::kToButton);
  button_ = new views::KitButton(QString(), views::ButtonVariant::primary, column);
  layout->addWidget(button_);
  layout->addSpacing(style::kButtonToError);
  error_ = new QLabel(column);
  error_->setWordWrap(true);
  error_->setStyleSheet(QStringLiteral("color: %1").arg(style::kErrorText.name()));
  layout->addWidget(error_);
  layout->addStretch();
  // The button and the labels get their state-dependent text in rebuild(), which therefore runs
  // only after all of them exist.
  connect(button_, &QPushButton::clicked, this,
          [this] { detached(startUpdate(), QStringLiteral("UpdateRequiredPage.startUpdate"), this); });
  connect(container.watch(versionGateProvider, this), &state::Subscription::changed, this,
          [this] { rebuild(); });
  rebuild();
}

// Draws the whole page from the decision, busy_ and errorText_, so callers change those fields
// first and then call it. Without a decision the default message stands and the version line is
// hidden.
void UpdateRequiredPage::rebuild() {
  const VersionGateDecision* d = currentDecision(container_);
  message_->setText(d && d->requirement ? d->requirement->message : kDefaultUpdateMessage);
  version_->setVisible(d != nullptr);
  if (d) version_->setText(QStringLiteral("当前版本：") + d->version);
  button_->setText(busy_ ? QStringLiteral("处理中…") : QStringLiteral("前往更新"));
  button_->setEnabled(!busy_);
  error_->setVisible(errorText_.has_value());
  error_->setText(errorText_.value_or(QString()));
}

QCoro::Task<void> UpdateRequiredPage::startUpdate() {
  if (busy_ || !container_) co_return;
  // The page can be deleted during either await; self is tested after each one before a member is
  // touched.
  QPointer<UpdateRequiredPage> self(this);
  const VersionGateDecision decision = co_await app_state::awaitHolderValue(*container_, versionGateProvider);
  // busy_ is tested again because two clicks can both pass the first test while the gate is still
  // loading; the first to resume sets the flag and the second leaves. If the wait itself throws,
  // the page is not yet busy, and detached() reports the failure.
  if (!self || !decision.requirement || busy_) co_return;
  busy_ = true;
  errorText_.reset();
  rebuild();
  UpdateResult result;
  try {
    const AppConfig config = container_->read(app_state::appConfigSourceProvider);
    // decision is a local copy, so a recheck that replaces the gate's value during the run does
    // not affect the requirement in use.
    result = co_await run_(*decision.requirement, config.supportUrl);
  } catch (const std::exception& error) {
    // The page must not stay busy when the run fails instead of answering.
    result = UpdateResult{false, QString::fromStdString(error.what())};
  }
  if (!self) co_return;
  busy_ = false;
  // A success clears the error line; a failure without a message leaves it hidden too.
  errorText_ = result.ok ? std::nullopt : result.message;
  rebuild();
}

UpdateAvailablePrompt::UpdateAvailablePrompt(state::StateContainer& container, QWidget* child,
                                             UpdateRunner run, QWidget* parent)
    : QWidget(parent), container_(&container), run_(std::move(run)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  banner_ = new QWidget(this);
  banner_->setAutoFillBackground(true);
  QPalette palette = banner_->palette();
  palette.setColor(QPalette::Window, style::kBannerBackground);
  banner_->setPalette(palette);
  auto* row = new QHBoxLayout(banner_);
  row->setContentsMargins(style::kBannerPaddingH, style::kBannerPaddingV, style::kBannerPaddingH,
                          style::kBannerPaddingV);
  auto* text = new QLabel(QStringLiteral("发现新版本，建议更新以获得最新功能与修复"), banner_);
  row->addWidget(text, 1);
  update_ = new views::KitButton(QStringLiteral("立即更新"), views::ButtonVariant::primary, banner_);
  row->addWidget(update_);
  row->addSpacing(style::kBannerButtonGap);
  auto* later = new views::KitButton(QStringLiteral("稍后"), views::ButtonVariant::outline, banner_);
  row->addWidget(later);
  layout->addWidget(banner_);
  // The stretch gives the child the height the banner does not use; with the banner hidden it
  // fills the widget.
  if (child) layout->addWidget(child, 1);
  connect(update_, &QPushButton::clicked, this, [this] {
    const VersionGateDecision* d = currentDecision(container_);
    // A decision also proves that the container is alive, so container_ is used below without a
    // test of its own.
    if (!d || !d->requirement) return;
    const AppConfig* config = container_->peek(app_state::appConfigSourceProvider);
    // The coroutine takes its data as parameters, which are stored in its frame. Captures would
    // belong to the temporary lambda, which is destroyed at the end of this statement while the
    // update may still be running.
    detached(
        [](UpdateRunner run, UpdateRequirement r, std::optional<QString> url) -> QCoro::Task<void> {
          co_await run(std::move(r), std::move(url));
        }(run_, *d->requirement, config ? config->supportUrl : std::nullopt),
        QStringLiteral("UpdateAvailablePrompt.update"), this);
  });
  // "Later" only rebuilds: the banner stays while the gate prompts.
  connect(later, &QPushButton::clicked, this, [this] { rebuild(); });
  connect(container.watch(versionGateProvider, this), &state::Subscription::changed, this,
          [this] { rebuild(); });
  rebuild();
}

void UpdateAvailablePrompt::rebuild() {
  const VersionGateDecision* d = currentDecision(container_);
  // Hidden for hardBlock as well as allow, and while there is no decision.
  banner_->setVisible(d && d->mode == VersionGateMode::softPrompt);
}

// last_ starts with the present state, so an application that is already active does not count as
// resumed.
AppResumeObserver::AppResumeObserver(state::StateContainer& container, QWidget* child, QWidget* parent)
    : QWidget(parent), container_(&container), last_(QGuiApplication::applicationState()) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  if (child) layout->addWidget(child);
  connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState next) {
    // Only a step from another state into active counts: active, inactive, active gives one
    // recheck, while a repeated active gives none.
    const bool resumed = next == Qt::ApplicationActive && last_ != Qt::ApplicationActive;
    last_ = next;
    if (!resumed || !container_) return;
    // Covers a throw from the notifier lookup, which happens before detached() has a task to
    // guard; an exception must not leave a slot and reach Qt's event loop.
    try {
      detached(container_->notifier(versionGateProvider).recheck(),
               QStringLiteral("AppResumeObserver.recheck"));
    } catch (...) {
      errors::reportAppError(std::current_exception(), std::nullopt,
                             QStringLiteral("AppResumeObserver.recheck"), errors::ErrorDisplayMode::silent);
    }
  });
}

QWidget* withVersionGate(state::StateContainer& container, QWidget* content) {
  // The inner widgets are created without a parent and get one when the layouts take them in. The
  // returned observer has no parent, so the caller must place or own it.
  return new AppResumeObserver(container, new UpdateAvailablePrompt(container, content));
}

}  // namespace vorlen::version_gate

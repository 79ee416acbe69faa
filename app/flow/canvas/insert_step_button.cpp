/*
 * Runs the step-type choice of the insert actions and the guide that opens its help. A click goes
 * to press(), which toggles the popover directly or, on a button with the guide marker, first
 * awaits shouldShowInsertNextGuide(). runPress() then opens the popover with that answer; if it is
 * true, the StepTypeHelpButton inside opens its help and completes the guide when the help closes.
 * Picking a row ends in onInsert. The coroutines can outlive their widgets, so these are held by
 * QPointer and tested after a wait.
 */
#include "flow/canvas/insert_step_button.h"

#include <qcoro/qcorosignal.h>
#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "flow/canvas/insert_step_style.h"
#include "frame/app_state/first_use_manifesto_flag.h"
#include "frame/shell/guarded_action.h"
#include "frame/shell/help_hint_bubble.h"
#include "frame/shell/help_popover_button.h"
#include "frame/state/state_scope.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/kit_button.h"
#include "frame/views/outlined_box.h"
#include "frame/views/overlay_host.h"
#include "frame/views/themed_label.h"
#include "social/user_guide_controller.h"

namespace vorlen::flow_canvas {

using namespace style;

namespace {

// The guide's one evaluation in flight; every caller meanwhile receives its answer.
class GuideEvaluation : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
 signals:
  // Emitted once per evaluation; false also stands for one that failed.
  void finished(bool show);
};

QPointer<GuideEvaluation>& pendingGuideEvaluation() {
  static QPointer<GuideEvaluation> pending;
  return pending;
}

// The context is tested after both waits, since the widget can go while the manifesto is up or
// while the check runs. A missing or disposed container counts as no guide.
QCoro::Task<bool> evaluateInsertNextGuide(QPointer<QWidget> context) {
  if (app_state::isFirstUseManifestoVisible()) {
    auto dismissed = app_state::waitForManifestoDismissed();
    co_await std::move(dismissed);
  }
  state::StateContainer* container = context ? state::StateScope::containerOf(context) : nullptr;
  if (!container || container->isDisposed()) co_return false;
  auto checking = container->notifier(social::userGuideControllerProvider)
                      .checkCompleted(QString::fromUtf8(social::kSolutionFlowInsertNextGuide));
  const bool completed = co_await std::move(checking);
  co_return !completed && context;
}

void markInsertNextGuide(const QPointer<state::StateContainer>& container) {
  if (container && !container->isDisposed())
    container->notifier(social::userGuideControllerProvider)
        .markGuideCompleted(QString::fromUtf8(social::kSolutionFlowInsertNextGuide));
}

}  // namespace

// The first caller evaluates and later callers wait for its signal, so two buttons pressed
// together cause one check. The waiting ones get the answer found for the first caller's context.
// If the evaluation throws, the first caller gets the exception and the others get false.
QCoro::Task<bool> shouldShowInsertNextGuide(QPointer<QWidget> context) {
  if (QPointer<GuideEvaluation> pending = pendingGuideEvaluation()) {
    const bool shared = co_await qCoro(pending.data(), &GuideEvaluation::finished);
    co_return shared;
  }
  auto* evaluation = new GuideEvaluation(qApp);
  pendingGuideEvaluation() = evaluation;
  bool show = false;
  std::exception_ptr failure;
  try {
    show = co_await evaluateInsertNextGuide(context);
  } catch (...) {
    failure = std::current_exception();
  }
  // Cleared before the signal, so a caller that is resumed by it and asks again starts a new
  // evaluation instead of waiting for a signal already sent.
  pendingGuideEvaluation() = nullptr;
  emit evaluation->finished(show);
  evaluation->deleteLater();
  if (failure) std::rethrow_exception(failure);
  co_return show;
}

StepTypeHelpButton::StepTypeHelpButton(bool guideActive, QPointer<state::StateContainer> container,
                                       QWidget* parent)
    : QWidget(parent), guideActive_(guideActive), container_(std::move(container)) {
  setObjectName(QStringLiteral("step-type-help"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(kStepTypeHelpGap);
  const QString title = QString::fromUtf8(kStepTypeHelpTitle);
  help_ =
      new shell::HelpPopoverButton({title, QString::fromUtf8(kStepTypeHelpText),
                                    QStringLiteral("solution_flow.step_type"), title, kStepTypeHelpIconSize},
                                   {}, this);
  help_->setObjectName(QStringLiteral("solution_flow_segment_type_popover_replay"));
  QPointer<StepTypeHelpButton> self(this);
  // Once the help has opened by itself the counter returns to 0, so the same request does not open
  // it a second time.
  help_->setOnAutoOpenConsumed([self] {
    if (self) self->counter_ = 0;
    if (self) self->help_->setAutoOpenCounter(0);
  });
  row->addWidget(help_);
  auto* caption = new views::ThemedLabel(title, views::TextRole::mutedForeground, views::TextSize::small12);
  caption->setWordWrap(true);
  row->addWidget(caption, 1);
  if (guideActive_) {
    counter_ = 1;
    markOnClose_ = true;
  }
  applyCounter();
}

// Acts only on a change from false to true. Lowering the flag leaves markOnClose_ set, and
// runPress() relies on that: it drops the flag right after opening, yet the later close must still
// complete the guide.
void StepTypeHelpButton::setGuideActive(bool active) {
  const bool rises = active && !guideActive_;
  guideActive_ = active;
  if (!rises) return;
  counter_ = 1;
  markOnClose_ = true;
  applyCounter();
}

void StepTypeHelpButton::applyCounter() {
  // Only a help that opened for the guide completes it; the close may come after the choice has gone.
  if (markOnClose_) {
    help_->setOnClose([container = container_] { markInsertNextGuide(container); });
  } else {
    help_->setOnClose({});
  }
  help_->setAutoOpenCounter(counter_);
}

// Held by a shared pointer, so a press whose button was deleted during the wait can still reset
// the flag.
struct InsertStepButton::Press {
  bool running = false;
};

InsertStepButton::InsertStepButton(InsertStepButtonInputs inputs, QWidget* parent)
    : QWidget(parent), inputs_(std::move(inputs)), press_(std::make_shared<Press>()) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  button_ = new views::KitButton(inputs_.label, views::ButtonVariant::outline, this);
  row->addWidget(button_);
  connect(button_, &QPushButton::clicked, this, [this] {
    shell::startGuarded(QStringLiteral("InsertStepButton.press"), this, [this] { return press(); });
  });
  setInputs(inputs_);
}

InsertStepButton::~InsertStepButton() = default;

// The action needs both a handler and a selected segment. Losing either one also closes an open
// choice, so no row stays clickable without them.
void InsertStepButton::setInputs(InsertStepButtonInputs inputs) {
  inputs_ = std::move(inputs);
  button_->setText(inputs_.label);
  button_->setToolTip(inputs_.tooltip);
  const bool enabled = inputs_.onInsert && inputs_.selectedSegmentId;
  button_->setEnabled(enabled);
  if (!enabled) closePopover();
}

StepTypeHelpButton* InsertStepButton::stepTypeHelp() const {
  return popover() ? popover()->findChild<StepTypeHelpButton*>() : nullptr;
}

QCoro::Task<void> InsertStepButton::press() {
  if (!inputs_.guideMarker || popover()) {
    if (popover()) {
      closePopover();
    } else {
      openPopover();
    }
    co_return;
  }
  // A second press joins the first: it returns when that one finishes and does not toggle the
  // choice.
  if (press_->running) {
    co_await qCoro(this, &InsertStepButton::pressFinished);
    co_return;
  }
  const std::shared_ptr<Press> state = press_;
  QPointer<InsertStepButton> self(this);
  state->running = true;
  std::exception_ptr failure;
  try {
    co_await runPress();
  } catch (...) {
    failure = std::current_exception();
  }
  state->running = false;
  // Sent after a failure as well, or the presses waiting above would not resume.
  if (self) emit self->pressFinished();
  if (failure) std::rethrow_exception(failure);
}

QCoro::Task<void> InsertStepButton::runPress() {
  QPointer<InsertStepButton> self(this);
  auto asking = shouldShowInsertNextGuide(QPointer<QWidget>(this));
  const bool guide = co_await std::move(asking);
  // The button may have been deleted, hidden or disabled during the check; then nothing opens.
  if (!self || !self->isVisible() || !self->button_->isEnabled()) co_return;
  self->guideActive_ = guide;
  self->openPopover();
  // The new popover has already taken the flag, so it is lowered for the next one. The pointer is
  // tested again because a handler of popoverShown may delete the button.
  if (self && self->guideActive_) self->setGuideActive(false);
}

void InsertStepButton::setGuideActive(bool active) {
  guideActive_ = active;
  if (StepTypeHelpButton* help = stepTypeHelp()) help->setGuideActive(active);
}

void InsertStepButton::openPopover() {
  closePopover();
  QWidget* host = views::overlayHostFor(this);
  auto* panel = new views::OutlinedBox(kStepTypePopoverRadius, views::OutlinedBox::Fill::card, host);
  panel->setObjectName(QStringLiteral("solution_flow_segment_type_popover_panel"));
  panel->setFixedWidth(kStepTypePopoverWidth);
  auto* column = new QVBoxLayout(panel);
  column->setContentsMargins(kStepTypePopoverPadding, kStepTypePopoverPadding, kStepTypePopoverPadding,
                             kStepTypePopoverPadding);
  column->setSpacing(2);
  const QString names[] = {QStringLiteral("逻辑环节"), QStringLiteral("叙述环节")};
  for (int i = 0; i < 2; ++i) {
    auto* choice = new views::KitButton(names[i], views::ButtonVariant::ghost, panel);
    choice->setObjectName(QStringLiteral("segment-type-choice-%1").arg(i));
    connect(choice, &QPushButton::clicked, this, [this, i] { choose(i); });
    column->addWidget(choice);
  }
  auto* divider = new QWidget(panel);
  divider->setFixedHeight(1);
  divider->setAutoFillBackground(true);
  QPalette palette = divider->palette();
  palette.setColor(QPalette::Window, theme::ThemeScope::themeOf(this).colors.border);
  divider->setPalette(palette);
  column->addWidget(divider);
  column->addWidget(new StepTypeHelpButton(guideActive_, state::StateScope::containerOf(this), panel));
  panel->adjustSize();
  // Host coordinates are needed because the panel is the host's child. Under a button 32 high the
  // panel starts 36 below the button's top, with the gap of 4.
  panel->move(button_->mapTo(host, QPoint(0, button_->height() + kStepTypePopoverGap)));
  panel->show();
  panel->raise();
  popover_.open(panel, button_);
  emit popoverShown();
}

void InsertStepButton::closePopover() {
  popover_.close();
}

// Row 0 is the logical step, so choose(1) with parallel set passes parallel true and logical
// false. Without an open choice the call is ignored. The popover closes first, so the handler runs
// with no choice open.
void InsertStepButton::choose(int row) {
  if (!popover()) return;
  closePopover();
  if (inputs_.onInsert) inputs_.onInsert(inputs_.selectedSegmentId, inputs_.parallel, row == 0);
}

}  // namespace vorlen::flow_canvas

#include "insert_step_button.moc"

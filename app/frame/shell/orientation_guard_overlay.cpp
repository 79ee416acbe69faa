/*
 * Switches between a page and a notice that covers or replaces it, depending on a replaceable
 * check. refresh() is the single place that decides: it runs on construction, on a new check and
 * on each resize, creates or drops the gate when the answer changes, then fits both layers to the
 * overlay. The gate's button runs exit(), whose exiting_ flag is mirrored into the gate and blocks
 * a second exit.
 */
#include "frame/shell/orientation_guard_overlay.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

#include "frame/shell/guarded_action.h"
#include "frame/views/landscape_required_gate.h"

namespace vorlen::shell {

bool uprightInMobileWeb() {
  return false;
}

OrientationGuardOverlay::OrientationGuardOverlay(QWidget* child, ExitAction onExit, const QString& exitLabel,
                                                 bool keepChildBehind, bool enabled, QWidget* parent)
    : QWidget(parent),
      child_(child),
      onExit_(std::move(onExit)),
      exitLabel_(exitLabel),
      keepChildBehind_(keepChildBehind),
      enabled_(enabled) {
  setObjectName(QStringLiteral("orientation-guard-overlay"));
  if (child_) child_->setParent(this);
  refresh();
}

bool OrientationGuardOverlay::guardApplies() const {
  // An empty check counts as not applying.
  return enabled_ && uprightMobileWeb_ && uprightMobileWeb_();
}

void OrientationGuardOverlay::setUprightMobileWebCheck(UprightMobileWebCheck check) {
  uprightMobileWeb_ = std::move(check);
  refresh();
}

void OrientationGuardOverlay::refresh() {
  bool applies = false;
  // applies starts false and is set only once the check has returned, so a check that throws does
  // not raise the notice.
  runGuarded(
      QStringLiteral("OrientationGuardOverlay.build"), this, [&] { applies = guardApplies(); },
      errors::ErrorDisplayMode::silent);
  // shown_ still holds the previous answer here, so focus is cleared when the notice appears and
  // not on each resize under it.
  if (applies && !shown_) {
    // Whatever holds the keyboard focus lets go once the notice is up (an on-screen keyboard closes).
    QTimer::singleShot(0, this, [] {
      if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
    });
  }
  if (applies && !gate_) showGate();
  if (!applies && gate_) showChildAlone();
  shown_ = applies;
  layoutLayers();
}

void OrientationGuardOverlay::showChildAlone() {
  // Later: this may run inside the gate's own exit button handler.
  gate_->hide();
  gate_->deleteLater();
  // Cleared at once, so layoutLayers and setExiting skip the gate awaiting deletion and a later
  // refresh can build a new one.
  gate_ = nullptr;
  if (child_) {
    child_->setEnabled(childWasEnabled_);
    child_->show();
  }
}

void OrientationGuardOverlay::showGate() {
  if (child_) {
    // This attribute marks a widget disabled explicitly. isEnabled() is also false when just an
    // ancestor is disabled, and giving that back would leave the page disabled after the ancestor
    // is enabled again.
    childWasEnabled_ = !child_->testAttribute(Qt::WA_ForceDisabled);
    // Kept under the notice, the page takes neither focus nor input.
    child_->setEnabled(false);
    child_->setVisible(keepChildBehind_);
  }
  // exiting_ is passed in because a gate may be built again while an exit is still running.
  gate_ = new views::LandscapeRequiredGate(
      QString::fromUtf8(kLandscapeGuardTitle), QString::fromUtf8(kLandscapeGuardMessage), exitLabel_,
      exiting_,
      [this] {
        startGuarded(QStringLiteral("OrientationGuardOverlay.onExit"), this, [this] { return exit(); });
      },
      this);
  gate_->show();
  gate_->raise();
}

QCoro::Task<void> OrientationGuardOverlay::exit() {
  if (exiting_) co_return;
  QPointer<OrientationGuardOverlay> self(this);
  setExiting(true);
  std::exception_ptr failure;
  try {
    // The action lives in this frame: the overlay may go while it runs.
    ExitAction action = onExit_;
    if (action) {
      auto running = action();
      co_await std::move(running);
    }
  } catch (...) {
    failure = std::current_exception();
  }
  // Members may be touched only after this test, as the action can destroy the overlay. The
  // failure was stored rather than left to propagate so that the flag is cleared first.
  if (!self) co_return;
  self->setExiting(false);
  if (failure) std::rethrow_exception(failure);
}

void OrientationGuardOverlay::setExiting(bool exiting) {
  exiting_ = exiting;
  if (gate_) gate_->setExiting(exiting);
}

void OrientationGuardOverlay::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  refresh();
}

void OrientationGuardOverlay::layoutLayers() {
  if (child_) child_->setGeometry(rect());
  if (gate_) gate_->setGeometry(rect());
}

}  // namespace vorlen::shell

#include "frame/views/scoped_dialogs.h"

#include <qcoro/qcorosignal.h>
#include <QLabel>
#include <QPointer>

#include "frame/state/state.h"
#include "frame/views/active_scope.h"
#include "frame/views/kit_button.h"
#include "frame/views/kit_dialog.h"
#include "frame/views/sheet_constraints.h"
#include "frame/views/themed_label.h"

namespace vorlen::views {

namespace {
using state::StateContainer;

void enterDialogScope(StateContainer* container) {
  if (container) container->notifier(activeScopeProvider).pushDialogScope();
}

void restoreScope(const QPointer<StateContainer>& container) {
  if (!container || container->isDisposed()) return;
  try {
    container->notifier(activeScopeProvider).popScope();
  } catch (const state::StateError&) {
    // Disposed while the dialog was open: the new container starts at none anyway.
    if (!container || container->isDisposed()) return;
    throw;
  }
}

using OverlayFactory = std::function<ModalOverlay*()>;

QCoro::Task<std::optional<std::any>> runScoped(QWidget* context, OverlayFactory open) {
  QPointer<StateContainer> container = state::StateScope::containerOf(context);
  enterDialogScope(container);
  std::exception_ptr failure;
  std::optional<std::any> value;
  try {
    ModalOverlay* overlay = open();
    co_await qCoro(overlay, &ModalOverlay::closed);
    value = overlay->result();
  } catch (...) {
    failure = std::current_exception();
  }
  restoreScope(container);
  if (failure) std::rethrow_exception(failure);
  co_return value;
}
}  // namespace

QCoro::Task<std::optional<std::any>> showScopedDialogAny(QWidget* context, DialogBuilder builder,
                                                         bool barrierDismissible) {
  return runScoped(context, [context, builder = std::move(builder), barrierDismissible] {
    return new ModalOverlay(context, builder(), ModalOverlay::Placement::center, barrierDismissible);
  });
}

QCoro::Task<std::optional<std::any>> showScopedModalSheetAny(QWidget* context, SheetSide side,
                                                             DialogBuilder builder) {
  return runScoped(context, [context, side, builder = std::move(builder)] {
    const SheetConstraints constraints = modalSheetConstraints(context, side);
    auto* surface = new RoundedSurface(side, builder());
    return new ModalOverlay(context, surface, ModalOverlay::Placement::sheet, true, side, constraints);
  });
}

bool closeScopedDialog(const QWidget* inside, std::any value) {
  ModalOverlay* overlay = ModalOverlay::of(inside);
  if (!overlay) return false;
  overlay->closeWith(std::move(value));
  return true;
}

QCoro::Task<bool> showConfirmDialog(QWidget* context, const QString& message) {
  auto choice = co_await showScopedDialog<bool>(context, [message]() -> QWidget* {
    auto* body = new ThemedLabel(message, TextRole::mutedForeground, TextSize::body14);
    body->setObjectName(QStringLiteral("message"));
    body->setWordWrap(true);
    auto* cancel = new KitButton(QStringLiteral("取消"), ButtonVariant::primary);
    cancel->setObjectName(QStringLiteral("cancel"));
    auto* confirm = new KitButton(QStringLiteral("确定"), ButtonVariant::outline);
    confirm->setObjectName(QStringLiteral("confirm"));
    confirm->setDestructiveLabel(true);
    auto* dialog = new KitDialog(QStringLiteral("确认返回"), body, {cancel, confirm}, Qt::Vertical);
    QObject::connect(cancel, &QPushButton::clicked, cancel, [cancel] { closeScopedDialog(cancel, false); });
    QObject::connect(confirm, &QPushButton::clicked, confirm,
                     [confirm] { closeScopedDialog(confirm, true); });
    return dialog;
  });
  co_return choice.value_or(false);
}

}  // namespace vorlen::views

#include "frame/views/scoped_dialogs.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <coroutine>

#include "frame/state/state.h"
#include "frame/views/active_scope.h"
#include "frame/views/kit_button.h"
#include "frame/views/kit_dialog.h"
#include "frame/views/sheet_constraints.h"
#include "frame/views/themed_label.h"
#include "frame/views/views_style.h"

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

// Waits for the overlay to close, also when it is deleted with its window; the waiting coroutine
// resumes from the event loop, never inside the overlay's own teardown.
struct OverlayClosed {
  QPointer<ModalOverlay> overlay;
  std::shared_ptr<std::optional<std::any>> result = std::make_shared<std::optional<std::any>>();

  bool await_ready() const { return !overlay || overlay->isClosed(); }
  void await_suspend(std::coroutine_handle<> waiting) {
    ModalOverlay* source = overlay.data();
    auto slot = result;
    QObject::connect(source, &ModalOverlay::closed, source, [source, slot, waiting] {
      *slot = source->result();
      QMetaObject::invokeMethod(
          qApp, [waiting] { waiting.resume(); }, Qt::QueuedConnection);
    });
  }
  std::optional<std::any> await_resume() {
    if (overlay && overlay->isClosed() && !*result) return overlay->result();
    return *result;
  }
};

QCoro::Task<std::optional<std::any>> runScoped(QWidget* context, OverlayFactory open) {
  QPointer<StateContainer> container = state::StateScope::containerOf(context);
  enterDialogScope(container);
  std::exception_ptr failure;
  std::optional<std::any> value;
  try {
    // Named: GCC 12 destroys a braced awaiter inside the co_await twice (docs/architecture.md).
    OverlayClosed closing{open()};
    value = co_await closing;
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
                                                             DialogBuilder builder, bool draggable) {
  return runScoped(context, [context, side, builder = std::move(builder), draggable] {
    const SheetConstraints constraints = modalSheetConstraints(context, side);
    auto* surface = new RoundedSurface(side, builder());
    return new ModalOverlay(context, surface, ModalOverlay::Placement::sheet, true, side, constraints,
                            draggable);
  });
}

bool closeScopedDialog(const QWidget* inside, std::any value) {
  ModalOverlay* overlay = ModalOverlay::of(inside);
  if (!overlay) return false;
  overlay->closeWith(std::move(value));
  return true;
}

QCoro::Task<bool> showConfirmDialog(QWidget* context, const QString& message) {
  auto showing = showScopedDialog<bool>(context, [message]() -> QWidget* {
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
  const std::optional<bool> choice = co_await std::move(showing);
  co_return choice.value_or(false);
}

QCoro::Task<std::optional<std::any>> showActionDialog(QWidget* context, QString title, DialogBuilder body,
                                                      std::vector<DialogAction> actions, QString objectName,
                                                      bool barrierDismissible) {
  auto showing = showScopedDialogAny(
      context,
      [title, body, actions, objectName]() -> QWidget* {
        QList<QWidget*> buttons;
        for (const DialogAction& action : actions) {
          auto* button = new KitButton(action.label, action.variant);
          button->setObjectName(action.objectName);
          button->setDestructiveLabel(action.destructiveLabel);
          if (action.icon) button->setAppIcon(*action.icon, style::kDialogActionIconSize);
          button->setEnabled(action.enabled);
          QObject::connect(button, &QPushButton::clicked, button,
                           [button, value = action.value] { closeScopedDialog(button, value); });
          buttons << button;
        }
        auto* dialog = new KitDialog(title, body ? body() : nullptr, buttons);
        if (!objectName.isEmpty()) dialog->setObjectName(objectName);
        return dialog;
      },
      barrierDismissible);
  co_return co_await std::move(showing);
}

QCoro::Task<bool> askToConfirm(QWidget* context, QString title, QString message, DialogAction cancel,
                               DialogAction confirm, QString objectName) {
  cancel.value = false;
  confirm.value = true;
  auto showing = showActionDialog(
      context, std::move(title),
      [message]() -> QWidget* {
        auto* body = new ThemedLabel(message, TextRole::foreground, TextSize::body14);
        body->setObjectName(QStringLiteral("message"));
        body->setWordWrap(true);
        return body;
      },
      {std::move(cancel), std::move(confirm)}, std::move(objectName));
  const std::optional<std::any> choice = co_await std::move(showing);
  const bool* confirmed = choice ? std::any_cast<bool>(&*choice) : nullptr;
  co_return confirmed&&* confirmed;
}

}  // namespace vorlen::views

#pragma once
// Dialogs and sheets that switch the focus scope to "dialog" while they are open, so that the
// shortcuts of the page underneath stay quiet, and restore the previous scope when they close,
// also when showing them fails. A root container replaced meanwhile makes the restore a no-op.
//
//   auto choice = co_await showScopedDialog<int>(this, [] { return new MyDialog; });
//
// Content closes its dialog with closeScopedDialog(widget, value); the barrier and Escape close it
// with none when the barrier is dismissible.
#include <qcoro/qcorotask.h>
#include <QWidget>
#include <any>
#include <functional>
#include <optional>

#include "frame/views/kit_button.h"
#include "frame/views/modal_overlay.h"
#include "frame/views/rounded_surface.h"

namespace vorlen::views {

using DialogBuilder = std::function<QWidget*()>;

QCoro::Task<std::optional<std::any>> showScopedDialogAny(QWidget* context, DialogBuilder builder,
                                                         bool barrierDismissible = true);
QCoro::Task<std::optional<std::any>> showScopedModalSheetAny(QWidget* context, SheetSide side,
                                                             DialogBuilder builder, bool draggable = true);

// The value the dialog closed with; none when it was dismissed (or closed with another type).
template <class T>
QCoro::Task<std::optional<T>> showScopedDialog(QWidget* context, DialogBuilder builder,
                                               bool barrierDismissible = true) {
  auto showing = showScopedDialogAny(context, std::move(builder), barrierDismissible);
  std::optional<std::any> value = co_await std::move(showing);
  if (!value) co_return std::nullopt;
  if (const T* typed = std::any_cast<T>(&*value)) co_return *typed;
  co_return std::nullopt;
}

// A sheet entering from `side`, sized by modalSheetConstraints, its content on a RoundedSurface. A
// draggable sheet closes when its surface is dragged towards its edge by more than a third.
template <class T>
QCoro::Task<std::optional<T>> showScopedModalSheet(QWidget* context, SheetSide side, DialogBuilder builder,
                                                   bool draggable = true) {
  auto showing = showScopedModalSheetAny(context, side, std::move(builder), draggable);
  std::optional<std::any> value = co_await std::move(showing);
  if (!value) co_return std::nullopt;
  if (const T* typed = std::any_cast<T>(&*value)) co_return *typed;
  co_return std::nullopt;
}

// Closes the scoped dialog or sheet that holds `inside` with a value; false when there is none.
bool closeScopedDialog(const QWidget* inside, std::any value);

// "确认返回" with the message; true only for "确定", false for "取消" and a dismissal.
QCoro::Task<bool> showConfirmDialog(QWidget* context, const QString& message);

// One button of an action dialog and the value the dialog closes with when it is pressed.
struct DialogAction {
  QString label;
  ButtonVariant variant = ButtonVariant::outline;
  std::any value;
  QString objectName;
  // The label in the destructive colour (a sign-out, a deletion).
  bool destructiveLabel = false;
  std::optional<AppIcon> icon;
  bool enabled = true;
};

// A KitDialog with the title, the built body and the actions in a row, left to right; the value of the
// pressed action, none when dismissed.
QCoro::Task<std::optional<std::any>> showActionDialog(QWidget* context, QString title, DialogBuilder body,
                                                      std::vector<DialogAction> actions,
                                                      QString objectName = {},
                                                      bool barrierDismissible = true);

// A message with a cancelling and a confirming action: true only for the confirming one.
QCoro::Task<bool> askToConfirm(QWidget* context, QString title, QString message, DialogAction cancel,
                               DialogAction confirm, QString objectName = {});

}  // namespace vorlen::views

#pragma once
// What a toast keeps clear of besides open dialogs: the bars at a window's bottom (the hub's tab bar, the
// reader's action bar) and controls placed over a page (the map's "显示排序" switch). A toast that is
// shown moves when a dialog opens under it.
#include <QList>
#include <QRect>

class QWidget;

namespace vorlen::errors {

// Toasts never cover the widget while it is shown, also when it shows or moves after them.
void keepToastsClearOf(QWidget* widget);

// The shown widgets of the window that toasts keep clear of, in the window's coordinates.
QList<QRect> toastClearances(const QWidget* window);

// Places a toast over its window (its parent): at the bottom, clear of the page's header and of the bars
// at the bottom (just above them); away from an open dialog or sheet: at the top over a sheet at the
// bottom, else above or below the panel.
void placeToast(QWidget* toast);

// Places the toasts shown over the window again (a dialog or sheet opened or moved under them).
void placeToastsAnew(QWidget* window);

}  // namespace vorlen::errors

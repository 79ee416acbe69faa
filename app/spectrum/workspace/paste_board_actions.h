#pragma once
// What the node commands and the "加入暂存库" sheet do with the staging library: reference a node, save
// an independent copy of it directly, or edit a copy first and save that; each tells the result in a
// toast over the toast context.
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>

#include "frame/state/state.h"
#include "spectrum/document/paste_board_copy.h"

namespace vorlen::workspace {

// After a successful action: stay, or close what lies above the editor page (the sheet).
enum class PasteBoardHostNavigation { none, popUntilEditPage };

// The toast of a copy's result, shown while the context lives.
void showSaveAsCopyResult(state::StateContainer& container, bool afterEdit,
                          const spectrum::PasteBoardSaveAsResult& result, QPointer<QWidget> context);

// True when a copy was saved. The working copy is not written to disk here.
QCoro::Task<bool> saveNodeAsToPasteBoard(
    QPointer<state::StateContainer> container, ServerNode node, QPointer<QWidget> popContext,
    QPointer<QWidget> toastContext, PasteBoardHostNavigation navigation = PasteBoardHostNavigation::none);

// Opens the node's editor without closing it on confirm; a confirmed edit goes only into a copy (the
// source node stays as it is), which is saved locally, and the editor closes. True when a copy was saved.
QCoro::Task<bool> editThenSaveNodeAsToPasteBoard(
    QPointer<QWidget> context, QPointer<state::StateContainer> container, ServerNode node,
    QPointer<QWidget> toastContext, PasteBoardHostNavigation navigation = PasteBoardHostNavigation::none);

}  // namespace vorlen::workspace

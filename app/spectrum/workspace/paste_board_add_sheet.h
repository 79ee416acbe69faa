#pragma once
// The "加入暂存库" sheet ("pasteBoardAddOptionsSheet"): the node's title link and three ways to put the
// node into the staging library. While one runs the sheet is busy and its tiles do nothing.
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

#include "frame/state/state.h"
#include "spectrum/document/node_types.h"
#include "spectrum/workspace/paste_board_actions.h"

namespace vorlen::workspace {

inline constexpr char kPasteBoardAddSheetRoute[] = "pasteBoardAddOptionsSheet";

enum class PasteBoardAddMode { reference, saveAsCopy, editThenSaveAsCopy };

// What each tile does, given the sheet and the node; after a success the sheet closes.
struct PasteBoardAddActions {
  std::function<QCoro::Task<void>(QPointer<QWidget> sheet, QPointer<state::StateContainer>, ServerNode,
                                  PasteBoardAddMode)>
      run;
};
PasteBoardAddActions defaultPasteBoardAddActions();
extern const state::Holder<std::shared_ptr<const PasteBoardAddActions>> pasteBoardAddActionsProvider;

// Adds the node to the paste board and tells whether it was there already; a node that is there
// already changes nothing and closes nothing.
QCoro::Task<void> addNodeToPasteBoard(QPointer<QWidget> toastContext,
                                      QPointer<state::StateContainer> container, ServerNode node,
                                      QPointer<QWidget> popContext = nullptr,
                                      PasteBoardHostNavigation navigation = PasteBoardHostNavigation::none);

class PasteBoardAddSheet : public QWidget {
  Q_OBJECT
 public:
  // `page`: what the title link's preview opens over.
  PasteBoardAddSheet(state::StateContainer& container, const ServerNode& node,
                     QPointer<QWidget> page = nullptr, QWidget* parent = nullptr);
  bool isBusy() const { return busy_; }
  // What a tile's press does: nothing while busy, else the action with the sheet busy until it ends
  // (also when it fails; the error then goes on to the caller).
  QCoro::Task<void> run(PasteBoardAddMode mode);

 private:
  void setBusy(bool busy);
  QPointer<state::StateContainer> container_;
  ServerNode node_;
  std::vector<QWidget*> tiles_;
  bool busy_ = false;
};

QCoro::Task<void> showPasteBoardAddSheet(QPointer<QWidget> context, QPointer<state::StateContainer> container,
                                         ServerNode node);

}  // namespace vorlen::workspace

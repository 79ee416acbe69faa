#pragma once
// The staging library panel: the toolbar button with its first-open guide, the dialog that lists the
// staged nodes (removing one that exists nowhere else deletes it for good after asking), the sheet that
// creates a node straight into the library, and the picker with which the placement sheet takes a
// staged node.
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "frame/state/state.h"
#include "spectrum/document/edit_mindmap_state.h"
#include "spectrum/workspace/hashed_body_slot.h"

class QVBoxLayout;

namespace vorlen::shell {
class HelpPopoverButton;
}

namespace vorlen::workspace {

inline constexpr char kPasteBoardDialogRoute[] = "pasteBoardDialog";
inline constexpr char kPasteBoardAddNodeSheetRoute[] = "PasteBoardAddNodeBottomSheet";
inline constexpr char kPasteBoardPickDialogRoute[] = "pasteBoardPickDialog";

// The pages a staged node opens: its branch preview and the page that handles its unreferenced nodes
// (the branch pages by default; tests replace them).
struct PasteBoardPages {
  std::function<QCoro::Task<void>(QPointer<state::StateContainer>, QPointer<QWidget>, ServerNode node,
                                  qint64 spectrumId)>
      openBranchPreview;
  // Completes when the page closes.
  std::function<QCoro::Task<void>(QPointer<state::StateContainer>, QPointer<QWidget>, ServerNode node)>
      openBranchPage;
};
PasteBoardPages defaultPasteBoardPages();
extern const state::Holder<std::shared_ptr<const PasteBoardPages>> pasteBoardPagesProvider;

// An existing node that no parent, root order or recycle bin holds: removing it from the staging
// library would leave it nowhere.
bool isOnlyStaged(const spectrum::EditMindmapState& state, const Uuid& nodeId);

// "什么是暂存库？" once per account, before the dialog: true when it was shown. A second call while one
// runs waits for it.
QCoro::Task<bool> runPasteBoardFirstOpenGuide(QPointer<QWidget> context,
                                              QPointer<state::StateContainer> container);
// The guide dialog itself; `onDone` runs when "我知道了" is pressed. True when it was shown.
QCoro::Task<bool> showPasteBoardGuideDialog(QPointer<QWidget> context,
                                            std::function<QCoro::Task<void>()> onDone);
// The dialog; while one is open a second call waits for it. `helpReplay` 1 opens its help once.
QCoro::Task<void> openPasteBoardDialog(QPointer<state::StateContainer> container, QPointer<QWidget> context,
                                       int helpReplay);
bool isPasteBoardDialogOpen();
// The toolbar button's press: the guide when due, then the dialog.
QCoro::Task<void> pressPasteBoardOpenButton(QPointer<state::StateContainer> container,
                                            QPointer<QWidget> context);

// Unstages the node (it stays wherever else it is) and syncs when the document is not synced.
QCoro::Task<void> removeFromPasteBoardAndSync(QPointer<state::StateContainer> container, ServerNode node,
                                              QPointer<QWidget> context);
// The remove of an only-staged node: the unreferenced nodes of its branch first, else the permanent
// deletion after "确认".
QCoro::Task<void> confirmStagedDeletion(QPointer<state::StateContainer> container, QPointer<QWidget> context,
                                        ServerNode node);

class PasteBoardView : public QWidget {
  Q_OBJECT
 public:
  // `page`: where editors opened from the dialog go (the workspace page the dialog was opened from).
  PasteBoardView(state::StateContainer& container, int helpReplay, QPointer<QWidget> page = nullptr,
                 QWidget* parent = nullptr);
  shell::HelpPopoverButton* helpButton() const { return help_; }
  int helpReplay() const { return helpReplay_; }
  // A row's remove button, as pressed.
  QCoro::Task<void> remove(ServerNode node);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void rebuild();
  QPointer<state::StateContainer> container_;
  shell::HelpPopoverButton* help_;
  QVBoxLayout* column_;
  QPointer<QWidget> page_;
  HashedBodySlot body_;
  int helpReplay_ = 0;
};

// The three kinds of new node; a saved one goes into the working document without a parent and onto
// the staging library (once), and the copy is saved locally.
class PasteBoardAddNodeSheet : public QWidget {
  Q_OBJECT
 public:
  PasteBoardAddNodeSheet(state::StateContainer& container, QPointer<QWidget> page, QWidget* parent = nullptr);
  // A row's press: the editor for the kind; closes the sheet after a save.
  QCoro::Task<void> create(ServerNodeKind kind);

 private:
  QPointer<state::StateContainer> container_;
  QPointer<QWidget> page_;
};
// `page`: where the node editor opens; the dialogs above it step aside while it is open.
QCoro::Task<void> showPasteBoardAddNodeSheet(QPointer<state::StateContainer> container,
                                             QPointer<QWidget> context, QPointer<QWidget> page);
// What a saved new node does (also used by tests): false when it was staged already.
QCoro::Task<bool> stageNewNode(QPointer<state::StateContainer> container, ServerNode node,
                               std::optional<std::vector<SolutionFlow>> flows);

// The staged nodes that exist; none when dismissed.
QCoro::Task<std::optional<ServerNode>> pickFromPasteBoard(QPointer<state::StateContainer> container,
                                                          QPointer<QWidget> context);
// "从暂存库获取": the picker, then onPicked with the chosen node.
QWidget* pasteBoardPickTile(QPointer<state::StateContainer> container,
                            std::function<QCoro::Task<void>(ServerNode)> onPicked, QWidget* parent);

}  // namespace vorlen::workspace

#pragma once
// The handle at the left edge of a question's flow editor that shows how many children the node has and
// opens the node's child-node management in a side sheet; structure changes there reach the spectrum at
// once. It also lends the editor its close, so that leaving the editor first closes the sheet.
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

#include "frame/state/state.h"
#include "frame/views/persistent_side_sheet.h"
#include "records.h"

namespace vorlen::flow_editor {

inline constexpr char kChildReferenceSheetKey[] = "solution-flow-child-reference-sheet";

enum class SolutionFlowChildReferenceHandleMode { open, close };

// "管理当前节点的子节点结构（即时记入题谱）" with " · 暂无子节点" or " · N 个子节点".
QString childReferenceRailTooltip(int childCount);

// A 36 × 138 strip: `open` rounded on its right with a chevron to the right and the count badge, `close`
// rounded on its left with a chevron back.
class ChildReferenceRailHandle : public QWidget {
  Q_OBJECT
 public:
  ChildReferenceRailHandle(SolutionFlowChildReferenceHandleMode mode, int childCount,
                           std::function<void()> onTap, const QString& key, QWidget* parent = nullptr);
  void setChildCount(int count);
  int childCount() const { return count_; }
  SolutionFlowChildReferenceHandleMode mode() const { return mode_; }
  // The badge's text; empty when none shows.
  QString badgeText() const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  SolutionFlowChildReferenceHandleMode mode_;
  int count_;
  std::function<void()> onTap_;
};

struct ChildReferenceRailInputs {
  state::StateContainer* container = nullptr;
  Uuid nodeId;
  // The node's child-node management panel, made for each sheet.
  std::function<QWidget*()> sheetContent;
  // The editor's slot for the close it awaits before saving or discarding.
  std::shared_ptr<std::function<QCoro::Task<void>()>> beforeLeave;
};

class SolutionFlowChildReferenceRail : public QWidget {
  Q_OBJECT
 public:
  explicit SolutionFlowChildReferenceRail(ChildReferenceRailInputs inputs, QWidget* parent = nullptr);
  ~SolutionFlowChildReferenceRail() override;

  // Opens the sheet; nothing while one is open or closing.
  void open();
  // Closes the sheet; nothing while a close runs or nothing is open.
  QCoro::Task<void> close();

  bool isSheetOpen() const { return sheetOpen_; }
  bool isClosing() const { return closing_; }
  int childCount() const { return count_; }
  views::PersistentSideSheetController* sheetController() const { return controller_; }
  // Null while the sheet is open.
  ChildReferenceRailHandle* handle() const { return handle_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void rebuild();
  QWidget* buildSheet();
  void startClose();
  // The open handle fades out as the sheet comes, then goes.
  void fadeOut(ChildReferenceRailHandle* handle);

  ChildReferenceRailInputs inputs_;
  QPointer<views::PersistentSideSheetController> controller_;
  bool sheetOpen_ = false;
  bool closing_ = false;
  // The next handle fades in: the sheet has just gone.
  bool fadeIn_ = false;
  int count_ = 0;
  QPointer<ChildReferenceRailHandle> handle_;
  // The open handle while it fades out.
  QPointer<ChildReferenceRailHandle> fading_;
  QPointer<ChildReferenceRailHandle> sheetHandle_;
};

}  // namespace vorlen::flow_editor

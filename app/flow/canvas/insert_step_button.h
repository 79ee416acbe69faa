#pragma once
// An insert action of the canvas header ("插入下一步", "添加并列环节"): an outline button that opens the
// choice of a logical or a narrative step, with the help that explains the two. On a new author's first
// click of "插入下一步" the help opens by itself; closing it completes the guide, so later clicks open
// only the choice.
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "flow/canvas/anchored_popover.h"
#include "records.h"

class QPushButton;

#include "frame/state/state.h"
namespace vorlen::shell {
class HelpPopoverButton;
}

namespace vorlen::flow_canvas {

// (selected segment, beside it, a logical step rather than a narrative one).
using InsertStepHandler =
    std::function<void(const std::optional<Uuid>& selected, bool parallel, bool logical)>;

struct InsertStepButtonInputs {
  InsertStepHandler onInsert;
  bool parallel = false;
  std::optional<Uuid> selectedSegmentId;
  QString label;
  QString tooltip;
  // Only "插入下一步" asks the first-click guide.
  bool guideMarker = false;
};

// The help inside the choice; opens itself while the guide is active and then completes the guide when
// it closes.
class StepTypeHelpButton : public QWidget {
  Q_OBJECT
 public:
  // The container is where the guide is completed.
  StepTypeHelpButton(bool guideActive, QPointer<state::StateContainer> container, QWidget* parent = nullptr);
  void setGuideActive(bool active);
  shell::HelpPopoverButton* help() const { return help_; }
  bool marksOnClose() const { return markOnClose_; }

 private:
  void applyCounter();
  bool guideActive_ = false;
  int counter_ = 0;
  bool markOnClose_ = false;
  QPointer<state::StateContainer> container_;
  shell::HelpPopoverButton* help_;
};

class InsertStepButton : public QWidget {
  Q_OBJECT
 public:
  explicit InsertStepButton(InsertStepButtonInputs inputs, QWidget* parent = nullptr);
  ~InsertStepButton() override;

  void setInputs(InsertStepButtonInputs inputs);
  const InsertStepButtonInputs& inputs() const { return inputs_; }
  QPushButton* button() const { return button_; }
  // The open choice, or null.
  QWidget* popover() const { return popover_.panel(); }
  StepTypeHelpButton* stepTypeHelp() const;
  bool guideActive() const { return guideActive_; }
  // 0: "逻辑环节", 1: "叙述环节".
  void choose(int row);
  // A press: the guide's answer first when the button carries the marker; a press while one runs waits
  // for it.
  QCoro::Task<void> press();

 signals:
  void popoverShown();
  void pressFinished();

 private:
  QCoro::Task<void> runPress();
  void openPopover();
  void closePopover();
  void setGuideActive(bool active);

  InsertStepButtonInputs inputs_;
  QPushButton* button_;
  // The choice lives over the page, not under the button.
  AnchoredPopover popover_;
  bool guideActive_ = false;
  struct Press;
  std::shared_ptr<Press> press_;
};

// Whether the first-click guide of "插入下一步" should open the help: once the manifesto has gone, the
// guide is not completed and the context is still there. One evaluation at a time for the whole app.
QCoro::Task<bool> shouldShowInsertNextGuide(QPointer<QWidget> context);

}  // namespace vorlen::flow_canvas

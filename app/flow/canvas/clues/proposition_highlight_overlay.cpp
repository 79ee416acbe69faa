/*
 * Shows one view at a time over a canvas, a button or an expanded panel, and swaps them as inputs,
 * clicks and trace changes arrive. In the overlay, setInputs(), expand() and collapse() update the
 * state and then rebuild() makes the matching view; a read-only panel that stays open is updated
 * in place instead. A tapped chip activates a trace, and the controller's changed signal leads
 * back to marking and scrolling the chips. Old views are hidden and deleted later, while callbacks
 * hold QPointers, because both can be reached after a view has been replaced. The follower at the
 * end passes the same trace on to a canvas as a focus request.
 */
#include "flow/canvas/clues/proposition_highlight_overlay.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "flow/canvas/clues/clue_panels_style.h"
#include "flow/canvas/clues/proposition_ledger_list.h"
#include "flow/canvas/solution_flow_canvas.h"
#include "flow/editor/views/clue_tracker_pieces.h"
#include "flow/editor/views/proposition_cards.h"
#include "frame/phase/frame_phase.h"
#include "frame/theme/app_theme.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/scroll_into_view.h"

namespace vorlen::flow_clues {

using flow_editor::PropositionChipLabel;
using flow_editor::PropositionOverlayHeader;
using flow_editor::PropositionTraceBar;
using flow_editor::PropositionTrackerCollapsedButton;

QString textForm(PropositionHighlightOverlayMode mode) {
  return mode == PropositionHighlightOverlayMode::author
             ? QStringLiteral("PropositionHighlightOverlayMode.author")
             : QStringLiteral("PropositionHighlightOverlayMode.readonly");
}

// With an inset of 16 and bounds of 84 and 420, a height of 300 gives 284, 90 gives 84 and 500
// gives 420.
int editorClueOverlayHeight(int availableHeight) {
  return std::clamp(availableHeight - style::kSideOverlayInset, style::kMinToolsHeight,
                    style::kDefaultPanelHeight);
}

bool PropositionHighlightOverlayHandle::revealProposition(const std::optional<Uuid>& clueId) {
  PropositionHighlightOverlay* overlay = overlay_.data();
  if (!overlay) return false;
  // Expanding comes first because it builds the panel in which the row is looked up. It also
  // replaces the earlier focus, so a call without a clue clears it.
  overlay->expand(clueId);
  if (clueId) overlay->scheduleReveal(*clueId);
  return true;
}

void PropositionHighlightOverlayHandle::close() {
  if (overlay_) overlay_->collapse();
}

bool PropositionHighlightOverlayHandle::isOpen() const {
  return overlay_ && overlay_->isExpanded();
}

PropositionHighlightOverlay::PropositionHighlightOverlay(PropositionHighlightOverlayInputs inputs,
                                                         QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("proposition-highlight-overlay"));
  auto* box = new QVBoxLayout(this);
  box->setContentsMargins(0, 0, 0, 0);
  // Ties the overlay's size to its layout's size hint, so it grows and shrinks with the view it
  // shows.
  box->setSizeConstraint(QLayout::SetFixedSize);
  // Needs the layout made above, which rebuild() fetches through layout().
  setInputs(std::move(inputs));
}

PropositionHighlightOverlay::~PropositionHighlightOverlay() {
  QObject::disconnect(traceWatch_);
  // The handle is cleared only while it still points here, since another overlay may have attached
  // to it in the meantime.
  if (auto handle = handle_.lock(); handle && handle->overlay_ == this) handle->overlay_ = nullptr;
}

// A handle reaches one overlay, the last one attached. The previous handle is released only if it
// still points here, so a handle that has passed to another overlay is left alone.
void PropositionHighlightOverlay::attach(const std::shared_ptr<PropositionHighlightOverlayHandle>& handle) {
  if (auto old = handle_.lock(); old && old != handle && old->overlay_ == this) old->overlay_ = nullptr;
  handle_ = handle;
  if (handle) handle->overlay_ = this;
}

void PropositionHighlightOverlay::setInputs(PropositionHighlightOverlayInputs inputs) {
  // Done while inputs_ still holds the old handle; handle_ is a weak pointer and could no longer
  // lock it if that were the last reference.
  if (inputs.handle != handle_.lock()) attach(inputs.handle);
  if (inputs.traceController != inputs_.traceController || !traceWatch_) {
    QObject::disconnect(traceWatch_);
    traceWatch_ = {};
    if (inputs.traceController) {
      traceWatch_ = connect(inputs.traceController.data(), &flow::PropositionTraceController::changed, this,
                            [this] { onTrace(); });
    }
  }
  // The host focusing another clue drops the one last asked for.
  if (inputs.focusPropositionId != inputs_.focusPropositionId) focused_.reset();
  // An open read-only panel keeps its scroll and chips while the host refreshes it.
  const bool keepPanel = expanded_ && inputs.mode == PropositionHighlightOverlayMode::readonly &&
                         inputs_.mode == inputs.mode && !inputs.propositions.empty() &&
                         inputs.inset == inputs_.inset;
  // The comparisons with the previous inputs all stand above this move. A changed mode or inset
  // rules out keeping the panel, because the inset is built into the margins of the widget around
  // it.
  inputs_ = std::move(inputs);
  if (PropositionReadonlyPanel* panel = keepPanel ? readonlyPanel() : nullptr) {
    panel->setInputs(readonlyPanelInputs());
    // The canvas places the overlay by its size hint.
    adjustSize();
    updateGeometry();
    return;
  }
  // Without this, clues that arrive later would reopen the panel instead of showing the button.
  if (inputs_.mode == PropositionHighlightOverlayMode::readonly && inputs_.propositions.empty())
    expanded_ = false;
  rebuild();
}

PropositionReadonlyPanelInputs PropositionHighlightOverlay::readonlyPanelInputs() {
  // The collapse callback is handed to child widgets, so it checks that the overlay still exists.
  QPointer<PropositionHighlightOverlay> self(this);
  return PropositionReadonlyPanelInputs{inputs_.traceController,
                                        inputs_.propositions,
                                        inputs_.flow,
                                        inputs_.traceSegmentScope,
                                        inputs_.maxPanelHeight,
                                        [self] {
                                          if (self) self->collapse();
                                        }};
}

// Rebuilds even when already expanded, so that a new focus reaches the ledger list. The signal
// goes out only on a real change, after the new view is in place.
void PropositionHighlightOverlay::expand(const std::optional<Uuid>& focus) {
  const bool was = expanded_;
  expanded_ = true;
  focused_ = focus;
  rebuild();
  if (!was) emit expandedChanged(true);
}

// Also forgets the clue last asked for, so the next plain expand() does not return to it.
void PropositionHighlightOverlay::collapse() {
  const bool was = expanded_;
  expanded_ = false;
  focused_.reset();
  rebuild();
  if (was) emit expandedChanged(false);
}

QWidget* PropositionHighlightOverlay::collapsedButton() const {
  // The button is itself the shown widget, so the cast gives null while a panel is open.
  return qobject_cast<PropositionTrackerCollapsedButton*>(shown_);
}

PropositionLedgerList* PropositionHighlightOverlay::ledgerList() const {
  // An expanded panel sits one level below shown_, inside the padding widget; for the collapsed
  // button the search finds no ledger list.
  return shown_ ? shown_->findChild<PropositionLedgerList*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

PropositionReadonlyPanel* PropositionHighlightOverlay::readonlyPanel() const {
  return shown_ ? shown_->findChild<PropositionReadonlyPanel*>(QString(), Qt::FindDirectChildrenOnly)
                : nullptr;
}

QSize PropositionHighlightOverlay::sizeHint() const {
  return shown_ ? shown_->sizeHint() : QSize(0, 0);
}

void PropositionHighlightOverlay::rebuild() {
  auto* box = static_cast<QVBoxLayout*>(layout());
  // The old view may be the sender of the click that rebuilds.
  if (shown_) {
    box->removeWidget(shown_);
    // Hidden at once, since the deferred deletion would otherwise leave the old view visible
    // beside the new one for a while.
    shown_->hide();
    shown_->deleteLater();
    // Cleared before the early return below, so that the lookups and sizeHint() report an empty
    // overlay there.
    shown_ = nullptr;
  }
  const bool readonly = inputs_.mode == PropositionHighlightOverlayMode::readonly;
  if (readonly && inputs_.propositions.empty()) {
    updateGeometry();
    return;
  }
  QPointer<PropositionHighlightOverlay> self(this);
  auto collapse = [self] {
    if (self) self->collapse();
  };
  if (!expanded_) {
    // An author with no clues gets the compact button whatever the host asked for. The read-only
    // case without clues has already returned.
    const bool compact = inputs_.compact || (!readonly && inputs_.propositions.empty());
    shown_ = new PropositionTrackerCollapsedButton(
        int(inputs_.propositions.size()), compact,
        [self] {
          if (self) self->expand();
        },
        this);
  } else {
    // The inset pads the panel on the side its sign names.
    auto* padded = new QWidget(this);
    auto* pad = new QVBoxLayout(padded);
    // An inset of (-12, 8) gives margins of 0 left, 8 top, 12 right and 0 bottom.
    pad->setContentsMargins(std::max(inputs_.inset.x(), 0), std::max(inputs_.inset.y(), 0),
                            std::max(-inputs_.inset.x(), 0), std::max(-inputs_.inset.y(), 0));
    if (readonly) {
      pad->addWidget(new PropositionReadonlyPanel(readonlyPanelInputs(), padded));
    } else {
      PropositionLedgerListInputs list;
      list.traceController = inputs_.traceController;
      list.propositions = inputs_.propositions;
      list.flow = inputs_.flow;
      list.traceSegmentScope = inputs_.traceSegmentScope;
      // The host's focus wins; the clue passed to expand() counts only when the host names none.
      list.focusPropositionId = inputs_.focusPropositionId ? inputs_.focusPropositionId : focused_;
      list.maxPanelHeight = inputs_.maxPanelHeight;
      list.onCollapse = collapse;
      list.onCreate = inputs_.onCreate;
      list.onEdit = inputs_.onEdit;
      list.onDelete = inputs_.onDelete;
      auto* ledger = new PropositionLedgerList(std::move(list), padded);
      ledger->setFixedWidth(style::kLedgerWidth);
      pad->addWidget(ledger);
    }
    shown_ = padded;
  }
  box->addWidget(shown_);
  // Shown before measuring, because Qt layouts leave hidden widgets out of their size hint.
  shown_->show();
  // The canvas places the overlay by its size hint.
  adjustSize();
  updateGeometry();
}

void PropositionHighlightOverlay::onTrace() {
  // Only a collapsed read-only overlay opens by itself. An author's overlay stays as it is, and an
  // open panel follows the trace on its own.
  if (inputs_.mode != PropositionHighlightOverlayMode::readonly || expanded_ || !inputs_.traceController)
    return;
  const std::optional<QString>& active = inputs_.traceController->activeClueId();
  if (!active || active->isEmpty() || inputs_.propositions.empty()) return;
  // An active id that is not a UUID still opens the panel, just without a focused clue.
  expand(flow::isUuidText(*active) ? std::optional<Uuid>(Uuid::fromText(active->toLower())) : std::nullopt);
}

// Waits for the next frame so that a freshly built panel has been laid out. The generation lets
// the latest request win: after two calls within one frame the counter is 2, and the callback
// holding 1 gives up.
void PropositionHighlightOverlay::scheduleReveal(const Uuid& clueId) {
  const int generation = ++revealGeneration_;
  QPointer<PropositionHighlightOverlay> self(this);
  frame::addPostFrameCallback([self, generation, clueId] {
    if (!self || generation != self->revealGeneration_ || !self->expanded_ || !self->shown_) return;
    // Depth first through the shown panel: the ledger row of the clue (none in the read-only panel).
    const QString key = QStringLiteral("proposition-dialog-row-") + clueId.text();
    for (QWidget* row : self->shown_->findChildren<QWidget*>(key)) {
      // Measured against the panel, not the screen, so rows hidden within the panel are skipped
      // while a hidden overlay does not matter.
      if (!row->isVisibleTo(self->shown_)) continue;
      views::scrollIntoView(
          row, {style::kRevealAlignment, style::kRevealMs, views::cubicBezierCurve(0.215, 0.61, 0.355, 1.0)});
      return;
    }
  });
}

// The read-only panel.

namespace {

// A chip's tap area: the chip label inside 4 of padding above and below.
class ChipItem : public QWidget {
 public:
  ChipItem(std::function<void()> onTap, QWidget* parent) : QWidget(parent), onTap_(std::move(onTap)) {
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void mousePressEvent(QMouseEvent* event) override { pressed_ = event->button() == Qt::LeftButton; }
  void mouseReleaseEvent(QMouseEvent* event) override {
    // A tap needs the left button pressed and released inside the item; dragging off before
    // release cancels it.
    const bool tap = pressed_ && rect().contains(event->position().toPoint());
    pressed_ = false;
    // Runs last, because the callback can replace the whole list and schedule this item for
    // deletion.
    if (tap && onTap_) onTap_();
  }

 private:
  std::function<void()> onTap_;
  bool pressed_ = false;
};

}  // namespace

PropositionReadonlyPanel::PropositionReadonlyPanel(PropositionReadonlyPanelInputs inputs, QWidget* parent)
    : QWidget(parent), inputs_(std::move(inputs)) {
  setObjectName(QStringLiteral("proposition-overlay-expanded-panel"));
  setMaximumWidth(style::kReadonlyWidth);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(1, 1, 1, 1);
  column->setSpacing(0);
  QPointer<PropositionReadonlyPanel> self(this);
  column->addWidget(new PropositionOverlayHeader(inputs_.onCollapse, this));
  list_ = new QScrollArea(this);
  list_->setObjectName(QStringLiteral("proposition-readonly-list"));
  list_->setWidgetResizable(true);
  list_->setFrameShape(QFrame::NoFrame);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_->viewport()->setAutoFillBackground(false);
  column->addWidget(list_, 1);
  // Called after the header and the list are in the column, since it appends the trace bar at the
  // end.
  applyHeight();
  if (inputs_.traceController) {
    traceWatch_ = connect(inputs_.traceController.data(), &flow::PropositionTraceController::changed, this,
                          [this] { onTrace(); });
    // Records the clue that is already active, so a later change signal for the same clue does not
    // scroll again.
    remembered_ = inputs_.traceController->activeClueId();
  }
  rebuildItems();
  // A trace that was running before the panel opened is revealed once here, as no change of clue
  // will follow to trigger it.
  if (remembered_) {
    frame::addPostFrameCallback([self] {
      if (self) self->reveal();
    });
  }
}

void PropositionReadonlyPanel::setInputs(PropositionReadonlyPanelInputs inputs) {
  if (inputs.traceController != inputs_.traceController) {
    QObject::disconnect(traceWatch_);
    traceWatch_ = {};
    if (inputs.traceController) {
      traceWatch_ = connect(inputs.traceController.data(), &flow::PropositionTraceController::changed, this,
                            [this] { onTrace(); });
    }
    // Read again from the new trace, without a reveal.
    remembered_ = inputs.traceController ? inputs.traceController->activeClueId() : std::nullopt;
  }
  // Compares everything the chips are built from, including the trace controller their taps
  // capture. A new height alone keeps the chips.
  const bool sameItems = inputs.propositions == inputs_.propositions && inputs.flow == inputs_.flow &&
                         inputs.traceSegmentScope == inputs_.traceSegmentScope &&
                         inputs.traceController == inputs_.traceController;
  inputs_ = std::move(inputs);
  applyHeight();
  if (!sameItems) rebuildItems();
}

// The trace bar shows only where the panel has room for it, and follows the trace it was made for.
void PropositionReadonlyPanel::applyHeight() {
  const int height = inputs_.maxPanelHeight.value_or(style::kDefaultPanelHeight);
  setFixedHeight(height);
  const bool wantsBar = height >= style::kMinToolsHeight && inputs_.traceController;
  // A bar is bound to one controller when it is made, so another controller needs another bar. If
  // the controller has been destroyed, wantsBar is false and the bar goes too.
  if (traceBar_ && (!wantsBar || barTrace_ != inputs_.traceController)) {
    // Its buttons may be delivering the click that brought us here.
    traceBar_->hide();
    traceBar_->deleteLater();
    traceBar_ = nullptr;
  }
  if (wantsBar && !traceBar_) {
    traceBar_ = new PropositionTraceBar(inputs_.traceController.data(), inputs_.onCollapse, this);
    barTrace_ = inputs_.traceController;
    layout()->addWidget(traceBar_);
  }
}

QSize PropositionReadonlyPanel::sizeHint() const {
  return QSize(style::kReadonlyWidth, inputs_.maxPanelHeight.value_or(style::kDefaultPanelHeight));
}

QWidget* PropositionReadonlyPanel::itemAt(int index) const {
  // Searches only the current list; the outgoing one has items with the same names until it is
  // deleted. An index out of range gives null.
  return items_ ? items_->findChild<QWidget*>(QStringLiteral("proposition-readonly-item-%1").arg(index))
                : nullptr;
}

void PropositionReadonlyPanel::rebuildItems() {
  // Read before the list is swapped, to be restored at the end.
  const int scrolled = list_->verticalScrollBar()->value();
  auto* items = new QWidget;
  items->setAutoFillBackground(false);
  auto* column = new QVBoxLayout(items);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  const std::optional<QString> active =
      inputs_.traceController ? inputs_.traceController->activeClueId() : std::nullopt;
  for (size_t i = 0; i < inputs_.propositions.size(); ++i) {
    const SolutionProposition& clue = inputs_.propositions[i];
    // Each chip holds a guarded pointer and its own copy of the flow, so a tap after the
    // controller is gone does nothing.
    QPointer<flow::PropositionTraceController> trace = inputs_.traceController;
    auto* item = new ChipItem(
        [trace, flow = inputs_.flow, id = clue.id.text(), scope = inputs_.traceSegmentScope] {
          if (trace) traceClue(*trace, flow, id, scope);
        },
        items);
    item->setObjectName(QStringLiteral("proposition-readonly-item-%1").arg(i));
    auto* pad = new QVBoxLayout(item);
    pad->setContentsMargins(0, style::kReadonlyItemPadding, 0, style::kReadonlyItemPadding);
    // Ids are matched without regard to letter case, as in reveal().
    const bool isActive = active && active->compare(clue.id.text(), Qt::CaseInsensitive) == 0;
    auto* chip = new PropositionChipLabel(clue, isActive, item);
    chip->setObjectName(QStringLiteral("proposition-chip-label-") + clue.id.text());
    // Lets the mouse events pass through the label to the item, which detects the tap.
    chip->setAttribute(Qt::WA_TransparentForMouseEvents);
    pad->addWidget(chip);
    column->addWidget(item);
  }
  // Takes up the spare height, so that a short list stays at the top.
  column->addStretch(1);
  // A chip's tap rebuilds the list while the old one delivers it.
  if (QWidget* old = list_->takeWidget()) old->deleteLater();
  // The old widget had to be taken out first, because setWidget() deletes one the area still owns
  // immediately.
  list_->setWidget(items);
  items_ = items;
  QPointer<QScrollBar> bar(list_->verticalScrollBar());
  // Queued because the new content has no scroll range until it is laid out. If something has
  // scrolled the list by then, that position stays. An old offset of 240 in a list that now
  // scrolls only to 100 ends at 100.
  QMetaObject::invokeMethod(
      this,
      [bar, scrolled] {
        if (bar && bar->value() == 0) bar->setValue(scrolled);
      },
      Qt::QueuedConnection);
}

void PropositionReadonlyPanel::onTrace() {
  // Rebuilt on every change, as the marked chip may be another one; scrolling below is reserved
  // for a change of clue.
  rebuildItems();
  const std::optional<QString> active = inputs_.traceController->activeClueId();
  if (active == remembered_) return;
  // Stored before reveal(), which looks up this value. When the trace ends it becomes empty and
  // reveal() returns at once.
  remembered_ = active;
  reveal();
}

void PropositionReadonlyPanel::reveal() {
  if (!remembered_) return;
  int index = -1;
  for (size_t i = 0; i < inputs_.propositions.size(); ++i) {
    if (inputs_.propositions[i].id.text().compare(*remembered_, Qt::CaseInsensitive) == 0) {
      index = int(i);
      break;
    }
  }
  // The traced clue need not be in this list; then nothing scrolls and no signal is sent.
  if (index < 0) return;
  QPointer<PropositionReadonlyPanel> self(this);
  frame::addPostFrameCallback([self, index] {
    if (!self) return;
    // Looked up again by index, since the items may have been rebuilt before the callback runs.
    QWidget* item = self->itemAt(index);
    if (!item) return;
    views::scrollIntoView(item, {0, style::kReadonlyRevealMs, views::cubicBezierCurve(0, 0, 0.58, 1)});
    emit self->revealed(index);
  });
}

void PropositionReadonlyPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  theme::paintCardSurface(p, QRectF(rect()), theme::ThemeScope::themeOf(this));
}

// Following the trace on a canvas.

TraceCanvasFollower::TraceCanvasFollower(flow_canvas::SolutionFlowCanvas* canvas,
                                         flow::PropositionTraceController* trace)
    : QObject(canvas), canvas_(canvas), trace_(trace) {
  // Reacts to changes only; a trace already active at this point is followed from its next change
  // on. The canvas is the parent, so the follower is deleted with it.
  connect(trace, &flow::PropositionTraceController::changed, this, &TraceCanvasFollower::follow);
}

void TraceCanvasFollower::follow() {
  if (!canvas_ || !trace_ || !canvas_->workingFlow()) return;
  const flow::TraceFocusPlan plan = flow::planTraceFocus(*canvas_->workingFlow(), memo_.key(), *trace_);
  // Runs before the early return, so the memo is also passed along for plans that hold no request.
  flow::scheduleTraceFocus(plan, memo_, trace_->activeClueId() && !trace_->occurrences().empty());
  if (!plan.request || !plan.request->segmentId) return;
  // Starts from the canvas's current inputs and replaces the three focus fields, leaving its other
  // settings as they are.
  flow_canvas::SolutionFlowCanvasInputs inputs = canvas_->inputs();
  inputs.focusSegmentKey = plan.request->segmentId;
  inputs.focusRequestKey = plan.request->key;
  inputs.focusMode = plan.request->mode;
  canvas_->setInputs(std::move(inputs));
}

}  // namespace vorlen::flow_clues

#pragma once
// The clue overlay over a flow canvas: collapsed, a round button with the number of clues; expanded, the
// author's ledger list or, in every read-only flow view, a list of clue chips that starts a trace. The
// read-only overlay shows nothing without clues and opens by itself when a trace starts. A host reaches
// the overlay through its handle:
//
//   auto handle = std::make_shared<PropositionHighlightOverlayHandle>();
//   inputs.handle = handle;  ... new PropositionHighlightOverlay(inputs)
//   handle->openAt(clueId);  // expands and scrolls the ledger row of the clue into view
//   handle->close();         // collapses
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include "flow/canvas/clues/clue_title_inputs.h"
#include "flow/canvas/clues/proposition_dialog_row.h"
#include "flow/editor/proposition_trace.h"

class QScrollArea;

namespace vorlen::flow_editor {
class PropositionTraceBar;
}

namespace vorlen::flow_canvas {
class SolutionFlowCanvas;
}

namespace vorlen::flow_clues {

class PropositionLedgerList;
class PropositionHighlightOverlay;
struct PropositionReadonlyPanelInputs;

enum class PropositionHighlightOverlayMode { author, readonly };
// "PropositionHighlightOverlayMode.readonly".
QString textForm(PropositionHighlightOverlayMode mode);

// The editor's height for the overlay's panel: the height it has minus 16, within 84 ... 420.
int editorClueOverlayHeight(int availableHeight);

class PropositionHighlightOverlayHandle {
 public:
  // Expands the overlay and, with a clue, focuses it and scrolls its ledger row into view after the next
  // frame. False when no overlay is registered or it is gone.
  bool revealProposition(const std::optional<Uuid>& clueId);
  bool open() { return revealProposition(std::nullopt); }
  bool openAt(const Uuid& clueId) { return revealProposition(clueId); }
  void close();
  bool isOpen() const;
  PropositionHighlightOverlay* overlay() const { return overlay_.data(); }

 private:
  friend class PropositionHighlightOverlay;
  QPointer<PropositionHighlightOverlay> overlay_;
};

struct PropositionHighlightOverlayInputs {
  QPointer<flow::PropositionTraceController> traceController;
  std::vector<SolutionProposition> propositions;
  SolutionFlow flow;
  PropositionHighlightOverlayMode mode = PropositionHighlightOverlayMode::author;
  bool compact = false;
  // A positive x pads the expanded panel on the left, a negative one on the right; y likewise.
  QPoint inset;
  std::optional<int> maxPanelHeight;
  std::optional<QSet<Uuid>> traceSegmentScope;
  CreateClue onCreate;
  ClueAction onEdit;
  ClueAction onDelete;
  std::shared_ptr<PropositionHighlightOverlayHandle> handle;
  // The clue the host wants focused in the ledger list.
  std::optional<Uuid> focusPropositionId;
};

class PropositionHighlightOverlay : public QWidget {
  Q_OBJECT
 public:
  explicit PropositionHighlightOverlay(PropositionHighlightOverlayInputs inputs, QWidget* parent = nullptr);
  ~PropositionHighlightOverlay() override;

  void setInputs(PropositionHighlightOverlayInputs inputs);
  const PropositionHighlightOverlayInputs& inputs() const { return inputs_; }

  bool isExpanded() const { return expanded_; }
  const std::optional<Uuid>& focusedPropositionId() const { return focused_; }
  void expand(const std::optional<Uuid>& focus = std::nullopt);
  void collapse();

  // What is shown: the collapsed button, the expanded panel, or neither.
  QWidget* collapsedButton() const;
  PropositionLedgerList* ledgerList() const;
  class PropositionReadonlyPanel* readonlyPanel() const;

  QSize sizeHint() const override;

 signals:
  void expandedChanged(bool expanded);

 private:
  friend class PropositionHighlightOverlayHandle;
  void attach(const std::shared_ptr<PropositionHighlightOverlayHandle>& handle);
  void rebuild();
  PropositionReadonlyPanelInputs readonlyPanelInputs();
  void onTrace();
  void scheduleReveal(const Uuid& clueId);

  PropositionHighlightOverlayInputs inputs_;
  std::weak_ptr<PropositionHighlightOverlayHandle> handle_;
  QMetaObject::Connection traceWatch_;
  bool expanded_ = false;
  std::optional<Uuid> focused_;
  QWidget* shown_ = nullptr;
  int revealGeneration_ = 0;
};

struct PropositionReadonlyPanelInputs {
  QPointer<flow::PropositionTraceController> traceController;
  std::vector<SolutionProposition> propositions;
  SolutionFlow flow;
  std::optional<QSet<Uuid>> traceSegmentScope;
  std::optional<int> maxPanelHeight;
  std::function<void()> onCollapse;
};

// The read-only expanded panel: header, one chip per clue (the traced one marked), the trace bar; it
// scrolls the traced clue's chip into view whenever another clue is traced.
class PropositionReadonlyPanel : public QWidget {
  Q_OBJECT
 public:
  explicit PropositionReadonlyPanel(PropositionReadonlyPanelInputs inputs, QWidget* parent = nullptr);
  void setInputs(PropositionReadonlyPanelInputs inputs);

  QScrollArea* list() const { return list_; }
  // The chip of the clue at an index, or null.
  QWidget* itemAt(int index) const;
  flow_editor::PropositionTraceBar* traceBar() const { return traceBar_; }
  QSize sizeHint() const override;

 signals:
  void revealed(int index);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void rebuildItems();
  void applyHeight();
  void onTrace();
  void reveal();

  PropositionReadonlyPanelInputs inputs_;
  QMetaObject::Connection traceWatch_;
  std::optional<QString> remembered_;
  QScrollArea* list_ = nullptr;
  QWidget* items_ = nullptr;
  flow_editor::PropositionTraceBar* traceBar_ = nullptr;
  QPointer<flow::PropositionTraceController> barTrace_;
};

// Moves a canvas to the traced occurrence, once per trace position: what an overlay's host does so that
// locating a clue brings its card into view.
class TraceCanvasFollower : public QObject {
  Q_OBJECT
 public:
  TraceCanvasFollower(flow_canvas::SolutionFlowCanvas* canvas, flow::PropositionTraceController* trace);

 private:
  void follow();
  QPointer<flow_canvas::SolutionFlowCanvas> canvas_;
  QPointer<flow::PropositionTraceController> trace_;
  flow::TraceFocusMemo memo_;
};

}  // namespace vorlen::flow_clues

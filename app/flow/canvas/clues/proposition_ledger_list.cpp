/*
 * Builds the author's expanded panel: a header, then either the clue picker or an empty notice
 * with a title input, and a trace bar if there is room. New inputs rebuild the whole column, while
 * a change of trace only refreshes the picker through refreshPicker(). Locating a clue in the
 * picker goes through traceClue(), which the read-only chips use too, so both start a trace by the
 * same rule.
 */
#include "flow/canvas/clues/proposition_ledger_list.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "flow/canvas/clues/clue_panels_style.h"
#include "flow/canvas/clues/proposition_picker_panel.h"
#include "flow/editor/views/clue_tracker_pieces.h"
#include "flow/model/flow_steps.h"
#include "frame/theme/app_theme.h"
#include "frame/theme/theme_scope.h"

namespace vorlen::flow_clues {

// An empty scope is still a scope: it takes the checked path with no segments in it. Only a
// missing one activates the clue without restriction.
void traceClue(flow::PropositionTraceController& trace, const SolutionFlow& flow, const QString& clueId,
               const std::optional<QSet<Uuid>>& scope) {
  if (scope) {
    trace.activateIfValid(flow, clueId, *scope);
  } else {
    trace.activate(clueId, flow);
  }
}

PropositionLedgerList::PropositionLedgerList(PropositionLedgerListInputs inputs, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("proposition-overlay-expanded-panel"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(1, 1, 1, 1);
  column->setSpacing(0);
  // Comes after the column is made, because rebuild() expects the layout to exist.
  setInputs(std::move(inputs));
}

void PropositionLedgerList::setInputs(PropositionLedgerListInputs inputs) {
  // Compared before the move below overwrites the old controller.
  const bool newTrace = inputs.traceController != inputs_.traceController || !traceWatch_;
  inputs_ = std::move(inputs);
  if (newTrace) {
    QObject::disconnect(traceWatch_);
    traceWatch_ = {};
    if (inputs_.traceController) {
      // Only the picker depends on the active clue, so the header and the trace bar are not
      // rebuilt on each change.
      traceWatch_ = connect(inputs_.traceController.data(), &flow::PropositionTraceController::changed, this,
                            [this] { refreshPicker(); });
    }
  }
  rebuild();
}

int PropositionLedgerList::panelHeight() const {
  return inputs_.maxPanelHeight.value_or(style::kDefaultPanelHeight);
}

// The host's choice comes first, then the traced clue. An active id that is not a UUID gives no
// focus.
std::optional<Uuid> PropositionLedgerList::focusClue() const {
  if (inputs_.focusPropositionId) return inputs_.focusPropositionId;
  if (!inputs_.traceController || !inputs_.traceController->activeClueId()) return std::nullopt;
  const QString active = inputs_.traceController->activeClueId()->toLower();
  if (!flow::isUuidText(active)) return std::nullopt;
  return Uuid::fromText(active);
}

QSize PropositionLedgerList::sizeHint() const {
  return QSize(style::kLedgerWidth, panelHeight());
}

void PropositionLedgerList::rebuild() {
  const int height = panelHeight();
  setFixedHeight(height);
  setMaximumWidth(style::kLedgerWidth);
  auto* column = static_cast<QVBoxLayout*>(layout());
  // takeAt() hands over the layout item but not its widget, so the two are freed separately. The
  // widget goes later, since one of its buttons may have set off this rebuild.
  while (QLayoutItem* item = column->takeAt(0)) {
    if (QWidget* widget = item->widget()) {
      widget->hide();
      widget->deleteLater();
    }
    delete item;
  }
  // Reset before anything new is made; refreshPicker() takes a null picker to mean that there is
  // no list to fill.
  picker_ = nullptr;
  empty_ = nullptr;
  composer_ = nullptr;
  traceBar_ = nullptr;

  column->addWidget(new flow_editor::PropositionOverlayHeader(inputs_.onCollapse, this));
  // A panel of exactly this height still gets the title input and the trace bar; one pixel less
  // and both are left out.
  const bool tools = height >= style::kMinToolsHeight;
  if (!inputs_.propositions.empty()) {
    // Starts with blank inputs and is filled by refreshPicker(), the same path a trace change
    // takes.
    picker_ = new PropositionPickerPanel(PropositionPickerInputs{}, this);
    picker_->setContentsMargins(8, 0, 8, 0);
    column->addWidget(picker_, 1);
    refreshPicker();
  } else {
    auto* empty = new QLabel(QStringLiteral("暂无线索"), this);
    empty->setObjectName(QStringLiteral("proposition-overlay-empty"));
    empty->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QFont font = empty->font();
    font.setPixelSize(style::kEmptyTextSize);
    empty->setFont(font);
    QPalette palette = empty->palette();
    palette.setColor(QPalette::WindowText, theme::ThemeScope::themeOf(this).colors.mutedForeground);
    empty->setPalette(palette);
    empty->setContentsMargins(12, 12, 12, 12);
    empty_ = empty;
    column->addWidget(empty_, 1);
    // The separate input exists only for an empty list; with clues present the picker receives
    // onCreate itself.
    if (tools && inputs_.onCreate) {
      composer_ = new PropositionTitleInput(inputs_.onCreate, this);
      composer_->setContentsMargins(8, 0, 8, 8);
      column->addWidget(composer_);
    }
  }
  if (tools && inputs_.traceController) {
    traceBar_ =
        new flow_editor::PropositionTraceBar(inputs_.traceController.data(), inputs_.onCollapse, this);
    column->addWidget(traceBar_);
  }
}

void PropositionLedgerList::refreshPicker() {
  if (!picker_) return;
  PropositionPickerInputs picker;
  picker.layout = PropositionPickerLayout::dialog;
  // Refers into picker, so all of it must be filled in before picker is moved at the end.
  flow::PropositionPickerData& data = picker.data;
  data.flow = inputs_.flow;
  data.propositions = inputs_.propositions;
  data.stepLabels = flow::buildStepLabels(inputs_.flow);
  // Choosing a clue for insertion has no effect in this list.
  data.onInsert = [](const SolutionProposition&) {};
  data.onEdit = inputs_.onEdit;
  data.onDelete = inputs_.onDelete;
  if (inputs_.onDelete) {
    // Holds its own copy of the clues and compares ids, so a clue that is not in this list cannot
    // be deleted from it. Without a delete callback the answer is always no.
    data.canDelete = [clues = inputs_.propositions](const SolutionProposition& clue) {
      return std::any_of(clues.begin(), clues.end(),
                         [&](const SolutionProposition& held) { return held.id == clue.id; });
    };
  } else {
    data.canDelete = [](const SolutionProposition&) { return false; };
  }
  // The picker keeps this callback, so the pointer is guarded and locating does nothing once the
  // controller is gone.
  QPointer<flow::PropositionTraceController> trace = inputs_.traceController;
  picker.onLocate = [trace, flow = inputs_.flow,
                     scope = inputs_.traceSegmentScope](const SolutionProposition& clue) {
    if (trace) traceClue(*trace, flow, clue.id.text(), scope);
  };
  picker.locateEnabled = true;
  picker.focusPropositionId = focusClue();
  picker.createEnabled = bool(inputs_.onCreate);
  picker.onCreate = inputs_.onCreate;
  picker_->setInputs(std::move(picker));
}

void PropositionLedgerList::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  theme::paintCardSurface(p, QRectF(rect()), theme::ThemeScope::themeOf(this));
}

}  // namespace vorlen::flow_clues

#include "flow/canvas/flow_column_canvas.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "flow/canvas/flow_canvas_style.h"
#include "flow/model/flow_graph.h"
#include "flow/model/flow_pruning.h"
#include "flow/model/flow_steps.h"
#include "flow/model/revision.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/outlined_box.h"
#include "frame/views/themed_label.h"
#include "normalisation.h"
#include "richtext/builders/keyed_embed_builders.h"
#include "richtext/editor/rich_text_editor.h"
#include "richtext/embed_views/clue_embed_view.h"

namespace vorlen::flow_canvas {

namespace {

using namespace style;

// A read-only body of one field, as tall as its text.
class ReadOnlyBody : public richtext::editor::RichTextEditor {
 public:
  ReadOnlyBody(std::shared_ptr<richtext::editor::RichTextController> controller,
               richtext::editor::RichTextEditorOptions options)
      : RichTextEditor(controller.get(), std::move(options)), controller_(std::move(controller)) {
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            [this] { fitHeight(); });
    fitHeight();
  }
  ~ReadOnlyBody() override {
    setController(nullptr);
    controller_->dispose();
  }

 private:
  void fitHeight() { setFixedHeight(int(std::ceil(document()->size().height())) + 2); }
  std::shared_ptr<richtext::editor::RichTextController> controller_;
};

richtext::editor::EmbedBuilders readOnlyBuilders(const std::shared_ptr<const SolutionFlow>& flow,
                                                 flow::PropositionTraceController* trace, const Uuid& segment,
                                                 flow::PropositionRefFieldKind field,
                                                 const std::function<void(const QString&)>& onNodeReference) {
  richtext::PropositionEmbedSettings clue;
  clue.readOnly = true;
  clue.readOnlyTone = true;
  clue.trace = trace;
  clue.flow = flow;
  clue.segmentId = segment;
  clue.fieldKind = field;
  richtext::editor::EmbedBuilders builders{
      richtext::builders::mathEmbedBuilder(), richtext::builders::authorTodoEmbedBuilder(),
      richtext::makePropositionEmbedBuilder(clue),
      richtext::builders::childNodeEmbedBuilder(bool(onNodeReference), onNodeReference)};
  for (const auto& builder : richtext::builders::flowScopeReferenceEmbedBuilders())
    builders.push_back(builder);
  return builders;
}

}  // namespace

FlowColumnCanvas::FlowColumnCanvas(const SolutionFlow& stored, flow::PropositionTraceController* trace,
                                   FlowCanvasOptions options, QWidget* parent)
    : QScrollArea(parent), options_(std::move(options)) {
  setFrameShape(QFrame::NoFrame);
  setWidgetResizable(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  const std::optional<SolutionFlow> collapsed = flow::collapseEmptyMergeSegments(stored);
  const SolutionFlow& viewForm = flow::revisedOr(collapsed, stored);
  const flow::PrunedFlowResult pruned = flow::pruneDanglingFlowRefs(viewForm);
  const auto flow = std::make_shared<const SolutionFlow>(pruned.flowOr(viewForm));
  const flow::IdMap<QString> labels = flow::buildStepLabels(*flow);

  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(kCardGap, kCardGap, kCardGap, kCardGap);
  column->setSpacing(kCardGap);
  for (const SolutionSegment& segment : flow::orderSegmentsByDepth(*flow)) {
    auto* card = new views::OutlinedBox(kCardRadius, views::OutlinedBox::Fill::card);
    card->setObjectName(QStringLiteral("segment-") + segment.id.text());
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(kCardPadding, kCardPadding, kCardPadding, kCardPadding);
    const QString* label = labels.find(segment.id);
    auto* title = new views::ThemedLabel(label ? *label : QString(), views::TextRole::primary,
                                         views::TextSize::small12);
    title->setWeight(600);
    layout->addWidget(title);
    const std::pair<const std::optional<QString>*, flow::PropositionRefFieldKind> fields[] = {
        {&segment.derivationDelta, flow::PropositionRefFieldKind::derivation},
        {&segment.outputDelta, flow::PropositionRefFieldKind::output},
        {&segment.narrativeDelta, flow::PropositionRefFieldKind::narrative}};
    for (const auto& [text, field] : fields) {
      if (!*text || flow::isBlankDeltaJson(*text)) continue;
      // The whole stored document (clue embeds included), read-only with the caret at 0.
      auto controller =
          std::make_shared<richtext::editor::RichTextController>(richtext::documentFromStoredText(**text));
      controller->setReadOnly(true);
      auto* body = new ReadOnlyBody(
          controller,
          {readOnlyBuilders(flow, trace, segment.id, field, options_.onNodeReference), std::nullopt, {}});
      layout->addWidget(body);
    }
    column->addWidget(card);
  }
  column->addStretch();
  setWidget(content);
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
    if (options_.onTransform) options_.onTransform(transform());
  });
}

QRectF FlowColumnCanvas::contentBounds() const {
  const QWidget* content = widget();
  if (!content || !content->layout()) return {};
  const QSize hint = content->layout()->sizeHint();
  return QRectF(0, 0, content->width(), hint.height());
}

QTransform FlowColumnCanvas::transform() const {
  return QTransform::fromTranslate(0, -verticalScrollBar()->value());
}

void FlowColumnCanvas::reportBounds() {
  const QRectF bounds = contentBounds();
  if (bounds == reported_) return;
  reported_ = bounds;
  if (options_.onContentSize) options_.onContentSize(bounds);
}

void FlowColumnCanvas::resizeEvent(QResizeEvent* event) {
  QScrollArea::resizeEvent(event);
  QTimer::singleShot(0, this, [this] { reportBounds(); });
}

void FlowColumnCanvas::showEvent(QShowEvent* event) {
  QScrollArea::showEvent(event);
  QTimer::singleShot(0, this, [this] {
    reportBounds();
    if (!startApplied_ && options_.startTransform) {
      startApplied_ = true;
      verticalScrollBar()->setValue(int(-options_.startTransform->dy()));
    }
  });
}

}  // namespace vorlen::flow_canvas

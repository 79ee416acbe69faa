/*
 * Shows a solution flow as a panel whose widgets rebuild throws away and makes again when inputs
 * arrive and when the fullscreen view opens or closes. What must outlast a rebuild lives in
 * members: the inline height, the kept transform, the generation, the focus request and the trace
 * controller. Both the inline and the fullscreen canvas come from buildCanvas and share that
 * controller; followTrace passes its focus requests to whichever canvas exists. The inline canvas
 * reports its bounds, viewport and width changes back, and these set the frame's height and the
 * transform the next inline canvas starts from.
 */
#include "flow/editor/views/scoped_flow_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "flow/canvas/flow_load_retry_view.h"
#include "flow/canvas/read_only_flow_inputs.h"
#include "flow/canvas/solution_flow_canvas.h"
#include "flow/editor/views/flow_editor_views_style.h"
#include "flow/editor/views/flow_panel_frames.h"
#include "frame/shell/guarded_action.h"
#include "frame/theme/contrast_roles.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/icon_button.h"
#include "frame/views/kit_button.h"
#include "frame/views/outlined_box.h"
#include "frame/views/scoped_dialogs.h"
#include "frame/views/themed_label.h"
#include "richtext/editors/views/rich_toolbar_icon_button.h"
#include "richtext/embed_views/scoped_flow_preview_state.h"

namespace vorlen::flow_editor {

namespace {

using namespace style;

// One issue line at 12 pixels in the destructive colour, as it reads where it stands: underlined and tappable
// when it leads somewhere.
class IssueLine : public QLabel {
 public:
  IssueLine(const QString& message, std::function<void()> onTap) : QLabel(message), onTap_(std::move(onTap)) {
    setWordWrap(true);
    if (onTap_) setCursor(Qt::PointingHandCursor);
    applyTheme();
  }

 protected:
  void changeEvent(QEvent* event) override {
    QLabel::changeEvent(event);
    // Its red depends on the theme's grounds: follow the scope it lands in and the theme's changes.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::PaletteChange) applyTheme();
  }
  void showEvent(QShowEvent* event) override {
    QLabel::showEvent(event);
    // ParentChange reaches just the widget that was itself reparented; if an ancestor moved to
    // another scope, the colours are caught up here.
    applyTheme();
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (onTap_ && event->button() == Qt::LeftButton) onTap_();
    QLabel::mouseReleaseEvent(event);
  }

 private:
  void applyTheme() {
    // setFont and setPalette send change events back to this label, and a PaletteChange calls
    // applyTheme again. The flag stops that recursion.
    if (applying_) return;
    applying_ = true;
    const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
    QFont font = theme.font(theme.typography.small);
    font.setPixelSize(kIssueTextSize);
    font.setUnderline(bool(onTap_));
    setFont(font);
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, theme::readableText(theme.colors, theme.colors.destructive));
    setPalette(palette);
    applying_ = false;
  }
  std::function<void()> onTap_;
  bool applying_ = false;
};

}  // namespace

const state::Family<QString, state::Holder<std::optional<SolutionFlow>>> scopedFlowProvider(
    QStringLiteral("scopedFlowProvider"),
    [](state::Ref, const QString&) { return std::optional<SolutionFlow>(); });

ScopedSolutionFlowView::ScopedSolutionFlowView(ScopedFlowViewInputs inputs, QWidget* parent)
    : QWidget(parent), inputs_(std::move(inputs)), inlineHeight_(richtext::kInitialInlineFlowHeight) {
  setObjectName(QStringLiteral("flow-preview-panel"));
  // Must exist before rebuild runs, which dereferences it and hands it to the canvas.
  trace_ = new flow::PropositionTraceController(this);
  connect(trace_, &flow::PropositionTraceController::changed, this, [this] { followTrace(); });
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  rebuild();
}

// Replaces all widgets but keeps the height, transform, generation and focus, so for the same
// scope the new inline canvas has the same key and starts from the last reported transform.
void ScopedSolutionFlowView::setInputs(ScopedFlowViewInputs inputs) {
  inputs_ = std::move(inputs);
  rebuild();
}

QString ScopedSolutionFlowView::scopeKey() const {
  return richtext::flowPreviewScopeKey(inputs_.scopeKind, inputs_.scopeRefId);
}

bool ScopedSolutionFlowView::hasContent() const {
  return inputs_.flow && !inputs_.flow->segments.empty();
}

// Dereferences the flow, so hasContent must hold before the call.
QWidget* ScopedSolutionFlowView::buildCanvas(bool inlineView) {
  flow_canvas::SolutionFlowCanvasInputs inputs = flow_canvas::readOnlyFlowInputs(*inputs_.flow, trace_);
  inputs.stemDocument = inputs_.stemDocument;
  inputs.stemMedia = inputs_.stemMedia;
  // Hands over the latest focus request, so a canvas built after a trace step still receives it.
  if (focus_) {
    inputs.focusSegmentKey = focus_->segmentId;
    inputs.focusRequestKey = focus_->key;
    inputs.focusMode = focus_->mode;
  }
  // The callbacks are stored in the canvas, and the fullscreen one lives in a dialog, so they hold
  // a guarded pointer instead of this.
  QPointer<ScopedSolutionFlowView> self(this);
  if (inlineView) {
    // Inside the question's page: the page scrolls on where the flow ends.
    inputs.forwardUnusedWheel = true;
    inputs.initialMatrix = keptTransform_;
    inputs.viewportResetKey = richtext::flowPreviewKey(scopeKey(), generation_);
    inputs.onLayoutMetrics = [self](const QRectF&, const QRectF& bounds, const QSizeF&) {
      if (self) self->onFlowCanvasContentSize(bounds);
    };
    inputs.onViewportChanged = [self](const Matrix4d& transform) {
      // While fullscreen is open the replaced inline canvas may still await its deferred deletion;
      // what it reports then is dropped.
      if (self && !self->fullscreenOpen_) self->keptTransform_ = transform;
    };
    inputs.onCanvasWidthChanged = [self] {
      // The kept transform belongs to the old width, so the next build must not start from it.
      if (self) self->keptTransform_.reset();
    };
  } else {
    inputs.viewportResetKey = richtext::flowFullscreenKey(scopeKey());
  }
  auto* canvas = new flow_canvas::SolutionFlowCanvas(std::move(inputs));
  // Recorded for followTrace; the QPointer clears itself when the canvas is destroyed with the
  // dialog.
  if (!inlineView) fullscreenCanvas_ = canvas;
  return canvas;
}

void ScopedSolutionFlowView::followTrace() {
  if (!inputs_.flow) return;
  const flow::TraceFocusPlan plan = flow::planTraceFocus(*inputs_.flow, focusMemo_.key(), *trace_);
  flow::scheduleTraceFocus(plan, focusMemo_, trace_->activeClueId() && !trace_->occurrences().empty());
  // With no new request, focus_ keeps the previous one and the canvases are left alone.
  if (!plan.request) return;
  focus_ = plan.request;
  for (QWidget* shown : {static_cast<QWidget*>(canvas_), static_cast<QWidget*>(fullscreenCanvas_)}) {
    auto* canvas = qobject_cast<flow_canvas::SolutionFlowCanvas*>(shown);
    // Either pointer may be null, and qobject_cast passes null through.
    if (!canvas) continue;
    // Starts from the canvas's own inputs and changes just the focus fields, so its
    // viewportResetKey and callbacks stay as they were.
    flow_canvas::SolutionFlowCanvasInputs inputs = canvas->inputs();
    inputs.focusSegmentKey = focus_->segmentId;
    inputs.focusRequestKey = focus_->key;
    inputs.focusMode = focus_->mode;
    canvas->setInputs(std::move(inputs));
  }
}

void ScopedSolutionFlowView::rebuild() {
  // The traced clue left the ledger: reset the trace once, after the frame.
  if (inputs_.flow && !traceResetPending_ && richtext::traceFollowsRemovedClue(*trace_, *inputs_.flow)) {
    // Several rebuilds before the timer fires share one reset. The flag is cleared before reset is
    // called, so a rebuild that follows from it can schedule another.
    traceResetPending_ = true;
    QTimer::singleShot(0, this, [this] {
      traceResetPending_ = false;
      trace_->reset();
    });
  }
  if (body_) {
    // The fullscreen button's click can lead here while that button belongs to the old body, so
    // deletion is deferred. Until then the old body stays in the layout, and hiding it keeps it
    // from taking space beside the new one.
    body_->hide();
    body_->deleteLater();
  }
  // Cleared at once, since the old widgets live on until the deferred deletion. With no content
  // both stay null, and frame_ is a plain pointer that would otherwise dangle.
  canvas_ = nullptr;
  frame_ = nullptr;
  const bool canOpenIssues = !inputs_.readOnly && inputs_.onOpenIssue;
  const bool hasIssues = !inputs_.issues.empty();
  auto* content = new QWidget;
  body_ = new FlowCardFrame(content,
                            {.outerPadding = QMargins(0, kCardOuterGap, 0, kCardOuterGap),
                             .innerPadding = QMargins(kCardPadding, kCardPadding, kCardPadding, kCardPadding),
                             .hasError = hasIssues});
  layout()->addWidget(body_);
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(kGap);

  std::vector<QWidget*> actions;
  if (hasIssues) {
    QStringList messages;
    for (const auto& issue : inputs_.issues) messages << issue.message;
    auto* issues =
        new views::IconButton(views::AppIcon::warning, kWarningIconSize, views::IconRole::destructive);
    issues->setObjectName(QStringLiteral("flow-preview-issues"));
    issues->setAutoRaise(true);
    issues->setToolTip(messages.join(u'\n'));
    issues->setAccessibleName(messages.join(u'\n'));
    const auto* first = richtext::firstActionableIssue(inputs_.issues);
    // Without an issue to open, the button is disabled but still carries the messages in its
    // tooltip.
    issues->setEnabled(canOpenIssues && first);
    connect(issues, &QToolButton::clicked, this, [this] {
      // Looked up again at the click: first points into inputs_.issues and would dangle if
      // captured past a setInputs.
      if (const auto* issue = richtext::firstActionableIssue(inputs_.issues))
        inputs_.onOpenIssue(this, inputs_.scopeRefId, issue->locator);
    });
    actions.push_back(issues);
  }
  if (hasContent()) {
    auto* fullscreen = new editor_views::RichToolbarIconButton(
        QString::fromUtf8(kFullscreen), editor_views::EditorIcon::fullscreen, [this] {
          shell::startGuarded(QStringLiteral("ScopedSolutionFlowView.fullscreen"), this,
                              [this] { return openFlowFullscreen(); });
        });
    fullscreen->setObjectName(QStringLiteral("flow-preview-fullscreen"));
    actions.push_back(fullscreen);
  }
  column->addWidget(new FlowPanelHeader({.title = QString::fromUtf8(kTitle),
                                         .icon = views::AppIcon::document,
                                         .actions = std::move(actions),
                                         .hasError = hasIssues,
                                         .accentTitle = true,
                                         .iconSize = kTitleIconSize}));

  for (const auto& issue : inputs_.issues) {
    std::function<void()> tap;
    if (canOpenIssues && richtext::isActionableLocator(issue.locator)) {
      // The locator is copied, as the loop's reference ends with the issues list it points into.
      tap = [this, locator = issue.locator] { inputs_.onOpenIssue(this, inputs_.scopeRefId, locator); };
    }
    column->addWidget(new IssueLine(issue.message, std::move(tap)));
  }

  if (hasContent()) {
    frame_ = new QWidget;
    // Uses the last measured height, so a rebuild does not jump back to the initial one.
    frame_->setFixedHeight(int(inlineHeight_));
    auto* frameLayout = new QVBoxLayout(frame_);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    // While fullscreen is open the frame keeps its height but stays empty, so the page around it
    // does not shift.
    if (!fullscreenOpen_) {
      canvas_ = buildCanvas(true);
      canvas_->setObjectName(richtext::flowPreviewKey(scopeKey(), generation_));
      frameLayout->addWidget(new FlowPreviewFrame(canvas_));
    }
    column->addWidget(frame_);
  } else {
    auto* empty = new views::ThemedLabel(QString::fromUtf8(kEmpty), views::TextRole::mutedForeground,
                                         views::TextSize::body14);
    if (inputs_.embedContext) {
      // The empty notice is handed to the retry view instead of being added to the column
      // directly.
      auto* retry = new flow_canvas::FlowLoadRetryView(*inputs_.embedContext, empty);
      connect(retry, &flow_canvas::FlowLoadRetryView::retried, this, &ScopedSolutionFlowView::flowsReloaded);
      column->addWidget(retry);
    } else {
      column->addWidget(empty);
    }
  }
  if (inputs_.allowEdit && !inputs_.readOnly && inputs_.onEdit) {
    // The column already puts kGap between its widgets, so this adds the remainder and the full
    // distance is kOpenButtonGap.
    column->addSpacing(kOpenButtonGap - kGap);
    auto* edit = new views::KitButton(QString::fromUtf8(kEdit), views::ButtonVariant::outline);
    edit->setObjectName(QStringLiteral("flow-preview-edit"));
    connect(edit, &QPushButton::clicked, this, [this] { inputs_.onEdit(this, inputs_.scopeRefId); });
    column->addWidget(edit, 0, Qt::AlignLeft);
  }
}

// Changing the frame's height can make the canvas lay out and report again; an empty result from
// nextInlineFlowHeight means no change and ends that exchange. The height is stored even without a
// frame, for the next rebuild.
void ScopedSolutionFlowView::onFlowCanvasContentSize(const QRectF& bounds) {
  const auto next = richtext::nextInlineFlowHeight(inlineHeight_, bounds.top(), bounds.bottom());
  if (!next) return;
  inlineHeight_ = *next;
  if (frame_) frame_->setFixedHeight(int(inlineHeight_));
}

QCoro::Task<void> ScopedSolutionFlowView::openFlowFullscreen() {
  if (!hasContent()) co_return;
  // Set before rebuild, which then leaves out the inline canvas.
  fullscreenOpen_ = true;
  rebuild();
  // The view may be destroyed while the coroutine is suspended, so what follows the await goes
  // through this pointer.
  QPointer<ScopedSolutionFlowView> self(this);
  const QSize window = this->window()->size();
  auto showing = views::showScopedDialog<bool>(
      this,
      [self, window]() -> QWidget* {
        auto* view = new views::OutlinedBox(kFullscreenRadius, views::OutlinedBox::Fill::background);
        view->setObjectName(richtext::flowFullscreenKey(self->scopeKey()));
        // Multiplying first matters in integer arithmetic, as 9 / 10 alone is 0. A 1280 by 800
        // window gives 1152 by 720.
        view->setFixedSize(window.width() * 9 / 10, window.height() * 9 / 10);
        auto* layout = new QVBoxLayout(view);
        auto* header = new QHBoxLayout;
        auto* title = new views::ThemedLabel(QString::fromUtf8(kTitle), views::TextRole::foreground,
                                             views::TextSize::large16);
        title->setWeight(600);
        header->addWidget(title);
        header->addStretch();
        auto* close = new views::KitButton(QString::fromUtf8(kClose), views::ButtonVariant::outline);
        close->setObjectName(QStringLiteral("flow-fullscreen-close"));
        QObject::connect(close, &QPushButton::clicked, view,
                         [view] { views::closeScopedDialog(view, true); });
        header->addWidget(close);
        layout->addLayout(header);
        // The stretch of 1 gives the canvas the height the header leaves.
        layout->addWidget(self->buildCanvas(false), 1);
        return view;
      },
      false);
  // The dialog's result is not read; the await just marks that it has closed.
  co_await std::move(showing);
  if (!self) co_return;
  fullscreenOpen_ = false;
  // Both changes must come before rebuild, as buildCanvas reads them: the new inline canvas gets
  // no initial matrix and a new key, for example generation 1 after 0, instead of resuming the
  // earlier viewport.
  keptTransform_.reset();
  ++generation_;
  rebuild();
}

}  // namespace vorlen::flow_editor

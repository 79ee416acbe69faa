/*
 * Turns one learning state into a widget tree and builds that tree anew when the state, the stem
 * toggle, the checked answer or the width class changes. setState stores the state and resets the
 * page's own flags, then rebuild picks a layout and the build functions fill it. The flow pane is
 * the one widget carried from one tree to the next, so rebuild detaches it before the old tree
 * goes. Taps are passed to the notifier, which is looked up anew at each tap because the container
 * may be gone. The clean run's fade belongs to the body, not to the tree, so a rebuild in the
 * middle of it goes on from the same opacity.
 */
#include "learning/learning_page_body.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include "delta_json.h"
#include "frame/shell/guarded_action.h"
#include "frame/views/back_header.h"
#include "frame/views/kit_button.h"
#include "frame/views/page_navigator.h"
#include "frame/views/scoped_dialogs.h"
#include "frame/views/thumb_split_handle.h"
#include "learning/delta_visibility.h"
#include "learning/directory_gate_view.h"
#include "learning/learning_action_bar.h"
#include "learning/learning_flow_pane.h"
#include "learning/learning_page_notifier.h"
#include "learning/learning_panels.h"
#include "learning/learning_problem_views.h"
#include "learning/learning_style.h"
#include "node/previews/node_content_preview.h"
#include "richtext/editors/views/inline_delta_text.h"

namespace vorlen::learning {

namespace {

// The token of the loaded question wins over the node's current token, which stands in while no
// content is loaded. setState compares the old and new keys; two empty keys are equal and reset
// nothing.
std::optional<QString> questionKey(const LearningPageState& s) {
  if (s.currentProblemContent) return s.currentProblemContent->problemToken;
  return s.currentProblemToken();
}

// Review never shows the banner, whatever its level; the other modes show it at these three
// levels.
bool degradeBannerShown(const LearningPageState& s) {
  return s.mode != LearningMode::review &&
         (s.degradeLevel == DegradeLevel::priceUp || s.degradeLevel == DegradeLevel::limited ||
          s.degradeLevel == DegradeLevel::depthLimit);
}

// True from the start of the run, not just once it is ready, so the pane already carries an
// opacity effect when the fade begins.
bool cleanRunFadeInForce(const LearningPageState& s) {
  return s.isLearnDfs() && (s.learnCleanRunActive || s.learnCleanRunReady);
}

// A scrolling column that asks for its content's height: above the flow, the question takes what it
// needs up to its cap and the flow the rest.
class FittedScroll : public QScrollArea {
 public:
  // setWidget gives the content to the scroll area, and eventFilter recognises it by comparing
  // with widget(), so content has to pass through here.
  void fit(QWidget* content) {
    setWidget(content);
    content->installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The question's text settles its height after the first layout.
    if (watched == widget() && event->type() == QEvent::LayoutRequest) updateGeometry();
    // The event is passed on, not consumed: the base class filters the same widget to keep its
    // scroll bars right.
    return QScrollArea::eventFilter(watched, event);
  }
  // QScrollArea bounds its own hint, which would cut a long question short, so the height comes
  // from the content instead.
  QSize sizeHint() const override {
    const QWidget* content = widget();
    if (!content) return QScrollArea::sizeHint();
    // Wrapped text has no fixed height, so it is asked for the height at the viewport's present
    // width. Content of 300 pixels with a frame of 0 gives a hint of 300.
    const int height = content->hasHeightForWidth() ? content->heightForWidth(viewport()->width())
                                                    : content->sizeHint().height();
    return {QScrollArea::sizeHint().width(), height + 2 * frameWidth()};
  }
};

QScrollArea* scrollOf(QWidget* content, const QString& key) {
  auto* scroll = new FittedScroll;
  scroll->setObjectName(key);
  scroll->setFrameShape(QFrame::NoFrame);
  // The content follows the viewport's width, so text wraps; with the horizontal bar off there
  // would be no way to reach anything wider.
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->fit(content);
  return scroll;
}

// The bottom's place: 16 at the sides and below, 8 above.
QWidget* bottomBox(QWidget* content) {
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("learning-bottom"));
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(style::kPageMargin, style::kBottomMarginTop, style::kPageMargin,
                             style::kBottomMarginBottom);
  layout->addWidget(content);
  return box;
}

// "提示" with the failure's text and "确定".
QCoro::Task<void> showFailureDialog(QPointer<QWidget> context, QString message) {
  // A factory, not a widget: the label is made when the dialog asks for it, from the lambda's own
  // copy of the message.
  auto body = [message]() -> QWidget* {
    auto* text = new QLabel(message);
    text->setObjectName(QStringLiteral("learning-failure-message"));
    text->setWordWrap(true);
    return text;
  };
  views::DialogAction ok;
  ok.label = QStringLiteral("确定");
  ok.variant = views::ButtonVariant::primary;
  ok.value = true;
  ok.objectName = QStringLiteral("learning-failure-ok");
  std::vector<views::DialogAction> actions;
  actions.push_back(ok);
  // Locals of the coroutine live in its frame, so title, name and actions stay valid until the
  // dialog's await is over.
  const QString title = QStringLiteral("提示");
  const QString name = QStringLiteral("learning-failure-dialog");
  co_await views::showActionDialog(context, title, body, actions, name);
}

}  // namespace

// The column and the fade have to exist before the closing rebuild: it adds the content to
// column_, and buildMain reads the state of fade_.
LearningPageBody::LearningPageBody(state::StateContainer& container, const LearningPageState& state,
                                   QWidget* parent)
    : QWidget(parent), container_(&container), state_(state), shownError_(state.errorMessage) {
  setObjectName(QStringLiteral("learning-page-body"));
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(0);
  fade_ = new QVariantAnimation(this);
  fade_->setDuration(style::kFadeMs);
  QEasingCurve easeInOut(QEasingCurve::BezierSpline);
  // The usual ease-in-out curve, ended at (1, 1) as QEasingCurve requires. It is symmetric, so
  // half of the duration gives an opacity of 0.5.
  easeInOut.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
  fade_->setEasingCurve(easeInOut);
  fade_->setStartValue(1.0);
  fade_->setEndValue(0.0);
  connect(fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    // The effect belongs to the current pane and can be missing, for example after a rebuild into
    // a layout without a flow.
    if (fadeEffect_) fadeEffect_->setOpacity(value.toDouble());
  });
  connect(fade_, &QVariantAnimation::finished, this, [this] {
    // The flow has faded out: the re-do goes on in the question layout, the answer hidden.
    LearningPageNotifier* n = notifier();
    const LearningPageState* now = n ? n->current() : nullptr;
    // The state may have moved on while the fade ran, so the answer is hidden only if the run is
    // still ready, the answer is still shown and the page is visible.
    if (!isVisible() || !now || !now->learnCleanRunReady || !now->isShowAnswer) return;
    LearningPageState next = *now;
    next.isShowAnswer = false;
    n->replaceState(next);
  });
  rebuild();
}

LearningPageBody::~LearningPageBody() = default;

// Null once the container is destroyed; callers check it before each use.
LearningPageNotifier* LearningPageBody::notifier() const {
  return container_ ? &container_->notifier(learningPageProvider) : nullptr;
}

double LearningPageBody::flowOpacity() const {
  return fadeEffect_ ? fadeEffect_->opacity() : 1.0;
}

void LearningPageBody::setState(const LearningPageState& next) {
  // Copied before state_ is overwritten: the comparisons below need both the old and the new
  // state.
  const LearningPageState previous = state_;
  // A missing node counts as an empty token, so the step from no node to a first node is a change
  // as well.
  const bool nodeChanged = (previous.currentNode ? previous.currentNode->nodeToken : QString()) !=
                           (next.currentNode ? next.currentNode->nodeToken : QString());
  // The open stem and the checked answer belong to one question; kept any longer, they would show
  // the next question's final answer as already checked.
  if (nodeChanged || questionKey(previous) != questionKey(next)) {
    stemExpanded_ = true;
    answerChecked_ = false;
    stemScrollValue_ = 0;
  }
  // True only on the step from a running clean run to a ready one. Later states that merely stay
  // ready have an inactive previous state and do not start the fade again.
  const bool redo = previous.isLearnCleanRunActive() && !next.learnCleanRunActive && next.learnCleanRunReady;
  if (redo) {
    answerChecked_ = false;
    stemExpanded_ = true;
  }
  // A new run begins with the flow fully visible. Stopping a fade before its end emits no finished
  // signal, so the handler that hides the answer does not run.
  if (!previous.learnCleanRunActive && next.learnCleanRunActive) {
    fade_->stop();
    if (fadeEffect_) fadeEffect_->setOpacity(1.0);
  }
  state_ = next;
  // A message repeated in following states opens no second dialog; once a state without an error
  // has come between, the same text is shown again.
  if (next.errorMessage && next.errorMessage != previous.errorMessage) showFailureLater(*next.errorMessage);
  rebuild();
  // Comes after rebuild, because the stem scroll and the opacity effect to animate are the ones
  // just created.
  if (redo) startCleanRunSwitch();
}

// The gate goes before everything, even an answer that could be shown. Without a flow the width
// does not matter; with one, 1100 pixels gives the wide layout and 1099 the narrow one.
LearningPageBody::Layout LearningPageBody::layoutFor(const LearningPageState& s) const {
  if (s.pendingDirectoryGate) return Layout::gate;
  if (!shownAnswerFlow(s)) return Layout::question;
  const bool wide = width() >= style::kWideLayoutWidth;
  return wide ? Layout::wideAnswer : Layout::narrowAnswer;
}

void LearningPageBody::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int wide = width() >= style::kWideLayoutWidth ? 1 : 0;
  // The answer layouts depend on the size: across 1100 pixels, and once there is any room at all.
  const bool answerLayout = layout_ == Layout::wideAnswer || layout_ == Layout::narrowAnswer;
  // Three cases need a new tree: the first real size after a build without room, a crossing of the
  // limit with an answer shown, and a crossing with a question loaded. From 1090 to 1110 the
  // answer is rebuilt; from 1110 to 1200 the widgets stay and only the limits below are adjusted.
  if ((builtEmpty_ && width() > 0 && height() > 0) || (answerLayout && wide != builtForWide_) ||
      (wide != builtForWide_ && state_.currentProblemContent)) {
    rebuild();
    return;
  }
  if (split_) {
    // The minimum is a share of the split's width, so it has to be computed again at each resize.
    const int minimum = int(split_->width() * style::kWideMinShare);
    for (int i = 0; i < split_->count(); ++i) split_->widget(i)->setMinimumWidth(minimum);
  }
  if (stemScroll_ && layout_ == Layout::narrowAnswer) {
    // The same cap as in buildMain, taken again from the new height so that the stem leaves room
    // for the flow.
    stemScroll_->setMaximumHeight(std::max(0, int(height() * style::kNarrowStemMaxShare)));
  }
}

void LearningPageBody::rebuild() {
  builtForWide_ = width() >= style::kWideLayoutWidth ? 1 : 0;
  // buildMain sets this again if there is still no room.
  builtEmpty_ = false;
  // The flow pane outlives the rebuild when it shows the same flow: it keeps its scroll.
  QPointer<LearningFlowPane> kept = flowPane_;
  // The pane is a descendant of content_ and would be deleted with it, so it has to be detached
  // first.
  if (kept) kept->setParent(nullptr);
  if (content_) {
    // Rebuild can be called from a button inside this very tree, such as the stem toggle, so the
    // tree is hidden now and deleted only when control is back in the event loop.
    content_->hide();
    content_->deleteLater();
  }
  split_ = nullptr;
  stemScroll_ = nullptr;
  fadeEffect_ = nullptr;
  flowPane_ = kept;
  // Has to be set before the build functions run: buildHeader and buildMain read layout_.
  layout_ = layoutFor(state_);
  content_ = new QWidget(this);
  auto* column = new QVBoxLayout(content_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  if (layout_ == Layout::gate) {
    column->addWidget(buildGate());
  } else {
    column->addWidget(buildHeader());
    if (degradeBannerShown(state_)) column->addWidget(new LearningDegradeBanner(state_, content_));
    column->addWidget(buildMain(), 1);
    if (QWidget* bottom = buildBottom()) column->addWidget(bottom);
  }
  // A pane no layout took is not shown any more.
  if (flowPane_ && !flowPane_->parentWidget()) {
    // This happens with the gate and with a build that had no room. The QPointer turns null by
    // itself, and flowPaneFor makes a new pane when one is needed again.
    delete flowPane_.data();
  }
  column_->addWidget(content_);
  content_->show();
}

QWidget* LearningPageBody::buildHeader() {
  const LearningPageState& s = state_;
  auto* title = new editor_views::InlineDeltaText(s.currentNode ? s.currentNode->title : QString(), 1);
  title->setObjectName(QStringLiteral("learning-node-title"));
  QList<QWidget*> end;
  // The wide layout shows the stem whatever stemExpanded_ says, so a toggle there would have no
  // effect.
  if (s.currentProblemContent && layout_ != Layout::wideAnswer) {
    end << new StemToggleButton(stemExpanded_, [this] {
      stemExpanded_ = !stemExpanded_;
      rebuild();
    });
  }
  end << new LearningModeBadge(learningModeBadgeText(s));
  // A running review walk asks before the page goes.
  QPointer<LearningPageBody> self(this);
  auto back = [self] { return leaveUnlessWalkStays(self); };
  return new PageHeaderBar(title, {new views::HeaderBackButton(back)}, end, content_);
}

// Static, with a QPointer taken by value: the body can be destroyed while the question is open, so
// self is checked again after the await and the page is popped only if it still exists.
QCoro::Task<> LearningPageBody::leaveUnlessWalkStays(QPointer<LearningPageBody> self) {
  if (!self || !self->notifier()) co_return;
  LearningPageNotifier* n = self->notifier();
  const ViewContext context(self.data());
  const bool leave = co_await n->confirmLeaveReviewWalk(context);
  if (leave && self) views::popPage(self);
}

QWidget* LearningPageBody::buildGate() {
  const LearningPageState& s = state_;
  const ViewerNodeView& gate = *s.pendingDirectoryGate;
  auto* title = new editor_views::InlineDeltaText(gate.title, 1);
  title->setObjectName(QStringLiteral("learning-node-title"));
  auto* header = new PageHeaderBar(title, {new views::HeaderBackButton},
                                   {new LearningModeBadge(learningModeBadgeText(s))});
  QWidget* banner = degradeBannerShown(s) ? new LearningDegradeBanner(s) : nullptr;
  QWidget* introduction = nullptr;
  // Without visible content the introduction stays null and the gate view gets no body.
  if (richtext::deltaJsonHasContent(gate.contentDelta)) {
    node_previews::ReadonlyRichTextBodyInputs body;
    body.content = gate.contentDelta;
    body.drillDown = true;
    body.onDrillDown = drillDownAction(QStringLiteral("DirectoryGateView.drillDown"));
    introduction = new node_previews::ReadonlyRichTextBody(std::move(body));
  }
  auto* start = new views::KitButton(QStringLiteral("开始学习本板块"), views::ButtonVariant::primary);
  start->setObjectName(QStringLiteral("directory-gate-start"));
  start->setMinimumHeight(style::kActionMinHeight);
  // Disabled while an operation loads, which keeps a second tap from starting another one; the
  // state that ends the loading rebuilds the gate with the button enabled.
  start->setEnabled(!s.isLoading);
  connect(start, &QPushButton::clicked, this, [this] {
    LearningPageNotifier* n = notifier();
    if (!n) return;
    shell::startGuarded(QStringLiteral("DirectoryGateView.start"), this,
                        [n] { return n->markDirectoryPresentedAndReveal(); });
  });
  return new DirectoryGateView(header, bottomBox(start), banner, introduction, content_);
}

// The returned function may outlive the widget it was made for, so it holds the body weakly and
// builds the notifier and context at the tap. The label tells the guarded action which view the
// tap came from.
std::function<void(const QString&)> LearningPageBody::drillDownAction(const QString& label) {
  QPointer<LearningPageBody> self(this);
  return [self, label](const QString& token) {
    if (!self || !self->notifier()) return;
    LearningPageNotifier* n = self->notifier();
    const ViewContext context(self.data());
    shell::startGuarded(label, self, [n, token, context] { return n->drillDown(token, context); });
  };
}

// Serves three places: (true, false) is the whole question page, (false, true) the left side of
// the wide split, and (false, false) the stem above the narrow flow.
QWidget* LearningPageBody::questionColumn(bool withAnswer, bool wide) {
  const LearningPageState& s = state_;
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  if (withAnswer) {
    column->setContentsMargins(style::kPageMargin, style::kPageMargin, style::kPageMargin,
                               style::kPageMargin);
  } else {
    column->setContentsMargins(style::kPageMargin, wide ? style::kPageMargin : style::kPanelPadding,
                               style::kPageMargin, style::kPanelPadding);
  }
  column->setSpacing(0);
  const qint64 count = s.currentNode ? qint64(s.currentNode->problemTokens.size()) : 0;
  // The narrow stem gets no label here, because buildMain puts it above the scroll, where it stays
  // when the stem is folded. The index counts from 0, so the first of 3 problems is passed as 1
  // and 3.
  if (count >= 1 && (withAnswer || wide)) {
    column->addWidget(new ProblemProgressLabel(s.currentProblemIndex + 1, count, s.credits, content));
  }
  if (stemExpanded_ || wide) {
    LearningProblemContentInputs inputs;
    if (s.currentProblemContent) inputs.questionDelta = s.currentProblemContent->contentDelta;
    inputs.loading = s.isLoading;
    inputs.learningSpectrumId = s.learningSpectrumId;
    inputs.drillDownEnabled = true;
    inputs.onDrillDown = drillDownAction(QStringLiteral("LearningProblemContent.drillDown"));
    column->addWidget(new LearningProblemContent(std::move(inputs), content));
  }
  if (withAnswer) {
    // The section has to be built before it can tell whether it is empty; an empty one is deleted
    // so that no gap is left under the question.
    auto* answer = new LearningAnswerSection(s, answerChecked_, content);
    if (!answer->isEmpty()) {
      column->addSpacing(style::kSectionGap);
      column->addWidget(answer);
    } else {
      delete answer;
    }
  }
  // Takes the spare height, so a short question stays at the top.
  column->addStretch(1);
  return content;
}

// The pane is reused only if both the flow and the viewport key match. The same flow under another
// key gets a new pane, since its saved position is a different one. A reused pane keeps its first
// callbacks, which still work because they look up the body and notifier at each call.
QWidget* LearningPageBody::flowPaneFor(const SolutionFlow& flow) {
  LearningPageNotifier* n = notifier();
  const std::optional<QString> key = n ? n->currentProblemViewportKey() : std::nullopt;
  if (flowPane_ && flowPane_->canvas()->inputs().flow == flow &&
      flowPane_->canvas()->inputs().viewportKey == key) {
    return flowPane_;
  }
  if (flowPane_) delete flowPane_.data();
  LearningFlowInputs inputs;
  inputs.flow = flow;
  QPointer<LearningPageBody> self(this);
  inputs.onNodeReference = drillDownAction(QStringLiteral("LearningFlowPane.drillDown"));
  if (n) {
    // A new pane starts where the reader last left this problem; without a saved position the
    // canvas gets none.
    inputs.initialViewport = n->savedFlowViewportForCurrentProblem();
    inputs.onViewportChanged = [self](const QTransform& transform) {
      if (self && self->notifier()) self->notifier()->onFlowViewportChanged(transform);
    };
    inputs.onViewportReset = [self] {
      if (self && self->notifier()) self->notifier()->resetFlowViewportForCurrentProblem();
    };
  }
  inputs.viewportKey = key;
  if (state_.currentProblemContent) inputs.questionDelta = state_.currentProblemContent->contentDelta;
  flowPane_ = new LearningFlowPane(std::move(inputs));
  return flowPane_;
}

QWidget* LearningPageBody::buildMain() {
  const LearningPageState& s = state_;
  if (layout_ == Layout::question) {
    // No flow is shown in this layout. The scroll position outlives the pane only in the
    // notifier's memo, from which flowPaneFor restores it.
    if (flowPane_) delete flowPane_.data();
    auto* scroll = scrollOf(questionColumn(true, false), QStringLiteral("learning-question-scroll"));
    stemScroll_ = scroll;
    return scroll;
  }
  // Has a value here: layoutFor chooses an answer layout only when shownAnswerFlow gives one for
  // the same state.
  const std::optional<SolutionFlow> flow = shownAnswerFlow(s);
  QWidget* pane = flowPaneFor(*flow);
  if (cleanRunFadeInForce(s)) {
    auto* effect = new QGraphicsOpacityEffect(pane);
    // A rebuild in the middle of the fade goes on from the present value: at 0.4 the new effect
    // starts at 0.4 instead of flashing back to 1. Setting the effect also deletes the pane's
    // previous one.
    effect->setOpacity(fade_->state() == QAbstractAnimation::Running ? fade_->currentValue().toDouble()
                                                                     : 1.0);
    pane->setGraphicsEffect(effect);
    fadeEffect_ = effect;
  } else {
    // A reused pane may still carry the effect of a finished run, perhaps at opacity 0, which
    // would leave the flow invisible.
    pane->setGraphicsEffect(nullptr);
  }
  if (layout_ == Layout::wideAnswer) {
    // Sizes taken from an empty body would all be 0. The placeholder stands in until resizeEvent
    // sees builtEmpty_ and some room, and rebuilds.
    if (width() <= 0 || height() <= 0) {
      builtEmpty_ = true;
      return new QWidget;
    }
    auto* split = new QSplitter(Qt::Horizontal);
    split->setObjectName(QStringLiteral("learning-answer-split"));
    split->setChildrenCollapsible(false);
    split->setHandleWidth(style::kSplitHandleWidth);
    auto* left = scrollOf(questionColumn(false, true), QStringLiteral("learn-clean-run-wide-stem-scroll"));
    stemScroll_ = left;
    split->addWidget(left);
    split->addWidget(pane);
    // Measured from the body, because the split is not laid out yet and has no useful width of its
    // own.
    for (int i = 0; i < split->count(); ++i)
      split->widget(i)->setMinimumWidth(int(width() * style::kWideMinShare));
    split->setSizes({int(width() * style::kWideStemShare), int(width() * (1 - style::kWideStemShare))});
    split_ = split;
    return split;
  }
  if (height() <= 0) {
    builtEmpty_ = true;
    return new QWidget;
  }
  auto* narrow = new QWidget;
  auto* column = new QVBoxLayout(narrow);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  const qint64 count = s.currentNode ? qint64(s.currentNode->problemTokens.size()) : 0;
  // Outside the stem's scroll, so the progress stays visible while the stem is folded or scrolled.
  if (count >= 1) {
    auto* progress = new QWidget;
    auto* box = new QVBoxLayout(progress);
    box->setContentsMargins(style::kPageMargin, style::kPageMargin, style::kPageMargin, 0);
    box->addWidget(new ProblemProgressLabel(s.currentProblemIndex + 1, count, s.credits));
    column->addWidget(progress);
  }
  if (stemExpanded_) {
    auto* stem = scrollOf(questionColumn(false, false), QStringLiteral("learn-clean-run-stem-scroll"));
    // With the Maximum policy the fitted height from sizeHint is an upper limit: a short stem
    // takes only what it needs, a long one stops at the cap and scrolls, and the pane's stretch
    // takes the rest.
    stem->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    stem->setMaximumHeight(std::max(0, int(height() * style::kNarrowStemMaxShare)));
    stemScroll_ = stem;
    column->addWidget(stem);
  }
  column->addWidget(pane, 1);
  return narrow;
}

QWidget* LearningPageBody::buildBottom() {
  const LearningPageState& s = state_;
  const std::optional<QString> finalAnswer =
      s.currentProblemContent ? std::optional<QString>(s.currentProblemContent->finalAnswerDelta)
                              : std::nullopt;
  const LearningBottom choice =
      chooseLearningBottom(s, answerChecked_, deltaJsonHasVisibleContent(finalAnswer));
  QPointer<LearningPageBody> self(this);
  LearningBottomActions actions;
  // Checking the answer changes nothing in the notifier: it is the page's own flag, and the
  // rebuild brings in the answer section and the matching bottom.
  actions.checkAnswer = [self] {
    if (!self) return;
    self->answerChecked_ = true;
    self->rebuild();
  };
  actions.understand = [self](UnderstandType type) {
    if (!self || !self->notifier()) return;
    LearningPageNotifier* n = self->notifier();
    const ViewContext context(self.data());
    shell::startGuarded(QStringLiteral("LearningActionBar.handleUnderstand"), self,
                        [n, context, type] { return n->handleUnderstand(context, type); });
  };
  actions.confirmCleanRunReady = [self] {
    if (self && self->notifier()) self->notifier()->confirmLearnCleanRunReady();
  };
  actions.nextProblem = [self] {
    if (!self || !self->notifier()) return;
    LearningPageNotifier* n = self->notifier();
    shell::startGuarded(QStringLiteral("LearningActionBar.nextProblemInNode"), self,
                        [n] { return n->nextProblemInNode(); });
  };
  // The common part of the handlers below: it drops the tap if the body or the notifier is gone,
  // then starts the step under its label with a context made at the tap.
  auto run = [self](const char* label, auto step) {
    if (!self || !self->notifier()) return;
    LearningPageNotifier* n = self->notifier();
    const ViewContext context(self.data());
    shell::startGuarded(QString::fromLatin1(label), self, [n, context, step] { return step(*n, context); });
  };
  actions.practiceGate = [run](bool passed) {
    run("LearningActionBar.handlePracticeGateChoice",
        [passed](LearningPageNotifier& n, ViewContext) { return n.handlePracticeGateChoice(passed); });
  };
  actions.continueReview = [run] {
    run("LearningActionBar.continueAfterReviewWrongGrant", [](LearningPageNotifier& n, ViewContext context) {
      return n.continueAfterReviewWrongGrant(context);
    });
  };
  actions.walkDone = [run] {
    run("LearningActionBar.submitReviewWalk",
        [](LearningPageNotifier& n, ViewContext context) { return n.submitReviewWalk(context); });
  };
  actions.challengeGate = [run](bool passed) {
    run("LearningActionBar.answerChallengeGate", [passed](LearningPageNotifier& n, ViewContext context) {
      return n.answerChallengeGate(context, passed);
    });
  };
  actions.continueChallenge = [run] {
    run("LearningActionBar.continueChallenge",
        [](LearningPageNotifier& n, ViewContext context) { return n.continueChallenge(context); });
  };
  LearningActionBar* bar = buildLearningBottom(choice, s, actions);
  // Some states have no bar; null then tells rebuild to add no bottom, margins included.
  return bar ? bottomBox(bar) : nullptr;
}

void LearningPageBody::startCleanRunSwitch() {
  QPointer<LearningPageBody> self(this);
  // Waits one turn of the event loop, so the tree just rebuilt can be laid out before its scroll
  // position is animated.
  QTimer::singleShot(0, this, [self] {
    if (!self || !self->isVisible()) return;
    if (self->stemScroll_) {
      // Without a start value the animation begins at the present position. The scroll area is its
      // parent, so a rebuild that deletes the scroll area ends the animation too.
      auto* scroll =
          new QPropertyAnimation(self->stemScroll_->verticalScrollBar(), "value", self->stemScroll_);
      scroll->setDuration(style::kStemScrollMs);
      scroll->setEasingCurve(self->fade_->easingCurve());
      scroll->setEndValue(0);
      scroll->start(QAbstractAnimation::DeleteWhenStopped);
    }
    // start() does nothing on a running animation, so it is stopped first and the fade always
    // begins at 1.
    self->fade_->stop();
    self->fade_->start();
    emit self->cleanRunFadeStarted();
  });
}

void LearningPageBody::showFailureLater(const QString& message) {
  QPointer<LearningPageBody> self(this);
  // setState calls this before its rebuild; the delay opens the dialog over the finished tree. A
  // page hidden by then drops the message.
  QTimer::singleShot(0, this, [self, message] {
    if (!self || !self->isVisible()) return;
    emit self->failureShown(message);
    shell::startGuarded(
        QStringLiteral("LearningPageBody.failureDialog"), self,
        [self, message] { return showFailureDialog(QPointer<QWidget>(self.data()), message); },
        errors::ErrorDisplayMode::silent);
  });
}

}  // namespace vorlen::learning

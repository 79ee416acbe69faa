/*
 * Runs the presentation page of one spectrum: it watches the provider's state and updates the
 * widgets from it, while taps, keys and buttons go to the holder behind the same provider, whose
 * changes come back through refresh. refresh picks one of four bodies (empty, error, the map
 * alone, the lecture), showBody moves the panes to the parents that body needs, and layoutBody
 * sizes them. Measuring is put off to the event loop and then tells the board host and the tool
 * panel where the content lies. Full screen, panel width and exit progress are kept in the page,
 * not in the state.
 */
#include "presentation/mode/presentation_page.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "frame/errors/error_views.h"
#include "frame/feature_holders/workspace_holders.h"
#include "frame/router/router.h"
#include "frame/state/state.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/back_header.h"
#include "frame/views/icon_fonts.h"
#include "frame/views/icons.h"
#include "frame/views/kit_button.h"
#include "frame/views/page_navigator.h"
#include "frame/views/scoped_dialogs.h"
#include "frame/views/themed_label.h"
#include "presentation/blackboard/blackboard_tool_panel.h"
#include "presentation/blackboard/pointer_events.h"
#include "presentation/blackboard/presentation_board_host.h"
#include "presentation/mode/presentation.h"
#include "presentation/mode/presentation_mindmap_panel.h"
#include "presentation/mode/presentation_problem_view.h"
#include "presentation/mode/presentation_reveal_bar.h"
#include "presentation/mode/presentation_split_view.h"
#include "presentation/mode/presentation_style.h"

namespace vorlen::presentation {

using blackboard::BlackboardInputMethod;
using blackboard::BlackboardMode;
using blackboard::BlackboardTool;

namespace {

// The lecture surface: the theme's background under the padded content.
class LectureSurface : public QWidget {
 public:
  using QWidget::QWidget;
  // The page sets this only after boardHost_ exists, because its handler uses that pointer; a
  // resize before then finds it empty.
  std::function<void()> onResized;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), theme::ThemeScope::themeOf(this).colors.background);
  }
  void resizeEvent(QResizeEvent*) override {
    if (onResized) onResized();
  }
};

// Paints itself completely, so none of QToolButton's own look appears. It takes no focus, so a
// click leaves the keyboard focus where it was.
class HeaderIconButton : public QToolButton {
 public:
  HeaderIconButton(views::FontGlyph glyph, QWidget* parent = nullptr) : QToolButton(parent), glyph_(glyph) {
    setAutoRaise(true);
    setFixedSize(36, 36);
    setFocusPolicy(Qt::NoFocus);
  }
  void setGlyph(views::FontGlyph glyph) {
    glyph_ = glyph;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (underMouse() && isEnabled()) {
      p.setPen(Qt::NoPen);
      p.setBrush(theme.colors.muted);
      p.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 6, 6);
    }
    QColor ink = theme.colors.foreground;
    if (!isEnabled()) ink = theme.colors.mutedForeground;
    // The inset of 8 on each side leaves a 20 by 20 square for the glyph in the 36 by 36 button.
    views::paintFontGlyph(p, QRectF(rect()).adjusted(8, 8, -8, -8), glyph_, ink);
  }

 private:
  views::FontGlyph glyph_;
};

constexpr views::FontGlyph kFullScreenGlyph = views::materialGlyph(0xE5D0);      // fullscreen
constexpr views::FontGlyph kExitFullScreenGlyph = views::materialGlyph(0xE5D1);  // fullscreen_exit
constexpr views::FontGlyph kLandscapeGlyph = views::materialGlyph(0xE1C1);       // screen_rotation
constexpr views::FontGlyph kPortraitGlyph = views::materialGlyph(0xE1C1);

// Walks up the parent chain starting with the object itself, so the page counts as its own
// descendant; a null object gives false.
bool isDescendant(QObject* object, const QWidget* ancestor) {
  for (QObject* o = object; o; o = o->parent())
    if (o == ancestor) return true;
  return false;
}

}  // namespace

// Builds all widgets once; later changes only move, show or configure them. The order matters:
// content_ comes before boardHost_, which wraps it, the surface before split_, and subscribe and
// refresh come last because refresh touches all of these.
PresentationPage::PresentationPage(state::StateContainer& container, qint64 spectrumId, QWidget* parent)
    : QWidget(parent), container_(&container), spectrumId_(spectrumId) {
  setObjectName(QStringLiteral("presentation-page"));
  setFocusPolicy(Qt::StrongFocus);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  auto* header = new QWidget;
  header->setObjectName(QStringLiteral("presentation-page-header"));
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(8, 6, 8, 6);
  row->setSpacing(4);
  // The handler is a coroutine that can outlive the page, hence the QPointer. requestExit only
  // starts the exit, so the handler does not wait for the dialog's answer.
  auto* back = new views::HeaderBackButton([self = QPointer<PresentationPage>(this)]() -> QCoro::Task<> {
    if (self) self->requestExit();
    co_return;
  });
  back->setObjectName(QStringLiteral("presentation-back"));
  back->setFocusPolicy(Qt::NoFocus);
  row->addWidget(back);
  title_ = new views::ThemedLabel(QStringLiteral("讲解演示模式"), views::TextRole::foreground,
                                  views::TextSize::large16);
  title_->setObjectName(QStringLiteral("presentation-title"));
  static_cast<views::ThemedLabel*>(title_)->setWeight(600);
  title_->setWordWrap(true);
  // Room for two lines plus 4 pixels: a line spacing of 20 allows a height of 44.
  title_->setMaximumHeight(title_->fontMetrics().lineSpacing() * 2 + 4);
  row->addWidget(title_, 1);
  fullScreenButton_ = new HeaderIconButton(kFullScreenGlyph);
  fullScreenButton_->setObjectName(QStringLiteral("presentation-fullscreen"));
  connect(fullScreenButton_, &QToolButton::clicked, this, [this] { setFullScreen(!fullScreen_); });
  row->addWidget(fullScreenButton_);
  orientationButton_ = new HeaderIconButton(kLandscapeGlyph);
  orientationButton_->setObjectName(QStringLiteral("presentation-orientation"));
  connect(orientationButton_, &QToolButton::clicked, this, [this] {
    // The desktop has no orientation lock: the switch only sets the layout flag.
    if (Presentation* h = holder()) h->setLandscape(!h->state().isLandscape);
  });
  row->addWidget(orientationButton_);
  column->addWidget(header);

  body_ = new QWidget;
  body_->setObjectName(QStringLiteral("presentation-page-body"));
  // body_ can change size without the page doing so, for example when the title wraps to a second
  // line, so its own resize events are watched.
  body_->installEventFilter(this);
  column->addWidget(body_, 1);

  emptyBody_ = new QWidget(body_);
  emptyBody_->setObjectName(QStringLiteral("presentation-page-body-empty"));
  errorBody_ = new QWidget(body_);
  errorBody_->setObjectName(QStringLiteral("presentation-page-body-error"));
  {
    auto* layout = new QVBoxLayout(errorBody_);
    layout->addStretch(1);
    errorText_ = new views::ThemedLabel(QString(), views::TextRole::foreground, views::TextSize::body14);
    errorText_->setObjectName(QStringLiteral("presentation-error-text"));
    errorText_->setAlignment(Qt::AlignCenter);
    errorText_->setWordWrap(true);
    layout->addWidget(errorText_);
    layout->addSpacing(12);
    auto* retry = new views::KitButton(QStringLiteral("重试"), views::ButtonVariant::primary);
    retry->setObjectName(QStringLiteral("presentation-retry"));
    connect(retry, &QAbstractButton::clicked, this,
            [this] { container_->invalidate(presentationProvider(spectrumId_)); });
    layout->addWidget(retry, 0, Qt::AlignHCenter);
    layout->addStretch(1);
  }

  mindmap_ = new PresentationMindmapPanel(&controller_, body_);
  // A tap on the map passes false even for a child of the presented node; onOpenNode below works
  // the flag out instead.
  mindmap_->onNodeTapped = [this](const ServerNode& node) {
    if (Presentation* h = holder()) h->selectNode(node, false);
  };
  mindmap_->onStylusDetected = [this] { onStylus(); };

  overlay_ = new QWidget(body_);
  overlay_->setObjectName(QStringLiteral("presentation-page-body-overlay"));
  auto* surface = new LectureSurface;
  surface->setObjectName(QStringLiteral("presentation-lecture-surface"));
  lectureSurface_ = surface;

  ProblemViewCallbacks callbacks;
  callbacks.onOpenNode = [this](const ServerNode& node) {
    Presentation* h = holder();
    if (!h) return;
    const PresentationState& s = h->state();
    // True only for a node among the children of the presented one; without an index or a current
    // node it is false.
    const bool child = s.index && s.currentNode && s.index->childIdSetOf(s.currentNode->id).contains(node.id);
    h->selectNode(node, child);
  };
  callbacks.onProblemIndexChanged = [this](int i) {
    if (Presentation* h = holder()) h->selectProblem(i);
  };
  callbacks.onReturnToParent = [this] {
    if (Presentation* h = holder()) h->goBack();
  };
  callbacks.onRevealPrevious = [this] {
    if (Presentation* h = holder()) h->revealPreviousStep();
  };
  callbacks.onRevealNext = [this] {
    if (Presentation* h = holder()) h->revealNextStep();
  };
  callbacks.onLayoutChanged = [this] { scheduleMeasure(); };
  callbacks.onCanvasTransformChanged = [this](const Matrix4d& m) {
    if (Presentation* h = holder()) h->rememberCanvasTransform(m);
  };
  // The holder remembers each reported offset, but the board is moved only when the value differs.
  // The boardHost_ test covers a report arriving before the host is built, since content_ receives
  // these callbacks first.
  callbacks.onScrollOffsetChanged = [this](double offset) {
    if (Presentation* h = holder()) h->rememberScrollOffset(offset);
    if (offset != lectureScroll_) {
      lectureScroll_ = offset;
      if (boardHost_) boardHost_->setContentOffset(QPointF(0, lectureScroll_));
    }
  };
  callbacks.onStylusDetected = [this] { onStylus(); };
  content_ = new PresentationProblemView(&controller_, std::move(callbacks));
  boardHost_ = new blackboard::PresentationBoardHost(content_, &controller_, lectureSurface_);
  boardHost_->setObjectName(QStringLiteral("presentation-board-host"));
  boardHost_->setStylusCallback([this] { onStylus(); });
  // Asks probe_ at each call, so a probe given later through setPlatformProbe counts here too.
  boardHost_->setTouchFirstProbe([this] { return probe_.isTouchFirstLayout(); });
  // The surface has no layout, so the host is placed by hand within the padding. A new measure
  // follows because the measured rectangles are in the host's coordinates.
  surface->onResized = [this] {
    boardHost_->setGeometry(lectureSurface_->rect().adjusted(
        style::kBodyPadding, style::kBodyPadding, -style::kBodyPadding, -style::kBodyPaddingBottom));
    scheduleMeasure();
  };

  // The map is the first pane only while a node is shown; the overview holds it alone.
  split_ = new PresentationSplitView(nullptr, lectureSurface_, overlay_);
  split_->onResize = [this](double width) { sidePanelWidth_ = width; };
  // A side panel dragged narrow enough turns into full screen: 150 of 1000 pixels gives a share of
  // 0.15, which is compared with kFullScreenFraction. The test for total avoids a division by
  // zero.
  split_->onResizeEnd = [this](double width) {
    sidePanelWidth_ = width;
    const double total = body_->width();
    if (total > 0 && width / total < style::kFullScreenFraction) setFullScreen(true);
    scheduleMeasure();
  };
  // Reaches the content as sidePanelResizing, through the refresh at the start and at the end of a
  // drag.
  connect(split_, &PresentationSplitView::resizingChanged, this, [this](bool resizing) {
    resizing_ = resizing;
    refresh();
  });

  blackboard::BlackboardPanelInputs panel;
  panel.controller = &controller_;
  panel.preferences = container.read(feature_holders::workspacePreferencesProvider);
  panel.setMode = [this](BlackboardMode mode) {
    if (Presentation* h = holder()) h->setBlackboardMode(mode);
  };
  panel.setInputMethod = [this](BlackboardInputMethod method, bool user) {
    if (Presentation* h = holder()) h->setBlackboardInputMethod(method, user);
  };
  panel.isTouchFirstLayout = [this] { return probe_.isTouchFirstLayout(); };
  // A child of overlay_ and not of the surface, so it floats above the split as well as above the
  // full-screen lecture and need not move between them.
  toolPanel_ = new blackboard::BlackboardToolPanel(std::move(panel), overlay_);

  // A filter on the application sees a key before the focused widget does, so the keys work
  // wherever the focus is within the page.
  qApp->installEventFilter(this);
  subscribe();
  // The subscription reports changes; this call shows the state that exists already.
  refresh();
}

PresentationPage::~PresentationPage() {
  // Comes first, so that no application event reaches eventFilter while the page is being taken
  // down.
  qApp->removeEventFilter(this);
  controller_.dispose();
  // The next visit starts from scratch, also when it comes before the holder's disposal check.
  if (subscription_) subscription_->cancel();
  try {
    // The StateError is caught because an exception leaving a destructor would end the program.
    container_->invalidate(presentationProvider(spectrumId_));
  } catch (const state::StateError&) {
  }
}

// The probe decides the pointer profile and whether the map takes ink, so both are worked out
// again.
void PresentationPage::setPlatformProbe(PresentationPlatformProbe probe) {
  probe_ = std::move(probe);
  refresh();
}

void PresentationPage::subscribe() {
  subscription_ = container_->watch(presentationProvider(spectrumId_), this);
  connect(subscription_, &state::Subscription::changed, this, &PresentationPage::refresh);
}

const PresentationState* PresentationPage::presentationState() const {
  return container_->peek(presentationProvider(spectrumId_));
}

// Null when the container throws StateError; callers then do nothing or fall back to defaults. The
// holder is fetched at each use and never stored, so no caller holds on to one across an
// invalidate.
Presentation* PresentationPage::holder() const {
  try {
    return &container_->notifier(presentationProvider(spectrumId_));
  } catch (const state::StateError&) {
    return nullptr;
  }
}

// Until the user has chosen, penFingerSplit counts whatever the state holds. This keeps the page
// consistent before the deferred applyDefaultInputMethod in refresh has run.
BlackboardInputMethod PresentationPage::effectiveInputMethod(const PresentationState& s) const {
  return s.blackboardInputMethodUserOverridden ? s.blackboardInputMethod
                                               : BlackboardInputMethod::penFingerSplit;
}

blackboard::BlackboardPointerProfile PresentationPage::pointerProfile(const PresentationState& s) const {
  return blackboard::presentationPointerProfile(s.blackboardMode, effectiveInputMethod(s),
                                                probe_.isTouchFirstLayout());
}

QString PresentationPage::titleText() const {
  return title_->text();
}

// `s` may be null, which gives the plain title and a disabled full-screen button. For a spectrum
// "A" and a node titled "B", full screen reads "讲解演示 · A ｜ 当前：B"; otherwise the node part is left
// out.
void PresentationPage::updateHeader(const PresentationState* s) {
  QString title = s && !s->spectrumName.isEmpty() ? QStringLiteral("讲解演示 · ") + s->spectrumName
                                                  : QStringLiteral("讲解演示模式");
  const bool hasNode = s && s->currentNode;
  if (fullScreen_ && hasNode)
    title +=
        QStringLiteral(" ｜ 当前：") + nodeTitleOrKindLabel(s->currentNode, QStringLiteral("未命名节点"));
  title_->setText(title);
  // Only the button depends on the node. fullScreen_ itself survives a cleared selection, so the
  // next node chosen opens in full screen again.
  fullScreenButton_->setEnabled(hasNode);
  fullScreenButton_->setToolTip(!hasNode      ? QStringLiteral("选中节点后可进入全屏模式")
                                : fullScreen_ ? QStringLiteral("退出全屏模式")
                                              : QStringLiteral("全屏模式"));
  static_cast<HeaderIconButton*>(fullScreenButton_)
      ->setGlyph(fullScreen_ ? kExitFullScreenGlyph : kFullScreenGlyph);
  const bool landscape = s && s->isLandscape;
  orientationButton_->setToolTip(landscape ? QStringLiteral("切回竖屏") : QStringLiteral("切到横屏"));
  static_cast<HeaderIconButton*>(orientationButton_)->setGlyph(landscape ? kPortraitGlyph : kLandscapeGlyph);
}

void PresentationPage::setFullScreen(bool on) {
  if (fullScreen_ == on) return;
  fullScreen_ = on;
  refresh();
}

// The one path from state to widgets, run on state changes, full-screen switches, the start and
// end of a splitter drag and a new probe. It must therefore stay harmless when repeated with
// nothing changed.
void PresentationPage::refresh() {
  const PresentationState* s = presentationState();
  updateHeader(s);
  // Loading and error return before the store and the content are touched, so the board key and
  // the ink stay as they were until a usable state arrives.
  if (!s || s->isLoading) {
    showBody(emptyBody_);
    return;
  }
  if (s->errorMessage) {
    errorText_->setText(*s->errorMessage);
    showBody(errorBody_);
    return;
  }
  // Drawings follow the node and question.
  const std::optional<QString> key = presentationBoardKey(s->currentNode, s->currentProblemIndex);
  // Runs before the panes get their inputs, so they are configured with the controller already
  // switched to the new key.
  store_.switchTo(controller_, key);
  // Only a new key takes over the remembered offset, or 0 if there is none. Under the same key
  // lectureScroll_ follows the offsets the content reports.
  if (key != boardKey_) {
    boardKey_ = key;
    Presentation* h = holder();
    lectureScroll_ = h ? h->rememberedScrollOffset().value_or(0) : 0;
  }
  if (!s->blackboardInputMethodUserOverridden &&
      s->blackboardInputMethod != BlackboardInputMethod::penFingerSplit) {
    QPointer<PresentationPage> self(this);
    // Deferred because changing the holder here could start another refresh inside this one, while
    // `s` is still in use. Once the state holds penFingerSplit the condition above is false, so
    // this does not repeat.
    QTimer::singleShot(0, this, [self] {
      if (!self) return;
      if (Presentation* h = self->holder()) h->applyDefaultInputMethod(BlackboardInputMethod::penFingerSplit);
    });
  }
  const blackboard::BlackboardPointerProfile profile = pointerProfile(*s);
  const bool touchFirst = probe_.isTouchFirstLayout();
  // Hidden never takes ink. A touch-first layout takes it in both visible modes, others only while
  // drawing: preserveScroll without touch-first gives true && (false || false) = false.
  const bool accepting = s->blackboardMode != BlackboardMode::hidden &&
                         (touchFirst || s->blackboardMode == BlackboardMode::drawing);
  mindmap_->setState(*s, profile, accepting);
  // Without a node the map fills the body alone; content, host and tool panel keep their last
  // inputs while the overlay is hidden.
  if (!s->currentNode) {
    showBody(mindmap_);
    return;
  }
  Presentation* h = holder();
  ProblemViewInputs inputs;
  inputs.state = *s;
  inputs.profile = profile;
  inputs.touchFirst = touchFirst;
  inputs.savedCanvasTransform = h ? h->rememberedCanvasTransform() : std::nullopt;
  inputs.canvasScopeKey = h ? h->currentCanvasScopeKey() : std::nullopt;
  inputs.boardKey = key;
  inputs.savedScrollOffset = h ? h->rememberedScrollOffset() : std::nullopt;
  inputs.sidePanelShown = !fullScreen_;
  inputs.sidePanelResizing = resizing_;
  content_->setInputs(std::move(inputs));
  boardHost_->setMode(s->blackboardMode);
  boardHost_->setInputMethod(effectiveInputMethod(*s));
  // The scroll callback skips an offset equal to lectureScroll_, so one restored for a new key has
  // to reach the host from here.
  boardHost_->setContentOffset(QPointF(0, lectureScroll_));
  toolPanel_->setBlackboardMode(s->blackboardMode);
  toolPanel_->setInputMethod(effectiveInputMethod(*s));
  showBody(overlay_);
  scheduleMeasure();
}

// Puts the panes where the chosen body needs them, then shows one child of body_. The map lives in
// split_ beside the lecture and otherwise in body_; the surface lives in split_ or, in full
// screen, in overlay_. The parent tests matter because QWidget::setParent hides a widget, and
// refresh comes here often.
void PresentationPage::showBody(QWidget* shown) {
  if (shown == mindmap_ && mindmap_->parent() != body_) mindmap_->setParent(body_);
  if (shown == overlay_) {
    if (fullScreen_) {
      if (lectureSurface_->parent() != overlay_) lectureSurface_->setParent(overlay_);
      // Parked in body_, where the loop below hides it.
      if (mindmap_->parent() != body_) mindmap_->setParent(body_);
      split_->hide();
    } else {
      if (mindmap_->parent() != split_) mindmap_->setParent(split_);
      if (lectureSurface_->parent() != split_) lectureSurface_->setParent(split_);
      split_->adoptPanes(mindmap_, lectureSurface_);
      split_->show();
    }
    // Shown explicitly because a change of parent hides it. Such a change also puts it on top of
    // its siblings, so the tool panel is raised again afterwards.
    lectureSurface_->show();
    toolPanel_->raise();
  }
  // A map inside split_ is skipped here and shown separately below.
  for (QWidget* w : {emptyBody_, errorBody_, static_cast<QWidget*>(mindmap_), overlay_}) {
    if (w->parent() == body_) w->setVisible(w == shown);
  }
  if (shown == overlay_ && !fullScreen_) mindmap_->show();
  shown_ = shown;
  layoutBody();
}

// body_ has no layout manager, so its children are sized by hand; a map inside split_ is placed by
// the split instead.
void PresentationPage::layoutBody() {
  const QRect r = body_->rect();
  for (QWidget* w : {emptyBody_, errorBody_, static_cast<QWidget*>(mindmap_), overlay_})
    if (w->parent() == body_) w->setGeometry(r);
  layoutNode();
}

void PresentationPage::layoutNode() {
  if (shown_ != overlay_) return;
  const double width = body_->width();
  overlay_->setGeometry(body_->rect());
  // At or below the minimum width the lecture is hidden rather than squeezed. Each resize comes
  // through here, so widening the window brings it back.
  const bool tooNarrow = width <= style::kMinimumBodyWidth;
  split_->setVisible(!fullScreen_ && !tooNarrow);
  lectureSurface_->setVisible(!tooNarrow);
  toolPanel_->setVisible(!tooNarrow);
  if (tooNarrow) return;
  if (fullScreen_) {
    lectureSurface_->setGeometry(overlay_->rect());
  } else {
    // The lecture's minimum stays between 10 and width - 10, leaving the side panel at least 10.
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires: a width of 300 gives 10 to 290, a width of 15 gives 10 to 10.
    split_->setContentMinimum(std::clamp(style::kContentMinimum, 10.0, std::max(10.0, width - 10)));
    // The width of the last drag, or the default until there has been one.
    split_->setSidePanelWidth(sidePanelWidth_.value_or(style::kSidePanelWidth));
    split_->setGeometry(overlay_->rect());
  }
  toolPanel_->raise();
}

void PresentationPage::resizeEvent(QResizeEvent*) {
  layoutBody();
}

// Merges requests: the first one starts a timer, and later ones return until it has fired. Many
// layout changes in one turn of the event loop thus cost one measure.
void PresentationPage::scheduleMeasure() {
  if (measureScheduled_) return;
  measureScheduled_ = true;
  QPointer<PresentationPage> self(this);
  QTimer::singleShot(0, this, [self] {
    if (!self) return;
    // Cleared before measuring, so a request made during measure starts a new timer and is not
    // lost.
    self->measureScheduled_ = false;
    self->measure();
  });
}

void PresentationPage::measure() {
  QWidget* area = content_->flowArea();
  PresentationRevealBar* bar = content_->revealBar();
  // With no flow area in view all rectangles are taken back; otherwise host and tool panel would
  // go on avoiding places where nothing is any more.
  if (shown_ != overlay_ || !area || !area->isVisible()) {
    boardHost_->setFlowAreaRect(std::nullopt);
    boardHost_->setExtraExclusionRects({});
    toolPanel_->setBottomInset(0);
    toolPanel_->setRevealBarRect(std::nullopt);
    return;
  }
  const QRectF areaRect(area->mapTo(boardHost_, QPoint(0, 0)), QSizeF(area->size()));
  boardHost_->setFlowAreaRect(areaRect);
  if (bar && bar->isVisible()) {
    const QRectF barRect(bar->mapTo(boardHost_, QPoint(0, 0)), QSizeF(bar->size()));
    boardHost_->setExtraExclusionRects({barRect});
    // The same bar again, now in the overlay's coordinates, because the tool panel is a child of
    // the overlay while the host lies inside the padded surface.
    const QPoint inOverlay = bar->mapTo(overlay_, QPoint(0, 0));
    toolPanel_->setRevealBarRect(QRect(inOverlay, bar->size()));
    // From the bar's top edge to the overlay's bottom, plus a gap of 12: an overlay 800 high with
    // the bar at y 740 gives 60 + 12 = 72.
    toolPanel_->setBottomInset(std::round(overlay_->height() - inOverlay.y()) + 12);
  } else {
    boardHost_->setExtraExclusionRects({});
    toolPanel_->setBottomInset(0);
    toolPanel_->setRevealBarRect(std::nullopt);
  }
}

// Serves two installations, one on body_ for its resizes and one on the application for keys. The
// resize branch returns false, so body_ still handles its own event.
bool PresentationPage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == body_ && event->type() == QEvent::Resize) {
    layoutBody();
    scheduleMeasure();
    return false;
  }
  // The application filter sees keys for other windows too; they count only while the page is
  // visible and the receiver lies within it.
  if (event->type() == QEvent::KeyPress && isVisible() && isDescendant(watched, this)) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Shift is not tested, so Shift with Space still reveals the next step.
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    // Held keys count once.
    if (key->isAutoRepeat()) {
      // The same keys as in handleKey. Their repeats are swallowed, so the focused widget does not
      // scroll or click on them either; a key added there belongs here as well.
      switch (key->key()) {
        case Qt::Key_Space:
        case Qt::Key_Right:
        case Qt::Key_Down:
        case Qt::Key_Left:
        case Qt::Key_Up:
        case Qt::Key_Backspace:
        case Qt::Key_Escape:
        case Qt::Key_B:
          return true;
        default:
          return false;
      }
    }
    return handleKey(key->key());
  }
  return QWidget::eventFilter(watched, event);
}

// True consumes the key, even when the holder has no further step to show. Without a holder or a
// state the key goes on to the focused widget.
bool PresentationPage::handleKey(int key) {
  Presentation* h = holder();
  if (!h || !presentationState()) return false;
  switch (key) {
    case Qt::Key_Space:
    case Qt::Key_Right:
    case Qt::Key_Down:
      h->revealNextStep();
      return true;
    case Qt::Key_Left:
    case Qt::Key_Up:
      h->revealPreviousStep();
      return true;
    case Qt::Key_Backspace:
      h->goBack();
      return true;
    case Qt::Key_Escape:
      h->clearSelection();
      return true;
    case Qt::Key_B:
      nextBlackboardMode();
      return true;
    default:
      return false;
  }
}

// Touch-first layouts switch between hidden and drawing, and preserveScroll counts as visible, so
// it goes to hidden. Others cycle from drawing to preserveScroll to hidden and back to drawing.
void PresentationPage::nextBlackboardMode() {
  Presentation* h = holder();
  if (!h) return;
  const BlackboardMode mode = h->state().blackboardMode;
  BlackboardMode next;
  if (probe_.isTouchFirstLayout()) {
    next = mode == BlackboardMode::hidden ? BlackboardMode::drawing : BlackboardMode::hidden;
  } else {
    next = mode == BlackboardMode::drawing          ? BlackboardMode::preserveScroll
           : mode == BlackboardMode::preserveScroll ? BlackboardMode::hidden
                                                    : BlackboardMode::drawing;
  }
  h->setBlackboardMode(next);
  const BlackboardTool tool = controller_.tool();
  // Drawing always starts with the pen. preserveScroll replaces only the laser and the eraser and
  // keeps other tools.
  if (next == BlackboardMode::drawing && tool != BlackboardTool::pen)
    controller_.setTool(BlackboardTool::pen);
  if (next == BlackboardMode::preserveScroll &&
      (tool == BlackboardTool::laser || tool == BlackboardTool::eraser))
    controller_.setTool(BlackboardTool::pen);
}

// Contact by a stylus counts as the user's own choice, hence the true, and overrides a method
// picked earlier. The method is set on each call, the toast appears once per page.
void PresentationPage::onStylus() {
  if (Presentation* h = holder()) h->setBlackboardInputMethod(BlackboardInputMethod::penFingerSplit, true);
  if (stylusToastShown_) return;
  stylusToastShown_ = true;
  errors::showToastWhileShown(this, QStringLiteral("已切回笔写指拖：触控笔书写，单指拖动"));
}

void PresentationPage::requestExit() {
  if (exitInProgress_) return;
  exitInProgress_ = true;
  // The page is passed as a parameter because a coroutine copies its parameters into its frame,
  // while captures would go with the temporary lambda. Exceptions are swallowed so that the flag
  // is always reset and a later attempt can open the dialog again.
  [](QPointer<PresentationPage> self) -> QCoro::Task<void> {
    try {
      co_await self->runExit();
    } catch (...) {
    }
    if (self) self->exitInProgress_ = false;
  }(QPointer<PresentationPage>(this));
}

QCoro::Task<void> PresentationPage::runExit() {
  QPointer<PresentationPage> self(this);
  views::DialogAction cancel{.label = QStringLiteral("取消"),
                             .value = false,
                             .objectName = QStringLiteral("presentation-exit-cancel")};
  views::DialogAction confirm{.label = QStringLiteral("退出讲解"),
                              .variant = views::ButtonVariant::outline,
                              .value = true,
                              .objectName = QStringLiteral("presentation-exit-confirm"),
                              .destructiveLabel = true};
  const bool yes = co_await views::askToConfirm(
      this, QStringLiteral("退出讲解？"), QStringLiteral("板上的圈画不会保存。下次进入讲解时是空白板。"),
      cancel, confirm, QStringLiteral("presentation-exit-dialog"));
  // The page may have been destroyed while the dialog was open, so `self` is tested before a
  // member is used.
  if (!yes || !self) co_return;
  // Ink, remembered view and scroll position are cleared before navigating, because leaving can
  // end the page; after a successful pop no member is touched. If nothing could be popped, the
  // router goes to the root route.
  store_.reset(controller_);
  if (Presentation* h = holder()) h->resetViewMemory();
  if (QScrollArea* scroll = content_->problemArea()) scroll->verticalScrollBar()->setValue(0);
  if (views::popPage(this)) co_return;
  if (router::Router* router = router::Router::of(this)) router->go(QStringLiteral("/"));
}

}  // namespace vorlen::presentation

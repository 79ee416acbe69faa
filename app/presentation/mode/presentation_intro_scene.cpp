/*
 * Shows a node's introduction as a card on a sheet of paper that can be panned, zoomed and written
 * on. setInputs decides what must be rebuilt, relayout measures the content and sizes the paper,
 * and applyTransform places the paper and the ink with one shared mapping. Zoom buttons and drags
 * end in setStageTransform. The paper is an ordinary widget embedded in a graphics scene, so theme
 * changes have to be passed on to it by hand.
 */
#include "presentation/mode/presentation_intro_scene.h"

#include <QCoreApplication>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include "flow/canvas/canvas_zoom_controls.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/kit_button.h"
#include "frame/views/themed_label.h"
#include "presentation/mode/presentation_readonly_text.h"
#include "presentation/mode/presentation_style.h"

namespace vorlen::presentation {

using blackboard::BlackboardLayer;
using blackboard::BlackboardLayerKind;
using blackboard::BlackboardMode;

namespace {

class PaperCard : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(theme.colors.card);
    p.setPen(QPen(theme.colors.border, theme.borderWidth));
    // The half-pixel inset keeps the border inside the widget: on a width of 100, a pen 1 wide
    // centred at 0.5 and 99.5 covers exactly 0 to 100.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
  }
};

// The sheet the card lies on: the stage's own background colour, so it reads as paper.
class Paper : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
    QPainter p(this);
    p.fillRect(rect(), theme.colors.background);
  }
};

}  // namespace

// Scales while the content under c stays where it is. (c - t) / s is the content coordinate at c,
// and the new offset puts it back there: from scale 1 and offset 0, factor 2 about x = 100 gives
// offset -100, and 100 * 2 - 100 is 100 again, provided 2 is within the limits.
StageTransform zoomStageAbout(const StageTransform& t, double factor, QPointF c) {
  const double s = t.scale;
  const double next = std::clamp(s * factor, style::kMinScale, style::kMaxScale);
  // At a limit the clamp leaves the scale unchanged, and returning t itself lets setStageTransform
  // see that nothing moved.
  if (std::abs(next - s) < 0.0001) return t;
  return {next, c.x() - (c.x() - t.tx) / s * next, c.y() - (c.y() - t.ty) / s * next};
}

// The paper fills at least the viewport. measuredHeight excludes both margins, so they are added
// here: with a margin of 40, a measured height of 460 needs 540.
QSizeF paperSize(QSizeF viewport, std::optional<double> measuredHeight) {
  return {std::max(viewport.width(), style::kPaperMinWidth),
          std::max(viewport.height(), measuredHeight.value_or(0) + 2.0 * style::kPaperMargin)};
}

PresentationIntroScene::PresentationIntroScene(blackboard::BlackboardController* controller, QWidget* parent)
    : QWidget(parent),
      controller_(controller),
      scene_(new QGraphicsScene(this)),
      view_(new QGraphicsView(scene_, this)),
      zoomSlot_(new QWidget(this)) {
  setObjectName(QStringLiteral("presentation-intro-scene"));
  view_->setObjectName(QStringLiteral("presentation-intro-scene-viewer"));
  view_->setFrameShape(QFrame::NoFrame);
  view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Pins the scene's origin to the viewport's top left corner, which applyTransform counts from.
  view_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  view_->setFocusPolicy(Qt::NoFocus);
  view_->setRenderHint(QPainter::Antialiasing);
  // In a scroll area the viewport receives the mouse events, so the filter sits there and not on
  // the view.
  view_->viewport()->installEventFilter(this);
  board_ = new BlackboardLayer(controller_, BlackboardLayerKind::inner, view_->viewport());
  zoomSlot_->setObjectName(QStringLiteral("presentation-intro-zoom-controls-slot"));
  auto* zoomLayout = new QVBoxLayout(zoomSlot_);
  zoomLayout->setContentsMargins(0, 0, 0, 0);
  zoomLayout->addWidget(new flow_canvas::CanvasZoomControls({.onZoomIn = [this] { zoomIn(); },
                                                             .onZoomOut = [this] { zoomOut(); },
                                                             .onResetZoom = [this] { zoomToActualSize(); },
                                                             .onFitContent = [this] { fitContent(); },
                                                             .showResetZoom = true},
                                                            zoomSlot_));
}

// Compares before the old inputs are overwritten. Another node id resets pan and zoom, changed
// content or branch state rebuilds the paper, and a new mode alone only measures again. With no
// earlier inputs nodeChanged is true, which keeps the later comparisons from reading an empty
// inputs_.
void PresentationIntroScene::setInputs(IntroSceneInputs inputs) {
  const bool nodeChanged = !inputs_ || inputs_->node.id != inputs.node.id;
  const bool rebuild = nodeChanged || !(inputs_->node == inputs.node) || inputs_->inBranch != inputs.inBranch;
  const bool modeChanged = !inputs_ || inputs_->mode != inputs.mode;
  inputs_ = std::move(inputs);
  if (nodeChanged) transform_ = {};
  if (rebuild || modeChanged) measured_.reset();
  if (rebuild) {
    rebuildPaper();
    QPointer<PresentationIntroScene> self(this);
    // Runs from the event loop, so the listener is called after relayout below has placed the new
    // paper.
    QTimer::singleShot(0, this, [self] {
      if (self && self->onLayoutChanged) self->onLayoutChanged();
    });
  }
  const BlackboardMode mode = inputs_->mode;
  blackboard::BlackboardLayerConfig config;
  // Unlike the question view, the paper takes ink without any reveal.
  config.interactive =
      mode != BlackboardMode::hidden && (inputs_->touchFirst || mode == BlackboardMode::drawing);
  config.visible = mode != BlackboardMode::hidden;
  config.profile = inputs_->profile;
  // setConfig receives a whole new configuration, so the ink's transform is carried over. relayout
  // can return before it sets a new one, for example while the viewport is empty.
  config.contentTransform = board_->config().contentTransform;
  config.onStylusDetected = [this] {
    if (onStylusDetected) onStylusDetected();
  };
  board_->setConfig(std::move(config));
  relayout();
}

void PresentationIntroScene::rebuildPaper() {
  if (proxy_) {
    scene_->removeItem(proxy_);
    // Deleting the proxy also deletes the paper embedded in it, with its card and button. The
    // pointers are therefore set anew below, and return_ is cleared because a node outside a
    // branch gets no button.
    delete proxy_;
    proxy_ = nullptr;
  }
  const ServerNode& node = inputs_->node;
  return_ = nullptr;
  // Created without a parent because a scene embeds only top-level widgets; the proxy owns it from
  // addWidget on.
  auto* paper = new Paper;
  paper->setObjectName(QStringLiteral("presentation-intro-scene-canvas"));
  auto* column = new QVBoxLayout(paper);
  // The layout holds only the top margin. The bottom one comes from paperSize, which is why
  // relayout subtracts a single margin.
  column->setContentsMargins(0, style::kPaperMargin, 0, 0);
  column->setSpacing(0);
  auto* card = new PaperCard;
  card->setObjectName(QStringLiteral("presentation-intro-paper-card"));
  card->setFixedWidth(style::kPaperCardWidth);
  auto* cardLayout = new QVBoxLayout(card);
  cardLayout->setContentsMargins(style::kCardPadding, style::kCardPadding, style::kCardPadding,
                                 style::kCardPadding);
  cardLayout->setSpacing(6);
  const bool guide = node.kind == ServerNodeKind::directory;
  auto* label = new views::ThemedLabel(guide ? QStringLiteral("导学引导语") : QStringLiteral("精讲内容"),
                                       views::TextRole::mutedForeground, views::TextSize::small12);
  cardLayout->addWidget(label);
  const QString body = node.introBody.value_or(QStringLiteral("[]"));
  if (deltaHasVisibleContent(body)) {
    cardLayout->addWidget(new PresentationReadonlyText(body, inputs_->builders));
  } else {
    auto* none =
        new views::ThemedLabel(guide ? QStringLiteral("暂无导学引导语") : QStringLiteral("暂无精讲内容"),
                               views::TextRole::mutedForeground, views::TextSize::body14);
    none->setObjectName(QStringLiteral("presentation-intro-empty"));
    cardLayout->addWidget(none);
  }
  column->addWidget(card, 0, Qt::AlignHCenter);
  if (inputs_->inBranch) {
    column->addSpacing(style::kReturnGap);
    auto* button =
        new views::KitButton(QStringLiteral("讲完当前分支，返回上一层"), views::ButtonVariant::outline);
    button->setObjectName(QStringLiteral("presentation-return-to-parent"));
    button->setAppIcon(views::AppIcon::undo, 16);
    button->setFocusPolicy(Qt::NoFocus);
    connect(button, &QAbstractButton::clicked, this, [this] {
      if (onReturnToParent) onReturnToParent();
    });
    column->addWidget(button, 0, Qt::AlignHCenter);
    return_ = button;
  }
  // Takes up the spare height, so the card stays at the top when the paper is taller than its
  // content.
  column->addStretch(1);
  paper_ = paper;
  card_ = card;
  proxy_ = scene_->addWidget(paper);
  followTheme();
}

QSizeF PresentationIntroScene::paper() const {
  return paperSize(QSizeF(view_->size()), measured_);
}

void PresentationIntroScene::relayout() {
  if (!paper_) return;
  const QSizeF viewport(view_->size());
  if (viewport.width() <= 0 || viewport.height() <= 0) return;
  // The content's height at the paper's width: the paper grows below it.
  const QSizeF first = paperSize(viewport, std::nullopt);
  // Wrapped text changes its height with the width, so the height is asked for at the width the
  // paper will get.
  const int contentHeight = paper_->layout()->hasHeightForWidth()
                                ? paper_->layout()->heightForWidth(int(first.width()))
                                : paper_->layout()->sizeHint().height();
  const double measured = std::max(0, contentHeight - style::kPaperMargin);
  if (!measured_ || std::abs(*measured_ - measured) > 0.5) measured_ = measured;
  const QSizeF size = paperSize(viewport, measured_);
  paper_->resize(size.toSize());
  // The scene is exactly as large as the viewport, even when the paper is larger, so the view has
  // nothing to scroll and movement comes from the proxy's transform alone.
  scene_->setSceneRect(QRectF(QPointF(0, 0), viewport));
  applyTransform();
  const QSize zoomSize = zoomSlot_->sizeHint();
  zoomSlot_->setGeometry(width() - style::kOverlayRight - zoomSize.width(),
                         height() - style::kOverlayBottom - zoomSize.height(), zoomSize.width(),
                         zoomSize.height());
  zoomSlot_->raise();
}

void PresentationIntroScene::applyTransform() {
  if (!proxy_) return;
  const QSizeF viewport(view_->size());
  const QSizeF size = paper();
  // The paper is centred on the stage; the transform acts about the stage's origin.
  const double left = (viewport.width() - size.width()) / 2;
  proxy_->setPos(0, 0);
  const QTransform onStage(transform_.scale, 0, 0, transform_.scale, transform_.tx + left * transform_.scale,
                           transform_.ty);
  proxy_->setTransform(onStage);
  // Ink lies on the paper: it pans and zooms with it. Its origin is the top of the paper's centre line,
  // where the centred card stays when the paper widens with the window.
  board_->setContentTransform(QTransform::fromTranslate(size.width() / 2, 0) * onStage);
}

void PresentationIntroScene::setStageTransform(const StageTransform& transform) {
  if (transform == transform_) return;
  transform_ = transform;
  applyTransform();
}

void PresentationIntroScene::zoomIn() {
  setStageTransform(zoomStageAbout(transform_, style::kZoomStep, QPointF(width() / 2.0, height() / 2.0)));
}

void PresentationIntroScene::zoomOut() {
  setStageTransform(zoomStageAbout(transform_, 1 / style::kZoomStep, QPointF(width() / 2.0, height() / 2.0)));
}

// Returns to scale 1 about the centre of the stage, so the pan adapts to it: at scale 2.5 the
// factor is 0.4. fitContent instead drops the pan too and goes back to the transform a new node
// starts with.
void PresentationIntroScene::zoomToActualSize() {
  if (std::abs(transform_.scale - 1) < 0.0001) return;
  setStageTransform(zoomStageAbout(transform_, 1 / transform_.scale, QPointF(width() / 2.0, height() / 2.0)));
}

void PresentationIntroScene::fitContent() {
  setStageTransform({});
}

void PresentationIntroScene::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange) followTheme();
}

// The paper's widgets have no parent to inherit from: they take the stage's palette and font, and look
// their theme up through the viewer once they are in the scene. Qt's propagation does not follow that
// way: they are told.
void PresentationIntroScene::followTheme() {
  scene_->setPalette(palette());
  scene_->setFont(font());
  if (!paper_) return;
  paper_->setPalette(palette());
  paper_->setFont(font());
  QEvent changed(QEvent::PaletteChange);
  // findChildren leaves out the paper itself, which has just received its palette directly.
  // sendEvent delivers at once, so one event on the stack can serve the whole loop.
  for (QWidget* widget : paper_->findChildren<QWidget*>()) QCoreApplication::sendEvent(widget, &changed);
}

void PresentationIntroScene::resizeEvent(QResizeEvent*) {
  // The view is resized first because relayout takes its measurements from view_->size().
  view_->setGeometry(rect());
  relayout();
  QPointer<PresentationIntroScene> self(this);
  QTimer::singleShot(0, this, [self] {
    if (self && self->onLayoutChanged) self->onLayoutChanged();
  });
}

// A drag the board does not take pans the paper.
bool PresentationIntroScene::eventFilter(QObject* watched, QEvent* event) {
  if (watched != view_->viewport()) return QWidget::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() == Qt::LeftButton) dragFrom_ = mouse->position();
      // Presses are noted but passed on, so the return button in the scene still gets its click.
      return false;
    }
    case QEvent::MouseMove: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (!dragFrom_ || !(mouse->buttons() & Qt::LeftButton)) return false;
      const QPointF d = mouse->position() - *dragFrom_;
      // The start point follows the pointer, so d is the step since the last event: moves from 10
      // to 14 to 15 add 4 and then 1.
      dragFrom_ = mouse->position();
      setStageTransform({transform_.scale, transform_.tx + d.x(), transform_.ty + d.y()});
      // Taking the move keeps it from the view while the paper is being dragged.
      return true;
    }
    case QEvent::MouseButtonRelease:
      dragFrom_.reset();
      return false;
    case QEvent::Resize:
      board_->raise();
      return false;
    default:
      return false;
  }
}

}  // namespace vorlen::presentation

#include "node/fields/node_editor_overlay_host.h"

#include <QEasingCurve>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QVBoxLayout>

#include "frame/phase/frame_phase.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/decorations.h"
#include "frame/views/icon_button.h"
#include "node/fields/node_fields_style.h"
#include "richtext/editors/toolbar/formatting_toolbar.h"
#include "richtext/editors/toolbar/node_rich_toolbar.h"

namespace vorlen::node_fields {

namespace {

const QEasingCurve& slideCurve() {
  static const QEasingCurve curve = [] {
    QEasingCurve c(QEasingCurve::BezierSpline);
    c.addCubicBezierSegment(QPointF(0.42, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
    return c;
  }();
  return curve;
}

bool isServed(AppFocusScope scope) {
  return scope == AppFocusScope::contentEditor || scope == AppFocusScope::sectionEditor;
}

// The card: the toolbar in a rounded outlined box with a soft shadow.
class ToolbarCardFrame : public QWidget {
 public:
  explicit ToolbarCardFrame(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(style::kFloatingCardPaddingX, style::kFloatingCardPaddingY,
                               style::kFloatingCardPaddingX, style::kFloatingCardPaddingY);
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setOffset(0, style::kFloatingShadowOffsetY);
    shadow->setBlurRadius(style::kFloatingShadowBlur);
    QColor colour = theme::ThemeScope::themeOf(this).colors.foreground;
    colour.setAlphaF(style::kFloatingShadowOpacity);
    shadow->setColor(colour);
    setGraphicsEffect(shadow);
    setObjectName(QString::fromLatin1(style::kFloatingCardName));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
    QPainter painter(this);
    views::paintDecoration(painter, QRectF(rect()),
                           views::outlinedBoxDecoration(theme, theme.colors.border, theme.colors.card,
                                                        views::CornerRadii::all(style::kFloatingCardRadius)));
  }
};

}  // namespace

NodeEditorOverlayHost::NodeEditorOverlayHost(state::StateContainer& container, bool toolbarEnabled,
                                             QWidget* parent, std::vector<state::Override> scopeOverrides)
    : QWidget(parent),
      state_(std::make_unique<NodeEditorOverlayHostState>()),
      toolbarEnabled_(toolbarEnabled) {
  setObjectName(QStringLiteral("NodeEditorOverlayHost"));
  scopeOverrides.push_back(
      nodeEditorOverlayBridge.overrideWithValue(QPointer<NodeEditorOverlayHostState>(state_.get())));
  scopeOverrides.push_back(
      nodeEditorOverlayFeatureFlags.overrideWithValue({.toolbarEnabled = toolbarEnabled, .reserved = false}));
  scope_ = std::make_unique<state::StateContainer>(std::move(scopeOverrides), &container);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);

  layer_ = new QWidget(this);
  layer_->setObjectName(QStringLiteral("floating-toolbar-layer"));
  layer_->hide();
  makeHandle(true);

  slide_ = new QVariantAnimation(this);
  slide_->setDuration(kSlideMs);
  connect(slide_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    value_ = value.toDouble();
    requestRebuild();
  });
  fade_ = new QVariantAnimation(this);
  fade_->setDuration(kFadeMs);
  fade_->setEasingCurve(slideCurve());
  connect(fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    handleOpacity_ = value.toDouble();
    handleEffect_->setOpacity(handleOpacity_);
  });

  connect(state_.get(), &NodeEditorOverlayHostState::changed, this, &NodeEditorOverlayHost::requestRebuild);
  auto* scopes = scope_->watch(views::activeScopeProvider, this);
  connect(scopes, &state::Subscription::changed, this, &NodeEditorOverlayHost::requestRebuild);
}

NodeEditorOverlayHost::~NodeEditorOverlayHost() {
  if (token_) state_->releaseRichToolbar(*std::exchange(token_, std::nullopt));
  state_->dispose();
  delete content_;
}

void NodeEditorOverlayHost::makeHandle(bool collapses) {
  delete handle_;
  handleCollapses_ = collapses;
  handle_ = new views::IconButton(collapses ? views::AppIcon::chevronUp : views::AppIcon::chevronDown,
                                  style::kFloatingHandleIcon, views::IconRole::mutedForeground, layer_);
  handle_->setObjectName(QString::fromLatin1(style::kFloatingHandleName));
  handle_->setFocusPolicy(Qt::NoFocus);
  handle_->setToolTip(QString::fromUtf8(collapses ? style::kCollapseToolbar : style::kExpandToolbar));
  handleEffect_ = new QGraphicsOpacityEffect(handle_);
  handleEffect_->setOpacity(handleOpacity_);
  handle_->setGraphicsEffect(handleEffect_);
  connect(handle_, &QAbstractButton::clicked, this, [this] {
    activateTarget();
    toggleCollapse();
  });
  handle_->show();
}

void NodeEditorOverlayHost::setContent(QWidget* content) {
  delete content_;
  content_ = content;
  if (content) static_cast<QVBoxLayout*>(layout())->addWidget(content);
  layer_->raise();
  requestRebuild();
}

double NodeEditorOverlayHost::curveValue() const {
  return slideCurve().valueForProgress(value_);
}

void NodeEditorOverlayHost::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  requestRebuild();
}

void NodeEditorOverlayHost::requestRebuild() {
  if (!frame::FramePhase::instance().inFrame()) {
    rebuild();
    return;
  }
  if (rebuildPending_) return;
  rebuildPending_ = true;
  QPointer<NodeEditorOverlayHost> self(this);
  frame::addPostFrameCallback([self] {
    if (!self) return;
    self->rebuildPending_ = false;
    self->rebuild();
  });
}

std::optional<QPointF> NodeEditorOverlayHost::toHost(QPointF global) const {
  if (width() <= 0 || height() <= 0 || !isVisible()) return std::nullopt;
  return QPointF(mapFromGlobal(global.toPoint()));
}

void NodeEditorOverlayHost::rebuild() {
  if (state_->isDisposed() || scope_->isDisposed()) return;
  const views::ActiveScopeState active = scope_->read(views::activeScopeProvider);
  target_ = resolver_.resolve(*state_, active);
  {
    // The alignment's own notification is this build's.
    frame::FrameScope building;
    state_->alignSlotsToFields();
  }
  target_ = resolver_.resolve(*state_, active);
  const NodeEditorViewState* entry = target_.editorScopeId ? state_->find(*target_.editorScopeId) : nullptr;
  const bool shownNow = value_ > 0.001;
  placement_ = placer_.place(
      entry, [this](QPointF global) { return toHost(global); }, 0, shownNow);
  focused_ = node_fields::isTargetFocused(target_, active);
  if (!shownNow) placer_.hiding = false;
  QPointer<NodeEditorOverlayHost> self(this);
  if (shownNow && (!focused_ || placement_.visibility <= 0.001)) {
    placer_.hiding = true;
    const bool reversing =
        slide_->state() == QAbstractAnimation::Running && slide_->endValue().toDouble() == 0.0;
    if (!reversing && value_ > 0)
      frame::addPostFrameCallback([self] {
        if (self) self->runAnimation(0);
      });
  }
  const bool showable = focused_ && placement_.visibility > 0.001;
  const std::optional<QString> key = focused_ ? toolbarFieldKey(target_) : std::nullopt;
  if (key != lastTargetKey_) {
    lastTargetKey_ = key;
    lastShowable_ = false;
  }
  if (showable && !lastShowable_ && !(key && collapsed_.contains(*key))) {
    const bool forward =
        slide_->state() == QAbstractAnimation::Running && slide_->endValue().toDouble() == 1.0;
    if (!forward && value_ < 1)
      frame::addPostFrameCallback([self] {
        if (!self) return;
        self->slide_->stop();
        self->value_ = 1;
        self->rebuild();
      });
  }
  lastShowable_ = showable;
  updateView();
}

void NodeEditorOverlayHost::runAnimation(double to) {
  slide_->stop();
  slide_->setStartValue(value_);
  slide_->setEndValue(to);
  slide_->setDuration(int(kSlideMs * std::abs(to - value_)));
  if (slide_->duration() <= 0) {
    value_ = to;
    rebuild();
    return;
  }
  slide_->start();
}

void NodeEditorOverlayHost::ensureCard() {
  const auto* binding = target_.binding ? &*target_.binding : nullptr;
  if (card_ && binding && cardController_ == binding->controller && cardScope_ == target_.scope) return;
  delete cardFrame_;
  cardFrame_ = nullptr;
  card_ = nullptr;
  if (!binding || !binding->controller) return;
  cardController_ = binding->controller;
  cardScope_ = target_.scope;
  cardFrame_ = new ToolbarCardFrame(layer_);
  toolbar::NodeRichToolbarSettings settings;
  settings.controller = binding->controller.data();
  settings.sizeChoices = toolbar::nodeEditorSizeChoices();
  settings.fontChoices = toolbar::nodeEditorFontChoices();
  settings.variant = target_.scope == AppFocusScope::answerEditor ? toolbar::NodeRichToolbarVariant::answer
                     : target_.scope == AppFocusScope::sectionEditor
                         ? toolbar::NodeRichToolbarVariant::section
                         : toolbar::NodeRichToolbarVariant::content;
  settings.focusScope = target_.scope;
  const bool takesImports =
      settings.variant != toolbar::NodeRichToolbarVariant::answer && isServed(target_.scope);
  if (binding->onInsertImage) settings.onPickImage = [pick = binding->onInsertImage](auto*) { pick(); };
  if (binding->onInsertVideo) settings.onPickVideo = [pick = binding->onInsertVideo](auto*) { pick(); };
  if (takesImports) settings.onImportDocx = binding->onImportDocx;
  settings.onIntroduceChildNodes = binding->onIntroduceChildNodes;
  settings.editorKey = binding->editorKey;
  QPointer<NodeEditorOverlayHost> self(this);
  settings.onBeforeAction = [self] {
    if (self) self->activateTarget();
  };
  settings.onSymbolPickerOpenChanged = [self](bool open) {
    if (self) self->engageTarget(open);
  };
  card_ = new toolbar::NodeRichToolbar(std::move(settings), cardFrame_);
  cardFrame_->layout()->addWidget(card_);
}

void NodeEditorOverlayHost::updateView() {
  const bool empty = !toolbarEnabled_ || !target_.binding || placement_.visibility <= 0.001 || !focused_;
  if (empty) {
    layer_->hide();
    if (fade_->endValue().toDouble() != 0.0 || fade_->state() != QAbstractAnimation::Running) {
      if (handleOpacity_ > 0) {
        fade_->stop();
        fade_->setStartValue(handleOpacity_);
        fade_->setEndValue(0.0);
        fade_->start();
      }
    }
    return;
  }
  ensureCard();
  if (!cardFrame_) return;
  const int inset = style::kFloatingInset;
  const int cardWidth = std::max(0, width() - 2 * inset);
  cardFrame_->setFixedWidth(cardWidth);
  // Measured before the first slide, stored only when it changed by half a pixel.
  const double measured = cardFrame_->heightForWidth(cardWidth) > 0 ? cardFrame_->heightForWidth(cardWidth)
                                                                    : cardFrame_->sizeHint().height();
  placer_.reportHeight(measured);
  const double h = placer_.heightMeasured() ? placer_.measuredHeight() : placement_.height;
  const double curve = curveValue();
  const int cardTop = int(std::round(-(1.0 - curve) * h));
  cardFrame_->setGeometry(inset, cardTop, cardWidth, int(std::ceil(h)));
  const QSize handleSize = handle_->sizeHint();
  if ((curve >= 0.5) != handleCollapses_) makeHandle(curve >= 0.5);
  handle_->move((width() - handleSize.width()) / 2, cardTop + int(std::ceil(h)));
  handle_->resize(handleSize);
  const int visibleHeight = std::max(0, cardTop + int(std::ceil(h))) + handleSize.height();
  layer_->setGeometry(0, int(std::round(placement_.top)), width(), visibleHeight);
  layer_->show();
  layer_->raise();
  cardFrame_->show();
  if (fade_->endValue().toDouble() != placement_.visibility ||
      fade_->state() != QAbstractAnimation::Running) {
    if (std::abs(handleOpacity_ - placement_.visibility) > 0.001) {
      fade_->stop();
      fade_->setStartValue(handleOpacity_);
      fade_->setEndValue(placement_.visibility);
      fade_->start();
    }
  }
}

void NodeEditorOverlayHost::toggleCollapse() {
  const std::optional<QString> key = toolbarFieldKey(target_);
  if (value_ >= 0.5) {
    if (key) collapsed_.insert(*key);
    runAnimation(0);
  } else {
    if (key) collapsed_.remove(*key);
    runAnimation(1);
  }
}

void NodeEditorOverlayHost::activateTarget() {
  if (scope_->isDisposed() || !target_.binding || !target_.editorScopeId || !isServed(target_.scope)) return;
  state_->leaseScope(target_.scope, *target_.editorScopeId);
  scope_->notifier(views::activeScopeProvider).enter(target_.scope, target_.binding->controller.data());
  state_->claimToolbarOwner(target_.scope, *target_.editorScopeId);
}

void NodeEditorOverlayHost::engageTarget(bool engaged) {
  if (!target_.binding || !target_.editorScopeId || !isServed(target_.scope)) return;
  if (engaged) {
    activateTarget();
    if (!token_) token_ = state_->requestRichToolbar(target_.scope, *target_.editorScopeId);
    return;
  }
  if (token_) state_->releaseRichToolbar(*std::exchange(token_, std::nullopt));
}

}  // namespace vorlen::node_fields

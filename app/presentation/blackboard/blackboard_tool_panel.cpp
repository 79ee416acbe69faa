/*
 * Builds the blackboard's control panel, keeps its widgets in step with the mode and tool, and
 * works out where it floats in the body. A click changes nothing in the panel's mode directly: it
 * calls the page's callbacks or the controller, and the answer returns through setBlackboardMode,
 * setInputMethod or the controller's changed signal into refresh. From there a placement runs at
 * once with the sizes known so far, and a measuring pass follows from the event loop to record the
 * real sizes and correct the position. Dragging, measuring and loading all write the same
 * position_, which place turns into a rectangle and showRect applies or animates. The widgets must
 * be built before the first refresh, which uses them without null checks.
 */
#include "presentation/blackboard/blackboard_tool_panel.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include "frame/theme/theme_scope.h"
#include "frame/views/kit_button.h"
#include "frame/views/popup_menu_theme.h"
#include "presentation/blackboard/blackboard_style.h"
#include "presentation/blackboard/board_icons.h"
#include "presentation/blackboard/brush_position.h"
#include "presentation/blackboard/panel_motion.h"

namespace vorlen::blackboard {

using views::ButtonVariant;
using views::KitButton;

namespace {

const theme::AppTheme& themeOf(const QWidget* widget) {
  return theme::ThemeScope::themeOf(widget);
}

// One palette colour, ringed in the primary colour while it is the pen's.
class ColorSwatch : public QAbstractButton {
 public:
  // The predicate is asked at each paint instead of storing a selected flag, so the owner has to
  // call update() when the pen colour changes; refresh does that.
  ColorSwatch(QColor color, std::function<bool()> selected, QWidget* parent)
      : QAbstractButton(parent), color_(color), selected_(std::move(selected)) {
    setFixedSize(style::kSwatchSize, style::kSwatchSize);
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto& t = themeOf(this);
    const bool on = selected_();
    const double border = on ? 2 : 1;
    p.setPen(QPen(on ? t.colors.primary : t.colors.border, border));
    p.setBrush(color_);
    // The stroke is centred on the outline, so insetting by half its width keeps the ring inside
    // the widget. With a border of 2 in a 20 pixel swatch the ellipse runs from 1 to 19 and its
    // stroke from 0 to 20.
    p.drawEllipse(QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2));
  }

 private:
  QColor color_;
  std::function<bool()> selected_;
};

// The tools button; while writing with the pen, a dot of the pen colour sits on its lower right.
class ToolsButton : public QToolButton {
 public:
  using QToolButton::QToolButton;
  // Empty means no dot. Setting it does not repaint, so the caller follows with update().
  std::optional<QColor> dot;

 protected:
  void paintEvent(QPaintEvent* event) override {
    QToolButton::paintEvent(event);
    if (!dot) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The icon's rectangle is worked out here as centred in the button, because the dot is placed
    // against the icon and not against the button's edge.
    const QRect icon(QPoint((width() - iconSize().width()) / 2, (height() - iconSize().height()) / 2),
                     iconSize());
    // QRect::right() is the last pixel inside, so the first + 1 gives the true edge and the second
    // pushes the dot one pixel beyond it. For an 18 pixel icon starting at 0, right() is 17 and
    // the 8 pixel dot covers 11 to 19. The bottom works the same way.
    const QRectF box(icon.right() + 1 - style::kColorDotSize + 1,
                     icon.bottom() + 1 - style::kColorDotSize + 1, style::kColorDotSize,
                     style::kColorDotSize);
    p.setPen(QPen(Qt::white, 1));
    p.setBrush(*dot);
    p.drawEllipse(box);
  }
};

// The handle the panel is dragged by.
class DragHandle : public QToolButton {
 public:
  DragHandle(BlackboardToolPanel* panel) : QToolButton(panel), panel_(panel) {
    setToolTip(QStringLiteral("拖动调整工具栏位置"));
    setAutoRaise(true);
    setCursor(Qt::OpenHandCursor);
    setIconSize(QSize(style::kToolIconSize, style::kToolIconSize));
    setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
  }
  void refreshIcon() {
    setIcon(boardIcon(BoardIcon::dragHandle, style::kToolIconSize, themeOf(this).colors.mutedForeground));
  }

 protected:
  // Positions are taken in global coordinates because the handle moves along with the panel; local
  // ones would shift under the pointer during the drag. The base handler is not called, so a drag
  // neither presses the button nor emits clicked.
  void mousePressEvent(QMouseEvent* event) override {
    last_ = event->globalPosition();
    event->accept();
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    if (!last_) return;
    // Passes on the step since the previous event, not the distance since the press; the panel
    // adds the steps up in its own position.
    panel_->dragBy(event->globalPosition() - *last_);
    last_ = event->globalPosition();
  }
  void mouseReleaseEvent(QMouseEvent*) override {
    if (!last_) return;
    last_.reset();
    // Runs after a press without movement too, in which case the unchanged position is saved.
    panel_->endDrag();
  }

 private:
  BlackboardToolPanel* panel_;
  std::optional<QPointF> last_;
};

QLabel* sectionLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  QFont font = label->font();
  font.setPixelSize(12);
  font.setWeight(QFont::DemiBold);
  label->setFont(font);
  label->setForegroundRole(QPalette::PlaceholderText);
  label->setContentsMargins(0, 0, 0, style::kLabelBottom);
  return label;
}

QToolButton* iconButton(const QString& tip, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setToolTip(tip);
  button->setAutoRaise(true);
  button->setIconSize(QSize(style::kToolIconSize, style::kToolIconSize));
  button->setCursor(Qt::PointingHandCursor);
  return button;
}

// Plain pointers to widgets owned by their Qt parents. row may be null when the struct is only put
// together for showSliderValue, which does not touch it.
struct SizeSlider {
  QWidget* row;
  QSlider* slider;
  QLabel* value;
};

// QSlider holds integers, so a range is cut into this many steps: 0.011 each for the pen's 1 to
// 12, and 0.034 for the eraser's 6 to 40.
constexpr int kSliderSteps = 1000;

// A continuous slider over [low, high] with the value written with one decimal beside it.
SizeSlider sizeSlider(double low, double high, std::function<void(double)> set, QWidget* parent) {
  auto* row = new QWidget(parent);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  auto* slider = new QSlider(Qt::Horizontal, row);
  slider->setRange(0, kSliderSteps);
  auto* value = new QLabel(row);
  // Room for the widest text the two sliders reach is reserved, so the slider beside it does not
  // change length when the value goes from one digit to two.
  value->setMinimumWidth(value->fontMetrics().horizontalAdvance(QStringLiteral("40.0")) + 2);
  value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  layout->addWidget(slider, 1);
  layout->addWidget(value);
  // Maps a step back linearly: step 500 on the pen slider gives 1 + 11 * 500 / 1000 = 6.5. With
  // row as context, the connection ends when the row is destroyed.
  QObject::connect(slider, &QSlider::valueChanged, row,
                   [=](int step) { set(low + (high - low) * step / double(kSliderSteps)); });
  return {row, slider, value};
}

// Shows a value that came from the controller. low must be less than high, since the span is the
// divisor, and both must be the limits the slider was created with.
void showSliderValue(const SizeSlider& s, double low, double high, double v) {
  // Without the block, setValue would send the rounded step back through set. A pen width of 4
  // lands on step 273, which reads back as 4.003, so merely showing a value would alter it.
  const QSignalBlocker block(s.slider);
  // The handle is clamped to the range but the text is not: a width of 15 on the pen slider puts
  // the handle at the far end and still reads 15.0.
  s.slider->setValue(int(std::lround((std::clamp(v, low, high) - low) / (high - low) * kSliderSteps)));
  s.value->setText(QString::number(v, 'f', 1));
}

void setBoardButtonIcon(KitButton* button, BoardIcon icon, int size) {
  button->setIconSize(QSize(size, size));
  // The icon gets the label colour as it is at this call, so refresh sets the variant first and
  // then builds the icon.
  button->setIcon(boardIcon(icon, size, button->labelColor()));
}

QWidget* pairRow(QWidget* a, QWidget* b, QWidget* parent) {
  auto* row = new QWidget(parent);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(style::kGap);
  // Equal stretch shares the spare width evenly. The layout also reparents both widgets to the
  // row, whatever parent they were created with.
  layout->addWidget(a, 1);
  layout->addWidget(b, 1);
  return row;
}

}  // namespace

// mode_ and inputMethod_ read from inputs_ after the move, which works because inputs_ is declared
// before them in the class. Both the controller and the body are used here without a check, so
// neither may be null.
BlackboardToolPanel::BlackboardToolPanel(BlackboardPanelInputs inputs, QWidget* body)
    : QWidget(body), inputs_(std::move(inputs)), mode_(inputs_.mode), inputMethod_(inputs_.inputMethod) {
  // Keeps the corners outside the rounded rectangle drawn by paintEvent see-through.
  setAttribute(Qt::WA_TranslucentBackground);
  auto* shadow = new QGraphicsDropShadowEffect(this);
  shadow->setColor(QColor(0, 0, 0, style::kShadowAlpha));
  shadow->setOffset(0, style::kShadowOffsetY);
  shadow->setBlurRadius(style::kShadowBlur);
  setGraphicsEffect(shadow);
  // Comes before the connection and the refresh below, since refresh reaches into the widgets made
  // here.
  build();
  connect(inputs_.controller, &BlackboardController::changed, this, &BlackboardToolPanel::refresh);
  // The panel is not in a layout of the body, so watching the body's resize events is how it
  // learns that it must be placed again.
  body->installEventFilter(this);
  // The mode seen when first shown counts as a change.
  if (mode_ != BlackboardMode::hidden) lastVisibleMode_ = mode_;
  refresh();
}

void BlackboardToolPanel::build() {
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(style::kGap, style::kGap, style::kGap, style::kGap);
  root->setSpacing(0);

  topRow_ = new QWidget(this);
  auto* row = new QHBoxLayout(topRow_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  // Must stay the first item of the row: refresh fetches item 0 and casts it to DragHandle without
  // checking.
  row->addWidget(new DragHandle(this));

  modeToggle_ = new QWidget(topRow_);
  auto* toggle = new QHBoxLayout(modeToggle_);
  toggle->setContentsMargins(style::kGap, 0, 0, 0);
  toggle->setSpacing(style::kToggleSpacing);
  barWrite_ = new KitButton(QStringLiteral("书写"), ButtonVariant::outline, modeToggle_);
  barWrite_->setToolTip(QStringLiteral("切换至书写批注模式"));
  barBrowse_ = new KitButton(QStringLiteral("浏览"), ButtonVariant::outline, modeToggle_);
  barBrowse_->setToolTip(QStringLiteral("切换至拖动浏览画面"));
  toggle->addWidget(barWrite_);
  toggle->addWidget(barBrowse_);
  row->addWidget(modeToggle_);
  row->addSpacing(style::kGap);

  auto* tools = new ToolsButton(topRow_);
  tools->setToolTip(QStringLiteral("更多板书工具"));
  tools->setAutoRaise(true);
  tools->setIconSize(QSize(style::kToolIconSize, style::kToolIconSize));
  tools->setCursor(Qt::PointingHandCursor);
  // The member has the base type because ToolsButton is local to this source; refresh casts it
  // back to set the dot, so no other kind of button may be stored here.
  toolsButton_ = tools;
  row->addWidget(toolsButton_);
  openBoard_ = new KitButton(QStringLiteral("开启板书"), ButtonVariant::primary, topRow_);
  openBoard_->setToolTip(QStringLiteral("显示板书并展开"));
  row->addWidget(openBoard_);
  row->addStretch(1);
  collapseButton_ = iconButton(QStringLiteral("收起面板"), topRow_);
  collapseButton_->setObjectName(QStringLiteral("remote_collapse_button"));
  row->addWidget(collapseButton_);
  root->addWidget(topRow_);

  scroll_ = new QScrollArea(this);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidgetResizable(true);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->viewport()->setAutoFillBackground(false);
  scroll_->setAutoFillBackground(false);
  // The sheet is created without a parent; the scroll area takes ownership of it here.
  scroll_->setWidget(buildSheet());
  root->addWidget(scroll_, 1);

  // Animates a progress value from 0 to 1 instead of a rectangle. Each tick reads fromRect_ and
  // targetRect_ afresh, so showRect can move the target during the run and the panel still arrives
  // there.
  sizeAnimation_ = new QVariantAnimation(this);
  sizeAnimation_->setDuration(style::kAnimationMs);
  sizeAnimation_->setEasingCurve(panelEasing());
  sizeAnimation_->setStartValue(0.0);
  sizeAnimation_->setEndValue(1.0);
  connect(sizeAnimation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    const double t = value.toDouble();
    // The four edges are eased separately, so an edge that is the same in both rectangles stays
    // still. With a top going from 400 to 200 and the bottom at 600 in both, a quarter of the way
    // gives a top of 350 and a bottom of 600.
    auto at = [t](int from, int to) { return int(std::lround(from + (to - from) * t)); };
    setGeometry(QRect(
        QPoint(at(fromRect_.left(), targetRect_.left()), at(fromRect_.top(), targetRect_.top())),
        QPoint(at(fromRect_.right(), targetRect_.right()), at(fromRect_.bottom(), targetRect_.bottom()))));
  });
  // Sent when the animation runs to its end, not when showRect stops it midway to restart, so the
  // panel does not jump to the target at a restart.
  connect(sizeAnimation_, &QVariantAnimation::finished, this, [this] { setGeometry(targetRect_); });
  sheetEntrance_ = new QVariantAnimation(this);
  sheetEntrance_->setDuration(style::kAnimationMs);
  sheetEntrance_->setEasingCurve(panelEasing());
  sheetEntrance_->setStartValue(kSheetStartScale);
  sheetEntrance_->setEndValue(1.0);
  connect(sheetEntrance_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    // The effect exists only during the entrance, so a value arriving without one is ignored.
    if (auto* effect = qobject_cast<SheetEntranceEffect*>(scroll_->graphicsEffect()))
      effect->setScale(value.toDouble());
  });
  // Once in, the sheet is drawn directly again.
  connect(sheetEntrance_, &QVariantAnimation::finished, this,
          [this] { scroll_->setGraphicsEffect(nullptr); });

  connect(barWrite_, &QPushButton::clicked, this,
          [this] { choose(BlackboardMode::drawing, BlackboardTool::pen); });
  connect(barBrowse_, &QPushButton::clicked, this,
          [this] { choose(BlackboardMode::preserveScroll, std::nullopt); });
  connect(toolsButton_, &QToolButton::clicked, this, [this] { setExpanded(true); });
  connect(collapseButton_, &QToolButton::clicked, this, [this] { setExpanded(false); });
  connect(openBoard_, &QPushButton::clicked, this, [this] {
    // Brings back the mode used before hiding. The expansion below does not rely on the page
    // having answered already: refresh shows the sheet once expanded_ is set and the mode is
    // visible, whichever comes first.
    if (inputs_.setMode) inputs_.setMode(lastVisibleMode_);
    setExpanded(true);
  });
}

// Creates the sheet and its connections and returns it without a parent. Which sections show,
// which buttons are lit and where the sliders stand is left to refresh.
QWidget* BlackboardToolPanel::buildSheet() {
  sheet_ = new QWidget;
  sheet_->setObjectName(QStringLiteral("remote_tools_expanded"));
  sheet_->setAutoFillBackground(false);
  auto* column = new QVBoxLayout(sheet_);
  column->setContentsMargins(0, style::kGap, 0, 0);
  column->setSpacing(0);

  methodSection_ = new QWidget(sheet_);
  auto* method = new QVBoxLayout(methodSection_);
  method->setContentsMargins(0, 0, 0, style::kGap);
  method->setSpacing(0);
  method->addWidget(sectionLabel(QStringLiteral("输入方式"), methodSection_));
  penFingerSplit_ = new KitButton(QStringLiteral("笔写指拖"), ButtonVariant::outline, methodSection_);
  fingerWrite_ = new KitButton(QStringLiteral("手指写"), ButtonVariant::outline, methodSection_);
  method->addWidget(pairRow(penFingerSplit_, fingerWrite_, methodSection_));
  methodHint_ = new QLabel(methodSection_);
  methodHint_->setWordWrap(true);
  methodHint_->setForegroundRole(QPalette::PlaceholderText);
  QFont small = methodHint_->font();
  small.setPixelSize(12);
  methodHint_->setFont(small);
  method->addWidget(methodHint_);
  column->addWidget(methodSection_);
  connect(penFingerSplit_, &QPushButton::clicked, this, [this] {
    // Only asks; the lit button and the hint change when the page calls setInputMethod on the
    // panel. true marks the method as the user's own choice.
    if (inputs_.setInputMethod) inputs_.setInputMethod(BlackboardInputMethod::penFingerSplit, true);
  });
  connect(fingerWrite_, &QPushButton::clicked, this, [this] {
    if (inputs_.setInputMethod) inputs_.setInputMethod(BlackboardInputMethod::fingerWrite, true);
  });

  auto* grid = new QWidget(sheet_);
  grid->setObjectName(QStringLiteral("remote_expanded_tool_grid"));
  auto* gridColumn = new QVBoxLayout(grid);
  gridColumn->setContentsMargins(0, 0, 0, 0);
  gridColumn->setSpacing(style::kGap);
  sheetWrite_ = new KitButton(QStringLiteral("书写"), ButtonVariant::outline, grid);
  sheetBrowse_ = new KitButton(QStringLiteral("浏览"), ButtonVariant::outline, grid);
  gridColumn->addWidget(pairRow(sheetWrite_, sheetBrowse_, grid));
  connect(sheetWrite_, &QPushButton::clicked, this,
          [this] { choose(BlackboardMode::drawing, BlackboardTool::pen); });
  connect(sheetBrowse_, &QPushButton::clicked, this,
          [this] { choose(BlackboardMode::preserveScroll, std::nullopt); });

  penSection_ = new QWidget(grid);
  auto* pen = new QVBoxLayout(penSection_);
  pen->setContentsMargins(0, 0, 0, 0);
  pen->setSpacing(0);
  pen->addWidget(sectionLabel(QStringLiteral("书写颜色"), penSection_));
  auto* swatchRow = new QWidget(penSection_);
  auto* swatches = new QHBoxLayout(swatchRow);
  swatches->setContentsMargins(0, 0, 0, style::kGap);
  swatches->setSpacing(style::kGap);
  // The colour is captured by value, so the predicate and the click handler keep their own copy. A
  // pen colour outside the palette equals none of these and leaves all swatches without the
  // selected ring.
  for (const QColor& color : style::kPalette) {
    auto* swatch = new ColorSwatch(
        color, [this, color] { return inputs_.controller->penColor() == color; }, swatchRow);
    connect(swatch, &QAbstractButton::clicked, this,
            [this, color] { inputs_.controller->setPenColor(color); });
    swatches->addWidget(swatch);
    swatches_.push_back(swatch);
  }
  swatches->addStretch(1);
  pen->addWidget(swatchRow);
  // The limits 1 and kPenSliderMax are given again in refresh; if they differed, the handle would
  // stand at a step that sets another width.
  const SizeSlider penSize = sizeSlider(
      1, style::kPenSliderMax, [this](double v) { inputs_.controller->setPenWidth(v); }, penSection_);
  penSlider_ = penSize.slider;
  penValue_ = penSize.value;
  pen->addWidget(penSize.row);
  gridColumn->addWidget(penSection_);

  laser_ = new KitButton(QStringLiteral("激光笔"), ButtonVariant::outline, grid);
  eraser_ = new KitButton(QStringLiteral("橡皮擦"), ButtonVariant::outline, grid);
  gridColumn->addWidget(pairRow(laser_, eraser_, grid));
  connect(laser_, &QPushButton::clicked, this,
          [this] { choose(BlackboardMode::drawing, BlackboardTool::laser); });
  connect(eraser_, &QPushButton::clicked, this,
          [this] { choose(BlackboardMode::drawing, BlackboardTool::eraser); });

  eraserSection_ = new QWidget(grid);
  auto* eraser = new QVBoxLayout(eraserSection_);
  eraser->setContentsMargins(0, 0, 0, 0);
  eraser->setSpacing(0);
  eraser->addWidget(sectionLabel(QStringLiteral("橡皮半径"), eraserSection_));
  // 6 and 40 are repeated in refresh and have to match there for the same reason as the pen's
  // limits.
  const SizeSlider radius = sizeSlider(
      6, 40, [this](double v) { inputs_.controller->setEraserRadius(v); }, eraserSection_);
  eraserSlider_ = radius.slider;
  eraserValue_ = radius.value;
  eraser->addWidget(radius.row);
  gridColumn->addWidget(eraserSection_);
  column->addWidget(grid);

  auto* divider = new QFrame(sheet_);
  divider->setFrameShape(QFrame::HLine);
  divider->setFrameShadow(QFrame::Plain);
  divider->setForegroundRole(QPalette::Mid);
  column->addSpacing(style::kGap);
  column->addWidget(divider);
  column->addSpacing(style::kGap);

  undo_ = new KitButton(QStringLiteral("撤销"), ButtonVariant::outline, sheet_);
  undo_->setAppIcon(views::AppIcon::undo, style::kModeIconSize);
  more_ = new KitButton(QStringLiteral("更多"), ButtonVariant::outline, sheet_);
  more_->setAppIcon(views::AppIcon::more, style::kModeIconSize);
  column->addWidget(pairRow(undo_, more_, sheet_));
  // One click asks both layers for their last stroke; the panel keeps no record of which layer was
  // drawn on last.
  connect(undo_, &QPushButton::clicked, this, [this] {
    inputs_.controller->removeLastStroke(BlackboardLayerKind::outer);
    inputs_.controller->removeLastStroke(BlackboardLayerKind::inner);
  });
  connect(more_, &QPushButton::clicked, this, [this] {
    // popup() returns at once, so the menu has to outlive this handler; it lives on the heap and
    // deletes itself on closing.
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    views::applyPopupMenuTheme(menu, this);
    menu->addAction(QStringLiteral("清空讲解区板书"), this, [this] { inputs_.controller->clearPage(); });
    menu->addAction(QStringLiteral("清空导图板书"), this,
                    [this] { inputs_.controller->clearMindmapLayer(); });
    // Measured after the theme and the actions are in place, as both can change the width.
    const QSize hint = menu->sizeHint();
    // Opens below the button with the right edges in line: for a button 120 wide and a menu 160
    // wide, x is -40. A left-aligned menu would stick out past the button.
    menu->popup(more_->mapToGlobal(QPoint(more_->width() - hint.width(), more_->height())));
  });

  column->addSpacing(style::kGap);
  hide_ = new KitButton(QStringLiteral("隐藏板书"), ButtonVariant::outline, sheet_);
  column->addWidget(hide_);
  connect(hide_, &QPushButton::clicked, this, [this] {
    // The button sits in the sheet, which is shown only in a visible mode, so a click stores a
    // mode that openBoard_ can return to.
    lastVisibleMode_ = mode_;
    if (inputs_.setMode) inputs_.setMode(BlackboardMode::hidden);
  });
  column->addStretch(1);
  return sheet_;
}

// Asks for a mode first and then a tool. No tool means browsing. A mode already in force is not
// requested again, so pressing the laser while drawing only switches the tool. Browsing with the
// eraser in hand requests preserveScroll and then sets the pen; left on the eraser, refresh would
// not light the browse button.
void BlackboardToolPanel::choose(BlackboardMode mode, std::optional<BlackboardTool> tool) {
  BlackboardController* controller = inputs_.controller;
  if (mode != mode_ && inputs_.setMode) inputs_.setMode(mode);
  // Browsing puts a laser or an eraser away; it keeps the pen.
  if (!tool && (controller->tool() == BlackboardTool::laser || controller->tool() == BlackboardTool::eraser))
    tool = BlackboardTool::pen;
  if (tool) controller->setTool(*tool);
}

// The page's answer to a mode request, and the place where mode_ changes after construction.
// Hiding also collapses the panel, so a board shown again by other means than openBoard_ comes
// back as the bar.
void BlackboardToolPanel::setBlackboardMode(BlackboardMode mode) {
  mode_ = mode;
  if (mode != BlackboardMode::hidden)
    lastVisibleMode_ = mode;
  else
    expanded_ = false;
  refresh();
}

void BlackboardToolPanel::setInputMethod(BlackboardInputMethod method) {
  inputMethod_ = method;
  refresh();
}

// The inset and the reveal bar affect the position but not the size of the widgets, so placing is
// enough and no measuring pass is needed.
void BlackboardToolPanel::setBottomInset(double inset) {
  bottomInset_ = inset;
  place();
}

void BlackboardToolPanel::setRevealBarRect(std::optional<QRect> rect) {
  revealBar_ = rect;
  place();
}

void BlackboardToolPanel::setExpanded(bool expanded) {
  if (expanded_ == expanded) return;
  expanded_ = expanded;
  refresh();
}

// Restates the whole panel from the mode, the tool and expanded_, so callers need not say what
// changed and may call it repeatedly. At most one of writing, browsing, lasering and erasing is
// true, and none while the board is hidden.
void BlackboardToolPanel::refresh() {
  const BlackboardController* controller = inputs_.controller;
  const BlackboardTool tool = controller->tool();
  const bool visible = mode_ != BlackboardMode::hidden;
  const bool writing = mode_ == BlackboardMode::drawing && tool == BlackboardTool::pen;
  const bool browsing = mode_ == BlackboardMode::preserveScroll && tool != BlackboardTool::laser &&
                        tool != BlackboardTool::eraser;
  const bool lasering = mode_ == BlackboardMode::drawing && tool == BlackboardTool::laser;
  const bool erasing = mode_ == BlackboardMode::drawing && tool == BlackboardTool::eraser;
  const auto variant = [](bool on) { return on ? ButtonVariant::primary : ButtonVariant::outline; };
  // The variant is set before the icon because the icon takes its colour from the button's label.
  // Without an icon the size is not used.
  const auto setButton = [&](KitButton* button, bool on, std::optional<BoardIcon> icon, int size) {
    button->setVariant(variant(on));
    if (icon) setBoardButtonIcon(button, *icon, size);
  };

  const auto& t = themeOf(this);
  // Icons are made with a fixed theme colour, so they are built again here; a palette change
  // reaches this line through changeEvent.
  static_cast<DragHandle*>(topRow_->layout()->itemAt(0)->widget())->refreshIcon();
  modeToggle_->setVisible(visible);
  setButton(barWrite_, writing, BoardIcon::pen, style::kModeIconSize);
  setButton(barBrowse_, browsing, BoardIcon::browse, style::kModeIconSize);
  // The tools button opens the sheet, so it gives way to the collapse button while the panel is
  // expanded.
  toolsButton_->setVisible(visible && !expanded_);
  toolsButton_->setIcon(boardIcon(BoardIcon::tools, style::kToolIconSize, t.colors.foreground));
  static_cast<ToolsButton*>(toolsButton_)->dot =
      writing ? std::optional(controller->penColor()) : std::nullopt;
  toolsButton_->update();
  openBoard_->setVisible(!visible);
  collapseButton_->setVisible(expanded_);
  collapseButton_->setIcon(boardIcon(BoardIcon::collapse, style::kToolIconSize, t.colors.foreground));

  scroll_->setVisible(expanded_ && visible);
  // The entrance plays only when the sheet goes from unseen to shown. refresh also runs at each
  // change of the controller, and without sheetShown_ moving a slider could replay it each time.
  if (expanded_ && visible && !sheetShown_) startSheetEntrance();
  sheetShown_ = expanded_ && visible;
  // Asked again at each refresh, since the layout may change; without a callback the input method
  // section stays hidden.
  const bool touchFirst = inputs_.isTouchFirstLayout && inputs_.isTouchFirstLayout();
  methodSection_->setVisible(touchFirst);
  setButton(penFingerSplit_, inputMethod_ == BlackboardInputMethod::penFingerSplit, std::nullopt, 0);
  setButton(fingerWrite_, inputMethod_ == BlackboardInputMethod::fingerWrite, std::nullopt, 0);
  methodHint_->setText(inputMethod_ == BlackboardInputMethod::penFingerSplit
                           ? QStringLiteral("触控笔书写，单指拖动；没有笔可切换手指写")
                           : QStringLiteral("单指书写；检测到触控笔落笔后自动切回笔写指拖"));
  setButton(sheetWrite_, writing, BoardIcon::pen, style::kModeIconSize);
  setButton(sheetBrowse_, browsing, BoardIcon::browse, style::kModeIconSize);
  penSection_->setVisible(writing);
  // A swatch reads the pen colour only while painting, so it needs a repaint to gain or lose its
  // ring.
  for (QWidget* swatch : swatches_) swatch->update();
  showSliderValue({nullptr, penSlider_, penValue_}, 1, style::kPenSliderMax, controller->penWidth());
  setButton(laser_, lasering, BoardIcon::laser, style::kModeIconSize);
  setButton(eraser_, erasing, BoardIcon::eraser, style::kModeIconSize);
  eraserSection_->setVisible(erasing);
  showSliderValue({nullptr, eraserSlider_, eraserValue_}, 6, 40, controller->eraserRadius());
  setBoardButtonIcon(hide_, BoardIcon::hideBoard, style::kModeIconSize);
  // Limits the width while the sheet is open and lifts the limit again for the bar, which is sized
  // by its row alone.
  setMaximumWidth(expanded_ ? int(kExpandedMaxWidth) : QWIDGETSIZE_MAX);
  // Placing at once avoids waiting for the event loop; the scheduled pass then measures the
  // widgets whose visibility changed above and corrects the result.
  schedulePass();
  place();
}

void BlackboardToolPanel::startSheetEntrance() {
  // start() has no effect on a running animation, so it is stopped first. Setting the new effect
  // deletes the earlier one, and the scroll area owns the one it now has.
  sheetEntrance_->stop();
  auto* effect = new SheetEntranceEffect(scroll_);
  scroll_->setGraphicsEffect(effect);
  sheetEntrance_->start();
}

std::optional<double> BlackboardToolPanel::sheetEntranceScale() const {
  if (auto* effect = qobject_cast<SheetEntranceEffect*>(scroll_->graphicsEffect())) return effect->scale();
  return std::nullopt;
}

bool BlackboardToolPanel::isResizing() const {
  return sizeAnimation_->state() == QAbstractAnimation::Running;
}

// A new size eases in; a move alone is immediate.
void BlackboardToolPanel::showRect(const QRect& target) {
  const bool running = isResizing();
  // During a run the size to compare with is the one being eased to, not the one on screen.
  // Otherwise each placement during the run would see a different size and restart the easing, and
  // a panel being dragged would never settle.
  const QSize current = running ? targetRect_.size() : geometry().size();
  targetRect_ = target;
  // A panel that is hidden or not yet loaded has no visible state to ease from, so it takes its
  // place directly.
  if (!isVisible() || !loaded_) {
    sizeAnimation_->stop();
    setGeometry(target);
    return;
  }
  if (target.size() != current) {
    // Starts from the geometry on screen, so a panel collapsed halfway through opening turns back
    // from there. It has to be set before start(), which can deliver the first value at once.
    fromRect_ = geometry();
    sizeAnimation_->stop();
    sizeAnimation_->start();
    return;
  }
  // While an animation runs, a change of position alone needs no more than the new targetRect_;
  // the next tick steers towards it.
  if (!running) setGeometry(target);
}

// Taken from the row's size hint, not its geometry, so it holds even while the panel is being
// animated. Hidden buttons do not count, so the size changes with the mode.
QSizeF BlackboardToolPanel::collapsedBarSize() const {
  const QSize row = topRow_->sizeHint();
  return QSizeF(row.width() + 2 * kPanelPadding, row.height() + 2 * kPanelPadding);
}

QSizeF BlackboardToolPanel::expandedNaturalSize() const {
  const QSize row = topRow_->sizeHint();
  const QSize sheet = sheet_->sizeHint();
  // The padding is inside the limit: the wider of row and sheet plus both paddings is cut to
  // kExpandedMaxWidth. The height is not limited here.
  const double width =
      std::min(kExpandedMaxWidth, std::max<double>(row.width(), sheet.width()) + 2 * kPanelPadding);
  return QSizeF(width, row.height() + sheet.height() + 2 * kPanelPadding);
}

PanelPlacementInput BlackboardToolPanel::placementInput() const {
  PanelPlacementInput input;
  input.body = parentWidget()->size();
  // Before a pass has recorded the bar, an assumed size stands in so that a placement can be
  // worked out from the start.
  input.collapsed = collapsedSize_.value_or(kAssumedCollapsedSize);
  input.expandedSize = expandedSize_;
  input.expanded = expanded_;
  input.position = position_;
  input.bottomInset = bottomInset_;
  input.revealBar = revealBar_;
  return input;
}

// Turns the current state into a rectangle without changing position_ or the recorded sizes, so it
// can be called as often as needed.
void BlackboardToolPanel::place() {
  PanelPlacementInput input = placementInput();
  // The bar takes its own measured size even before a pass has recorded it.
  if (!expanded_) {
    const QSizeF bar = collapsedBarSize();
    const PanelPlacement placement = placePanel(input);
    // Keeps the left and bottom edges of the placement and swaps in the measured size: with a
    // bottom of 600 and a bar 44 high, the top is 556. collapsedSize_ stays as it was, so the pass
    // can still compare old and new.
    showRect(QRectF(placement.rect.left(), placement.rect.bottom() - bar.height(), bar.width(), bar.height())
                 .toRect());
    return;
  }
  const PanelPlacement placement = placePanel(input);
  showRect(placement.rect.toRect());
}

// Requests made before the timer fires share one pass. It runs from the event loop, after the
// present handler has finished changing widgets, and is dropped if the panel is destroyed first.
void BlackboardToolPanel::schedulePass() {
  if (passScheduled_) return;
  passScheduled_ = true;
  QTimer::singleShot(0, this, [this] { measurementPass(); });
}

// Records the real size of the bar or the sheet, adjusts position_ to it, then places the panel
// and saves the position if it moved.
void BlackboardToolPanel::measurementPass() {
  // Cleared first, so a request made from here on gets a pass of its own.
  passScheduled_ = false;
  const QPointF start = position_;
  const QSizeF body = parentWidget()->size();
  std::optional<QSizeF> live;
  if (!expanded_) {
    const QSizeF s = collapsedBarSize();
    live = s;
    const bool visible = mode_ != BlackboardMode::hidden;
    const bool justShown = visible && !wasVisibleAtMeasure_;
    // Updated even when the size below is not recorded, so the exception for a bar just shown
    // holds for one pass.
    wasVisibleAtMeasure_ = visible;
    if (justShown && s.width() < kNarrowestCollapsedWidth) {
      // The bar has not grown to its visible form yet.
    } else if (!collapsedSize_) {
      // A hidden board's bar is recorded at any width, but a visible one must have reached its
      // expected width first.
      if (!visible || s.width() >= kNarrowestCollapsedWidth) {
        collapsedSize_ = s;
        position_ = normalizedPosition(position_, body, s, true);
      }
    } else if (std::abs(collapsedSize_->width() - s.width()) > 0.5 ||
               std::abs(collapsedSize_->height() - s.height()) > 0.5) {
      // Needs the old size as well as the new one to carry the position over, so it comes before
      // collapsedSize_ is overwritten. The sizes come from whole-pixel hints, so the threshold of
      // 0.5 catches a change of a single pixel.
      position_ = carriedPosition(position_, body, *collapsedSize_, s);
      collapsedSize_ = s;
    }
  } else {
    // With the sheet open only the expanded size is recorded; the bar's last size stays for when
    // the panel collapses again.
    const QSizeF s = expandedNaturalSize();
    if (!expandedSize_ || std::abs(expandedSize_->width() - s.width()) > 0.5 ||
        std::abs(expandedSize_->height() - s.height()) > 0.5)
      expandedSize_ = s;
  }
  // Uses the bar size measured just now if there is one, else the recorded one, else the assumed
  // one. While expanded there is no live size.
  position_ = normalizedPosition(position_, body,
                                 live.value_or(collapsedSize_.value_or(kAssumedCollapsedSize)), !expanded_);
  // A position loaded from the preferences is fitted once more to the recorded bar size. The flag
  // stays set through passes that run expanded or have no recorded size yet.
  if (restoredPending_ && !expanded_ && collapsedSize_) {
    restoredPending_ = false;
    position_ = normalizedPosition(position_, body, *collapsedSize_, true);
  }
  // Saves only if this pass moved the panel; start was taken before any of the adjustments.
  if (position_ != start) scheduleSave();
  place();
}

void BlackboardToolPanel::scheduleSave() {
  if (saveScheduled_) return;
  saveScheduled_ = true;
  QTimer::singleShot(0, this, [this] {
    saveScheduled_ = false;
    // Reads position_ when the timer fires, so several requests lead to one write of the latest
    // value. Without preferences nothing is stored.
    if (inputs_.preferences) saveBrushPosition(*inputs_.preferences, position_);
  });
}

// Works from the full placement input, so each step starts at the current position with the
// current sizes and insets. It runs for each mouse move and leaves saving to endDrag.
void BlackboardToolPanel::dragBy(QPointF delta) {
  position_ = draggedPosition(placementInput(), delta);
  place();
}

void BlackboardToolPanel::endDrag() {
  if (inputs_.preferences) saveBrushPosition(*inputs_.preferences, position_);
}

bool BlackboardToolPanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) {
    // The body already has its new size when this event arrives, so the panel follows at once with
    // the recorded sizes; the pass then adjusts position_ to the new body.
    place();
    schedulePass();
  }
  return QWidget::eventFilter(watched, event);
}

void BlackboardToolPanel::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Loading happens at the first show only; later ones keep the position held in memory. Setting
  // loaded_ also lets showRect animate from here on.
  if (loaded_) return;
  loaded_ = true;
  if (inputs_.preferences) {
    if (const auto stored = loadBrushPosition(*inputs_.preferences)) {
      position_ = *stored;
      // The stored position is used at once, but the bar may not have been measured yet, so the
      // pass is told to fit it again.
      restoredPending_ = true;
    }
  }
  schedulePass();
  place();
}

void BlackboardToolPanel::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The icons carry theme colours fixed when they were made, so a repaint alone would leave the
  // old colours in them.
  if (event->type() == QEvent::PaletteChange) refresh();
}

void BlackboardToolPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const auto& t = themeOf(this);
  QColor background = t.colors.background;
  background.setAlphaF(style::kPanelOpacity);
  p.setPen(QPen(t.colors.border, 1));
  p.setBrush(background);
  // The inset of half a pixel puts the 1 pixel border on pixel centres: in a panel 300 wide the
  // outline runs from 0.5 to 299.5 and the stroke fills exactly 0 to 300, with nothing cut off at
  // the edges.
  p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), style::kPanelRadius, style::kPanelRadius);
}

}  // namespace vorlen::blackboard

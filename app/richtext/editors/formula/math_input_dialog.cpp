/*
 * Takes a formula built from templates or typed as LaTeX, shows it typeset as it changes and
 * writes the confirmed one into a rich text document. Mode and font size live in a state
 * controller, the tree in a builder session and the typed text in a code input. The controls send
 * edits there, and refresh() brings the widgets in line when the controller or the session
 * signals. submit() packs LaTeX, size and tree into embed data for a callback or the target
 * controller. The coroutines at the end open the dialog and hold the controller weakly, as it may
 * go while the dialog is open.
 */
#include "richtext/editors/formula/math_input_dialog.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSlider>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include "frame/shell/guarded_action.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/decorations.h"
#include "frame/views/kit_button.h"
#include "frame/views/outlined_box.h"
#include "frame/views/scoped_dialogs.h"
#include "frame/views/themed_label.h"
#include "frame/views/views_style.h"
#include "richtext/editors/formula/formula_style.h"
#include "richtext/editors/formula/math_builder_view.h"
#include "richtext/editors/views/editor_icons.h"
#include "richtext/editors/views/themed_slider.h"
#include "richtext/embed_views/colours.h"
#include "tex/tex.h"

namespace vorlen::formula {

using richtext::editor::RichTextController;

namespace {

// One half of the mode switch: primary while its mode is the dialog's, ghost otherwise.
class ModeButton : public QAbstractButton {
 public:
  ModeButton(const QString& text, QWidget* parent = nullptr) : QAbstractButton(parent) {
    setText(text);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(text);
    setMinimumHeight(views::style::kButtonHeight);
  }
  // A click does not select the button by itself: refresh() passes the choice in from the dialog's
  // state, so both halves change together.
  void setSelected(bool selected) {
    selected_ = selected;
    update();
  }
  bool isSelected() const { return selected_; }
  QSize sizeHint() const override {
    return {int(QFontMetricsF(font()).horizontalAdvance(text())) + 2 * views::style::kButtonPaddingX,
            views::style::kButtonHeight};
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (selected_ || underMouse()) {
      painter.setPen(Qt::NoPen);
      painter.setBrush(selected_ ? theme.colors.primary : theme.colors.muted);
      painter.drawRoundedRect(QRectF(rect()), theme.radius, theme.radius);
    }
    painter.setPen(selected_ ? theme.colors.primaryForeground : theme.colors.foreground);
    QFont font = this->font();
    font.setWeight(QFont::Medium);
    painter.setFont(font);
    painter.drawText(rect(), Qt::AlignCenter, text());
  }

 private:
  bool selected_ = false;
};

// The size button: the size without decimals, then a chevron that points the way the slider goes.
class SizeButton : public QAbstractButton {
 public:
  SizeButton() {
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(views::style::kButtonHeight);
  }
  // Rounds for display alone: 17.6 reads "18" while the dialog's state keeps 17.6. The layout is
  // told too, since going from "9" to "10" widens the size hint.
  void setState(double size, bool expanded) {
    setText(QString::number(size, 'f', 0));
    expanded_ = expanded;
    updateGeometry();
    update();
  }
  QSize sizeHint() const override {
    return {int(QFontMetricsF(font()).horizontalAdvance(text())) + style::kChevronSize + 4 + 2 * 12,
            views::style::kButtonHeight};
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
    QPainter painter(this);
    views::paintDecoration(
        painter, QRectF(rect()),
        views::outlinedBoxDecoration(theme, theme.colors.border,
                                     underMouse() ? theme.colors.muted : theme.colors.background,
                                     views::CornerRadii::all(theme.radius)));
    painter.setPen(theme.colors.foreground);
    painter.setFont(font());
    const QFontMetricsF metrics(font());
    const qreal textWidth = metrics.horizontalAdvance(text());
    // Centres text, gap and chevron as one group: at a width of 60, with text and chevron 16 wide
    // each, left is (60 - 16 - 4 - 16) / 2 = 12, the side margin in sizeHint(). The gap of 4
    // stands in both methods and must stay equal.
    const qreal left = (width() - textWidth - 4 - style::kChevronSize) / 2;
    // drawText() at a point takes the baseline, so the ascent is added to the top of the centred
    // line.
    painter.drawText(QPointF(left, (height() - metrics.height()) / 2 + metrics.ascent()), text());
    const QPixmap chevron = editor_views::editorIconPixmap(
        expanded_ ? editor_views::EditorIcon::chevronUp : editor_views::EditorIcon::chevronDown,
        style::kChevronSize, theme.colors.foreground, devicePixelRatioF());
    painter.drawPixmap(QPointF(left + textWidth + 4, (height() - style::kChevronSize) / 2.0), chevron);
  }

 private:
  bool expanded_ = false;
};

// The code field in the theme's colours.
void styleCodeField(QPlainTextEdit* field, const theme::AppTheme& theme) {
  field->setFont(theme.font(theme.typography.code));
  // The first arg() call fills %1 and %2 together and the later ones fill the lowest marker left,
  // so the calls must keep the order of the numbers.
  field->setStyleSheet(QStringLiteral("QPlainTextEdit { background: %1; color: %2; border: %3px solid %4; "
                                      "border-radius: %5px; padding: 4px; }")
                           .arg(theme.colors.background.name(), theme.colors.foreground.name())
                           .arg(theme.borderWidth)
                           .arg(theme.colors.border.name())
                           .arg(theme.radius));
}

// With the 0.92, 360 and 900 given in the header, a window 800 wide gives 736, one of 1024 gives
// 942 and is cut to 900, and one of 300 gives 276 and is raised to 360.
int bodyWidthFor(QSize window) {
  return std::clamp(int(style::kBodyWidthShare * window.width()), style::kBodyMinWidth, style::kBodyMaxWidth);
}

}  // namespace

MathPreviewBox::MathPreviewBox(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("math-preview"));
  setMinimumHeight(style::kPreviewMinHeight);
}

// Hides QWidget::show() for this type and leaves visibility alone. It stores the input and
// requests layout and repaint; the typesetting happens in shown(), sizeHint() and paintEvent().
void MathPreviewBox::show(const QString& latex, double fontSize) {
  latex_ = latex;
  fontSize_ = fontSize;
  updateGeometry();
  update();
}

MathPreviewBox::Shown MathPreviewBox::shown() const {
  if (latex_.isEmpty()) return Shown::empty;
  return tex::typeset(latex_, fontSize_, Qt::black) ? Shown::formula : Shown::error;
}

QSize MathPreviewBox::sizeHint() const {
  int height = style::kPreviewMinHeight;
  if (!latex_.isEmpty()) {
    // Refused LaTeX leaves the height at the minimum. A formula 40.2 high asks for 41 plus the
    // padding above and below, if that is more than the minimum.
    if (const tex::TexResult result = tex::typeset(latex_, fontSize_, Qt::black)) {
      height = std::max(height, int(std::ceil(result.box().height())) + 2 * style::kPreviewPadding);
    }
  }
  return {style::kBodyMinWidth, height};
}

void MathPreviewBox::paintEvent(QPaintEvent*) {
  const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  views::paintDecoration(painter, QRectF(rect()), views::outlinedBoxDecoration(theme, theme.colors.border));
  const auto message = [&](const char* text, const QColor& color) {
    painter.setFont(theme.font(theme.typography.body));
    painter.setPen(color);
    painter.drawText(rect(), Qt::AlignCenter, QString::fromUtf8(text));
  };
  if (latex_.isEmpty()) return message(style::kEmptyFormula, theme.colors.mutedForeground);
  const tex::TexResult result = tex::typeset(latex_, fontSize_, theme.colors.foreground);
  if (!result) return message(style::kSyntaxError, richtext::errorTextColor(theme.colors));
  const tex::TexBox& box = result.box();
  painter.save();
  // Leaves out the outermost pixel, so that an oversized formula cannot paint over the border.
  painter.setClipRect(rect().adjusted(1, 1, -1, -1));
  // Centres a narrow formula and starts a wide one at the padding: in a box 400 wide, a formula of
  // 100 gets x = 150, while one of 500 would get -50 and takes kPreviewPadding instead, so its
  // beginning stays visible and the clip cuts its end.
  box.paint(painter, QPointF(std::max<qreal>(style::kPreviewPadding, (width() - box.width()) / 2),
                             (height() - box.height()) / 2));
  painter.restore();
}

// The order matters: session_ takes code_, so code_ is made first, and the signals that run
// refresh() are connected last, when the widgets it touches exist.
MathInputDialog::MathInputDialog(RichTextController* controller, MathInputDialogOptions options, QSize window,
                                 QWidget* parent)
    : QFrame(parent), target_(controller), options_(std::move(options)) {
  setObjectName(QStringLiteral("math-input-dialog"));
  const MathInputDialogArgs args{options_.initialLatex, options_.initialFontSize, options_.initialVisual};
  const bool editing = editsExistingFormula(args);
  title_ = QString::fromUtf8(editing ? style::kTitleEdit : style::kTitleInsert);
  state_ = new MathInputDialogController(args, this);
  code_ = new MathCodeInput(this);
  session_ = new MathBuilderSession(code_, options_.initialLatex, options_.initialVisual, this);

  const int bodyWidth = bodyWidthFor(window);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(views::style::kDialogPadding, views::style::kDialogPadding,
                             views::style::kDialogPadding, views::style::kDialogPadding);
  layout->setSpacing(views::style::kDialogSpacing);
  auto* titleLabel = new views::ThemedLabel(title_, views::TextRole::foreground, views::TextSize::title18);
  titleLabel->setObjectName(QStringLiteral("title"));
  titleLabel->setWeight(600);
  layout->addWidget(titleLabel);

  auto* scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("math-input-body"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setWidgetResizable(true);
  auto* body = new QWidget;
  body->setMinimumWidth(bodyWidth);
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(style::kSectionGap);

  auto* modeSwitch = new views::OutlinedBox(style::kSwitchRadius, views::OutlinedBox::Fill::background);
  modeSwitch->setObjectName(QStringLiteral("math-mode-switch"));
  auto* switchRow = new QHBoxLayout(modeSwitch);
  switchRow->setContentsMargins(style::kSwitchPadding, style::kSwitchPadding, style::kSwitchPadding,
                                style::kSwitchPadding);
  switchRow->setSpacing(style::kSwitchPadding);
  visualButton_ = new ModeButton(QString::fromUtf8(style::kModeVisual));
  customButton_ = new ModeButton(QString::fromUtf8(style::kModeCustom));
  switchRow->addWidget(visualButton_, 1);
  switchRow->addWidget(customButton_, 1);
  // Clicks change state_ alone; the views switch when its changed signal reaches refresh(). A
  // click on the mode already chosen has no effect, as the controller drops equal states.
  connect(visualButton_, &QAbstractButton::clicked, this, [this] { state_->setMode(MathInputMode::visual); });
  connect(customButton_, &QAbstractButton::clicked, this, [this] { state_->setMode(MathInputMode::custom); });
  column->addWidget(modeSwitch);

  column->addWidget(formulaHeading(style::kPreviewHeading));
  preview_ = new MathPreviewBox;
  column->addWidget(preview_);

  builderView_ = new MathBuilderView(session_);
  column->addWidget(builderView_);
  auto* codeView = new QWidget;
  codeView->setObjectName(QStringLiteral("math-code-view"));
  auto* codeColumn = new QVBoxLayout(codeView);
  codeColumn->setContentsMargins(0, 0, 0, 0);
  codeColumn->setSpacing(style::kHeadingGap);
  codeColumn->addWidget(formulaHeading(style::kCodeLabel));
  codeField_ = new QPlainTextEdit;
  codeField_->setObjectName(QStringLiteral("math-code-field"));
  codeField_->setPlaceholderText(QString::fromUtf8(style::kCodeHint));
  // Filled before textChanged is connected, so opening the dialog does not count as an edit and
  // does not bump the revision.
  codeField_->setPlainText(code_->text());
  const QFontMetrics codeMetrics(codeField_->font());
  codeField_->setFixedHeight(style::kCodeLines * codeMetrics.lineSpacing() +
                             2 * int(codeField_->document()->documentMargin()) +
                             2 * codeField_->frameWidth() + 10);
  connect(codeField_, &QPlainTextEdit::textChanged, this, [this] {
    // Stored before the revision moves on, because refresh() reads the text from code_ through
    // currentLatex() and not from the field.
    code_->setText(codeField_->toPlainText());
    session_->bumpRevision();
  });
  codeColumn->addWidget(codeField_);
  codeColumn->addWidget(new views::ThemedLabel(QString::fromUtf8(style::kCodeNote),
                                               views::TextRole::mutedForeground, views::TextSize::small12));
  codeView_ = codeView;
  column->addWidget(codeView);
  column->addWidget(fontSizeRow());
  column->addStretch();
  scroll->setWidget(body);
  // Adds the scroll bar's extent so that a vertical bar does not take its width from the body,
  // which has no horizontal bar to fall back on.
  scroll->setMinimumWidth(bodyWidth + scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
  // The body gets its full height up to a cap taken from the window, and the cap is at least 200.
  // With a padding of 24, a window 768 high caps at 768 - 96 - 120 = 552: a body of 700 gets a
  // minimum of 552 and can scroll, one of 300 keeps 300.
  scroll->setMinimumHeight(std::min(body->sizeHint().height(),
                                    std::max(200, window.height() - 4 * views::style::kDialogPadding - 120)));
  layout->addWidget(scroll, 1);

  auto* actions = new QHBoxLayout;
  actions->setSpacing(views::style::kButtonSpacing);
  actions->addStretch();
  cancel_ = new views::KitButton(QString::fromUtf8(style::kCancel), views::ButtonVariant::outline);
  cancel_->setObjectName(QStringLiteral("math-input-cancel"));
  submit_ = new views::KitButton(QString::fromUtf8(editing ? style::kSubmitUpdate : style::kSubmitInsert),
                                 views::ButtonVariant::primary);
  submit_->setObjectName(QStringLiteral("math-input-submit"));
  actions->addWidget(cancel_);
  actions->addWidget(submit_);
  layout->addLayout(actions);
  connect(cancel_, &QAbstractButton::clicked, this, [this] { views::closeScopedDialog(this, false); });
  connect(submit_, &QAbstractButton::clicked, this, &MathInputDialog::submit);

  setMinimumWidth(scroll->minimumWidth() + 2 * views::style::kDialogPadding);
  // Mode, size and slider changes arrive through state_, edits of the tree and the code through
  // session_. The direct call after the connections gives the widgets their first state.
  connect(state_, &MathInputDialogController::changed, this, &MathInputDialog::refresh);
  connect(session_, &MathBuilderSession::revisionChanged, this, &MathInputDialog::refresh);
  refresh();
}

// The flag goes up before the session closes, so a signal sent during close() finds refresh()
// switched off. session_ is still valid here, as the base destructors delete the children after
// this body.
MathInputDialog::~MathInputDialog() {
  closed_ = true;
  session_->close();
}

QAbstractButton* MathInputDialog::modeButton(MathInputMode mode) const {
  return mode == MathInputMode::visual ? visualButton_ : customButton_;
}

QString MathInputDialog::currentLatex() const {
  return currentFormulaLatex(state_->state().mode, code_->text(), session_->root());
}

// Besides returning the row it sets sizeButton_, slider_ and sliderRange_, so it must run before
// the first refresh(), which uses all three.
QWidget* MathInputDialog::fontSizeRow() {
  auto* column = new QWidget;
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(style::kHeadingGap);
  layout->addWidget(formulaHeading(style::kFontSizeHeading));
  auto* row = new QHBoxLayout;
  auto* button = new SizeButton;
  button->setObjectName(QStringLiteral("math-font-size"));
  button->setToolTip(QString::fromUtf8(style::kFontSizeTooltip));
  connect(button, &QAbstractButton::clicked, this, [this] { state_->toggleSlider(); });
  sizeButton_ = button;
  row->addWidget(button);
  slider_ = new richtext::editors::ThemedSlider;
  slider_->setObjectName(QStringLiteral("math-font-slider"));
  slider_->setRange(0, style::kSliderSteps);
  // Set before valueChanged is connected, so opening neither rounds a stored size to a slider step
  // nor marks it explicit. A size beyond the range puts the handle at the end while the state
  // keeps the size itself.
  slider_->setValue(int(std::lround(sliderFractionOf(state_->state().fontSize) * style::kSliderSteps)));
  connect(slider_, &QSlider::valueChanged, this, [this](int value) {
    const double size = fontSizeOfSliderFraction(double(value) / style::kSliderSteps);
    // Applied from the event loop, once the slider has finished its own handling, because the
    // change runs refresh() and may alter the layout. With the dialog as context the call is
    // dropped if the dialog is deleted first; size is captured by value, so a queued move keeps
    // its own.
    QTimer::singleShot(0, this, [this, size] {
      if (closed_) return;
      const MathInputDialogState& state = state_->state();
      // The second test lets a move that lands on the present size still count as a choice: 18
      // with fontSizeExplicit false becomes 18 with it true and is then written into the formula.
      if (size != state.fontSize || !state.fontSizeExplicit) state_->setFontSize(size);
    });
  });
  row->addWidget(slider_, 1);
  auto* range = new views::ThemedLabel(QString::number(style::kMinFontSize, 'f', 0) + QLatin1Char('-') +
                                           QString::number(style::kMaxFontSize, 'f', 0),
                                       views::TextRole::mutedForeground, views::TextSize::small12);
  sliderRange_ = range;
  row->addWidget(range);
  row->addStretch();
  layout->addLayout(row);
  return column;
}

// Reads state_ and session_ without changing either, so it does not set off the signals that call
// it.
void MathInputDialog::refresh() {
  if (closed_) return;
  const MathInputDialogState& state = state_->state();
  // ModeButton and SizeButton are local to this source, so the members are typed as
  // QAbstractButton. The casts here hold as long as the constructor and fontSizeRow() create
  // exactly these types.
  static_cast<ModeButton*>(visualButton_)->setSelected(state.mode == MathInputMode::visual);
  static_cast<ModeButton*>(customButton_)->setSelected(state.mode == MathInputMode::custom);
  builderView_->setVisible(state.mode == MathInputMode::visual);
  codeView_->setVisible(state.mode == MathInputMode::custom);
  const QString latex = currentLatex();
  preview_->show(latex, state.fontSize);
  static_cast<SizeButton*>(sizeButton_)->setState(state.fontSize, state.sliderExpanded);
  slider_->setVisible(state.sliderExpanded);
  sliderRange_->setVisible(state.sliderExpanded);
  // Emptiness is the whole test; LaTeX that the preview shows as an error can still be submitted.
  submit_->setEnabled(!latex.isEmpty());
}

void MathInputDialog::submit() {
  // Callable without the button, so the rule of refresh() is tested again: an empty formula is not
  // written and leaves the dialog open.
  if (closed_ || currentLatex().isEmpty()) return;
  const MathInputDialogState& state = state_->state();
  // Comes before the tree is read below, so that LaTeX and JSON are both taken after the layer
  // editor has been committed.
  if (state.mode == MathInputMode::visual) session_->commitLayerEditor();
  richtext::MathEmbedData data;
  data.latex = currentLatex();
  // A size that was neither stored in the formula nor chosen on the slider stays unset instead of
  // being written as the default.
  if (state.fontSizeExplicit) data.fontSize = state.fontSize;
  // Code mode stores no tree, even if the formula came with one, and initialMathInputState() opens
  // such a formula in code mode again.
  if (state.mode == MathInputMode::visual) data.visual = session_->root().toJson();
  // The callback takes precedence over target_. With no callback and the controller gone nothing
  // is written, yet the dialog still closes with true.
  if (options_.onSubmit) {
    options_.onSubmit(data);
  } else if (target_) {
    richtext::insertMathEmbedAtSelection(*target_, data.latex, data.visual, data.fontSize,
                                         richtext::newMathTemplateId());
  }
  views::closeScopedDialog(this, true);
}

void MathInputDialog::showEvent(QShowEvent* event) {
  // The field's colours sit in a style sheet, which does not look up the theme by itself as the
  // paint methods do, so they are set at each show and again on a palette change.
  styleCodeField(codeField_, theme::ThemeScope::themeOf(this));
  QFrame::showEvent(event);
}

void MathInputDialog::changeEvent(QEvent* event) {
  // The field is null until the constructor has made it, and a change event may arrive before
  // that.
  if (event->type() == QEvent::PaletteChange && codeField_)
    styleCodeField(codeField_, theme::ThemeScope::themeOf(this));
  QFrame::changeEvent(event);
}

void MathInputDialog::paintEvent(QPaintEvent*) {
  const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath shape;
  // Half a pixel of inset keeps the border within the widget: with a border of 1 the stroke at 0.5
  // covers 0 to 1, where a path at 0 would lose its outer half.
  shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), theme.radius * 2, theme.radius * 2);
  painter.fillPath(shape, theme.colors.card);
  painter.setPen(QPen(theme.colors.border, theme.borderWidth));
  painter.drawPath(shape);
}

QCoro::Task<void> showMathInputDialog(QWidget* context, RichTextController* controller,
                                      MathInputDialogOptions options) {
  // Without a context the body is sized as for a window of 1024 by 768.
  const QSize window = context && context->window() ? context->window()->size() : QSize(1024, 768);
  QPointer<RichTextController> target(controller);
  // The dialog is made inside the callback, so the controller travels as a QPointer: if it is
  // destroyed by then, the dialog gets null and has no target. The awaited bool is dropped, since
  // submit() has delivered the formula before closing.
  auto showing = views::showScopedDialog<bool>(
      context, [target, options, window] { return new MathInputDialog(target.data(), options, window); });
  co_await std::move(showing);
}

// The formula is taken by value, so it does not depend on the caller's object while the coroutine
// is suspended.
QCoro::Task<void> showMathInputDialogFor(QWidget* context, RichTextController* controller,
                                         richtext::LocatedMathEmbed formula) {
  QPointer<RichTextController> target(controller);
  MathInputDialogOptions options;
  options.initialLatex = formula.latex;
  options.initialFontSize = formula.fontSize;
  options.initialVisual = formula.visual;
  // Offset and template id are those found at opening, so the text before the formula has to stay
  // as it was until the edit is confirmed. The controller is tested at that moment, not at
  // opening.
  options.onSubmit = [target, offset = formula.offset,
                      templateId = formula.templateId](const richtext::MathEmbedData& data) {
    if (target)
      richtext::insertMathEmbed(*target, data.fontSize, data.latex, offset, templateId, data.visual);
  };
  auto showing = showMathInputDialog(context, controller, std::move(options));
  co_await std::move(showing);
}

void openMathInputDialogAtCaret(QWidget* context, RichTextController* controller) {
  if (!controller) return;
  // Looked up at the call itself and copied into the task, so moving the caret later does not
  // change which formula is opened.
  const auto formula = richtext::customEmbedAtCursor(*controller);
  QPointer<RichTextController> target(controller);
  shell::startGuarded(QStringLiteral("MathInputDialog.open"), context,
                      [context, target, formula]() -> QCoro::Task<void> {
                        if (!target) co_return;
                        if (formula) {
                          auto showing = showMathInputDialogFor(context, target.data(), *formula);
                          co_await std::move(showing);
                        } else {
                          auto showing = showMathInputDialog(context, target.data());
                          co_await std::move(showing);
                        }
                      });
}

}  // namespace vorlen::formula

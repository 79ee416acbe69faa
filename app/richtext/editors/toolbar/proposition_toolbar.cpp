/*
 * Shows a strip with a wide disclosure button, a plus button and a help button, all driven by one
 * inputs value. A click only calls a callback from those inputs; the arrow turns when new inputs
 * come in and apply() copies them to the controls. The click handlers read inputs_ at the time of
 * the click, so replaced callbacks need no new connections. The first two buttons last as long as
 * the strip, while the help button is made again when its text changes.
 */
#include "richtext/editors/toolbar/proposition_toolbar.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>

#include "frame/shell/help_hint_bubble.h"
#include "frame/shell/help_popover_button.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/icons.h"
#include "richtext/editors/toolbar/toolbar_style.h"

namespace vorlen::toolbar {

namespace {

// Shared by sizeHint() and paintEvent(), so the text is drawn in the font it was measured with.
QFont disclosureFont(const QFont& base) {
  QFont font = base;
  font.setPixelSize(style::kDisclosureTextSize);
  font.setWeight(QFont::Medium);
  return font;
}

// The ghost icon button of the strip: no frame, a shade while hovered.
class StripIconButton : public QAbstractButton {
 public:
  explicit StripIconButton(QWidget* parent) : QAbstractButton(parent) {
    // A click leaves the keyboard focus where it is, and Tab passes the button over.
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  }
  QSize sizeHint() const override {
    // A square: an icon of 16 with a padding of 4 would give a side of 24.
    const int side = style::kClueBarIconSize + 2 * style::kDisclosurePadY;
    return {side, side};
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A disabled button shows no shade, even under the pointer, and takes the muted ink below.
    if (isEnabled() && (underMouse() || isDown())) {
      QColor shade = theme.colors.muted;
      shade.setAlphaF(style::kDisclosureHoverOpacity);
      p.setPen(Qt::NoPen);
      p.setBrush(shade);
      p.drawRoundedRect(QRectF(rect()), style::kDisclosureRadius, style::kDisclosureRadius);
    }
    const QColor ink = isEnabled() ? theme.colors.foreground : theme.colors.mutedForeground;
    const QPixmap icon =
        views::iconPixmap(views::AppIcon::plus, style::kClueBarIconSize, ink, devicePixelRatioF());
    p.drawPixmap(
        QPointF((width() - style::kClueBarIconSize) / 2.0, (height() - style::kClueBarIconSize) / 2.0), icon);
  }
  void enterEvent(QEnterEvent* event) override {
    // The shade is chosen from underMouse() while painting, so a repaint is needed when the
    // pointer comes or goes.
    update();
    QAbstractButton::enterEvent(event);
  }
  void leaveEvent(QEvent* event) override {
    update();
    QAbstractButton::leaveEvent(event);
  }
};

}  // namespace

PropositionDisclosure::PropositionDisclosure(QWidget* parent) : QAbstractButton(parent) {
  setObjectName(QString::fromUtf8(style::kDrawerDisclosureKey));
  setText(QString::fromUtf8(style::kDrawerDisclosure));
  // Reads the text set just before, so the order of these two lines matters.
  setAccessibleName(text());
  setCursor(Qt::PointingHandCursor);
  // Enter toggles it; the field keeps the keyboard otherwise.
  setFocusPolicy(Qt::TabFocus);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Changes only the arrow and emits no signal, so setting the state from outside cannot call
// onToggle again.
void PropositionDisclosure::setExpanded(bool expanded) {
  if (expanded_ == expanded) return;
  expanded_ = expanded;
  update();
}

QSize PropositionDisclosure::sizeHint() const {
  const QFontMetrics metrics(disclosureFont(font()));
  // Adds up the parts from left to right. With an icon of 14, a gap of 6, a text of 80, a gap of 8
  // and a chevron of 16 the content would be 124 wide, before the padding on both sides.
  const int content = style::kDisclosureIconSize + style::kDisclosureIconGap +
                      metrics.horizontalAdvance(text()) + style::kClueBarGap + style::kDrawerChevronSize;
  // The tallest of the text and the two icons sets the height.
  const int height = std::max({metrics.height(), style::kDrawerChevronSize, style::kDisclosureIconSize});
  return {content + 2 * style::kDisclosurePadX, height + 2 * style::kDisclosurePadY};
}

QSize PropositionDisclosure::minimumSizeHint() const {
  // The text is painted without an ellipsis, so a layout is told not to go below the full size.
  return sizeHint();
}

void PropositionDisclosure::paintEvent(QPaintEvent*) {
  const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  if (underMouse() || isDown()) {
    QColor shade = theme.colors.muted;
    shade.setAlphaF(style::kDisclosureHoverOpacity);
    p.setPen(Qt::NoPen);
    p.setBrush(shade);
    p.drawRoundedRect(QRectF(rect()), style::kDisclosureRadius, style::kDisclosureRadius);
  }
  const QRect box = rect().adjusted(style::kDisclosurePadX, style::kDisclosurePadY, -style::kDisclosurePadX,
                                    -style::kDisclosurePadY);
  const qreal dpr = devicePixelRatioF();
  const QColor muted = theme.colors.mutedForeground;
  // QRect::center() counts whole pixels: for 21 rows from 0 it gives 10, and the added 0.5 makes
  // that the true middle, 10.5.
  p.drawPixmap(QPointF(box.left(), box.center().y() - style::kDisclosureIconSize / 2.0 + 0.5),
               views::iconPixmap(views::AppIcon::lightbulb, style::kDisclosureIconSize, muted, dpr));
  p.setFont(disclosureFont(font()));
  p.setPen(theme.colors.foreground);
  const int textLeft = box.left() + style::kDisclosureIconSize + style::kDisclosureIconGap;
  // The text's room ends before the chevron, which is drawn at the right edge of the box.
  p.drawText(QRect(textLeft, box.top(), box.right() - textLeft - style::kDrawerChevronSize, box.height()),
             Qt::AlignVCenter | Qt::AlignLeft, text());
  const views::AppIcon chevron = expanded_ ? views::AppIcon::chevronUp : views::AppIcon::chevronDown;
  // QRect::right() is the last column inside the box, hence the + 1. For a box from 8 with a width
  // of 100 it is 107, so a chevron of 16 starts at 92 and ends with column 107.
  p.drawPixmap(QPointF(box.right() + 1 - style::kDrawerChevronSize,
                       box.center().y() - style::kDrawerChevronSize / 2.0 + 0.5),
               views::iconPixmap(chevron, style::kDrawerChevronSize, muted, dpr));
}

void PropositionDisclosure::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // click() emits the same signal as the mouse does, so Enter takes the same path to onToggle;
    // Space is left to the base class.
    click();
    return;
  }
  QAbstractButton::keyPressEvent(event);
}

void PropositionDisclosure::enterEvent(QEnterEvent* event) {
  update();
  QAbstractButton::enterEvent(event);
}

void PropositionDisclosure::leaveEvent(QEvent* event) {
  update();
  QAbstractButton::leaveEvent(event);
}

PropositionToolbar::PropositionToolbar(PropositionToolbarInputs inputs, QWidget* parent)
    : QWidget(parent), inputs_(std::move(inputs)) {
  setObjectName(QStringLiteral("proposition-toolbar"));
  row_ = new QHBoxLayout(this);
  row_->setContentsMargins(style::kClueBarPadLeft, style::kClueBarPadTop, style::kClueBarPadRight,
                           style::kClueBarPadBottom);
  row_->setSpacing(style::kClueBarGap);
  disclosure_ = new PropositionDisclosure(this);
  connect(disclosure_, &QAbstractButton::clicked, this, [this] {
    if (inputs_.onToggle) inputs_.onToggle();
  });
  // The stretch gives the disclosure the spare width, which keeps the other buttons at the right
  // end.
  row_->addWidget(disclosure_, 1);
  insertEmpty_ = new StripIconButton(this);
  insertEmpty_->setObjectName(QString::fromUtf8(style::kInsertEmptyClueKey));
  insertEmpty_->setToolTip(QString::fromUtf8(style::kInsertEmptyClue));
  insertEmpty_->setAccessibleName(QString::fromUtf8(style::kInsertEmptyClue));
  connect(insertEmpty_, &QAbstractButton::clicked, this, [this] {
    // Checked again at the click, because the data and its callback are both optional in the
    // inputs.
    if (inputs_.pickerData && inputs_.pickerData->onInsertEmpty)
      inputs_.pickerData->onInsertEmpty(richtext::emptyDocument(), true);
  });
  row_->addWidget(insertEmpty_);
  // Comes last, since apply() uses both buttons without a null test and adds the help button at
  // the end of the row.
  apply();
}

void PropositionToolbar::setInputs(PropositionToolbarInputs inputs) {
  inputs_ = std::move(inputs);
  apply();
}

void PropositionToolbar::setPickerData(std::optional<flow::PropositionPickerData> data) {
  // The expanded state and the help text stay as they were, so apply() keeps the help button here.
  inputs_.pickerData = std::move(data);
  apply();
}

void PropositionToolbar::apply() {
  disclosure_->setExpanded(inputs_.expanded);
  // The button stays visible without a callback and is only disabled.
  insertEmpty_->setEnabled(inputs_.pickerData && bool(inputs_.pickerData->onInsertEmpty));
  insertEmpty_->update();
  // The text is the only part of the help content that comes from the inputs, so an equal text
  // means the present button can stay.
  if (help_ && help_->content().text == inputs_.helpText) return;
  // On the first call this is null and nothing happens. Later the deletion also frees the old
  // button's place in the row, and the new one goes to the end again.
  delete help_;
  help_ = new shell::HelpPopoverButton({.title = QString::fromUtf8(style::kDrawerHelpQuestion),
                                        .text = inputs_.helpText,
                                        .topicKey = QString::fromUtf8(style::kClueHelpTopic),
                                        .tooltip = QString::fromUtf8(style::kDrawerHelpLink),
                                        .iconSize = style::kClueBarIconSize},
                                       {}, this);
  help_->setObjectName(QStringLiteral("proposition-toolbar-help"));
  row_->addWidget(help_);
}

}  // namespace vorlen::toolbar

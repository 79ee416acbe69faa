/*
 * Draws the panels' frames and header directly with QPainter, taking colours from the theme scope
 * the widget sits in. The frames and the keyed column look their colours up on each paint, so a
 * repaint is enough to refresh them. The header differs: its icon pixmap and title palette are
 * stored in child labels, so they have to be set again when the palette or the parent changes.
 */
#include "flow/editor/views/flow_panel_frames.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "frame/theme/contrast_roles.h"
#include "frame/theme/theme_scope.h"

namespace vorlen::flow_editor {

namespace {

constexpr double kFrameRadius = 14;
constexpr int kHeaderGap = 8;

// Passing the owner to the constructor installs the layout on it, so widgets added later become
// the owner's children.
QVBoxLayout* columnOf(QWidget* owner, const QMargins& margins) {
  auto* column = new QVBoxLayout(owner);
  column->setContentsMargins(margins);
  column->setSpacing(0);
  return column;
}

}  // namespace

FlowCardFrame::FlowCardFrame(QWidget* child, FlowCardFrameInputs inputs, QWidget* parent)
    : QWidget(parent), inputs_(std::move(inputs)) {
  setObjectName(QStringLiteral("flow-card-frame"));
  const QMargins outer = inputs_.outerPadding.value_or(QMargins());
  // With an outer padding of 8 and an inner one of 12, the child starts 20 from the widget's edge
  // while the card is painted from 8.
  auto* column = columnOf(this, outer + inputs_.innerPadding);
  if (child) column->addWidget(child);
}

void FlowCardFrame::setHasError(bool hasError) {
  inputs_.hasError = hasError;
  // The error state changes only the outline's colour, so a repaint is enough and no layout runs.
  update();
}

QColor FlowCardFrame::outlineColor() const {
  const theme::ThemeColors& colors = theme::ThemeScope::themeOf(this).colors;
  return inputs_.hasError ? colors.destructive : colors.border;
}

// Both the mask and the painting use this rectangle, so the clipped shape and the drawn card stay
// aligned.
QRectF FlowCardFrame::cardRect() const {
  return QRectF(rect()).marginsRemoved(QMarginsF(inputs_.outerPadding.value_or(QMargins())));
}

void FlowCardFrame::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (!inputs_.clipContent) return;
  // The content is clipped to the rounded card.
  QPainterPath path;
  path.addRoundedRect(cardRect(), kFrameRadius, kFrameRadius);
  // A widget mask also cuts the children, which painting in this class could not do, and takes the
  // area outside it out of mouse handling. It is tied to the size and so is rebuilt on each
  // resize.
  setMask(QRegion(path.toFillPolygon().toPolygon()));
}

void FlowCardFrame::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(outlineColor(), 1));
  p.setBrush(theme::ThemeScope::themeOf(this).colors.card);
  // A pen of width 1 is centred on its path; moving the path in by half a pixel keeps the outline
  // on whole pixels inside the card.
  p.drawRoundedRect(cardRect().adjusted(0.5, 0.5, -0.5, -0.5), kFrameRadius, kFrameRadius);
}

FlowPreviewFrame::FlowPreviewFrame(QWidget* child, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("flow-preview-frame"));
  auto* column = columnOf(this, {});
  if (child) column->addWidget(child);
}

void FlowPreviewFrame::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  p.fillRect(event->rect(), theme::ThemeScope::themeOf(this).colors.background);
}

FlowPanelHeader::FlowPanelHeader(FlowPanelHeaderInputs inputs, QWidget* parent)
    : QWidget(parent), inputs_(std::move(inputs)) {
  setObjectName(QStringLiteral("flow-panel-header"));
  auto* row = new QHBoxLayout(this);
  // The bottom border is painted in the last pixel row, so one more pixel of margin keeps the
  // children off it.
  row->setContentsMargins(inputs_.padding + QMargins(0, 0, 0, inputs_.bottomBorder ? 1 : 0));
  row->setSpacing(0);
  icon_ = new QLabel;
  icon_->setFixedSize(inputs_.iconSize, inputs_.iconSize);
  row->addWidget(icon_, 0, Qt::AlignVCenter);
  row->addSpacing(kHeaderGap);
  title_ = new QLabel(inputs_.title);
  title_->setObjectName(QStringLiteral("flow-panel-header-title"));
  // The title's own width is ignored in the layout: a long title is cut off instead of widening
  // the panel or pushing the actions out.
  title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  row->addWidget(title_, 1, Qt::AlignVCenter);
  for (QWidget* action : inputs_.actions) row->addWidget(action, 0, Qt::AlignVCenter);
  applyColors();
}

QColor FlowPanelHeader::iconColor() const {
  const theme::ThemeColors& colors = theme::ThemeScope::themeOf(this).colors;
  return inputs_.hasError ? colors.destructive : colors.primary;
}

QColor FlowPanelHeader::titleColor() const {
  const theme::ThemeColors& colors = theme::ThemeScope::themeOf(this).colors;
  // The error colour is checked first, so accentTitle has no effect while hasError is set.
  if (inputs_.hasError) return theme::readableOn(colors.destructive, colors.background);
  return inputs_.accentTitle ? theme::readableOn(colors.primary, colors.background) : colors.foreground;
}

// Needs both labels to exist, so the constructor calls it last. Setting the title's palette sends
// the change event to the label and not to this header, so changeEvent does not call itself
// through here.
void FlowPanelHeader::applyColors() {
  const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
  icon_->setPixmap(views::iconPixmap(inputs_.icon, inputs_.iconSize, iconColor(), devicePixelRatioF()));
  QFont font = theme.font(theme.typography.body);
  if (inputs_.fontSize) font.setPixelSize(*inputs_.fontSize);
  font.setWeight(QFont::Bold);
  title_->setFont(font);
  QPalette palette = title_->palette();
  palette.setColor(QPalette::WindowText, titleColor());
  title_->setPalette(palette);
}

void FlowPanelHeader::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // A header is often built without a parent, and its theme scope depends on where it sits; the
  // parent change replaces the colours chosen in the constructor.
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange) applyColors();
}

void FlowPanelHeader::paintEvent(QPaintEvent*) {
  const theme::ThemeColors& colors = theme::ThemeScope::themeOf(this).colors;
  QPainter p(this);
  if (inputs_.cardBackground) p.fillRect(rect(), colors.card);
  // Painted after the card fill, which would otherwise cover the line.
  if (inputs_.bottomBorder) p.fillRect(QRect(0, height() - 1, width(), 1), colors.border);
}

// The key becomes the object name, so a host can look the column up with findChild. Unlike the
// single child of the frames above, the entries are not checked for null.
KeyedColumn::KeyedColumn(const QString& key, const std::vector<QWidget*>& children, QWidget* parent)
    : QWidget(parent) {
  setObjectName(key);
  auto* column = columnOf(this, {});
  for (QWidget* child : children) column->addWidget(child);
}

void KeyedColumn::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  p.fillRect(event->rect(), theme::ThemeScope::themeOf(this).colors.background);
}

}  // namespace vorlen::flow_editor

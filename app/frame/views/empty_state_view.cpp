/*
 * Builds the views for empty content. EmptyStateView chooses its form once, in the constructor:
 * the compact one stacks texts and returns early, the full one puts icon and texts into an
 * AlertPanel. An action goes below in both. centredEmptyBlock wraps such a view for display in the
 * middle of a larger area.
 */
#include "frame/views/empty_state_view.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "frame/theme/theme_scope.h"
#include "frame/views/icon_view.h"
#include "frame/views/themed_label.h"
#include "frame/views/views_style.h"

namespace vorlen::views {

AlertPanel::AlertPanel(QWidget* icon, const QString& title, std::optional<QString> subtitle, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("alert"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(style::kAlertPadding, style::kAlertPadding, style::kAlertPadding,
                          style::kAlertPadding);
  row->setSpacing(style::kAlertIconGap);
  // Without an icon the texts start at the left padding; with one, the icon stays at the top
  // beside texts of several lines.
  if (icon) row->addWidget(icon, 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(style::kEmptyCompactDescriptionGap);
  auto* heading = new ThemedLabel(title, TextRole::foreground, TextSize::body14, this);
  heading->setObjectName(QStringLiteral("title"));
  heading->setWeight(500);
  heading->setWordWrap(true);
  texts->addWidget(heading);
  if (subtitle) {
    auto* sub = new ThemedLabel(*subtitle, TextRole::mutedForeground, TextSize::body14, this);
    sub->setObjectName(QStringLiteral("description"));
    sub->setWordWrap(true);
    texts->addWidget(sub);
  }
  row->addLayout(texts, 1);
}

void AlertPanel::paintEvent(QPaintEvent*) {
  const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath shape;
  // The half-pixel inset puts the outline on pixel centres, so a border 1 pixel wide is drawn
  // sharp and not cut at the widget's edge.
  shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), theme.radius, theme.radius);
  painter.fillPath(shape, theme.colors.background);
  painter.setPen(QPen(theme.colors.border, theme.borderWidth));
  painter.drawPath(shape);
}

EmptyStateView::EmptyStateView(const QString& title, std::optional<QString> description, QWidget* icon,
                               QWidget* action, bool compact, QWidget* parent)
    : QWidget(parent), compact_(compact) {
  setObjectName(QStringLiteral("EmptyStateView"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // An action that already has an object name keeps it; the default only serves to find an unnamed
  // one.
  if (action)
    action->setObjectName(action->objectName().isEmpty() ? QStringLiteral("action") : action->objectName());
  if (compact) {
    auto* heading = new ThemedLabel(title, TextRole::mutedForeground, TextSize::body14, this);
    heading->setObjectName(QStringLiteral("title"));
    heading->setWordWrap(true);
    column->addWidget(heading, 0, Qt::AlignLeft);
    if (description) {
      column->addSpacing(style::kEmptyCompactDescriptionGap);
      auto* text = new ThemedLabel(*description, TextRole::mutedForeground, TextSize::body14, this);
      text->setObjectName(QStringLiteral("description"));
      text->setWordWrap(true);
      column->addWidget(text, 0, Qt::AlignLeft);
    }
    if (action) {
      column->addSpacing(style::kEmptyCompactActionGap);
      column->addWidget(action, 0, Qt::AlignLeft);
    }
    // Takes the spare height, which keeps the texts and the action together at the top.
    column->addStretch();
    return;
  }
  // The default is made before the panel, so the full form has an icon in each case.
  if (!icon) icon = new IconView(AppIcon::inbox, style::kEmptyIconSize, IconRole::mutedForeground);
  icon->setObjectName(QStringLiteral("icon"));
  // The panel lays out the title and description itself; a missing description adds no second
  // label.
  column->addWidget(new AlertPanel(icon, title, description, this));
  if (action) {
    column->addSpacing(style::kEmptyActionSpacing);
    column->addWidget(action, 0, Qt::AlignHCenter);
  }
}

// The block must not be null. It is capped in width and moves into the new box through the layout.
QWidget* centredEmptyBlock(QWidget* block, QWidget* parent) {
  block->setMaximumWidth(style::kEmptyStateMaxWidth);
  auto* box = new QWidget(parent);
  auto* column = new QVBoxLayout(box);
  auto* row = new QHBoxLayout;
  // The block takes up to its width, the sides share what is left.
  row->addStretch(1);
  // With 600 pixels to share, the factors 1, 10 and 1 give the block 500 and each side 50; once
  // the block reaches its maximum width, the sides get the rest. The stretches above and below
  // centre it vertically.
  row->addWidget(block, 10);
  row->addStretch(1);
  column->addStretch(1);
  column->addLayout(row);
  column->addStretch(1);
  return box;
}

}  // namespace vorlen::views

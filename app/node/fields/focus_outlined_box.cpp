#include "node/fields/focus_outlined_box.h"

#include <QEvent>
#include <QFrame>
#include <QPainter>
#include <QVBoxLayout>

#include "frame/theme/theme_scope.h"
#include "frame/views/decorations.h"
#include "node/fields/node_fields_style.h"

namespace vorlen::node_fields {

FocusOutlinedBox::FocusOutlinedBox(QWidget* content, QWidget* focusWidget, QWidget* parent)
    : QWidget(parent), focusWidget_(focusWidget) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(style::kBoxPadding, style::kBoxPadding, style::kBoxPadding, style::kBoxPadding);
  layout->addWidget(content);
  // The box draws the one border: a frame of the content's own would double it.
  if (auto* frame = qobject_cast<QFrame*>(content)) frame->setFrameShape(QFrame::NoFrame);
  if (focusWidget) focusWidget->installEventFilter(this);
}

bool FocusOutlinedBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched == focusWidget_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
    update();
  return QWidget::eventFilter(watched, event);
}

void FocusOutlinedBox::paintEvent(QPaintEvent*) {
  const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
  QPainter painter(this);
  const QColor border = focusWidget_ && focusWidget_->hasFocus() ? theme.colors.primary : theme.colors.border;
  views::paintDecoration(painter, QRectF(rect()),
                         views::outlinedBoxDecoration(theme, border, theme.colors.background,
                                                      views::CornerRadii::all(style::kBoxRadius)));
}

}  // namespace vorlen::node_fields

/*
 * Wraps an editor in a padded layout and draws the outline itself, the editor's own frame being
 * switched off. The focus lands on the editor, not on this box, so an event filter turns the
 * editor's focus changes into repaints, and each paint reads the focus and the theme afresh.
 */
#include "outlined_editor_box.h"

#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "frame/theme/theme_scope.h"
#include "frame/views/decorations.h"

namespace vorlen::editor_views {

OutlinedEditorBox::OutlinedEditorBox(richtext::editor::RichTextEditor* editor, int padding, double radius,
                                     QWidget* parent)
    : QWidget(parent), editor_(editor), radius_(radius) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(padding, padding, padding, padding);
  layout->addWidget(editor);
  editor->setFrameShape(QFrame::NoFrame);
  editor->installEventFilter(this);
}

bool OutlinedEditorBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched == editor_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) update();
  // The filter only watches: returning true for a focus event would keep it from the editor.
  return QWidget::eventFilter(watched, event);
}

void OutlinedEditorBox::paintEvent(QPaintEvent*) {
  const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
  QPainter painter(this);
  // The pointer turns null if the editor is destroyed first; the box then paints its plain border.
  const QColor border = editor_ && editor_->hasFocus() ? theme.colors.primary : theme.colors.border;
  views::paintDecoration(
      painter, QRectF(rect()),
      views::outlinedBoxDecoration(theme, border, theme.colors.background, views::CornerRadii::all(radius_)));
}

}  // namespace vorlen::editor_views

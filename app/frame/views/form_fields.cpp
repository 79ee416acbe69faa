/*
 * Builds form fields that switch off Qt's own frame and paint a rounded one over the widget's full
 * rectangle. Both field classes call the same frame painter from their paintEvent, passing their
 * metrics and whether the text has focus. The multi-line field wraps a plain text editor and sets
 * its own height again whenever the document's size or the editor's font changes.
 */
#include "frame/views/form_fields.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QPainter>
#include <QTextBlock>
#include <QTextLayout>
#include <QVBoxLayout>
#include <algorithm>

#include "frame/theme/contrast_roles.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/themed_label.h"
#include "frame/views/views_style.h"

namespace vorlen::views {

void paintFieldFrame(QPainter& p, const QWidget* field, const QRectF& box, bool focused,
                     const FieldMetrics& metrics) {
  const auto& c = theme::ThemeScope::themeOf(field).colors;
  p.setRenderHint(QPainter::Antialiasing);
  // A stroke is centred on its path, so half its width is taken off each side to keep it inside
  // the box: a width of 1 insets by 0.5.
  const double inset = metrics.borderWidth / 2;
  p.setPen(QPen(focused ? c.ring : theme::fieldOutline(c), metrics.borderWidth));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(box.adjusted(inset, inset, -inset, -inset), metrics.radius, metrics.radius);
}

LineField::LineField(const QString& placeholder, QWidget* parent, const FieldMetrics& metrics)
    : QLineEdit(parent), metrics_(metrics) {
  setFrame(false);
  setPlaceholderText(placeholder);
  setTextMargins(metrics_.paddingX, 0, metrics_.paddingX, 0);
  setFixedHeight(metrics_.height);
}

void LineField::paintEvent(QPaintEvent* event) {
  // The base class paints first and is done with its painter before another opens on this widget;
  // the frame then lies on top.
  QLineEdit::paintEvent(event);
  QPainter p(this);
  paintFieldFrame(p, this, QRectF(rect()), hasFocus(), metrics_);
}

TextArea::TextArea(int minLines, int maxLines, const QString& placeholder, QWidget* parent,
                   const FieldMetrics& metrics)
    : QWidget(parent),
      editor_(new QPlainTextEdit(this)),
      minLines_(minLines),
      maxLines_(maxLines),
      metrics_(metrics) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(metrics_.paddingX, metrics_.paddingY, metrics_.paddingX, metrics_.paddingY);
  layout->addWidget(editor_);
  editor_->setFrameShape(QFrame::NoFrame);
  editor_->setPlaceholderText(placeholder);
  editor_->setTabChangesFocus(true);
  editor_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  editor_->document()->setDocumentMargin(0);
  editor_->viewport()->setAutoFillBackground(false);
  editor_->setAutoFillBackground(false);
  // The editor, not this widget, receives focus and font events, and both matter to the frame and
  // the height around it.
  editor_->installEventFilter(this);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setFocusProxy(editor_);
  // Tied to the layout of the document the editor has now: text set through setPlainText keeps it,
  // a different document put into the editor would not be followed.
  connect(editor_->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
          &TextArea::fitHeight);
  fitHeight();
}

void TextArea::fitHeight() {
  // Visual lines of the text (wrapped lines count), within the bounds.
  int lines = 0;
  for (QTextBlock block = editor_->document()->begin(); block.isValid(); block = block.next())
    lines += std::max(1, block.layout() ? block.layout()->lineCount() : 1);
  // minLines_ must not exceed maxLines_. With bounds 2 and 5, a line spacing of 20 and paddingY 8,
  // seven lines count as 5: the editor gets 104 and this widget 120.
  lines = std::clamp(lines, minLines_, maxLines_);
  const int inner = lines * editor_->fontMetrics().lineSpacing() + 4;
  editor_->setFixedHeight(inner);
  setFixedHeight(inner + 2 * metrics_.paddingY);
}

// Watches without consuming: the editor still handles each event. Focus changes only repaint the
// frame, while a new font changes the line spacing and so the height.
bool TextArea::eventFilter(QObject* watched, QEvent* event) {
  if (watched == editor_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) update();
  if (watched == editor_ && event->type() == QEvent::FontChange) fitHeight();
  return QWidget::eventFilter(watched, event);
}

void TextArea::paintEvent(QPaintEvent*) {
  QPainter p(this);
  paintFieldFrame(p, this, QRectF(rect()), editor_->hasFocus(), metrics_);
}

// The returned box has no parent, so the caller must place or own it. Adding the field to the
// column makes it a child of the box, to be deleted with it.
QWidget* labeledField(const QString& label, QWidget* field, const QString& hint) {
  auto* box = new QWidget;
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(style::kLabelGap);
  auto* title = new ThemedLabel(label, TextRole::foreground, TextSize::body14);
  title->setWeight(QFont::Medium);
  title->setWordWrap(true);
  title->setBuddy(field);
  column->addWidget(title);
  column->addWidget(field);
  if (!hint.isEmpty()) {
    auto* note = new ThemedLabel(hint, TextRole::mutedForeground, TextSize::small12);
    note->setWordWrap(true);
    column->addWidget(note);
  }
  return box;
}

}  // namespace vorlen::views

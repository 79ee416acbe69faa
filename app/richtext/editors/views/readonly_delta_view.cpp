/*
 * Shows a stored text by binding a memoised controller to an embedded editor and pinning that
 * editor's height to its document. A change of text goes through bind, while resizes and document
 * size changes go straight to fitHeight, and the size hints report the height it set. Without a
 * controller the editor is hidden and the hints are zero.
 */
#include "richtext/editors/views/readonly_delta_view.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QVBoxLayout>
#include <cmath>

#include "frame/theme/theme_scope.h"
#include "richtext/builders/embed_builder_lists.h"
#include "richtext/clipboard/rich_copy.h"
#include "richtext/editor/fitted_text_editor.h"
#include "richtext/editors/views/editor_views_style.h"

namespace vorlen::editor_views {

using richtext::editor::RichTextEditor;

ReadonlyDeltaView::ReadonlyDeltaView(const QString& storedDelta, QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  editor_ =
      new RichTextEditor(nullptr, {richtext::builders::readonlyDeltaViewEmbedBuilders(), std::nullopt, {}});
  editor_->setObjectName(QStringLiteral("readonly-delta-editor"));
  richtext::editor::showAsFittedText(editor_);
  layout->addWidget(editor_);
  connect(editor_->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
          &ReadonlyDeltaView::fitHeight);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
  // Styled before the first bind, so that the height measured there is already in this font.
  applyTextStyle();
  storedDelta_ = storedDelta;
  bind(memo_.controllerFor(storedDelta));
}

void ReadonlyDeltaView::setStoredDelta(const QString& storedDelta) {
  const auto next = memo_.controllerFor(storedDelta);
  storedDelta_ = storedDelta;
  // Two texts that both give no document compare equal as null, so the view simply stays empty.
  if (next != controller_) bind(next);
}

void ReadonlyDeltaView::bind(std::shared_ptr<richtext::editor::RichTextController> controller) {
  controller_ = std::move(controller);
  editor_->setController(controller_.get());
  // The bindings are built on the raw controller pointer, so each bind has to replace them along
  // with the controller.
  editor_->setKeyBindings(
      richtext::clipboard::buildRichTextCopyBindings(controller_.get(), richtext::EmbedMediaContext{}));
  editor_->setVisible(controller_ != nullptr);
  fitHeight();
  updateGeometry();
}

void ReadonlyDeltaView::applyTextStyle() {
  // If a change made below comes back through changeEvent, the nested call ends here instead of
  // recursing.
  if (styling_) return;
  styling_ = true;
  const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
  QFont font = theme.font(theme.typography.body);
  font.setPixelSize(style::kReadonlyTextSize);
  editor_->setFont(font);
  QPalette palette = editor_->palette();
  palette.setColor(QPalette::Base, Qt::transparent);
  palette.setColor(QPalette::Text, theme.colors.foreground);
  editor_->setPalette(palette);
  styling_ = false;
}

void ReadonlyDeltaView::fitHeight() {
  if (!controller_) {
    editor_->setFixedHeight(0);
    return;
  }
  // Rounded up so that the last line is not clipped: 41.2 gives 42.
  const int height = int(std::ceil(editor_->document()->documentLayout()->documentSize().height()));
  // The minimum is compared as well, because a height that merely happens to match is not yet
  // fixed. Skipping an unchanged height also stops the round of resize, fit and geometry update.
  if (editor_->height() != height || editor_->minimumHeight() != height) {
    editor_->setFixedHeight(height);
    updateGeometry();
  }
}

QSize ReadonlyDeltaView::sizeHint() const {
  if (!controller_) return {0, 0};
  return {editor_->sizeHint().width(), editor_->height()};
}

QSize ReadonlyDeltaView::minimumSizeHint() const {
  if (!controller_) return {0, 0};
  // A zero width lets a layout squeeze the view and wrap the text; the height is not up for
  // squeezing.
  return {0, editor_->height()};
}

void ReadonlyDeltaView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  fitHeight();
}

void ReadonlyDeltaView::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange) applyTextStyle();
}

}  // namespace vorlen::editor_views

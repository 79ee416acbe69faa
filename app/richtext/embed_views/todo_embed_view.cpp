#include "richtext/embed_views/todo_embed_view.h"

#include <QFontMetricsF>
#include <QPainter>

#include "embed_forms.h"
#include "frame/theme/contrast_roles.h"
#include "richtext/editors/todo/todo_icons.h"
#include "richtext/editors/views/editor_icons.h"
#include "richtext/embed_views/colours.h"
#include "richtext/embed_views/embed_views_style.h"
#include "richtext/embed_views/painted_embed_view.h"
#include "richtext/embed_views/todo_chip.h"

namespace vorlen::richtext {

using editor::EmbedStyle;
using editor_views::EditorIcon;

namespace {

QFont sized(QFont font, int pixels, int weight = -1) {
  font.setPixelSize(pixels);
  if (weight > 0) font.setWeight(QFont::Weight(weight));
  return font;
}

EmbedFace todoFace(const TodoChipData& todo, const TodoViewer& viewer, const EmbedStyle& style) {
  if (!isTodoVisibleTo(todo, viewer.authorId())) return {};
  const todo::TodoTypeView type = todo::findTodoTypeOrDefault(viewer.types(), todo.typeId);
  const QColor color = todo::parseTodoTypeColor(type.color, style.colors.primary);
  const QFont labelFont = sized(style.font, embed_style::kTodoLabelSize, 600);
  QFont contentFont = sized(style.font, embed_style::kTodoContentSize);
  contentFont.setStrikeOut(todo.isResolved);
  const QString label = todo.isResolved ? QString() : type.name + QStringLiteral(": ");
  const QString content = todoChipText(todo);
  const QFontMetricsF labelMetrics(labelFont);
  const QFontMetricsF contentMetrics(contentFont);
  const qreal labelWidth = label.isEmpty() ? 0 : labelMetrics.horizontalAdvance(label);
  const qreal contentWidth = contentMetrics.horizontalAdvance(content);
  const qreal inner =
      std::max<qreal>({embed_style::kTodoIconSize, labelMetrics.height(), contentMetrics.height()});
  const QSizeF size(2 * embed_style::kTodoPaddingX + embed_style::kTodoIconSize + embed_style::kTodoGap +
                        labelWidth + contentWidth,
                    inner + 2 * embed_style::kTodoPaddingY);
  const theme::ThemeColors colors = style.colors;
  const bool resolved = todo.isResolved;
  const QString iconKey = type.icon;
  return {
      size,
      [=](QPainter& painter, const QRectF& box) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        // The type's colour thinned over the page for the fill and the border; the text reads on the fill
        // and the border stands out from the page, whatever the type's colour.
        const QColor page = colors.background;
        const QColor fill = resolved ? colors.muted : over(page, color, embed_style::kTodoFill);
        const QColor edge = resolved ? theme::fieldOutline(colors)
                                     : theme::readableOn(over(page, color, embed_style::kTodoBorder), page,
                                                         theme::kOutlineContrast);
        const QColor ink = theme::readableOn(resolved ? colors.mutedForeground : color, fill);
        painter.setPen(QPen(edge, 1));
        painter.setBrush(fill);
        painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), embed_style::kTodoRadius,
                                embed_style::kTodoRadius);
        qreal x = box.left() + embed_style::kTodoPaddingX;
        const qreal middle = box.center().y();
        const qreal ratio = painter.device()->devicePixelRatioF();
        const QPixmap glyph = resolved ? editor_views::editorIconPixmap(
                                             EditorIcon::checkedBox, embed_style::kTodoIconSize, ink, ratio)
                                       : todo::todoTypeGlyph(iconKey, embed_style::kTodoIconSize, ink, ratio);
        painter.drawPixmap(QPointF(x, middle - embed_style::kTodoIconSize / 2.0), glyph);
        x += embed_style::kTodoIconSize + embed_style::kTodoGap;
        painter.setPen(ink);
        if (!label.isEmpty()) {
          painter.setFont(labelFont);
          painter.drawText(QPointF(x, middle - labelMetrics.height() / 2 + labelMetrics.ascent()), label);
          x += labelWidth;
        }
        painter.setFont(contentFont);
        painter.drawText(QPointF(x, middle - contentMetrics.height() / 2 + contentMetrics.ascent()), content);
        painter.restore();
      },
      // The content's baseline stands on the text's.
      (size.height() - contentMetrics.height()) / 2 + contentMetrics.descent()};
}

}  // namespace

AuthorTodoEmbedBuilder::AuthorTodoEmbedBuilder(TodoEmbedTap onTap, TodoViewer* viewer)
    : onTap_(std::move(onTap)), viewer_(viewer ? viewer : &currentTodoViewer()) {}

QString AuthorTodoEmbedBuilder::key() const {
  return QString::fromLatin1(embed_key::kAuthorTodo);
}

std::unique_ptr<editor::EmbedView> AuthorTodoEmbedBuilder::build(const editor::EmbedContext& context) const {
  const TodoChipData todo = todoChipDataOf(context.node.data);
  TodoViewer* viewer = viewer_;
  PaintedEmbedView::Tap tap;
  if (!context.readOnly && onTap_) {
    tap = [onTap = onTap_, context, viewer, todo](QWidget* tapped) {
      if (isTodoVisibleTo(todo, viewer->authorId())) onTap(tapped, context.controller, context);
    };
  }
  auto view = std::make_unique<PaintedEmbedView>(
      [todo, viewer](const EmbedStyle& style, qreal) { return todoFace(todo, *viewer, style); },
      std::move(tap), QStringLiteral("author-todo-embed"));
  view->refreshOn(viewer, &TodoViewer::changed);
  return view;
}

QString AuthorTodoEmbedBuilder::plainText(const editor::EmbedNode& node) const {
  return todoChipPlainText(node.data, viewer_->authorId());
}

editor::EmbedBuilderPtr makeAuthorTodoEmbedBuilder(TodoEmbedTap onTap, TodoViewer* viewer) {
  return std::make_shared<AuthorTodoEmbedBuilder>(std::move(onTap), viewer);
}

}  // namespace vorlen::richtext

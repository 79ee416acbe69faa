/*
 * Shows table embeds as a block widget and lets a tap edit them. TableEmbedBuilder makes a view
 * for an embed; the view measures itself through its block and, in an editable field, gives the
 * block an edit handler, which is either the surface's own or one that opens the table dialogs.
 * The dialogs read and write through ControllerTableDocument and LeafTableNode. Both hold the
 * controller in a QPointer, as the editor can be destroyed while a dialog is open, and from then
 * on they answer with empty results.
 */
#include "richtext/builders/table_embed_builder.h"

#include <QEvent>
#include <cmath>

#include "embed_forms.h"
#include "plain_text.h"
#include "richtext/editor/rich_text_controller.h"
#include "table_dialogs.h"
#include "table_embed_block.h"

namespace vorlen::richtext::builders {

using editor::EmbedContext;
using editor::EmbedNode;
using editor::EmbedStyle;
using editor::RichTextController;
using editor::TextSelection;

qint64 ControllerTableDocument::length() const {
  return controller_ ? controller_->length() : 0;
}

std::vector<std::pair<Json, qint64>> ControllerTableDocument::inserts() const {
  std::vector<std::pair<Json, qint64>> out;
  if (!controller_) return out;
  for (const DeltaOp& op : controller_->document().ops())
    if (op.isInsert()) out.emplace_back(op.insertValue(), op.length());
  return out;
}

std::pair<qint64, qint64> ControllerTableDocument::selection() const {
  // The pair -1, -1 means that there is no editor, and so stays distinct from a caret at the
  // start, which is 0, 0.
  if (!controller_) return {-1, -1};
  const TextSelection& s = controller_->selection();
  return {s.base, s.extent};
}

void ControllerTableDocument::replace(qint64 offset, qint64 length, const std::optional<Json>& embed,
                                      qint64 caret) {
  if (!controller_) return;
  const TextSelection after = TextSelection::collapsed(caret);
  // Without an embed the range is replaced by empty text, which deletes it. In both cases the
  // selection ends up collapsed at caret.
  if (embed)
    controller_->replaceEmbed(offset, length, *embed, nullptr, after);
  else
    controller_->replaceText(offset, length, QString(), after);
}

std::optional<qint64> LeafTableNode::nodeOffset() const {
  // The offset is looked up anew on each call, because edits made since the dialog opened can have
  // moved the leaf.
  return controller_ ? controller_->offsetOf(node_.leaf) : std::nullopt;
}

// Compares the leaf itself and not its data, so another table with equal content does not match. A
// null leaf matches nowhere.
bool LeafTableNode::isNodeAt(qint64 offset) const {
  return controller_ && node_.leaf && controller_->leafAt(offset).leaf == node_.leaf;
}

namespace {

table::TableTextStyle tableStyleOf(const EmbedStyle& style) {
  table::TableTextStyle s;
  // The first family leads and the others become fallbacks: A, B, C gives family A with fallbacks
  // B and C. The single family name serves only when the list is empty.
  const QStringList families = style.font.families();
  if (!families.isEmpty()) {
    s.family = families.front();
    s.fallback = families.mid(1);
  } else {
    s.family = style.font.family();
  }
  s.color = style.color;
  return s;
}

// All parameters are taken by value, so that the coroutine frame owns them while it waits for the
// dialog; references could dangle by then. If the widget or the editor is already gone, nothing
// opens.
QCoro::Task<void> editTable(QPointer<QWidget> context, QPointer<RichTextController> controller,
                            EmbedNode node, MediaSourceMap localMedia) {
  if (!context || !controller) co_return;
  auto document = std::make_shared<ControllerTableDocument>(controller);
  auto tableNode = std::make_shared<LeafTableNode>(controller, std::move(node));
  auto opening = table::openTableEmbedEditor(context, document, tableNode, std::move(localMedia));
  co_await std::move(opening);
}

// Gives a plain callback the form of a task, which the block's edit handler has to return.
QCoro::Task<void> tapWith(EmbedTap onEdit, EmbedContext context) {
  onEdit(context);
  co_return;
}

// The table block over the embed's box; its height follows the width the text offers.
class TableBlockEmbedView : public QObject, public editor::EmbedView {
 public:
  TableBlockEmbedView(const EmbedContext& context, MediaSourceMap localMedia, EmbedTap onEdit)
      : context_(context), localMedia_(std::move(localMedia)), onEdit_(std::move(onEdit)) {}

  QSizeF size(const EmbedStyle& style, qreal availableWidth) override {
    // The block exists only after createWidget has run, so a size asked for earlier is empty. The
    // QPointer makes this hold again once the block has been deleted.
    if (!block_) return {0, 0};
    block_->setTextStyle(tableStyleOf(style));
    // Rounding down keeps the block within the offered width, and the lower bound keeps it
    // positive: 300.7 gives 300, and 0.4 gives 1.
    const int width = std::max(1, int(std::floor(availableWidth)));
    return {qreal(width), qreal(block_->heightForWidth(width))};
  }

  QWidget* createWidget(QWidget* parent) override {
    table::TableEmbedBlockView::Options options;
    options.readOnly = context_.readOnly;
    options.localMedia = localMedia_;
    // A read-only block gets no edit handler. In an editable one, onEdit takes precedence over the
    // table dialogs. Both handlers capture copies and not this, so a handler does not reach into
    // the view when it runs.
    if (!context_.readOnly) {
      const QPointer<QWidget> at(parent);
      if (onEdit_)
        options.editHandler = [onEdit = onEdit_, context = context_] { return tapWith(onEdit, context); };
      else
        options.editHandler = [at, controller = QPointer<RichTextController>(context_.controller),
                               node = context_.node,
                               media = localMedia_] { return editTable(at, controller, node, media); };
    }
    block_ = new table::TableEmbedBlockView(QStringLiteral("table"), context_.node.data, std::move(options),
                                            parent);
    block_->installEventFilter(this);
    return block_;
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The block built its parts again (a theme change): its height may have changed. The type goes
    // first: a block being destroyed still sends child events, and reading the pointer then is a bad cast.
    if (event->type() == QEvent::LayoutRequest && watched == block_) requestUpdate(true);
    // The event is only observed here; returning false lets the block go on to handle it.
    return false;
  }

 private:
  EmbedContext context_;
  MediaSourceMap localMedia_;
  EmbedTap onEdit_;
  QPointer<table::TableEmbedBlockView> block_;
};

}  // namespace

TableEmbedBuilder::TableEmbedBuilder(MediaSourceMap localMedia, EmbedTap onEdit)
    : localMedia_(std::move(localMedia)), onEdit_(std::move(onEdit)) {}

QString TableEmbedBuilder::key() const {
  return QString::fromLatin1(embed_key::kTable);
}

std::unique_ptr<editor::EmbedView> TableEmbedBuilder::build(const EmbedContext& context) const {
  return std::make_unique<TableBlockEmbedView>(context, localMedia_, onEdit_);
}

QString TableEmbedBuilder::plainText(const EmbedNode& node) const {
  return embedPlainText(node.value);
}

}  // namespace vorlen::richtext::builders

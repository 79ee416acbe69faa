/*
 * Parses a stored Delta string into a read-only controller and shows it in an editor exactly as
 * tall as its text. If no controller results, a label takes the editor's place, `editor_` stays
 * null and the sizing and styling methods fall back to plain widget behaviour. Otherwise resizes
 * and document size changes lead to `fitHeight`, while palette and font changes lead to
 * `applyTextStyle`. The embed builders passed in draw what the text itself cannot.
 */
#include "presentation/mode/presentation_readonly_text.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QVBoxLayout>
#include <cmath>

#include "frame/theme/theme_scope.h"
#include "frame/views/themed_label.h"
#include "richtext/builders/embed_builder_lists.h"
#include "richtext/clipboard/rich_copy.h"
#include "richtext/delta.h"
#include "richtext/editor/fitted_text_editor.h"
#include "richtext/editor/rich_text_editor.h"
#include "richtext/editors/views/editor_views_style.h"
#include "richtext/embed_views/node_embed_views.h"
#include "richtext/json_util.h"

namespace vorlen::presentation {

// Both lambdas hold the shared index, so it lives as long as the builders do. Without an index a
// lookup finds nothing and a tap does nothing.
richtext::editor::EmbedBuilders presentationEmbedBuilders(std::shared_ptr<const spectrum::MindMapIndex> index,
                                                          std::function<void(const ServerNode&)> onOpenNode) {
  auto lookup = [index](const QString& id) -> std::optional<richtext::PresentationNodeEntry> {
    if (!index) return std::nullopt;
    const ServerNode* node = index->nodeById(Uuid::fromText(id));
    if (!node) return std::nullopt;
    return richtext::PresentationNodeEntry{node->id, node->kind};
  };
  auto tap = [index, onOpenNode](const richtext::PresentationNodeEntry& entry) {
    if (!index || !onOpenNode) return;
    // The entry carries just an id and a kind, while the callback needs the whole node, so the
    // node is looked up again when tapped.
    if (const ServerNode* node = index->nodeById(entry.id)) onOpenNode(*node);
  };
  richtext::editor::EmbedBuilders builders;
  builders.push_back(std::make_shared<richtext::PresentationNodeEmbedBuilder>(lookup, tap));
  for (auto& builder : richtext::builders::readonlyEmbedBuilders({.drillAllowed = false}))
    builders.push_back(builder);
  return builders;
}

namespace {

// The whole document as stored: the read-only controller keeps every embed for the builders to draw.
std::shared_ptr<richtext::editor::RichTextController> documentController(const Json& ops) {
  // An exception while reading the ops ends as null, the same result as ops that give no document,
  // so the constructor has one failure case to handle.
  try {
    const std::optional<richtext::Delta> document = richtext::documentFromOps(ops);
    if (!document) return nullptr;
    auto controller = std::make_shared<richtext::editor::RichTextController>(
        *document, richtext::editor::TextSelection::collapsed(0));
    controller->setReadOnly(true);
    return controller;
  } catch (...) {
    return nullptr;
  }
}

}  // namespace

PresentationReadonlyText::PresentationReadonlyText(const QString& delta,
                                                   richtext::editor::EmbedBuilders builders, QWidget* parent)
    : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // Blank text is treated as an empty list and so counts as an empty document, not as a failure.
  const QString text = delta.trimmed().isEmpty() ? QStringLiteral("[]") : delta;
  const auto parsed = richtext::decodeJson(text);
  if (parsed && parsed->is_array()) {
    // A Delta document ends with a line break, so an empty list becomes a single "\n" insert. JSON
    // that is not a list, such as {"insert":"a"}, leaves the controller null.
    controller_ = parsed->empty() ? documentController(Json::array({Json{{"insert", "\n"}}}))
                                  : documentController(*parsed);
  }
  if (!controller_) {
    auto* failure = new views::ThemedLabel(QStringLiteral("内容解析失败"), views::TextRole::mutedForeground,
                                           views::TextSize::body14);
    failure->setObjectName(QStringLiteral("presentation-readonly-failed"));
    layout->addWidget(failure);
    return;
  }
  // The editor gets a bare pointer; `controller_` keeps the object alive for it.
  editor_ = new richtext::editor::RichTextEditor(controller_.get(), {std::move(builders), std::nullopt, {}});
  editor_->setObjectName(QStringLiteral("presentation-readonly-editor"));
  editor_->setKeyBindings(
      richtext::clipboard::buildRichTextCopyBindings(controller_.get(), richtext::EmbedMediaContext{}));
  richtext::editor::showAsFittedText(editor_);
  layout->addWidget(editor_);
  // The document can change height without this widget being resized, so its layout reports size
  // changes directly.
  connect(editor_->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
          &PresentationReadonlyText::fitHeight);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
  applyTextStyle();
  fitHeight();
}

// Left to QWidget, the child editor would be deleted after the members, when `controller_` is
// already released. On the failure path `editor_` is null and deleting it does nothing.
PresentationReadonlyText::~PresentationReadonlyText() {
  // The editor reads the controller to its end.
  delete editor_;
  if (controller_) controller_->dispose();
}

// `styling_` makes a style change that arrives during the styling return at once instead of
// starting it again.
void PresentationReadonlyText::applyTextStyle() {
  if (styling_ || !editor_) return;
  styling_ = true;
  const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
  QFont font = theme.font(theme.typography.body);
  font.setPixelSize(editor_views::style::kReadonlyTextSize);
  editor_->setFont(font);
  QPalette palette = editor_->palette();
  // The transparent base lets the surface behind the text show through.
  palette.setColor(QPalette::Base, Qt::transparent);
  palette.setColor(QPalette::Text, theme.colors.foreground);
  editor_->setPalette(palette);
  styling_ = false;
}

// Rounds up so that the last line is not cut: a document 120.2 high gets 121. Setting the height
// can cause another resize and bring control back here; the comparison ends that loop once the
// height fits.
void PresentationReadonlyText::fitHeight() {
  if (!editor_) return;
  const int height = int(std::ceil(editor_->document()->documentLayout()->documentSize().height()));
  if (editor_->height() != height || editor_->minimumHeight() != height) {
    editor_->setFixedHeight(height);
    updateGeometry();
  }
}

QSize PresentationReadonlyText::sizeHint() const {
  if (!editor_) return QWidget::sizeHint();
  return {editor_->sizeHint().width(), editor_->height()};
}

// A minimum width of 0 lets the surrounding layout narrow the text, which then wraps; the height
// stays the fitted one.
QSize PresentationReadonlyText::minimumSizeHint() const {
  if (!editor_) return QWidget::minimumSizeHint();
  return {0, editor_->height()};
}

void PresentationReadonlyText::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // A new width can wrap the lines differently, so the height is measured again.
  fitHeight();
}

void PresentationReadonlyText::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange) applyTextStyle();
}

}  // namespace vorlen::presentation

namespace vorlen::presentation {
// [{"insert":"\n"}] gives false, because trimming leaves nothing. An insert that is an object is
// an embed and gives true at once, whatever text surrounds it. Entries that are not objects or
// have no insert are passed over.
bool deltaHasVisibleContent(const QString& delta) {
  const QString text = delta.trimmed();
  if (text.isEmpty() || text == u"[]") return false;
  const auto parsed = richtext::decodeJson(text);
  if (!parsed || !parsed->is_array()) return true;
  for (const Json& op : *parsed) {
    if (!op.is_object()) continue;
    const auto insert = op.find("insert");
    if (insert == op.end()) continue;
    if (!insert->is_string()) return true;
    if (!QString::fromStdString(insert->get<std::string>()).trimmed().isEmpty()) return true;
  }
  return false;
}
}  // namespace vorlen::presentation

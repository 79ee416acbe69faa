#include "node/edit_page/editor_fields.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "frame/theme/theme_scope.h"
#include "frame/views/decorations.h"
#include "frame/views/themed_label.h"
#include "node/edit_page/edit_page_style.h"
#include "node/sessions/problem_content.h"
#include "richtext/builders/embed_builder_lists.h"
#include "richtext/editor/rich_text_editor.h"
#include "richtext/embed_conversion.h"
#include "richtext/json_util.h"
#include "richtext/normalisation.h"

namespace vorlen::node_edit {

using richtext::editor::RichTextEditor;

namespace {

// The field's box: the theme's border, the primary colour while the editor has the caret.
class OutlinedField : public QWidget {
 public:
  explicit OutlinedField(RichTextEditor* editor, QWidget* parent = nullptr)
      : QWidget(parent), editor_(editor) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(style::kBoxPadding, style::kBoxPadding, style::kBoxPadding,
                               style::kBoxPadding);
    layout->addWidget(editor);
    editor->setFrameShape(QFrame::NoFrame);
    editor->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == editor_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
      update();
    // The title never takes a line break.
    if (watched == editor_ && singleLine && event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) return true;
    }
    return QWidget::eventFilter(watched, event);
  }
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
    const QColor border = editor_ && editor_->hasFocus() ? theme.colors.primary : theme.colors.border;
    views::paintDecoration(painter, QRectF(rect()),
                           views::outlinedBoxDecoration(theme, border, theme.colors.background,
                                                        views::CornerRadii::all(style::kBoxRadius)));
  }

 public:
  bool singleLine = false;

 private:
  QPointer<RichTextEditor> editor_;
};

RichTextEditor* makeEditor(const std::shared_ptr<richtext::editor::RichTextController>& controller,
                           richtext::editor::EmbedBuilders builders, const QString& hint, const char* name,
                           int textSize, QWidget* owner) {
  auto* editor = new RichTextEditor(controller.get(), {std::move(builders), {}, hint});
  editor->setKeyBindings(richtext::editor::buildEditorKeyBindings(controller.get()));
  editor->setObjectName(QString::fromLatin1(name));
  QFont font = theme::ThemeScope::themeOf(owner).font(theme::ThemeScope::themeOf(owner).typography.body);
  font.setPixelSize(textSize);
  editor->setFont(font);
  return editor;
}

QWidget* defaultTitleField(const TitleFieldInputs& inputs) {
  auto* holder = new QWidget;
  auto* layout = new QVBoxLayout(holder);
  layout->setContentsMargins(style::kFieldSidePadding, 0, style::kFieldSidePadding, 0);
  RichTextEditor* editor =
      makeEditor(inputs.controller, richtext::builders::descriptionAndTitleEmbedBuilders(), inputs.hint,
                 "node-title-field", style::kTitleTextSize, holder);
  editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // As tall as its lines: a long title wraps instead of scrolling.
  const auto fit = [editor] {
    const int height = int(editor->document()->documentLayout()->documentSize().height()) + 4;
    editor->setFixedHeight(std::max(height, editor->fontMetrics().height() + 12));
  };
  QObject::connect(editor->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged,
                   editor, fit);
  fit();
  auto* box = new OutlinedField(editor);
  box->singleLine = true;
  box->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  holder->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  layout->addWidget(box);
  return holder;
}

QWidget* defaultBodyField(const BodyFieldInputs& inputs) {
  auto* holder = new QWidget;
  auto* layout = new QVBoxLayout(holder);
  layout->setContentsMargins(style::kFieldSidePadding, 0, style::kFieldSidePadding, 0);
  layout->setSpacing(style::kFieldGap);
  auto* label = new views::ThemedLabel(inputs.label, views::TextRole::foreground, views::TextSize::body14);
  label->setWeight(600);
  layout->addWidget(label);
  const std::vector<richtext::MediaRecord> records =
      node_sessions::mediaRecordsOf(inputs.mediaIndexes ? *inputs.mediaIndexes : std::vector<CosIndex>{});
  const std::optional<qint64> spectrumId = inputs.context && inputs.context->spectrumId
                                               ? std::optional<qint64>(inputs.context->spectrumId)
                                               : std::nullopt;
  richtext::editor::EmbedBuilders builders = richtext::builders::concatEmbedBuilders(
      {}, richtext::builders::mediaEmbedBuilders(spectrumId, records, {}, {}),
      richtext::builders::descriptionAndTitleEmbedBuilders());
  RichTextEditor* editor = makeEditor(inputs.controller, std::move(builders), QString(), "node-body-field",
                                      style::kBodyTextSize, holder);
  editor->setMinimumHeight(style::kBodyMinHeight);
  layout->addWidget(new OutlinedField(editor), 1);
  return holder;
}

}  // namespace

NodeEditorFields& nodeEditorFields() {
  static NodeEditorFields fields{defaultTitleField, defaultBodyField,
                                 [](const QuestionSectionInputs&) -> QWidget* { return nullptr; }};
  return fields;
}

richtext::Delta decodeIntroBody(const ServerNode& node) {
  if (!node.introBody || node.introBody->isEmpty()) return richtext::emptyDocument();
  const QString& text = *node.introBody;
  std::optional<Json> decoded = richtext::decodeJson(text);
  if (decoded && decoded->is_object()) {
    const Json* ops = richtext::member(*decoded, "ops");
    decoded = ops ? std::optional<Json>(*ops) : std::nullopt;
  }
  // Not Delta JSON: its plain text, so that the next save keeps it instead of an empty body.
  if (!decoded || !decoded->is_array()) return richtext::documentFromStoredText(text);
  if (decoded->empty()) return richtext::emptyDocument();
  try {
    richtext::stripFlowReferenceEmbeds(*decoded);
    return node_sessions::decodeDocument(richtext::compactJsonText(*decoded),
                                         node.introBodyCosIndexes.value_or(std::vector<CosIndex>{}),
                                         node.id.text());
  } catch (...) {
    return richtext::emptyDocument();
  }
}

}  // namespace vorlen::node_edit

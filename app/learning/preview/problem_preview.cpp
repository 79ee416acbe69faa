#include "learning/preview/problem_preview.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QVBoxLayout>
#include <cmath>

#include "frame/theme/theme_scope.h"
#include "frame/views/error_message_view.h"
#include "frame/views/skeletons.h"
#include "frame/views/themed_label.h"
#include "node/sessions/problem_preview.h"
#include "richtext/clipboard/rich_copy.h"

namespace vorlen::learning {

using richtext::editor::RichTextEditor;

namespace {
constexpr int kTextSize = 15;
constexpr int kGap = 8;
constexpr int kSkeletonHeight = 120;
// The editor is made before it joins the page, so the theme found then may not be the page's: its text
// colour and font follow the theme it is shown in.
void applyReadonlyTheme(RichTextEditor* editor) {
  const theme::AppTheme& theme = theme::ThemeScope::themeOf(editor);
  QFont font = theme.font(theme.typography.body);
  font.setPixelSize(kTextSize);
  if (editor->font() != font) editor->setFont(font);
  QPalette palette = editor->palette();
  if (palette.color(QPalette::Text) == theme.colors.foreground &&
      palette.color(QPalette::Base) == Qt::transparent)
    return;
  palette.setColor(QPalette::Base, Qt::transparent);
  palette.setColor(QPalette::Text, theme.colors.foreground);
  editor->setPalette(palette);
}

class ReadonlyThemeFollower : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type == QEvent::Show || type == QEvent::ParentChange || type == QEvent::PaletteChange)
      applyReadonlyTheme(static_cast<RichTextEditor*>(watched));
    return false;
  }
};

}  // namespace

RichTextEditor* fittedReadonlyEditor(richtext::editor::RichTextController* controller,
                                     richtext::editor::EmbedBuilders builders, QWidget* parent) {
  auto* editor = new RichTextEditor(controller, {std::move(builders), std::nullopt, {}}, parent);
  editor->setKeyBindings(
      richtext::clipboard::buildRichTextCopyBindings(controller, richtext::EmbedMediaContext{}));
  editor->setFrameShape(QFrame::NoFrame);
  editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  editor->document()->setDocumentMargin(0);
  editor->viewport()->setAutoFillBackground(false);
  editor->setAutoFillBackground(false);
  editor->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  applyReadonlyTheme(editor);
  editor->installEventFilter(new ReadonlyThemeFollower(editor));
  const auto fit = [editor] {
    const int height = int(std::ceil(editor->document()->documentLayout()->documentSize().height()));
    if (editor->height() != height) editor->setFixedHeight(std::max(height, 1));
  };
  QObject::connect(editor->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged,
                   editor, fit);
  fit();
  return editor;
}

ProblemPreview::ProblemPreview(state::StateContainer& container, node_sessions::ProblemEditorArgs args,
                               QWidget* parent)
    : QWidget(parent), container_(container), args_(std::move(args)) {
  setObjectName(QStringLiteral("problem-preview"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* subscription = container_.watch(node_sessions::previewProblemProvider(args_), this);
  connect(subscription, &state::Subscription::changed, this, &ProblemPreview::onState);
  onState();
}

void ProblemPreview::onState() {
  const auto* value = container_.peek(node_sessions::previewProblemProvider(args_));
  const node_sessions::ProblemEditorState* state = value ? value->valueOrNull() : nullptr;
  QWidget* next = nullptr;
  if (!state) {
    if (value && value->hasError() && !value->isLoading()) {
      next = new views::ErrorMessageView(value->error());
      shownController_.reset();
    } else if (!body_) {
      auto* skeleton = new views::SkeletonShape(std::nullopt, kSkeletonHeight, 4);
      skeleton->setObjectName(QStringLiteral("problem-preview-skeleton"));
      next = skeleton;
    } else {
      return;
    }
  } else {
    if (state->contentController == shownController_) return;
    shownController_ = state->contentController;
    auto* column = new QWidget;
    auto* inner = new QVBoxLayout(column);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(kGap);
    content_ = fittedReadonlyEditor(state->contentController.get(), state->embedBuilders, column);
    content_->setObjectName(QStringLiteral("problem-preview-content"));
    inner->addWidget(content_);
    auto* answerLabel = new views::ThemedLabel(QStringLiteral("最终答案"), views::TextRole::mutedForeground,
                                               views::TextSize::small12);
    inner->addWidget(answerLabel);
    answer_ = fittedReadonlyEditor(state->answerController.get(), state->embedBuilders, column);
    answer_->setObjectName(QStringLiteral("problem-preview-answer"));
    inner->addWidget(answer_);
    next = column;
  }
  if (body_) body_->deleteLater();
  body_ = next;
  layout()->addWidget(next);
  if (state) emit shown();
}

}  // namespace vorlen::learning

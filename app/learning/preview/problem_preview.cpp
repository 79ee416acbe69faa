#include "learning/preview/problem_preview.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QVBoxLayout>
#include <cmath>

#include "flow/editor/views/scoped_flow_view.h"
#include "flow/model/flow_steps.h"
#include "frame/helpers/app_log.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/error_message_view.h"
#include "frame/views/outlined_box.h"
#include "frame/views/skeletons.h"
#include "frame/views/themed_label.h"
#include "learning/preview/problem_flow_view.h"
#include "learning/preview/problem_preview_state.h"
#include "learning/preview/problem_preview_style.h"
#include "richtext/clipboard/rich_copy.h"
#include "richtext/editor/fitted_text_editor.h"
#include "richtext/embed_views/scoped_flow_preview_state.h"
#include "spectrum_ops.h"

namespace vorlen::learning {

using richtext::editor::RichTextEditor;

namespace {
using namespace preview_style;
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
  richtext::editor::showAsFittedText(editor);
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
  auto* subscription = container_.watch(previewProblemProvider(args_), this);
  connect(subscription, &state::Subscription::changed, this, &ProblemPreview::onState);
  onState();
}

namespace {

// A titled card around the views, one below the other; without a title the first view carries it.
QWidget* card(const char* title, const QString& name, const QList<QWidget*>& views) {
  auto* box = new views::OutlinedBox(kCardRadius, views::OutlinedBox::Fill::background);
  box->setObjectName(name);
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(kCardPadding, kCardPadding, kCardPadding, kCardPadding);
  layout->setSpacing(kGap);
  if (title) {
    auto* heading = new views::ThemedLabel(QString::fromUtf8(title), views::TextRole::foreground,
                                           views::TextSize::body14);
    heading->setWeight(QFont::DemiBold);
    heading->setObjectName(name + QStringLiteral("-title"));
    layout->addWidget(heading);
  }
  for (QWidget* view : views) layout->addWidget(view);
  return box;
}

}  // namespace

QWidget* ProblemPreview::flowView(const node_sessions::ProblemEditorState& state) {
  const std::optional<QString> stable = problemStableId(args_.problem);
  if (!stable || stable->isEmpty()) {
    auto* missing = new views::ThemedLabel(QString::fromUtf8(kFlowIdMissing),
                                           views::TextRole::mutedForeground, views::TextSize::body14);
    missing->setObjectName(QStringLiteral("problem-preview-flow-missing"));
    return missing;
  }
  flow_editor::ScopedFlowViewInputs inputs;
  inputs.scopeKind = SolutionFlowScopeKind::problem;
  inputs.scopeRefId = *stable;
  inputs.readOnly = true;
  inputs.allowEdit = false;
  inputs.stemDocument = state.content.content;
  if (args_.owner) inputs.embedContext = *args_.owner;
  const auto& resolver = args_.owner ? args_.owner->solutionFlowResolver : nullptr;
  std::optional<QString> token;
  if (resolver) {
    // A question the preview built from a token alone is asked for by that token.
    static const QString built = QStringLiteral("preview-");
    token = previewProblemToken(args_.problem);
    const std::optional<QString>& tempId = args_.problem.content->tempId;
    if (!token && tempId && tempId->startsWith(built)) token = tempId->mid(built.size());
  }
  if (!token) {
    if (const auto raw = flow::problemRawId(args_.problem)) {
      const auto* stored = container_.peek(flow_editor::scopedFlowProvider(
          richtext::flowPreviewScopeKey(SolutionFlowScopeKind::problem, *raw)));
      if (stored && *stored) inputs.flow = **stored;
    }
  }
  return new ProblemFlowView(std::move(inputs), resolver, std::move(token));
}

void ProblemPreview::onState() {
  const auto* value = container_.peek(previewProblemProvider(args_));
  const node_sessions::ProblemEditorState* state = value ? value->valueOrNull() : nullptr;
  QWidget* next = nullptr;
  if (!state) {
    if (value && value->hasError() && !value->isLoading()) {
      next = new views::ErrorMessageView(value->error(), stackTraceOf(value->error()));
      shownController_.reset();
    } else if (!body_) {
      auto* skeleton = new views::SkeletonShape(std::nullopt, kSkeletonHeight, 4);
      skeleton->setObjectName(QStringLiteral("question-quill-skeleton"));
      next = card(kContentCardTitle, QStringLiteral("problem-preview-content-card"), {skeleton});
    } else {
      return;
    }
  } else {
    if (state->contentController == shownController_) return;
    shownController_ = state->contentController;
    auto* column = new QWidget;
    auto* inner = new QVBoxLayout(column);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(kCardGap);
    content_ = fittedReadonlyEditor(state->contentController.get(), state->embedBuilders);
    content_->setObjectName(QStringLiteral("problem-preview-content"));
    auto* answerLabel = new views::ThemedLabel(QString::fromUtf8(kAnswerCaption),
                                               views::TextRole::mutedForeground, views::TextSize::small12);
    answer_ = fittedReadonlyEditor(state->answerController.get(), state->embedBuilders);
    answer_->setObjectName(QStringLiteral("problem-preview-answer"));
    inner->addWidget(card(kContentCardTitle, QStringLiteral("problem-preview-content-card"),
                          {content_, answerLabel, answer_}));
    QWidget* flow = flowView(*state);
    const bool titled = qobject_cast<ProblemFlowView*>(flow) != nullptr;
    inner->addWidget(
        card(titled ? nullptr : kFlowCardTitle, QStringLiteral("problem-preview-flow-card"), {flow}));
    next = column;
  }
  if (body_) body_->deleteLater();
  body_ = next;
  layout()->addWidget(next);
  if (state) emit shown();
}

}  // namespace vorlen::learning

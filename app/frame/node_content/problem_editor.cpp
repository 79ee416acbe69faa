#include "frame/node_content/problem_editor.h"

#include "embed_conversion.h"
#include "frame/node_content/problem_content.h"
#include "normalisation.h"
#include "richtext/builders/embed_builder_lists.h"
#include "richtext/clipboard/paste_pipeline.h"

namespace vorlen::node_content {

using state::Ref;

void ProblemEditorState::disposeControllers() const {
  if (contentController) contentController->dispose();
  if (answerController) answerController->dispose();
}

richtext::editor::EmbedBuilders ProblemEditor::editableEmbedBuilders(const ProblemContent& content) {
  std::vector<richtext::MediaRecord> records;
  for (const CosIndex& index : content.cosIndexes) {
    records.push_back({index.stringUuidKey, index.stringUrl, index.contentType});
  }
  // The removal of media and the dialogs behind the taps come with their views.
  const auto media = richtext::builders::mediaEmbedBuilders(std::nullopt, records, {}, {});
  return richtext::builders::editableProblemEmbedBuilders({}, media, records, {});
}

ProblemEditorState ProblemEditor::createState(const ProblemContent& content) {
  ProblemEditorState state;
  state.content = content;
  state.embedBuilders = editableEmbedBuilders(content);
  state.contentController =
      richtext::clipboard::createRichTextController(richtext::documentFromStoredText(content.content));
  state.answerController =
      richtext::clipboard::createRichTextController(richtext::documentFromStoredText(content.answer));
  return state;
}

QCoro::Task<ProblemEditorState> ProblemEditor::build(Ref ref) {
  // Disposers end with each computation; only the holder's own disposal releases the live state.
  ref.onDispose([this] {
    if (mounted()) return;
    disposed_ = true;
    if (current_) current_->disposeControllers();
    current_.reset();
  });
  const ProblemMediaRefresh refresh = ref.read(problemMediaRefreshProvider);
  ProblemContent stored = args_.problem.content ? *args_.problem.content : ProblemContent{};
  ProblemContent content = co_await refreshProblemContentMedia(std::move(stored), refresh);
  const QString stripped = richtext::stripFlowReferenceEmbedsFromJson(content.content);
  if (stripped != content.content) content.content = stripped;

  ProblemEditorState state = createState(content);
  // A state that no view will ever get must not keep its controllers.
  if (disposed_ || !ref.mounted()) {
    state.disposeControllers();
  } else {
    if (current_) current_->disposeControllers();
    current_ = state;
  }
  co_return state;
}

const state::Family<ProblemEditorArgs, state::AsyncNotifierHolder<ProblemEditor>> problemEditorProvider(
    QStringLiteral("problemEditorProvider"),
    [](const ProblemEditorArgs& args) { return std::make_unique<ProblemEditor>(args); });

}  // namespace vorlen::node_content

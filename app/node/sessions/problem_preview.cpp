/*
 * Builds the read-only editor state of a question: it refreshes the stored content's media, then
 * decodes the content and the answer into controllers. The refresh suspends the build, so the
 * holder may be gone when it resumes. The notifier therefore remembers the state it last handed
 * out and disposes its controllers on replacement or unmounting.
 */
#include "node/sessions/problem_preview.h"

#include "media/pending_media.h"
#include "node/sessions/problem_content.h"
#include "normalisation.h"
#include "richtext/builders/embed_builder_lists.h"

namespace vorlen::node_sessions {

// The caller takes over the two new controllers and has to dispose them.
ProblemEditorState PreviewProblemNotifier::stateFromContent(const ProblemContent& content,
                                                            std::optional<qint64> spectrumId) {
  const std::vector<richtext::MediaRecord> records = mediaRecordsOf(content.cosIndexes);
  ProblemEditorState state;
  state.content = content;
  state.embedBuilders = richtext::builders::editableProblemEmbedBuilders(
      {}, richtext::builders::mediaEmbedBuilders(spectrumId, records, {}, {}), records, {});
  state.contentController =
      std::make_shared<RichTextController>(decodeDocument(content.content, content.cosIndexes));
  state.answerController = std::make_shared<RichTextController>(decodeDocumentOrEmpty(content.answer));
  state.contentController->setReadOnly(true);
  state.answerController->setReadOnly(true);
  return state;
}

QCoro::Task<ProblemEditorState> PreviewProblemNotifier::build(state::Ref ref) {
  ref.onDispose([this] {
    // While the notifier is still mounted the old controllers stay alive, and build() disposes
    // them once the next state is ready.
    if (mounted()) return;
    disposed_ = true;
    if (current_) current_->disposeControllers();
    current_.reset();
  });
  const ProblemMediaRefresh refresh = ref.read(problemMediaRefreshProvider);
  QSet<QString> pendingKeys;
  for (const auto& [key, upload] : ref.read(media::pendingMediaProvider)) pendingKeys.insert(key);
  ProblemContent stored = args_.problem.content ? *args_.problem.content : ProblemContent{};
  const ProblemContent content =
      co_await refreshProblemContentMedia(std::move(stored), args_.spectrumId, pendingKeys, refresh);
  ProblemEditorState state = stateFromContent(content, args_.spectrumId);
  // Nobody will take over a state finished after disposal, so its controllers are released here
  // and current_ stays empty.
  if (disposed_ || !ref.mounted()) {
    state.disposeControllers();
    co_return state;
  }
  if (current_) current_->disposeControllers();
  current_ = state;
  co_return state;
}

const state::Family<ProblemEditorArgs, state::AsyncNotifierHolder<PreviewProblemNotifier>>
    previewProblemProvider(QStringLiteral("previewProblemProvider"), [](const ProblemEditorArgs& args) {
      return std::make_unique<PreviewProblemNotifier>(args);
    });

}  // namespace vorlen::node_sessions

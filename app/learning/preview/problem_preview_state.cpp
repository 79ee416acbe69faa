#include "learning/preview/problem_preview_state.h"

#include "frame/app_state/await_holder.h"
#include "learning/preview/preview_content.h"
#include "media/pending_media.h"
#include "node/sessions/problem_content.h"
#include "richtext/builders/embed_builder_lists.h"
#include "richtext/builders/keyed_embed_builders.h"
#include "richtext/clipboard/paste_pipeline.h"

namespace vorlen::learning {

using node_sessions::ProblemEditorArgs;
using node_sessions::ProblemEditorState;
using richtext::editor::EmbedBuilders;

void disposeReplacedProblemEditorState(const ProblemEditorState& next,
                                       const std::optional<ProblemEditorState>& previous) {
  if (!previous) return;
  if (previous->contentController != next.contentController ||
      previous->answerController != next.answerController)
    previous->disposeControllers();
}

std::optional<QString> previewMediaKeyOfAddress(const QString& address) {
  static const QString prefix = QStringLiteral("cos://");
  if (!address.startsWith(prefix)) return std::nullopt;
  const QString rest = address.mid(prefix.size());
  const qsizetype slash = rest.indexOf(QLatin1Char('/'));
  if (slash <= 0 || slash == rest.size() - 1) return std::nullopt;
  return rest.mid(slash + 1);
}

PreviewProblemNotifier::~PreviewProblemNotifier() {
  *self_ = nullptr;
}

namespace {

// A stored content drops its temp id when prepared: a question without one is found by its stored id,
// so that it never matches every other question that has none.
bool sameQuestion(const Problem& shown, const Problem& wanted) {
  if (wanted.content->tempId) return shown.content->tempId == wanted.content->tempId;
  const auto storedId = [](const Problem& p) { return p.contentId ? p.contentId : p.content->id; };
  return storedId(wanted) && storedId(shown) == storedId(wanted);
}

// The question as the node preview holds it: the first that is the argument's, else the argument.
const Problem& findShownProblem(const std::vector<Problem>& problems, const Problem& wanted) {
  if (!wanted.content) throw state::StateError(QStringLiteral("The previewed question has no content"));
  for (const Problem& problem : problems) {
    if (!problem.content)
      throw state::StateError(QStringLiteral("A question of the node preview has no content"));
    if (sameQuestion(problem, wanted)) return problem;
  }
  return wanted;
}

}  // namespace

QCoro::Task<ProblemEditorState> PreviewProblemNotifier::build(state::Ref ref) {
  buildRef_ = ref;
  // Disposers end with each computation; only the holder's own disposal releases the last state.
  ref.onDispose([this] {
    if (mounted()) return;
    disposed_ = true;
    if (lastState_) lastState_->disposeControllers();
    lastState_.reset();
  });
  const std::optional<ProblemEditorState> previous = lastState_;
  ProblemEditorArgs resolved = args_;
  if (args_.owner) {
    const auto& member = previewContentProvider(*args_.owner);
    ref.watch(member);
    const node_sessions::NodeContentState shown =
        co_await app_state::awaitHolderValue(ref.container(), member);
    resolved.problem = findShownProblem(shown.problems, args_.problem);
  } else if (!args_.problem.content) {
    throw state::StateError(QStringLiteral("The previewed question has no content"));
  }
  resolvedArgs_ = resolved;
  ProblemContent stored = *resolved.problem.content;
  const ProblemContent content = co_await prepareContent(std::move(stored));
  ProblemEditorState next = stateFromContent(content);
  if (disposed_ || !ref.mounted()) {
    next.disposeControllers();
    co_return next;
  }
  lastState_ = next;
  disposeReplacedProblemEditorState(next, previous);
  co_return next;
}

QCoro::Task<ProblemContent> PreviewProblemNotifier::prepareContent(ProblemContent content) {
  QSet<QString> pendingKeys;
  for (const auto& [key, upload] : buildRef_->read(media::pendingMediaProvider)) pendingKeys.insert(key);
  const node_sessions::ProblemMediaRefresh refresh =
      buildRef_->read(node_sessions::problemMediaRefreshProvider);
  co_return co_await node_sessions::refreshProblemContentMedia(std::move(content), args_.spectrumId,
                                                               pendingKeys, refresh);
}

ProblemEditorState PreviewProblemNotifier::stateFromContent(const ProblemContent& given) {
  const ProblemContent content = node_sessions::prepareProblemContentForEditing(given);
  ProblemEditorState state;
  state.content = content;
  state.embedBuilders = embedBuilders(content);
  state.contentController = richtext::clipboard::createRichTextController(
      node_sessions::decodeDocument(content.content, content.cosIndexes));
  state.answerController =
      richtext::clipboard::createRichTextController(node_sessions::decodeDocumentOrEmpty(content.answer));
  state.contentController->setReadOnly(true);
  state.answerController->setReadOnly(true);
  return state;
}

EmbedBuilders PreviewProblemNotifier::embedBuilders(const ProblemContent& content) {
  const std::weak_ptr<PreviewProblemNotifier*> self = self_;
  const auto onHolder = [self](auto action) {
    return [self, action](const QString& value) {
      if (const auto holder = self.lock(); holder && *holder) ((*holder)->*action)(value);
    };
  };
  EmbedBuilders pending;
  const ProblemEditorArgs& args = resolvedArgs_ ? *resolvedArgs_ : args_;
  if (args.owner && args.owner->node && buildRef_) {
    const Uuid nodeId = args.owner->node->id;
    for (const auto& [key, upload] : buildRef_->read(media::pendingMediaProvider)) {
      if (upload.node != nodeId || !node_sessions::pendingUploadBelongsToContent(upload, content)) continue;
      if (upload.deltaType == DeltaType::problemAnswer) continue;
      pending.push_back(richtext::builders::pendingUploadEmbedBuilder(
          upload, onHolder(&PreviewProblemNotifier::removePendingUpload)));
    }
  }
  const std::vector<richtext::MediaRecord> records = node_sessions::mediaRecordsOf(content.cosIndexes);
  const auto removeByAddress = [self](const QString& address) {
    const std::optional<QString> key = previewMediaKeyOfAddress(address);
    if (!key) return;
    if (const auto holder = self.lock(); holder && *holder) (*holder)->removeMediaReference(*key);
  };
  const EmbedBuilders media = richtext::builders::mediaEmbedBuilders(
      args_.spectrumId, records, onHolder(&PreviewProblemNotifier::removeMediaReference), removeByAddress);
  return richtext::builders::editableProblemEmbedBuilders(pending, media, records, {});
}

void PreviewProblemNotifier::removeMediaReference(const QString& key) {
  const ProblemEditorState* current = state().valueOrNull();
  if (!mounted() || !current) return;
  ProblemContent content = current->content;
  std::erase_if(content.cosIndexes, [&](const CosIndex& entry) { return entry.stringUuidKey == key; });
  EmbedBuilders builders = embedBuilders(content);
  ProblemEditorState next = current->copyWith(std::move(content), std::move(builders));
  lastState_ = next;
  setState(state::AsyncValue<ProblemEditorState>::data(std::move(next)));
}

void PreviewProblemNotifier::removePendingUpload(const QString& key) {
  if (!mounted() || !buildRef_) return;
  buildRef_->container().notifier(media::pendingMediaProvider).remove(key);
  removeMediaReference(key);
}

const state::Family<ProblemEditorArgs, state::AsyncNotifierHolder<PreviewProblemNotifier>>
    previewProblemProvider(QStringLiteral("previewProblemProvider"), [](const ProblemEditorArgs& args) {
      return std::make_unique<PreviewProblemNotifier>(args);
    });

}  // namespace vorlen::learning

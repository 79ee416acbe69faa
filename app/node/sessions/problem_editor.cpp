#include "node/sessions/problem_editor.h"

#include <QDateTime>
#include "embed_conversion.h"
#include "embed_forms.h"
#include "frame/phase/frame_phase.h"
#include "frame/shell/guarded_action.h"
#include "media/pending_media.h"
#include "node/sessions/problem_content.h"
#include "node/sessions/problem_identity.h"
#include "node/sessions/signed_media_addresses.h"
#include "normalisation.h"
#include "richtext/builders/embed_builder_lists.h"
#include "richtext/builders/pending_media_builders.h"
#include "richtext/clipboard/paste_pipeline.h"
#include "richtext/editors/formula/math_input_dialog.h"

namespace vorlen::node_sessions {

using richtext::editor::EmbedBuilders;
using state::Ref;

ProblemEditorArgs ProblemEditorArgs::of(NodeEditorOwner owner, Problem problem,
                                        std::optional<qint64> spectrumId) {
  QString key = problemEditorIdentityKey(problem);
  if (!spectrumId && owner && owner->spectrumId) spectrumId = owner->spectrumId;
  return {std::move(owner), std::move(problem), std::move(key), spectrumId};
}

namespace {

// The key of a cos://owner/key source whose "/" after the owner is neither first nor last.
std::optional<QString> cosKeyOf(const QString& source) {
  static const QLatin1String scheme("cos://");
  if (!source.startsWith(scheme)) return std::nullopt;
  const QString rest = source.mid(scheme.size());
  const qsizetype slash = rest.indexOf(QLatin1Char('/'));
  if (slash <= 0 || slash == rest.size() - 1) return std::nullopt;
  return rest.mid(slash + 1);
}

QSet<QString> pendingKeysOf(const media::PendingMediaMap& entries) {
  QSet<QString> keys;
  for (const auto& [key, upload] : entries) keys.insert(key);
  return keys;
}

}  // namespace

ProblemEditorState ProblemEditorState::copyWith(ProblemContent nextContent,
                                                std::optional<EmbedBuilders> builders) const {
  ProblemEditorState next = *this;
  next.content = std::move(nextContent);
  if (builders) next.embedBuilders = std::move(*builders);
  return next;
}

void ProblemEditorState::disposeControllers() const {
  if (contentController) contentController->dispose();
  if (answerController && answerController != contentController) answerController->dispose();
}

void ProblemEditor::releaseState() {
  if (current_) current_->disposeControllers();
  current_.reset();
}

bool pendingUploadBelongsToContent(const media::PendingMediaUpload& upload, const ProblemContent& content) {
  if (content.id) return upload.problemContentId == content.id;
  if (content.tempId) return upload.problemContentTempId == content.tempId;
  return false;
}

ProblemEditor::~ProblemEditor() {
  *self_ = nullptr;
}

namespace {

// The media key an embed stands for: a cos:// image's key, else the key of a keyed embed.
std::optional<QString> mediaKeyOfEmbed(const Json& insertValue) {
  const auto opened = richtext::openEmbed(insertValue);
  if (!opened) return std::nullopt;
  if (opened->type == QLatin1String(richtext::embed_key::kImage) ||
      opened->type == QLatin1String(richtext::embed_key::kVideo)) {
    if (!opened->data.is_string()) return std::nullopt;
    return cosKeyOf(toQString(opened->data.get<std::string>()));
  }
  return opened->type;
}

}  // namespace

void ProblemEditor::restoreRemovedMediaOf(const richtext::Delta& change) {
  if (removedEntries_.isEmpty() && removedUploads_.isEmpty()) return;
  const ProblemEditorState* state = current();
  if (!state) return;
  ProblemContent content = state->content;
  bool restored = false;
  for (const richtext::DeltaOp& op : change.ops()) {
    if (!op.isEmbedInsert()) continue;
    const std::optional<QString> key = mediaKeyOfEmbed(op.embed());
    if (!key) continue;
    if (const auto upload = removedUploads_.find(*key); upload != removedUploads_.end() && buildRef_) {
      buildRef_->container().notifier(media::pendingMediaProvider).registerUpload(*upload);
      removedUploads_.erase(upload);
      restored = true;
    }
    if (const auto entry = removedEntries_.find(*key); entry != removedEntries_.end()) {
      content.cosIndexes.push_back(*entry);
      removedEntries_.erase(entry);
      restored = true;
    }
  }
  if (!restored) return;
  EmbedBuilders builders = editableEmbedBuilders(content);
  publish(state->copyWith(std::move(content), std::move(builders)));
}

void ProblemEditor::watchForRestoredMedia(RichTextController* controller) {
  QObject::connect(
      controller, &RichTextController::changed, controller,
      [self = std::weak_ptr<ProblemEditor*>(self_)](const richtext::editor::DocumentChange& change) {
        const auto editor = self.lock();
        if (editor && *editor && change.source == richtext::editor::ChangeSource::history)
          (*editor)->restoreRemovedMediaOf(change.change);
      });
}

EmbedBuilders ProblemEditor::editableEmbedBuilders(const ProblemContent& given) const {
  const ProblemContent content = prepareProblemContentForEditing(given);
  const std::weak_ptr<ProblemEditor*> self = self_;
  const auto onEditor = [self](auto action) {
    return [self, action](const QString& value) {
      if (const auto editor = self.lock(); editor && *editor) ((*editor)->*action)(value);
    };
  };
  EmbedBuilders pending;
  std::vector<media::PendingMediaUpload> uploads;
  if (const std::optional<qint64> spectrum = spectrumId(); spectrum && buildRef_) {
    const media::PendingMediaMap& entries = buildRef_->read(media::pendingMediaProvider);
    for (const auto& [key, upload] : entries) {
      if (upload.spectrumId != *spectrum || !pendingUploadBelongsToContent(upload, content)) continue;
      if (upload.deltaType == DeltaType::problemAnswer) continue;
      pending.push_back(richtext::builders::pendingUploadEmbedBuilder(
          upload, onEditor(&ProblemEditor::removePendingUpload)));
      uploads.push_back(upload);
    }
  }
  const std::vector<richtext::MediaRecord> records = mediaRecordsOf(content.cosIndexes);
  const auto media = richtext::builders::mediaEmbedBuilders(
      spectrumId(), records, onEditor(&ProblemEditor::removeEntry), onEditor(&ProblemEditor::removeSource));
  // A tapped formula opens its dialog; the to-do dialog comes in with the page that shows the editors.
  richtext::builders::EditableEmbedTaps taps;
  taps.formula = [](QWidget* context, richtext::editor::RichTextController* controller,
                    const richtext::LocatedMathEmbed& formula) {
    QPointer<richtext::editor::RichTextController> target(controller);
    shell::startGuarded(QStringLiteral("ProblemEditor.editFormula"), context,
                        [context, target, formula]() -> QCoro::Task<void> {
                          if (!target) co_return;
                          auto editing = formula::showMathInputDialogFor(context, target.data(), formula);
                          co_await std::move(editing);
                        });
  };
  // A saved content keeps a waiting upload as a cos:// embed: drawn from its bytes until it is sent.
  return richtext::builders::withPendingMediaSources(
      richtext::builders::editableProblemEmbedBuilders(pending, media, records, taps), uploads,
      onEditor(&ProblemEditor::removePendingUpload));
}

const ProblemEditorState* ProblemEditor::current() const {
  if (!mounted() || disposed_ || !current_) return nullptr;
  return &*current_;
}

void ProblemEditor::publish(ProblemEditorState next) {
  if (!mounted() || disposed_) return;
  current_ = next;
  setState(state::AsyncValue<ProblemEditorState>::data(std::move(next)));
}

QCoro::Task<void> ProblemEditor::refreshSignedMediaUrls(std::optional<Uuid> fallbackOwner) {
  if (refreshingMedia_) co_return;
  const ProblemEditorState* state = current();
  if (!state || !buildRef_ || !spectrumId()) co_return;
  const std::optional<Uuid> owner = state->content.id ? state->content.id : fallbackOwner;
  if (!owner || state->content.cosIndexes.empty()) co_return;
  if (!state->content.id) {
    ProblemContent content = state->content;
    content.id = owner;
    publish(state->copyWith(std::move(content)));
    state = current();
  }
  // Cleared on every way out, also when the editor went away meanwhile.
  const std::weak_ptr<ProblemEditor*> self = self_;
  refreshingMedia_ = true;
  struct Running {
    std::weak_ptr<ProblemEditor*> self;
    ~Running() {
      if (const auto editor = self.lock(); editor && *editor) (*editor)->refreshingMedia_ = false;
    }
  } running{self};
  const Ref ref = *buildRef_;
  const ProblemMediaRefresh refresh = ref.read(problemMediaRefreshProvider);
  QSet<QString> pending;
  for (const auto& [key, upload] : ref.read(media::pendingMediaProvider)) pending.insert(key);
  const QHash<QString, Uuid> owners = collectMediaOwnersByKey(state->contentController->document());
  const qint64 now = QDateTime::currentSecsSinceEpoch();
  std::vector<std::pair<QString, QCoro::Task<std::optional<QString>>>> asked;
  for (const CosIndex& index : state->content.cosIndexes) {
    if (pending.contains(index.stringUuidKey)) continue;
    const QString address = index.stringUrl.value_or(QString()).trimmed();
    const auto storedUnder = owners.find(index.stringUuidKey);
    const bool foreign = storedUnder != owners.end() && *storedUnder != *owner;
    if (address.isEmpty() || foreign || signedMediaUrlNeedsRefresh(address, now))
      asked.emplace_back(index.stringUuidKey, refresh(*spectrumId(), *owner, index.stringUuidKey));
  }
  if (asked.empty()) co_return;
  std::exception_ptr failure;
  QHash<QString, QString> answers;
  for (auto& [key, task] : asked) {
    try {
      const std::optional<QString> answer = co_await std::move(task);
      if (answer && !answer->isEmpty()) answers.insert(key, *answer);
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
  }
  if (failure) std::rethrow_exception(failure);
  const auto editor = self.lock();
  if (!editor || !*editor || answers.isEmpty()) co_return;
  const ProblemEditorState* now_ = current();
  if (!now_ || now_->content.id != owner) co_return;
  ProblemContent content = now_->content;
  bool changed = false;
  for (CosIndex& index : content.cosIndexes) {
    if (pending.contains(index.stringUuidKey)) continue;
    const auto answer = answers.find(index.stringUuidKey);
    if (answer == answers.end() || index.stringUrl == *answer) continue;
    index.stringUrl = *answer;
    changed = true;
  }
  if (!changed) co_return;
  EmbedBuilders builders = editableEmbedBuilders(content);
  publish(now_->copyWith(std::move(content), std::move(builders)));
}

void ProblemEditor::removeEntry(const QString& key) {
  const ProblemEditorState* state = current();
  if (!state) return;
  ProblemContent content = state->content;
  std::erase_if(content.cosIndexes, [this, &key](const CosIndex& index) {
    if (index.stringUuidKey != key) return false;
    removedEntries_.insert(key, index);
    return true;
  });
  EmbedBuilders builders = editableEmbedBuilders(content);
  publish(state->copyWith(std::move(content), std::move(builders)));
}

void ProblemEditor::removeSource(const QString& source) {
  if (const auto key = cosKeyOf(source)) removeEntry(*key);
}

void ProblemEditor::removePendingUpload(const QString& embedUuid) {
  if (!current() || !buildRef_) return;
  auto& store = buildRef_->container().notifier(media::pendingMediaProvider);
  if (const auto upload = store.entry(embedUuid)) removedUploads_.insert(embedUuid, *upload);
  store.remove(embedUuid);
  removeEntry(embedUuid);
}

void ProblemEditor::addUploadRecord(const CosIndex& record) {
  const ProblemEditorState* state = current();
  if (!state) return;
  ProblemContent content = state->content;
  content.cosIndexes.push_back(record);
  EmbedBuilders builders = editableEmbedBuilders(content);
  publish(state->copyWith(std::move(content), std::move(builders)));
}

void ProblemEditor::rebuildBuildersLater() {
  if (rebuildQueued_) return;
  rebuildQueued_ = true;
  // Not from inside the change: the upload may leave through its own embed's removal, whose view goes
  // with the old builders.
  frame::scheduleMicrotask([self = std::weak_ptr<ProblemEditor*>(self_)] {
    const auto editor = self.lock();
    if (!editor || !*editor) return;
    ProblemEditor& me = **editor;
    me.rebuildQueued_ = false;
    if (const ProblemEditorState* now = me.current())
      me.publish(now->copyWith(now->content, me.editableEmbedBuilders(now->content)));
  });
}

QCoro::Task<ProblemEditorState> ProblemEditor::build(Ref ref) {
  buildRef_ = ref;
  // Disposers end with each computation; only the holder's own disposal releases the live state.
  ref.onDispose([this] {
    if (mounted()) return;
    disposed_ = true;
    if (current_) current_->disposeControllers();
    current_.reset();
  });
  const ProblemMediaRefresh refresh = ref.read(problemMediaRefreshProvider);
  const QSet<QString> pendingKeys = pendingKeysOf(ref.read(media::pendingMediaProvider));
  ProblemContent stored = args_.problem.content ? *args_.problem.content : ProblemContent{};
  ProblemContent content =
      co_await refreshProblemContentMedia(std::move(stored), spectrumId(), pendingKeys, refresh);
  const QString stripped = richtext::stripFlowReferenceEmbedsFromJson(content.content);
  if (stripped != content.content) content.content = stripped;

  ProblemEditorState state;
  state.content = content;
  state.embedBuilders = editableEmbedBuilders(content);
  state.contentController =
      richtext::clipboard::createRichTextController(decodeDocument(content.content, content.cosIndexes));
  state.answerController =
      richtext::clipboard::createRichTextController(richtext::documentFromStoredText(content.answer));
  // A state that no view will ever get must not keep its controllers.
  if (disposed_ || !ref.mounted()) {
    state.disposeControllers();
    co_return state;
  }
  if (current_) current_->disposeControllers();
  current_ = state;
  removedEntries_.clear();
  removedUploads_.clear();
  watchForRestoredMedia(state.contentController.get());
  watchForRestoredMedia(state.answerController.get());
  // Uploads of this content that arrive later (a restored cache, an insertion) get their views.
  ref.listen(media::pendingMediaProvider,
             [this, self = std::weak_ptr<ProblemEditor*>(self_)](
                 const std::optional<media::PendingMediaMap>& before, const media::PendingMediaMap& after) {
               const auto editor = self.lock();
               if (!editor || !*editor) return;
               const ProblemEditorState* now = current();
               if (!now || !spectrumId()) return;
               for (const auto& [key, upload] : after) {
                 if ((before && before->contains(key)) || upload.spectrumId != *spectrumId()) continue;
                 if (!pendingUploadBelongsToContent(upload, now->content)) continue;
                 publish(now->copyWith(now->content, editableEmbedBuilders(now->content)));
                 return;
               }
               // A sent upload's embed stops drawing from the local bytes.
               if (!before) return;
               for (const auto& [key, upload] : *before) {
                 if (after.contains(key) || upload.spectrumId != *spectrumId()) continue;
                 if (!pendingUploadBelongsToContent(upload, now->content)) continue;
                 rebuildBuildersLater();
                 return;
               }
             });
  co_return state;
}

const state::Family<ProblemEditorArgs, state::AsyncNotifierHolder<ProblemEditor>> problemEditorProvider(
    QStringLiteral("problemEditorProvider"),
    [](const ProblemEditorArgs& args) { return std::make_unique<ProblemEditor>(args); },
    state::Life::keepAlive);

}  // namespace vorlen::node_sessions

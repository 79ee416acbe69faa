/*
 * Condenses an editor state into a fingerprint of plain values and 64-bit hashes, so that two
 * large documents can be compared cheaply. Both view classes keep the state they were built from
 * and hash its lists once, in the constructor. DocumentViewWatch builds a new view whenever the
 * working document's provider reports a change, and calls back only if the view, the loading flag
 * or the error differs. The publish checks at the end work on the state directly and use no
 * fingerprint.
 */
#include "spectrum/document/editor_status.h"

#include <QHashFunctions>
#include <algorithm>

#include "runtime/protocol_text.h"
#include "spectrum/document/edit_mindmap.h"

namespace vorlen::spectrum {

namespace {

// A chained hash of the bytes fed in, a word at a time (the texts of a large spectrum are tens of
// megabytes); fields are separated so that ("ab", "c") and ("a", "bc") differ.
class Hasher {
 public:
  // The running value seeds the next call, so the result depends on the order of the calls as well
  // as on the bytes. qHashBits does not promise equal results across Qt versions, so the hashes
  // suit comparisons within one run, not storage.
  void bytes(const void* data, size_t size) { value_ = qHashBits(data, size, size_t(value_)); }
  void mark() { bytes("\x1f", 1); }
  void text(const QString& s) {
    bytes(s.utf16(), size_t(s.size()) * sizeof(char16_t));
    mark();
  }
  // Absent text feeds 0x1e while empty text feeds only the closing 0x1f, so a field that changes
  // from none to empty changes the hash.
  void text(const std::optional<QString>& s) {
    if (s)
      text(*s);
    else
      bytes("\x1e", 1);
  }
  void id(const Uuid& u) { text(u.text()); }
  void id(const std::optional<Uuid>& u) {
    if (u)
      id(*u);
    else
      bytes("\x1e", 1);
  }
  void integer(qint64 v) {
    bytes(&v, sizeof v);
    mark();
  }
  void integer(const std::optional<qint64>& v) {
    if (v)
      integer(*v);
    else
      bytes("\x1e", 1);
  }
  void flag(bool b) { integer(b ? 1 : 0); }
  // A record as its JSON text, written straight (no JSON value in between).
  template <class Record>
  void record(const Record& r) {
    const QByteArray text = writeJsonText(r);
    bytes(text.constData(), size_t(text.size()));
    mark();
  }
  quint64 value() const { return value_; }

 private:
  quint64 value_ = 14695981039346656037ull;
  // The running value is cast to size_t as the seed; a narrower size_t would drop its upper half
  // at each step.
  static_assert(sizeof(size_t) == sizeof(quint64));
};

// Lists in their order; sets are ordered by their texts, so equal sets hash alike.
template <class Ids>
quint64 hashIds(const Ids& ids) {
  Hasher h;
  for (const Uuid& id : ids) h.id(id);
  return h.value();
}

// The closing mark separates the last record from whatever the caller feeds next, and makes an
// empty list still add something.
void hashCosIndexes(Hasher& h, const std::vector<CosIndex>& indexes) {
  for (const CosIndex& index : indexes) h.record(index);
  h.mark();
}

// A node field that is not fed here can change without the views noticing, so a newly displayed
// field must be added. The tree view passes false for withTags: a change of tags alone leaves its
// node hash as it was, while the status hash changes.
quint64 hashNodes(const NodeList& nodes, bool withTags) {
  Hasher h;
  for (const NodePtr& node : nodes) {
    h.id(node->id);
    h.integer(qint64(node->kind));
    h.text(node->title);
    h.text(node->ps);
    h.text(node->introBody);
    if (node->introBodyCosIndexes) hashCosIndexes(h, *node->introBodyCosIndexes);
    h.integer(node->todoCount ? std::optional<qint64>(*node->todoCount) : std::nullopt);
    if (withTags && node->tags) {
      for (const QString& tag : *node->tags) h.text(tag);
    }
    // Ends the tag texts before the child ids begin; both are fed as text, so without the mark an
    // entry could move from one list to the other unnoticed.
    h.mark();
    for (const Uuid& child : node->childrenIds) h.id(child);
    h.mark();
    for (const Problem& problem : node->problems) {
      h.text(problem.name);
      h.id(problem.contentId);
      h.id(problem.previousContentId);
      h.flag(problem.needUpdate);
      // The content's own id is hashed besides the question's contentId, as the two are separate
      // fields and problemLocation matches on either.
      if (problem.content) {
        const ProblemContent& c = *problem.content;
        h.id(c.id);
        h.text(c.tempId);
        h.text(c.content);
        h.text(c.answer);
        hashCosIndexes(h, c.cosIndexes);
      }
      h.mark();
    }
    h.mark();
  }
  return h.value();
}

quint64 hashRefs(const std::vector<ProblemContentNodeRef>& refs) {
  Hasher h;
  for (const ProblemContentNodeRef& ref : refs) {
    h.id(ref.id);
    h.id(ref.refParentId);
    h.id(ref.refedNodeId);
    h.flag(ref.dirty);
  }
  return h.value();
}

quint64 hashMarkers(const std::vector<ViolationMarker>& markers) {
  Hasher h;
  for (const ViolationMarker& m : markers) {
    h.id(m.nodeId);
    h.id(m.problemContentId);
    h.text(m.field);
    // The pointers put fields of one type in a fixed sequence; each text closes with its own
    // separator, so a value moving from one field to its neighbour changes the hash.
    for (const auto* text :
         {&m.label, &m.subLabel, &m.mediaType, &m.contentKind, &m.fieldPath, &m.fieldLabel, &m.snippet}) {
      h.text(*text);
    }
    if (m.keywords) {
      for (const QString& k : *m.keywords) h.text(k);
    }
    h.mark();
    for (const auto* text : {&m.quote, &m.assetKey, &m.decision, &m.confidence, &m.status}) h.text(*text);
  }
  return h.value();
}

// Sorting by key text takes the map's iteration order out of the result, so two maps with the same
// pairs hash alike.
quint64 hashDetachedParents(const IdMap& parents) {
  std::vector<std::pair<QString, QString>> entries;
  for (const auto& [key, value] : parents) entries.emplace_back(key.text(), value.text());
  std::sort(entries.begin(), entries.end());
  Hasher h;
  for (const auto& [key, value] : entries) {
    h.text(key);
    h.text(value);
  }
  return h.value();
}

quint64 hashFlows(const std::vector<SolutionFlow>& flows) {
  Hasher h;
  for (const SolutionFlow& flow : flows) h.record(flow);
  return h.value();
}

std::optional<qint64> versionOf(const EditMindmapState& state) {
  return state.spectrum ? state.spectrum->spectrumVersion : std::nullopt;
}

}  // namespace

// The state must carry a document, since it is dereferenced unchecked. Everything is read from
// state_, because the parameter has already been moved from. Building a view walks the whole
// document; comparing two views afterwards costs only a few integer comparisons.
MindmapEditorStatus::MindmapEditorStatus(EditMindmapState state) : state_(std::move(state)) {
  const MindmapDocument& d = *state_.document;
  EditorStatusFingerprint& f = fingerprint_;
  f.spectrumId = state_.spectrumId();
  f.spectrumVersion = versionOf(state_);
  f.historyLength = state_.historyLength;
  f.canUndo = state_.canUndo;
  f.canRedo = state_.canRedo;
  f.isSyncing = state_.isSyncing;
  f.hasUnsavedChanges = state_.hasUnsavedChanges;
  f.savedLocally = state_.savedLocally;
  f.syncedToCloud = state_.syncedToCloud;
  f.baselineSynced = state_.baselineSynced;
  f.hashes = {hashIds(d.rootNodeOrder),
              hashIds(d.changedNodeIds),
              hashIds(d.pendingNodeIds),
              hashIds(state_.savedPasteBoardIds),
              hashNodes(d.nodes, true),
              hashRefs(d.problemContentNodeRefs),
              hashMarkers(state_.violationMarkers)};
}

// The index names the node, then its questions are scanned: a match on the third one gives
// position 2. Position 0 also comes back when the node is found but no question matches, even if
// it has none, so check the position against the list before using it.
std::optional<std::pair<const ServerNode*, int>> MindmapEditorStatus::problemLocation(
    const Uuid& contentId) const {
  try {
    const std::optional<Uuid> nodeId = state_.index().nodeIdByContentId(contentId);
    if (!nodeId) return std::nullopt;
    const ServerNode* node = state_.nodeById(*nodeId);
    if (!node) return std::nullopt;
    for (size_t i = 0; i < node->problems.size(); ++i) {
      const Problem& p = node->problems[i];
      if (p.contentId == contentId || (p.content && p.content->id == contentId))
        return std::pair{node, int(i)};
    }
    return std::pair{node, 0};
  } catch (...) {
    // A broken index finds nothing.
    return std::nullopt;
  }
}

NodeSyncStatus MindmapEditorStatus::nodeSyncPlan(bool hasPendingNodeDrafts, bool pasteBoardChanged) const {
  return nodeSyncPlanOf(state_, hasPendingNodeDrafts, pasteBoardChanged);
}

// Sync, save and undo flags are left out, so a state in which only isSyncing flips compares equal
// and the tree stays as it is. Recycled ids, detached parents and flows are hashed here but not in
// the status view.
MindmapTreeDocumentView::MindmapTreeDocumentView(EditMindmapState state) : state_(std::move(state)) {
  const MindmapDocument& d = *state_.document;
  fingerprint_.spectrumId = state_.spectrumId();
  fingerprint_.spectrumVersion = versionOf(state_);
  fingerprint_.hashes = {hashIds(d.rootNodeOrder),
                         hashIds(d.changedNodeIds),
                         hashIds(d.removedNodeIds),
                         hashDetachedParents(d.detachedParents),
                         hashNodes(d.nodes, false),
                         hashRefs(d.problemContentNodeRefs),
                         hashMarkers(state_.violationMarkers),
                         hashFlows(d.solutionFlows)};
}

template <class View>
DocumentViewWatch<View>::DocumentViewWatch(state::StateContainer& container, QObject* parent)
    : QObject(parent), container_(&container) {
  connect(container.watch(editMindmapProvider, this), &state::Subscription::changed, this,
          [this] { update(); });
  // The subscription reports later changes only, so the present value is taken here. onChanged
  // cannot be set yet at this point; the owner reads the first view itself after construction.
  update();
}

template <class View>
void DocumentViewWatch<View>::update() {
  // The container is held through a QPointer and may be destroyed before this watch.
  if (!container_) return;
  const auto* value = container_->peek(editMindmapProvider);
  const EditMindmapState* state = value ? value->valueOrNull() : nullptr;
  std::optional<View> next;
  if (state) next.emplace(*state);
  // A state that is present wins over loading and error, so a reload that keeps its old value goes
  // on showing it. Without a state, a value that has neither finished nor failed counts as
  // loading, and an error is passed on only once loading is over.
  const bool loading = !state && (!value || value->isLoading() || !value->hasError());
  const std::exception_ptr error = !state && value && !loading ? value->error() : nullptr;
  // Exception pointers are equal only when they refer to the same exception object, so a second
  // failure with the same message is still told.
  const bool same = next.has_value() == view_.has_value() && (!next || *next == *view_) &&
                    loading == loading_ && error == error_;
  // The earlier view stays in place when nothing differs, so the state inside it may be older than
  // the provider's in fields the fingerprint omits.
  if (same) return;
  view_ = std::move(next);
  loading_ = loading;
  error_ = error;
  // Called last, so that a callback reading view(), isLoading() and error() sees values that
  // belong together.
  if (onChanged) onChanged();
}

// The member bodies live in this source file, so a watch for another view type needs its own
// instantiation here or it will not link.
template class DocumentViewWatch<MindmapEditorStatus>;

// The first match wins: a state that is both unsaved and unsynced reports the unsaved changes.
// Pending drafts are asked of the notifier, as they are not read from the state passed in.
std::optional<QString> publishBlockReason(state::StateContainer& container, const EditMindmapState& state,
                                          bool rollbackOn) {
  if (!state.spectrumId()) return QStringLiteral("题谱尚未初始化，暂不可发布");
  if (state.isSyncing) return QStringLiteral("同步进行中，请稍候");
  if (rollbackOn) return QStringLiteral("回溯模式已开启，请先退出回溯后再发布");
  if (container.notifier(editMindmapProvider).hasPendingNodeDrafts()) {
    return QStringLiteral("有待确认的节点草稿，请先保存后再发布");
  }
  if (state.hasUnsavedChanges || !state.savedLocally)
    return QStringLiteral("题谱有未保存修改，请先保存并同步后再发布");
  // Reached only once the local save is complete, which is why this text asks for a sync and not
  // for a save.
  if (!state.syncedToCloud) return QStringLiteral("题谱尚未与云端同步，请先同步后再发布");
  return std::nullopt;
}

// For callers whose document may not have loaded; a missing state gives the same text as a state
// without a spectrum id.
std::optional<QString> publishBlockReasonOrUninitialized(state::StateContainer& container,
                                                         const std::optional<EditMindmapState>& state,
                                                         bool rollbackOn) {
  if (!state) return QStringLiteral("题谱尚未初始化，暂不可发布");
  return publishBlockReason(container, *state, rollbackOn);
}

QString presentationPath(qint64 spectrumId) {
  return QStringLiteral("/presentation/%1").arg(spectrumId);
}

}  // namespace vorlen::spectrum

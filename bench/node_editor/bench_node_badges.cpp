// Watches the sync badge of every node of a 5,000-node working copy, edits one node, and prints the badge
// work that follows as a ratio to computing every badge from scratch in the same run (badge_ratio; it
// should stay at most 0.1: an edit takes anew only the badges it can change).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include "node/sessions/edit_mindmap.h"
#include "node/sessions/live_children.h"
#include "node/sessions/node_sync_badge.h"
#include "node/sessions/pending_draft.h"
#include "node/sessions/rollback_state.h"
#include "spectrum/document/editor_route.h"

using namespace vorlen;
using namespace vorlen::node_sessions;

namespace {

constexpr int kNodes = 5000;

// Feeds the working copy to the container: the document provider is overridden to watch this
// notifier, so a call to set() replaces what the badges are compared from. Until the first set()
// the state is empty.
class BenchDocument : public state::Notifier<std::optional<spectrum::EditMindmapState>> {
 public:
  std::optional<spectrum::EditMindmapState> build(state::Ref) override { return std::nullopt; }
  void set(spectrum::EditMindmapState s) { setState(std::move(s)); }
};
const state::NotifierHolder<BenchDocument> benchDocumentProvider(QStringLiteral("benchDocumentProvider"),
                                                                 state::Life::keepAlive);

// Builds a four-way tree in index order. Ids come from default construction and link children to
// parents, so the same node list has to serve as the source of both the cloud copy and the working
// copy.
std::vector<ServerNode> workingNodes() {
  std::vector<ServerNode> nodes(kNodes);
  for (int i = 0; i < kNodes; ++i) {
    ServerNode& n = nodes[size_t(i)];
    n.kind = ServerNodeKind::problem;
    n.title = QStringLiteral("[{\"insert\":\"题目 %1\\n\"}]").arg(i);
    ProblemContent content;
    content.content = QStringLiteral("[{\"insert\":\"已知函数 f(x)=x^2+%1，求最小值。\\n\"}]").arg(i);
    content.answer = QStringLiteral("[{\"insert\":\"%1\\n\"}]").arg(i);
    n.problems = {Problem{.content = content, .contentId = Uuid::generate()}};
    // The parent of node i is (i - 1) / 4: nodes 1 to 4 hang under 0, and node 5 under (5 - 1) / 4
    // = 1. The last node, 4999, hangs under 1249, so nodes from 1250 on are leaves.
    if (i > 0) nodes[size_t((i - 1) / 4)].childrenIds.push_back(n.id);
  }
  return nodes;
}

spectrum::EditMindmapState stateOf(spectrum::NodeList nodes, spectrum::SpectrumPtr cloud,
                                   spectrum::IdSet changed) {
  auto document = std::make_shared<spectrum::MindmapDocument>();
  document->nodes = std::move(nodes);
  // Reads the list through the document because the parameter has just been moved from. The list
  // must not be empty, since its first node becomes the single root.
  document->rootNodeOrder = {document->nodes.front()->id};
  document->rootOrderExplicit = true;
  document->changedNodeIds = std::move(changed);
  spectrum::EditMindmapState s;
  s.document = document;
  s.spectrum = std::move(cloud);
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const std::vector<ServerNode> nodes = workingNodes();
  Spectrum spectrum;
  spectrum.id = 1;
  spectrum.nodes = nodes;
  spectrum.rootNodeOrder = {nodes.front().id};
  const auto cloud = std::make_shared<const Spectrum>(std::move(spectrum));
  spectrum::NodeList shared = spectrum::shareNodes(nodes);

  // Rollback and pending drafts are pinned to false, so those inputs stay the same in both timed
  // passes while the document changes.
  state::StateContainer container(
      {editMindmapDocumentProvider.overrideWith(
           [](state::Ref ref) { return ref.watch(benchDocumentProvider); }),
       rollbackEnabledProvider.overrideWithValue(false),
       pendingDraftForNodeProvider.overrideWith([](state::Ref, const Uuid&) { return false; })});
  container.notifier(spectrum::routeSpectrumIdProvider).set(1);
  // The unedited document goes in before the first timed pass, which would otherwise read badges
  // with no working copy present.
  container.notifier(benchDocumentProvider).set(stateOf(shared, cloud, {}));
  QObject watcher;
  std::vector<NodeSyncBadgeKey> keys;
  keys.reserve(nodes.size());
  for (const ServerNode& node : nodes) keys.push_back(NodeSyncBadgeKey{node});

  // From scratch: every badge computed once.
  QElapsedTimer timer;
  timer.start();
  int synced = 0;
  for (const NodeSyncBadgeKey& key : keys) {
    // Watching before reading keeps a subscription in place for the later edit; its setup cost is
    // part of the full figure.
    container.watch(authorNodeSyncVisualStateProvider(key), &watcher);
    synced += container.read(authorNodeSyncVisualStateProvider(key)) == spectrum::NodeSyncVisualState::synced;
  }
  const qint64 fullNs = timer.nsecsElapsed();

  // One node edited: the working copy replaced, then every badge read again.
  ServerNode edited = nodes[size_t(kNodes / 2)];
  edited.title = QStringLiteral("[{\"insert\":\"改过的题目\\n\"}]");
  // Swaps one pointer for a leaf six levels below the root and leaves the other 4,999 nodes
  // shared. The edit is prepared before the timer restarts.
  shared[size_t(kNodes / 2)] = spectrum::shareNode(edited);
  timer.start();
  container.notifier(benchDocumentProvider).set(stateOf(shared, cloud, {edited.id}));
  int unsynced = 0;
  // Reading the same keys again inside the timed span counts badge work whether it runs during
  // set() or is put off until a read.
  for (const NodeSyncBadgeKey& key : keys) {
    unsynced +=
        container.read(authorNodeSyncVisualStateProvider(key)) != spectrum::NodeSyncVisualState::synced;
  }
  const qint64 editNs = timer.nsecsElapsed();

  QTextStream out(stdout);
  out << "nodes " << kNodes << ", synced at first " << synced << ", unsynced after the edit " << unsynced
      << "\n";
  out << "full_ms " << double(fullNs) / 1e6 << "\n";
  out << "edit_ms " << double(editNs) / 1e6 << "\n";
  // For example, 40 ms for the full pass and 2 ms after the edit give 0.05.
  out << "badge_ratio " << double(editNs) / double(fullNs) << "\n";
  return 0;
}

// The index and children an open editor works with: the working copy's while the route works on the
// loaded spectrum (or in errata mode), else the index it was opened with.
#include <QtTest>

#include "node/sessions/edit_mindmap.h"
#include "node/sessions/live_children.h"

using namespace vorlen;
using namespace vorlen::node_sessions;

namespace {

// Read by the fake at each build, so a change takes effect with the next build and not before.
std::vector<ServerNode> workingNodes;
qint64 workingSpectrumId = 7;

class FakeMindmap : public EditMindmap {
 public:
  QCoro::Task<EditMindmapState> build(state::Ref) override {
    auto document = std::make_shared<spectrum::MindmapDocument>();
    document->nodes = spectrum::shareNodes(workingNodes);
    EditMindmapState s;
    s.document = document;
    Spectrum sp;
    sp.id = workingSpectrumId;
    // The spectrum's id is what the route's id is compared with to decide whether the working copy
    // leads.
    s.spectrum = std::make_shared<const Spectrum>(sp);
    co_return s;
  }
};

ServerNode named(const QString& title) {
  ServerNode n;
  n.title = title;
  return n;
}

// What an editor of the parent sees, with the given index.
struct Shown {
  ServerNode parent;
  spectrum::MindMapIndex index;
  std::optional<qint64> spectrumId;
};
// Global because the holder below is. It is plain data that no holder watches, so it must be set
// before the titles are first worked out.
Shown shown;
int computations = 0;
// Wraps the call in a holder so that it has a ref to watch through: a change of the route or of
// the working copy can then bring new titles without a further call from the test.
const state::Holder<QStringList> childTitlesProvider(
    QStringLiteral("childTitlesProvider"), [](state::Ref ref) {
      ++computations;
      QStringList titles;
      for (const auto& c : effectiveChildNodes(nullptr, &shown.index, shown.parent, ref, shown.spectrumId))
        titles << c.title;
      return titles;
    });

struct World {
  ServerNode parent = named("parent");
  // c belongs neither to the index nor to the first working copy. A test adds it as a child that
  // is new to the editor.
  ServerNode a = named("a"), b = named("b"), c = named("c");
  state::StateContainer container{
      {editMindmapProvider.overrideWith([] { return std::make_unique<FakeMindmap>(); })}};
  QObject view;

  World() {
    // Comes first, because the index and the working copy below both take copies of the parent.
    parent.childrenIds = {a.id, b.id};
    shown = {parent, spectrum::MindMapIndex::build(spectrum::shareNodes({parent, a, b})), std::nullopt};
    workingNodes = {parent, a, b};
    // Watched after the globals are set, since the first build and the first titles read them.
    container.watch(editMindmapProvider, &view);
    container.watch(childTitlesProvider, &view);
  }
  // An empty id means no route. A test that never calls this runs outside the route.
  void onRoute(std::optional<qint64> id, MindmapEditorMode mode = MindmapEditorMode::editable) {
    container.notifier(spectrum::routeSpectrumIdProvider).set(id);
    container.notifier(spectrum::routeMindmapEditorModeProvider).set(mode);
  }
  // The nodes must be in place before the invalidation, which makes the fake build again from
  // them.
  void workingCopy(std::vector<ServerNode> nodes) {
    workingNodes = std::move(nodes);
    container.invalidate(editMindmapProvider);
  }
  bool loaded() { return container.read(editMindmapDocumentProvider).has_value(); }
  QStringList titles() { return container.read(childTitlesProvider); }
};

}  // namespace

class TestLiveChildren : public QObject {
  Q_OBJECT
 private slots:
  // The working copy loses a, but with no route set the titles stay those of the index.
  void outsideTheRouteTheIndexsChildrenStay() {
    World w;
    QTRY_VERIFY(w.loaded());
    ServerNode reordered = w.parent;
    reordered.childrenIds = {w.b.id};
    w.workingCopy({reordered, w.b});
    QTRY_VERIFY(w.loaded());
    QCOMPARE(w.titles(), (QStringList{"a", "b"}));
  }

  void onTheRouteTheWorkingCopyLeads() {
    World w;
    // The id equals that of the fake's spectrum, which lets the working copy lead.
    w.onRoute(workingSpectrumId);
    QTRY_VERIFY(w.loaded());
    ServerNode parent = w.parent;
    ServerNode renamedB = w.b;
    renamedB.title = "b renamed";
    parent.childrenIds = {w.c.id, renamedB.id};  // a removed, c new in front, b renamed
    w.workingCopy({parent, renamedB, w.c});
    // Retried, because the new titles follow once the rebuilt working copy has arrived.
    QTRY_COMPARE(w.titles(), (QStringList{"c", "b renamed"}));
    // A node gone from the working copy keeps the index's children, current where the copy has them.
    w.workingCopy({renamedB});
    // The parent is gone, so the child ids come from the index, a and b. b is found in the working
    // copy under its new name, while a is taken from the index.
    QTRY_COMPARE(w.titles(), (QStringList{"a", "b renamed"}));
  }

  void theRouteOfAnotherSpectrumKeepsTheGivenIndex() {
    World w;
    // One off the loaded id, 8 against 7: a route is set, but it belongs to another spectrum.
    w.onRoute(workingSpectrumId + 1);
    QTRY_VERIFY(w.loaded());
    ServerNode parent = w.parent;
    parent.childrenIds = {w.b.id};
    w.workingCopy({parent, w.b});
    QTRY_VERIFY(w.loaded());
    QCOMPARE(w.titles(), (QStringList{"a", "b"}));
  }

  void pickIndex_data() {
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<int>("editId");   // 0: none
    QTest::addColumn<int>("routeId");  // 0: none
    QTest::addColumn<bool>("errata");
    QTest::addColumn<bool>("live");
    QTest::newRow("route of the loaded spectrum") << true << 7 << 7 << false << true;
    QTest::newRow("route of another spectrum") << true << 7 << 8 << false << false;
    // Without a loaded id to match, the route's id alone is not enough.
    QTest::newRow("route before the load") << false << 0 << 7 << false << false;
    QTest::newRow("no route, editable") << true << 7 << 0 << false << false;
    // Differs from the row above in the mode alone: errata needs no route, but the next row shows
    // that it still needs the load.
    QTest::newRow("no route, errata, loaded") << true << 7 << 0 << true << true;
    QTest::newRow("no route, errata, not loaded") << false << 0 << 0 << true << false;
  }
  void pickIndex() {
    QFETCH(bool, loaded);
    QFETCH(int, editId);
    QFETCH(int, routeId);
    QFETCH(bool, errata);
    QFETCH(bool, live);
    // Two separate objects with equal contents. The check below compares pointers, so it tells
    // which one was returned.
    const auto given = std::make_shared<const spectrum::MindMapIndex>();
    const auto current = std::make_shared<const spectrum::MindMapIndex>();
    // Turns the 0 of the table into no id.
    const auto id = [](int v) { return v ? std::optional<qint64>(v) : std::nullopt; };
    const IndexPtr picked =
        pickMindMapIndex(loaded, id(editId), given, current,
                         errata ? MindmapEditorMode::errata : MindmapEditorMode::editable, id(routeId));
    QCOMPARE(picked, live ? current : given);
  }
};

QTEST_MAIN(TestLiveChildren)
#include "test_live_children.moc"

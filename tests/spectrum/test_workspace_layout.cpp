// The workspace layout: reading the stored layout and ratios, the split's widths from the ratios, and
// the holder's toggles and ratio changes kept in the preferences across a new start.
#include <QtTest>

#include "frame/feature_holders/workspace_holders.h"

using namespace vorlen;
using namespace vorlen::feature_holders;

// Runs the workspace layout's parsing and width functions through data tables, then drives the
// layout holder inside a state container. Each table row carries a stored text or a list of ratios
// into a free function and compares the result with the expected column. The holder tests share a
// desk whose preferences outlive its container, which is how a restart is simulated. start() has
// to run before layout() or notifier(), since both go through the container it creates.
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(std::optional<WorkspaceLayout>)
Q_DECLARE_METATYPE(std::optional<std::vector<double>>)
Q_DECLARE_METATYPE(std::vector<double>)

namespace {

const QString kLayoutKey = QString::fromLatin1(kWorkspaceLayoutKey);
const QString kRatiosKey = QString::fromLatin1(kWorkspaceSplitRatiosKey);

// The member order matters: the container works on the address of the preferences, so they are
// declared before it and destroyed after it.
struct Desk {
  MemoryPreferences preferences;
  std::unique_ptr<state::StateContainer> container;
  QObject owner;
  // A new start of the program over the same preferences.
  void start() {
    // The new container is built before the assignment destroys the previous one, so both exist
    // for a moment over the same preferences.
    container = std::make_unique<state::StateContainer>(
        std::vector<state::Override>{workspacePreferencesProvider.overrideWithValue(&preferences)});
    container->watch(workspaceLayoutProvider, &owner);
  }
  WorkspaceLayoutState layout() { return container->read(workspaceLayoutProvider); }
  WorkspaceLayoutNotifier& notifier() { return container->notifier(workspaceLayoutProvider); }
};

}  // namespace

class TestWorkspaceLayout : public QObject {
  Q_OBJECT

 private slots:
  void storedLayoutTexts_data() {
    QTest::addColumn<std::optional<QString>>("text");
    QTest::addColumn<std::optional<WorkspaceLayout>>("layout");
    QTest::newRow("nothing") << std::optional<QString>() << std::optional<WorkspaceLayout>();
    // An empty text counts as nothing stored, not as a layout.
    QTest::newRow("empty") << std::optional<QString>(u""_qs) << std::optional<WorkspaceLayout>();
    QTest::newRow("single") << std::optional<QString>(u"single"_qs) << std::optional(WorkspaceLayout::single);
    QTest::newRow("dual") << std::optional<QString>(u"dual"_qs) << std::optional(WorkspaceLayout::dual);
    QTest::newRow("older triple") << std::optional<QString>(u"triple"_qs)
                                  << std::optional(WorkspaceLayout::dual);
    // Names match by exact case, so "Dual" gives no layout.
    QTest::newRow("other case") << std::optional<QString>(u"Dual"_qs) << std::optional<WorkspaceLayout>();
  }
  void storedLayoutTexts() {
    QFETCH(std::optional<QString>, text);
    QFETCH(std::optional<WorkspaceLayout>, layout);
    QCOMPARE(parseWorkspaceLayout(text), layout);
  }

  void storedRatioTexts_data() {
    using Ratios = std::optional<std::vector<double>>;
    QTest::addColumn<std::optional<QString>>("text");
    QTest::addColumn<Ratios>("ratios");
    QTest::newRow("nothing") << std::optional<QString>() << Ratios();
    QTest::newRow("pair") << std::optional<QString>(u"[0.42,0.58]"_qs) << Ratios({0.42, 0.58});
    QTest::newRow("integers") << std::optional<QString>(u"[3, 1]"_qs) << Ratios({3.0, 1.0});
    // The parser leaves the length alone. An empty list is a value here, distinct from the missing
    // result of an unreadable text.
    QTest::newRow("any length") << std::optional<QString>(u"[]"_qs) << Ratios(std::vector<double>{});
    // One entry that is not a number rejects the whole list; the 0.5 before it is not kept.
    QTest::newRow("a text inside") << std::optional<QString>(u"[0.5,\"x\"]"_qs) << Ratios();
    QTest::newRow("an object") << std::optional<QString>(u"{\"a\":1}"_qs) << Ratios();
    QTest::newRow("garbled") << std::optional<QString>(u"[0.5,"_qs) << Ratios();
  }
  void storedRatioTexts() {
    QFETCH(std::optional<QString>, text);
    using Ratios = std::optional<std::vector<double>>;
    QFETCH(Ratios, ratios);
    QCOMPARE(parseSplitRatios(text), ratios);
  }

  // The panes' shares of 1000 pixels for stored ratios, the minimum of a quarter included.
  void panesFromRatios_data() {
    QTest::addColumn<std::vector<double>>("stored");
    QTest::addColumn<std::vector<double>>("widths");
    QTest::newRow("3:1") << std::vector<double>{3, 1} << std::vector<double>{750, 250};
    // Plain shares would be 900 and 100. The second pane is raised to 250, and the first gives up
    // the difference.
    QTest::newRow("minimum takes effect") << std::vector<double>{0.9, 0.1} << std::vector<double>{750, 250};
    QTest::newRow("none stored") << std::vector<double>{} << std::vector<double>{500, 500};
    // A sum of zero offers nothing to divide by, so the panes share equally.
    QTest::newRow("zeros") << std::vector<double>{0, 0} << std::vector<double>{500, 500};
    // The missing second value counts as 1, so 2:1 gives two thirds and one third.
    QTest::newRow("one value padded")
        << std::vector<double>{2} << std::vector<double>{2000.0 / 3, 1000.0 / 3};
    // The 5 is beyond the two panes, and the -1 is not clamped to 0: that would make 0:1, and with
    // the minimum 250 and 750.
    QTest::newRow("too many, negative") << std::vector<double>{-1, 1, 5} << std::vector<double>{500, 500};
    QTest::newRow("default") << std::vector<double>{0.42, 0.58} << std::vector<double>{420, 580};
  }
  void panesFromRatios() {
    QFETCH(std::vector<double>, stored);
    QFETCH(std::vector<double>, widths);
    const std::vector<double> got = splitExtents(normalizeSplitRatios(stored, 2), 1000);
    // A size mismatch ends the test here, so the loop below cannot index past the expected widths.
    QCOMPARE(got.size(), widths.size());
    for (size_t i = 0; i < got.size(); ++i)
      QVERIFY2(qAbs(got[i] - widths[i]) < 0.01, qPrintable(QString::number(got[i])));
  }

  void withNothingStoredItStartsDualAndTogglesFromTheStore() {
    Desk desk;
    desk.start();
    QCOMPARE(desk.layout(), WorkspaceLayoutState{});
    // Preview is switched on first so that the check for edit below depends on the toggle to one
    // pane.
    desk.container->notifier(workspaceRightPaneModeProvider).showPreview();
    desk.notifier().toggleLayout();
    QCOMPARE(desk.layout().layout, WorkspaceLayout::single);
    QCOMPARE(desk.preferences.getString(kLayoutKey), u"single"_qs);
    // One pane shows the editor, never the preview.
    QCOMPARE(desk.container->read(workspaceRightPaneModeProvider), WorkspaceRightPaneMode::edit);
    desk.notifier().toggleLayout();
    QCOMPARE(desk.preferences.getString(kLayoutKey), u"dual"_qs);
    desk.notifier().toggleLayout();
    desk.notifier().ensureDual();
    QCOMPARE(desk.layout().layout, WorkspaceLayout::dual);
    // The toggle flips what was stored last: back to one pane.
    desk.notifier().toggleLayout();
    // The toggle started from the dual that ensureDual() left. Starting from the single before it
    // would have given dual.
    QCOMPARE(desk.layout().layout, WorkspaceLayout::single);
  }

  void layoutAndRatiosSurviveARestart() {
    Desk desk;
    desk.start();
    desk.notifier().toggleLayout();
    desk.notifier().setSplitRatios({0.3, 0.7});
    QCOMPARE(desk.preferences.getString(kRatiosKey), u"[0.3,0.7]"_qs);
    // The old container and its state are gone after this, so what is read next can only come from
    // the preferences.
    desk.start();
    QCOMPARE(desk.layout(), (WorkspaceLayoutState{WorkspaceLayout::single, {0.3, 0.7}}));
  }

  void unreadablePreferencesFallBackEachOnItsOwn() {
    Desk desk;
    desk.preferences.setValue(kLayoutKey, u"sideways"_qs);
    desk.preferences.setValue(kRatiosKey, u"[2, 1]"_qs);
    desk.start();
    // The unknown layout falls back to dual without discarding the readable ratios, which are held
    // as stored, not scaled to a sum of 1.
    QCOMPARE(desk.layout(), (WorkspaceLayoutState{WorkspaceLayout::dual, {2, 1}}));
    desk.preferences.setValue(kLayoutKey, u"single"_qs);
    desk.preferences.setValue(kRatiosKey, qint64(5));
    desk.notifier().load();
    // The number under the ratios key is no readable list, so load() keeps the ratios already held
    // while still taking the new layout.
    QCOMPARE(desk.layout(), (WorkspaceLayoutState{WorkspaceLayout::single, {2, 1}}));
    // A repaired list is laid out, not written back.
    QCOMPARE(desk.preferences.getInt(kRatiosKey), qint64(5));
  }

  void aNarrowWindowNeverSplits() {
    // The limit of 1100 itself still splits, and half a pixel less stacks. A single layout stacks
    // even at 1600.
    QVERIFY(useStackedWorkspaceLayout(WorkspaceLayout::dual, 1099.5));
    QVERIFY(!useStackedWorkspaceLayout(WorkspaceLayout::dual, 1100));
    QVERIFY(useStackedWorkspaceLayout(WorkspaceLayout::single, 1600));
  }
};

QTEST_MAIN(TestWorkspaceLayout)
#include "test_workspace_layout.moc"

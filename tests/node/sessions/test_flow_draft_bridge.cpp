// The flow-draft bridge on the fake clock: debounced writes per key, overtaken writes that give up,
// the flush before a save, media handed over once (and released when a field lost them), failures that stop
// a save, and the history bridge.
#include <qcoro/qcorotask.h>
#include <QtTest>

#include "../../client/await_task.h"
#include "../../frame_core/log_capture.h"
#include "frame/phase/frame_clock.h"
#include "frame/phase/frame_phase.h"
#include "node/sessions/history_bridge.h"
#include "node/sessions/solution_flow_draft_bridge.h"

using namespace vorlen;
using namespace vorlen::node_sessions;

namespace {

// The bridge keeps its timer, its queue of writes and its last failure per key. Tests that need
// two independent editors use a second key beside this one.
const QString kKey = QStringLiteral("node::problem::q1");

// A question flow of the scope "q1" whose narrative names it, with this many segments.
SolutionFlow flowNamed(const QString& name, int segments = 1,
                       const QString& scopeRefId = QStringLiteral("q1")) {
  SolutionFlow flow;
  flow.scopeRefId = scopeRefId;
  // The segments are all alike. Their number matters only to the merge test, which weighs flows by
  // length.
  for (int i = 0; i < segments; ++i) {
    SolutionSegment segment;
    segment.narrativeDelta = QStringLiteral(R"([{"insert":"%1\n"}])").arg(name);
    flow.segments.push_back(segment);
  }
  return flow;
}

// Undoes flowNamed: the opening [{"insert":" is 12 characters long, and the name ends at the
// backslash of \n. From [{"insert":"first\n"}] this leaves first. It works only for a narrative
// that begins with a text insert and a name without a backslash.
QString nameOf(const SolutionFlow& flow) {
  return flow.segments.empty() ? QString() : flow.segments[0].narrativeDelta->mid(12).section(u'\\', 0, 0);
}

// The host side of an editor, recording what the bridge tells it. The callbacks capture this, so a
// Launch must stay where it was made and not be copied or moved.
struct Launch {
  HostContextPtr context = std::make_shared<SolutionFlowHostContext>();
  QStringList drafts;  // names of the flows each draft-changed call saw, per call joined by ","
  std::vector<media::PendingMediaCommit> commits;
  QStringList removedUploads;
  QSet<QString> removedRecords;

  Launch() {
    context->scope = PendingChildLinks::create();
    context->scopeRefId = QStringLiteral("q1");
    // Adds one entry per call, so the length of drafts is the number of writes and a repeated
    // write cannot go unnoticed.
    context->onDraftChanged = [this](const std::vector<SolutionFlow>& flows) {
      QStringList names;
      for (const auto& f : flows) names << nameOf(f);
      drafts << names.join(u',');
    };
    context->commitMedia = [this](const media::PendingMediaCommit& commit) { commits.push_back(commit); };
    context->removePendingUpload = [this](const QString& id) { removedUploads << id; };
    // A set, so a key released twice looks the same as once. removedUploads is a list and does
    // show repeats.
    context->removeUploadRecords = [this](const QSet<QString>& keys) { removedRecords += keys; };
  }
  // Reads what the scope holds now, while drafts keeps what each call was told. Tests compare both
  // to catch a write that reaches one but not the other.
  QStringList scopeNames() const {
    QStringList names;
    for (const auto& f : context->scope->pendingSolutionFlowDrafts) names << nameOf(f);
    return names;
  }
};

// The clock comes first so that it is in place before the container and outlives it: members are
// destroyed in reverse order, and the bridge may still hold timers when the container goes.
struct World {
  frame::FakeClock clock;
  state::StateContainer container;
  SolutionFlowDraftBridge& bridge() { return container.notifier(solutionFlowDraftBridgeProvider); }
};

void pump() {
  frame::FramePhase::instance().pump();
}

// Starts the task and runs the frame phase once. That does not promise an end, so a test that
// needs one checks done on the outcome before it relies on the result.
template <class T>
std::shared_ptr<test::Outcome<T>> settled(QCoro::Task<T> task) {
  auto outcome = test::start(std::move(task));
  pump();
  return outcome;
}

media::PendingMediaUpload uploadOf(const QString& id) {
  media::PendingMediaUpload u;
  u.embedUuid = id;
  return u;
}

// Carries the same id as uploadOf, which is how an upload and its record are paired.
CosIndex recordOf(const QString& id) {
  CosIndex r;
  r.stringUuidKey = id;
  r.contentType = QStringLiteral("image");
  return r;
}

// The embed is JSON inside JSON: custom is a text that itself holds a map, and the map's key is
// the id, as in {"custom":"{\"img-1\":{}}"}. It sits in the derivation, so the narrative still
// gives the name media.
SolutionFlow flowReferencing(const QString& embedId) {
  SolutionFlow flow = flowNamed("media");
  flow.segments[0].derivationDelta =
      QStringLiteral("[{\"insert\":{\"custom\":\"{\\\"%1\\\":{}}\"}},{\"insert\":\"\\n\"}]").arg(embedId);
  return flow;
}

}  // namespace

class TestFlowDraftBridge : public QObject {
  Q_OBJECT
 private slots:
  void twoChangesWithinTheDebounceWriteOnceTheSecond() {
    World w;
    Launch launch;
    w.bridge().changed(kKey, launch.context, flowNamed("first"));
    w.clock.advance(300);
    // Starts the 400 ms again, now counted from 300, so the write is due at 700.
    w.bridge().changed(kKey, launch.context, flowNamed("second"));
    // The clock stands at 699, well past the 400 at which the first change alone would have been
    // written.
    w.clock.advance(399);
    QVERIFY(launch.drafts.isEmpty());
    w.clock.advance(1);
    QCOMPARE(launch.drafts, QStringList{"second"});
    QCOMPARE(launch.scopeNames(), QStringList{"second"});
    // Long enough for a leftover timer of the first change to show itself as a second write.
    w.clock.advance(1000);
    QCOMPARE(launch.drafts.size(), 1);
  }

  void aWriteReplacesTheFlowOfItsScopeOnly() {
    World w;
    Launch launch;
    // The blanks around q1 are on purpose: scope ids are compared trimmed, so the old flow is
    // found and replaced.
    launch.context->scope->replaceFlowDrafts(
        {flowNamed("other scope", 1, "q2"), flowNamed("old", 1, " q1 ")});
    auto saved = settled(w.bridge().saveNow(kKey, launch.context, flowNamed("new")));
    QVERIFY(saved->done && !saved->error);
    QCOMPARE(launch.scopeNames(), (QStringList{"other scope", "new"}));
    // With a resolved content, every id it was known by goes and the flow is filed under its primary id.
    launch.context->resolvedContent = spectrum::ResolvedProblemContent{"server-id", {"q1", " q2 "}};
    // The known ids q1 and q2 cover both flows in the scope, "new" and "other scope", so one flow
    // is left.
    settled(w.bridge().saveNow(kKey, launch.context, flowNamed("resolved")));
    QCOMPARE(launch.scopeNames(), QStringList{"resolved"});
    QCOMPARE(launch.context->scope->pendingSolutionFlowDrafts[0].scopeRefId, QStringLiteral("server-id"));
  }

  void aDiscardStopsAWriteThatWaitsForItsPredecessor() {
    World w;
    Launch launch;
    const SolutionFlow entry = flowNamed("entry");
    launch.context->scope->replaceFlowDrafts({entry});
    // Queued, not written at once: the discard below still gets ahead of it.
    w.bridge().enqueuePersist(kKey, launch.context, flowNamed("running"));
    w.bridge().enqueuePersist(kKey, launch.context, flowNamed("waiting"));
    // The snapshot says that the visit began with a draft and which flow it was, so a discard puts
    // that flow back.
    auto discarded = settled(w.bridge().discardToEntrySnapshot(kKey, launch.context, {true, entry}));
    QVERIFY(discarded->done && !discarded->error);
    QCOMPARE(launch.scopeNames(), QStringList{"entry"});
    // One call, for the entry flow. Neither queued write reached the host, not even for a moment.
    QCOMPARE(launch.drafts, QStringList{"entry"});
  }

  // A change still in its debounce never reaches the scope past a save or a discard: a save writes once,
  // the flow it was given, and a discard writes only the entry flow.
  void aSaveOrADiscardWithinTheDebounceOvertakesTheChange_data() {
    QTest::addColumn<bool>("discard");
    QTest::addColumn<QStringList>("writes");
    QTest::newRow("save") << false << QStringList{"saved"};
    QTest::newRow("discard") << true << QStringList{"entry"};
  }
  void aSaveOrADiscardWithinTheDebounceOvertakesTheChange() {
    QFETCH(bool, discard);
    World w;
    Launch launch;
    const SolutionFlow entry = flowNamed("entry");
    launch.context->scope->replaceFlowDrafts({entry});
    w.bridge().changed(kKey, launch.context, flowNamed("changed"));
    // One millisecond before the change would be written.
    w.clock.advance(399);
    auto ending = discard ? settled(w.bridge().discardToEntrySnapshot(kKey, launch.context, {true, entry}))
                          : settled(w.bridge().saveNow(kKey, launch.context, flowNamed("saved")));
    QVERIFY(ending->done && !ending->error);
    // Goes well past the moment the change was due, so a timer that had survived would fire here.
    w.clock.advance(1000);
    pump();
    // Both checks use the same column: the host was called once, and the scope holds just that
    // flow.
    QTEST(launch.drafts, "writes");
    QTEST(launch.scopeNames(), "writes");
    QVERIFY(!w.bridge().hasPending(kKey));
    // The timer is gone and not merely ignored when it fires.
    QCOMPARE(w.clock.activeTimers(), 0);
  }

  // Without an entry flow the scope's flow goes; a visit that began with a draft but no flow says so.
  void discardWithoutAnEntryDraftRemovesTheScopesFlow_data() {
    QTest::addColumn<bool>("hadDraft");
    QTest::newRow("draft without a flow") << true;
    QTest::newRow("no draft") << false;
  }
  void discardWithoutAnEntryDraftRemovesTheScopesFlow() {
    QFETCH(bool, hadDraft);
    World w;
    Launch launch;
    // The flow of q2 must survive, as a discard touches its own scope only.
    launch.context->scope->replaceFlowDrafts({flowNamed("other", 1, "q2"), flowNamed("draft")});
    test::LogCapture log;
    settled(w.bridge().discardToEntrySnapshot(kKey, launch.context, {hadDraft, std::nullopt}));
    QCOMPARE(launch.scopeNames(), QStringList{"other"});
    // Checks both ways: the line is logged when a draft was promised but no flow came with it, and
    // is absent when there was no draft at all.
    QCOMPARE(log.lines.contains(QString::fromUtf8(kDiscardWithoutEntryLog)), hadDraft);
  }

  void flushWritesAWaitingChangeFirst() {
    World w;
    Launch launch;
    w.bridge().changed(kKey, launch.context, flowNamed("waiting"));
    // The clock does not move in this test, so the write can come from the flush alone and not
    // from the debounce.
    auto flushed = settled(w.bridge().flushAll());
    QVERIFY(flushed->done && !flushed->error);
    QCOMPARE(launch.scopeNames(), QStringList{"waiting"});
    QVERIFY(!w.bridge().hasPending(kKey));
    QCOMPARE(w.clock.activeTimers(), 0);
  }

  // Follows media through tracking, hand-over with a save and release with a discard. The flow's
  // embeds decide which tracked uploads go over.
  void mediaAreHandedOverOnceAndReleasedOnDiscard() {
    World w;
    Launch launch;
    launch.context->problemContentId = Uuid::generate();
    // Names an upload that was waiting before this editor opened, so it is not the editor's to
    // remove.
    launch.context->launchPendingEmbeds = {QStringLiteral("before")};
    launch.context->tracker->track(uploadOf("img-1"), recordOf("img-1"));
    // Tracked, but no flow refers to it, so it must not appear in the commit.
    launch.context->tracker->track(uploadOf("unused"), recordOf("unused"));
    settled(w.bridge().saveNow(kKey, launch.context, flowReferencing("img-1")));
    // The same flow again: img-1 is already marked as handed over, so no second commit follows.
    settled(w.bridge().saveNow(kKey, launch.context, flowReferencing("img-1")));
    QCOMPARE(launch.commits.size(), size_t(1));
    QCOMPARE(launch.commits[0].uploads.size(), size_t(1));
    QCOMPARE(launch.commits[0].uploads[0].embedUuid, QStringLiteral("img-1"));
    QCOMPARE(launch.commits[0].records.size(), size_t(1));

    launch.context->tracker->markHandedOver({QStringLiteral("before")});  // pending before the launch
    settled(w.bridge().discardToEntrySnapshot(kKey, launch.context, {false, std::nullopt}));
    // Only img-1 came from this editor. The upload that was pending at launch stays in the store,
    // although the records of both are released below.
    QCOMPARE(launch.removedUploads, QStringList{"img-1"});
    QCOMPARE(launch.removedRecords, (QSet<QString>{"img-1", "before"}));
    QVERIFY(launch.context->tracker->handedOver().isEmpty());
    QVERIFY(launch.scopeNames().isEmpty());
  }

  // Handed-over uploads a field lost leave the store with the first write that no longer references them;
  // one the written flow still holds (a copy in another field) stays, as does one pending at launch.
  void droppedMediaLeaveWithTheWriteWithoutThem() {
    World w;
    Launch launch;
    launch.context->launchPendingEmbeds = {QStringLiteral("before")};
    launch.context->launchUploadRecords = {recordOf("before")};
    // Tracked in the same order as the ids are used: img-1 will be lost, img-2 will be kept by a
    // copy.
    for (const char* id : {"img-1", "img-2"}) launch.context->tracker->track(uploadOf(id), recordOf(id));
    SolutionFlow both = flowReferencing("img-1");
    // Puts img-2 into another field of the same segment, so that one write holds both embeds.
    both.segments[0].narrativeDelta = flowReferencing("img-2").segments[0].derivationDelta;
    settled(w.bridge().saveNow(kKey, launch.context, both));
    QCOMPARE(launch.context->tracker->handedOver(), (QSet<QString>{"img-1", "img-2"}));
    launch.context->tracker->markHandedOver({QStringLiteral("before")});
    // A field losing its embed is marked as dropped and then forgotten. An id that was never
    // handed over is not kept as dropped, since the store has nothing of it to remove.
    for (const char* id : {"img-1", "img-2", "before", "never-handed"}) {
      launch.context->tracker->markDropped(QString::fromLatin1(id));
      launch.context->tracker->forget(QString::fromLatin1(id));
    }
    QCOMPARE(launch.context->tracker->dropped(), (QSet<QString>{"img-1", "img-2", "before"}));
    // Settles all three dropped ids: img-1 is in no field and goes, img-2 is still referenced and
    // stays, and before was pending at launch and stays.
    settled(w.bridge().saveNow(kKey, launch.context, flowReferencing("img-2")));
    QCOMPARE(launch.removedUploads, QStringList{"img-1"});
    QCOMPARE(launch.removedRecords, QSet<QString>{"img-1"});
    QCOMPARE(launch.context->tracker->handedOver(), QSet<QString>{"img-2"});
    // Written again, the copy that stayed is no longer lost: a later write without it keeps it.
    QVERIFY(launch.context->tracker->dropped().isEmpty());
    // This flow has no embeds at all, yet img-2 is not removed, because a write takes away what is
    // marked as dropped and not simply what it does not refer to.
    settled(w.bridge().saveNow(kKey, launch.context, flowNamed("plain")));
    QCOMPARE(launch.removedUploads, QStringList{"img-1"});
  }

  void disposalStopsTimersAndRunningWrites() {
    // Declared outside the block, so its recordings can be read after the bridge and the clock are
    // gone.
    Launch launch;
    {
      World w;
      w.bridge().changed(kKey, launch.context, flowNamed("timed"));
      // A second key, so that a waiting timer and a queued write exist side by side when the
      // container is disposed.
      w.bridge().enqueuePersist(QStringLiteral("other"), launch.context, flowNamed("running"));
      w.container.dispose();
      QCOMPARE(w.clock.activeTimers(), 0);
      // Gives anything that survived the disposal its chance to run before the scope is checked.
      w.clock.advance(1000);
    }
    QVERIFY(launch.scopeNames().isEmpty());
    QVERIFY(launch.drafts.isEmpty());
  }

  void aFailedWriteIsLoggedAndStopsTheSaveUntilAWriteSucceeds() {
    World w;
    Launch launch;
    bool fail = true;
    // Copied before the callback is replaced, so that the new one can pass calls on without
    // calling itself.
    auto record = launch.context->onDraftChanged;
    launch.context->onDraftChanged = [&](const std::vector<SolutionFlow>& flows) {
      if (fail) throw std::runtime_error("scope gone");
      record(flows);
    };
    test::LogCapture log;
    // The completion reports that the write's turn is over, not that it succeeded. The failure is
    // kept by the bridge and surfaces in the next flush.
    frame::Completion first = w.bridge().enqueuePersist(kKey, launch.context, flowNamed("fails"));
    pump();
    QVERIFY(first.isDone() && !first.error());  // the enqueue itself ends normally
    QCOMPARE(log.lines.size(), 1);
    // Only the beginning is compared, as more may follow the message on further lines.
    QVERIFY(log.lines[0].startsWith(QString::fromUtf8(kPersistFailedLog) + "scope gone\n"));
    // Nothing is waiting any more, but the kept failure is thrown again, which is what stops a
    // save.
    auto flushed = settled(w.bridge().flushAll());
    QVERIFY(test::failureAs<std::runtime_error>(*flushed));
    fail = false;
    auto saved = settled(w.bridge().saveNow(kKey, launch.context, flowNamed("retry")));
    QVERIFY(saved->done && !saved->error);
    QCOMPARE(launch.drafts, QStringList{"retry"});
    // The successful write of the same key has cleared the failure, so this flush ends normally.
    auto again = settled(w.bridge().flushAll());
    QVERIFY(again->done && !again->error);
  }

  // One editor's failed flow stops that editor's flush only; its key is named in the bridge's value
  // until a discard (or a write that succeeds) settles it.
  void aFailedWriteStopsOnlyTheFlushOfItsScope() {
    World w;
    Launch failing;
    failing.context->onDraftChanged = [](const std::vector<SolutionFlow>&) {
      throw std::runtime_error("scope gone");
    };
    Launch other;
    test::LogCapture log;
    w.bridge().enqueuePersist(kKey, failing.context, flowNamed("fails"));
    w.bridge().enqueuePersist(QStringLiteral("other::problem::q1"), other.context, flowNamed("fine"));
    pump();
    // The bridge's value maps each failed key to the message of its exception. The other key wrote
    // normally and has no entry.
    QCOMPARE(w.container.read(solutionFlowDraftBridgeProvider).texts,
             (std::map<QString, QString>{{kKey, QStringLiteral("scope gone")}}));
    // A flush given a scope looks at the keys of that scope alone, so the failure of the first
    // editor does not reach this one.
    auto mine = settled(w.bridge().flushAll(other.context->scope));
    QVERIFY(mine->done && !mine->error);
    auto theirs = settled(w.bridge().flushAll(failing.context->scope));
    QVERIFY(test::failureAs<std::runtime_error>(*theirs));
    QCOMPARE(flowDraftFailureNotice(w.container.read(solutionFlowDraftBridgeProvider), kKey),
             std::optional<QString>(QStringLiteral("流程草稿写入失败：scope gone。请重新保存或放弃修改。")));
    QVERIFY(!flowDraftFailureNotice(w.container.read(solutionFlowDraftBridgeProvider), "other::problem::q1"));
    // The callback still throws for this context, yet the discard leaves no failure behind. An
    // empty snapshot means no draft and no entry flow.
    settled(w.bridge().discardToEntrySnapshot(kKey, failing.context, {}));
    QVERIFY(w.container.read(solutionFlowDraftBridgeProvider).texts.empty());
    auto again = settled(w.bridge().flushAll(failing.context->scope));
    QVERIFY(again->done && !again->error);
  }

  void theNextWriteAfterAFailureRunsNormally() {
    World w;
    Launch launch;
    int calls = 0;
    auto record = launch.context->onDraftChanged;
    launch.context->onDraftChanged = [&](const std::vector<SolutionFlow>& flows) {
      // Throws on the first call only, so the second save shows that a failed predecessor does not
      // block the queue of its key.
      if (++calls == 1) throw std::runtime_error("first fails");
      record(flows);
    };
    test::LogCapture log;
    settled(w.bridge().saveNow(kKey, launch.context, flowNamed("one")));
    auto second = settled(w.bridge().saveNow(kKey, launch.context, flowNamed("two")));
    QVERIFY(second->done && !second->error);
    QCOMPARE(launch.drafts, QStringList{"two"});
    QCOMPARE(log.lines.size(), 1);
  }

  void customEmbedKeys_data() {
    QTest::addColumn<QString>("delta");
    QTest::addColumn<QStringList>("keys");
    // The text is read twice, as a map whose key a1 counts and as a plain key, so the whole text
    // is found as well.
    QTest::newRow("custom text that holds a map")
        << "[{\"insert\":{\"custom\":\"{\\\"a1\\\":{}}\"}}]" << QStringList{"a1", R"({"a1":{}})"};
    // Keys are trimmed, and one that is blank after trimming is left out.
    QTest::newRow("custom map") << R"([{"insert":{"custom":{" b2 ":1,"  ":2}}}])" << QStringList{"b2"};
    QTest::newRow("plain custom text") << R"([{"insert":{"custom":" c3 "}}])" << QStringList{"c3"};
    QTest::newRow("no list") << R"({"insert":"x"})" << QStringList{};
    // Text that cannot be parsed adds nothing and throws nothing.
    QTest::newRow("no json") << "not json" << QStringList{};
  }
  void customEmbedKeys() {
    QFETCH(QString, delta);
    QFETCH(QStringList, keys);
    QSet<QString> found;
    collectCustomEmbedKeys(delta, found);
    QCOMPARE(found, QSet<QString>(keys.begin(), keys.end()));
  }

  // For each scope the flow with more segments wins, and a tie goes to the absorbed side: q1 is 5
  // against 2 and stays mine, q2 is 3 against 3 and q3 is 2 against 4, so both become staged.
  void absorbedScopesMergeByScope() {
    auto mine = PendingChildLinks::create();
    mine->replaceFlowDrafts(
        {flowNamed("mine long", 5), flowNamed("mine tie", 3, "q2"), flowNamed("mine short", 2, "q3")});
    // Taken before the merge, to compare the ids afterwards and to show that absorbing does not
    // write into a list already handed out.
    const auto before = mine->flowsView();
    PendingChildLinks staged;
    staged.pendingSolutionFlowDrafts = {flowNamed("staged short", 2), flowNamed("staged tie", 3, " q2 "),
                                        flowNamed("staged long", 4, "q3")};
    mine->absorb(staged);
    QStringList names;
    for (const auto& f : mine->pendingSolutionFlowDrafts) names << nameOf(f);
    // The order is that of the first list, whichever side each flow came from.
    QCOMPARE(names, (QStringList{"mine long", "staged tie", "staged long"}));
    // Each scope's flow keeps the first list's id, whichever list brought the steps.
    for (size_t i = 0; i < before.size(); ++i) QCOMPARE(mine->pendingSolutionFlowDrafts[i].id, before[i].id);
    QCOMPARE(nameOf(before[1]), QStringLiteral("mine tie"));  // a view taken before stays as it was
  }
};

// The history bridge commits a pending node's session 400 ms after the last change, once.
class CountingCommitter : public SessionCommitter {
 public:
  // The base gets no collaborator, as the override below replaces the one call that the bridge
  // makes.
  CountingCommitter() : SessionCommitter(nullptr) {}
  QCoro::Task<bool> commitSessionForNode(Uuid nodeId) override {
    committed << nodeId.text();
    co_return true;
  }
  QStringList committed;
};

class TestHistoryBridge : public QObject {
  Q_OBJECT
 private slots:
  // The changes come at 0, 60, 120, 180 and 240, and each starts the wait again. The last one
  // makes the commit due at 640.
  void fiveChangesGiveOneCommitAfterTheLast() {
    frame::FakeClock clock;
    auto committer = std::make_shared<CountingCommitter>();
    state::StateContainer c({sessionCommitterProvider.overrideWithValue(committer)});
    auto& bridge = c.notifier(pendingDraftToHistoryBridgeProvider);
    const Uuid node = Uuid::generate();
    for (int i = 0; i < 5; ++i) {
      bridge.schedule(node);
      clock.advance(60);
    }
    // The loop left the clock at 300, so this reaches 639, one short of the commit.
    clock.advance(339);
    QVERIFY(committer->committed.isEmpty());
    clock.advance(1);
    QCOMPARE(committer->committed, QStringList{node.text()});
    QVERIFY(!bridge.isScheduled(node));
    // Scheduled again and then disposed, so the count of 1 below also proves that a disposed
    // bridge commits nothing.
    bridge.schedule(node);
    c.dispose();
    clock.advance(1000);
    QCOMPARE(committer->committed.size(), 1);
  }

  // Uses the real committer in a plain container. Having nothing to commit is an ordinary answer,
  // false, and not an exception.
  void nothingToCommitWithoutAWorkingCopy() {
    state::StateContainer c;
    auto outcome = test::run(c.read(sessionCommitterProvider)->commitSessionForNode(Uuid::generate()), 5000);
    QVERIFY(outcome->done);
    QCOMPARE(outcome->get(), false);
  }
};

// QTEST_MAIN runs one class, and this program has two. The results are joined with | so that both
// classes run even when one fails, whereas || would skip the second. The exit code is 0 only if
// both are 0.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  TestFlowDraftBridge bridge;
  TestHistoryBridge history;
  return QTest::qExec(&bridge, argc, argv) | QTest::qExec(&history, argc, argv);
}
#include "test_flow_draft_bridge.moc"

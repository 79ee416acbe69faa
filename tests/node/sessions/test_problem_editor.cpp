// The editor state of one problem and the release of its controllers.
#include <qcoro/qcorosignal.h>
#include <QDateTime>
#include <QSignalSpy>
#include <QtTest>

#include "../../frame_core/run_task.h"
#include "await_task.h"
#include "frame/app_state/await_holder.h"
#include "media/pending_media.h"
#include "node/sessions/problem_content.h"
#include "node/sessions/problem_editor.h"
#include "node/sessions/problem_identity.h"
#include "node/sessions/signed_media_addresses.h"
#include "plain_text.h"

using namespace vorlen;
using namespace vorlen::node_sessions;

namespace {

// Holds the signed-address requests until opened; counts them and can fail them.
class Gate : public QObject {
  Q_OBJECT
 public:
  // The flag is set before the signal goes out, so a request that starts while the signal is being
  // delivered finds the gate open instead of waiting for a signal already sent.
  void open() {
    opened_ = true;
    emit opened();
  }
  // Affects later requests only; one that has already passed the gate runs on. A test can so let
  // the first load through and hold the renewal that follows.
  void close() { opened_ = false; }
  bool isOpen() const { return opened_; }
  // Total of the requests that have arrived, not of those held now; it never goes down, so it also
  // counts requests that passed an open gate.
  int waiting = 0;
  // Requests that got past the gate, including those that then throw or answer none.
  int returned = 0;
  // Read after the gate has been passed, so it decides the outcome even of requests that were
  // already held when it was set.
  bool fail = false;
  // Keys answered none.
  QSet<QString> unknown;
  // Spectrum, question id and key of each request in order of arrival. It grows until a test
  // clears it, so a test that looks at a later run must clear the requests of the first load.
  std::vector<std::tuple<qint64, Uuid, QString>> asked;
 signals:
  void opened();

 private:
  bool opened_ = false;
};

// Stands in for the signing call. It notes the request before it can suspend, so tests see what
// was asked while the answer is still held back. The gate is a bare pointer used again after the
// suspension and must outlive the coroutine; the key is taken by value, so it lives in the
// coroutine frame.
QCoro::Task<std::optional<QString>> refreshThroughGate(Gate* gate, qint64 spectrumId, Uuid problemId,
                                                       QString key) {
  gate->asked.emplace_back(spectrumId, problemId, key);
  ++gate->waiting;
  // The flag has to be checked first: a signal is not remembered, so awaiting it at a gate that is
  // already open would wait for another open().
  if (!gate->isOpen()) co_await qCoro(gate, &Gate::opened);
  // Counted before the failure check, so a failing request counts as finished too.
  ++gate->returned;
  if (gate->fail) throw std::runtime_error("signing failed");
  if (gate->unknown.contains(key)) co_return std::nullopt;
  co_return QStringLiteral("https://media.test/signed/") + key;
}

// Most tests leave this key without an upload, which makes it the medium to be refreshed, while
// kPendingKey is the one registered as a pending upload.
const QString kStoredKey = QStringLiteral("0a0a0a0a-0000-4000-8000-00000000000a");
const QString kPendingKey = QStringLiteral("0b0b0b0b-0000-4000-8000-00000000000b");
constexpr qint64 kSpectrum = 7;

// The address carries no query and so no signing window, which makes it count as due for renewal
// whatever the clock says.
CosIndex cosIndex(const QString& key) {
  CosIndex index;
  index.stringUuidKey = key;
  index.stringUrl = QStringLiteral("https://media.test/expired/") + key;
  index.contentType = QStringLiteral("image");
  return index;
}

// Three characters of text, an embed and the closing newline. Once the embed is gone the document
// has length 3 + 1 = 4.
const QString kFlowEmbedText = QStringLiteral(
    R"([{"insert":"见解法"},{"insert":{"solution_flow":{"scopeKind":"problem","scopeRefId":"p1"}}},{"insert":"\n"}])");

// Each call generates a new content id, so two calls describe two different questions. A test that
// wants the same editor state again must keep the returned args or the holder made from them. The
// answer is plain text and the temp id is set beside a server id on purpose, to show what loading
// does with both.
ProblemEditorArgs storedArgs() {
  ProblemContent content;
  content.id = Uuid::generate();
  content.content = kFlowEmbedText;
  content.answer = QStringLiteral("x=3");
  content.tempId = QStringLiteral("stale");
  content.cosIndexes = {cosIndex(kStoredKey), cosIndex(kPendingKey)};
  Problem problem;
  problem.content = content;
  // Args match by owner, and two owners made from equal input do not match, so one owner is shared
  // by all calls.
  static const NodeEditorOwner owner = makeNodeEditorOwner({});
  return ProblemEditorArgs::of(owner, problem, kSpectrum);
}

// Names no content, neither by id nor by temp id, so it belongs to none until the test fills one
// in. Its key alone is enough to keep the matching media entry from being refreshed; a builder
// also needs the content to match.
media::PendingMediaUpload pendingUpload(const QString& key, qint64 spectrumId = kSpectrum) {
  media::PendingMediaUpload upload;
  upload.embedUuid = key;
  upload.spectrumId = spectrumId;
  upload.kind = media::PendingMediaKind::image;
  upload.contentType = QStringLiteral("image/png");
  upload.fileName = QStringLiteral("a.png");
  upload.bytes = QByteArray("png");
  return upload;
}

// The override keeps a bare pointer to the gate, so the gate must be declared before the container
// and thus be destroyed after it.
std::vector<state::Override> gated(Gate& gate) {
  Gate* g = &gate;
  return {problemMediaRefreshProvider.overrideWithValue([g](qint64 spectrumId, Uuid problemId, QString key) {
    return refreshThroughGate(g, spectrumId, problemId, std::move(key));
  })};
}

// Keeps the order of the builders, since their order is part of what the tests compare.
QStringList builderKeys(const richtext::editor::EmbedBuilders& builders) {
  QStringList keys;
  for (const auto& builder : builders) keys << builder->key();
  return keys;
}

}  // namespace

class TestProblemEditor : public QObject {
  Q_OBJECT
 private slots:
  void buildsPreparedStateWithControllers() {
    Gate gate;
    gate.open();
    // The count covers controllers of the whole process, so tests compare differences against a
    // value taken before the state is built.
    const int before = RichTextController::liveCount();
    {
      state::StateContainer container(gated(gate));
      // Registered before the first read, because loading looks at the pending uploads to decide
      // which media to ask for.
      container.notifier(media::pendingMediaProvider).registerUpload(pendingUpload(kPendingKey));
      const ProblemEditorArgs args = storedArgs();
      const ProblemEditorState s =
          test::runTask(app_state::awaitHolderValue(container, problemEditorProvider(args)));
      // Loading strips the solution_flow embed from the text and keeps the words around it.
      QVERIFY(!s.content.content.contains(QStringLiteral("solution_flow")));
      QVERIFY(s.content.content.contains(QStringLiteral("见解法")));
      // The plain answer x=3 is turned into a document and gets the closing newline that a
      // document ends with.
      QCOMPARE(s.content.answer, QStringLiteral(R"([{"insert":"x=3\n"}])"));
      // The content has a server id, so its temp id is dropped on loading.
      QVERIFY(!s.content.tempId);
      // The stored entry is refreshed for its question in the editor's spectrum; the pending upload's
      // entry is left as it was.
      QCOMPARE(s.content.cosIndexes[0].stringUrl,
               std::optional(QStringLiteral("https://media.test/signed/") + kStoredKey));
      QCOMPARE(s.content.cosIndexes[1], args.problem.content->cosIndexes[1]);
      QCOMPARE(gate.asked.size(), size_t(1));
      QCOMPARE(gate.asked[0], std::make_tuple(kSpectrum, *args.problem.content->id, kStoredKey));
      // The normalised text and the controller's document must agree, otherwise an untouched
      // editor would look changed against its own content.
      QCOMPARE(s.answerController->document().toJsonText(), s.content.answer);
      QVERIFY(!s.contentController->document().hasEmbed());
      QCOMPARE(s.contentController->document().length(), 4);
      QVERIFY(!s.contentController->isDisposed());
      QCOMPARE(RichTextController::liveCount() - before, 2);
      // The container owns the release of the controllers. The copy in s still points at them, so
      // they can be asked about their disposal afterwards.
      container.dispose();
      QVERIFY(s.contentController->isDisposed());
      QVERIFY(s.answerController->isDisposed());
    }
    QCOMPARE(RichTextController::liveCount(), before);
  }

  // Contents whose media cannot or need not be asked for keep their addresses, and no request goes out.
  void mediaWithoutRequestKeepTheirAddresses_data() {
    QTest::addColumn<bool>("hasId");
    QTest::addColumn<bool>("hasSpectrum");
    QTest::addColumn<bool>("allPending");
    QTest::newRow("no server id") << false << true << false;
    QTest::newRow("no spectrum") << true << false << false;
    QTest::newRow("every medium pending") << true << true << true;
  }
  void mediaWithoutRequestKeepTheirAddresses() {
    QFETCH(bool, hasId);
    QFETCH(bool, hasSpectrum);
    QFETCH(bool, allPending);
    Gate gate;
    // The gate stays closed here, so a request sent by mistake would hold up the load as well as
    // raise the count.
    state::StateContainer container(gated(gate));
    auto& store = container.notifier(media::pendingMediaProvider);
    store.registerUpload(pendingUpload(kPendingKey));
    // Without this upload the stored key would be the one medium to ask for; the first two rows
    // hold it back by a missing id or spectrum instead.
    if (allPending) store.registerUpload(pendingUpload(kStoredKey));
    ProblemEditorArgs args = storedArgs();
    // The args are changed before the provider is looked up, because they are both its key and its
    // input.
    if (!hasId) args.problem.content->id.reset();
    if (!hasSpectrum) args.spectrumId.reset();
    const ProblemEditorState s =
        test::runTask(app_state::awaitHolderValue(container, problemEditorProvider(args)));
    QCOMPARE(gate.waiting, 0);
    QCOMPARE(s.content.cosIndexes, args.problem.content->cosIndexes);
  }

  // Every request is out before the first answer; an answer of none is stored as none.
  void mediaAreAskedForTogether() {
    Gate gate;
    gate.unknown.insert(kPendingKey);
    state::StateContainer container(gated(gate));
    const ProblemEditorArgs args = storedArgs();
    QObject watcher;
    // Watching starts the load and keeps the state alive while the test waits on the closed gate.
    container.watch(problemEditorProvider(args), &watcher);
    // Requests sent one after another would stop at 1 here, since the first cannot return while
    // the gate is closed. Reaching 2 with none returned shows they are sent together.
    QTRY_COMPARE_WITH_TIMEOUT(gate.waiting, 2, 5000);
    QCOMPARE(gate.returned, 0);
    gate.open();
    const ProblemEditorState s =
        test::runTask(app_state::awaitHolderValue(container, problemEditorProvider(args)));
    QCOMPARE(s.content.cosIndexes.size(), size_t(2));
    QCOMPARE(s.content.cosIndexes[0].stringUuidKey, kStoredKey);
    QCOMPARE(s.content.cosIndexes[0].stringUrl,
             std::optional(QStringLiteral("https://media.test/signed/") + kStoredKey));
    QCOMPARE(s.content.cosIndexes[1].stringUuidKey, kPendingKey);
    // An answer of none replaces the old address; keeping the expired one would leave an address
    // that no longer works in the content.
    QCOMPARE(s.content.cosIndexes[1].stringUrl, std::nullopt);
  }

  void failingRequestFailsTheState() {
    Gate gate;
    gate.fail = true;
    gate.open();
    state::StateContainer container(gated(gate));
    const int before = RichTextController::liveCount();
    // The exception thrown by a request reaches whoever awaits the state with its type intact.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, test::runTask(app_state::awaitHolderValue(
                                                     container, problemEditorProvider(storedArgs()))));
    // Both requests ran to their end; no controller was made for a state that failed.
    QCOMPARE(gate.returned, 2);
    QCOMPARE(RichTextController::liveCount(), before);
  }

  void uploadsBelongByServerIdElseByTempId_data() {
    QTest::addColumn<bool>("contentHasId");
    QTest::addColumn<bool>("uploadNamesId");
    QTest::addColumn<bool>("uploadNamesTempId");
    QTest::addColumn<bool>("belongs");
    QTest::newRow("saved content, its id") << true << true << false << true;
    // Both sides carry temp-1 here, yet they do not match: once the content has a server id, the
    // temp id no longer counts.
    QTest::newRow("saved content, only its temp id") << true << false << true << false;
    QTest::newRow("unsaved content, its temp id") << false << false << true << true;
    // The content still has its temp id in this row. An upload that names nothing must not match
    // it.
    QTest::newRow("unsaved content, nothing") << false << false << false << false;
  }
  void uploadsBelongByServerIdElseByTempId() {
    QFETCH(bool, contentHasId);
    QFETCH(bool, uploadNamesId);
    QFETCH(bool, uploadNamesTempId);
    QFETCH(bool, belongs);
    ProblemContent content;
    const Uuid id = Uuid::generate();
    if (contentHasId) content.id = id;
    content.tempId = QStringLiteral("temp-1");
    media::PendingMediaUpload upload = pendingUpload(kPendingKey);
    if (uploadNamesId) upload.problemContentId = id;
    if (uploadNamesTempId) upload.problemContentTempId = QStringLiteral("temp-1");
    QCOMPARE(pendingUploadBelongsToContent(upload, content), belongs);
  }

  // Builders of the pending uploads of this spectrum and content, not of the answer, come first.
  void pendingUploadsOfTheContentGetBuildersFirst() {
    Gate gate;
    gate.open();
    state::StateContainer container(gated(gate));
    ProblemEditorArgs args = storedArgs();
    // Without a server id the uploads are matched by temp id, and no refresh request is sent.
    args.problem.content->id.reset();
    args.problem.content->tempId = QStringLiteral("temp-1");
    // The pending key is left out of the stored entries, so its builder in the result can come
    // only from the upload.
    args.problem.content->cosIndexes = {cosIndex(kStoredKey)};
    auto& store = container.notifier(media::pendingMediaProvider);
    media::PendingMediaUpload mine = pendingUpload(kPendingKey);
    mine.problemContentTempId = QStringLiteral("temp-1");
    media::PendingMediaUpload answer = pendingUpload(QStringLiteral("0c0c0c0c-0000-4000-8000-00000000000c"));
    answer.problemContentTempId = QStringLiteral("temp-1");
    // Same content and spectrum as the first upload, so the delta type alone keeps it out of the
    // content's builders.
    answer.deltaType = DeltaType::problemAnswer;
    // Differs in the spectrum, 8 against the editor's 7, with the content matching.
    media::PendingMediaUpload elsewhere =
        pendingUpload(QStringLiteral("0d0d0d0d-0000-4000-8000-00000000000d"), 8);
    elsewhere.problemContentTempId = QStringLiteral("temp-1");
    media::PendingMediaUpload other = pendingUpload(QStringLiteral("0e0e0e0e-0000-4000-8000-00000000000e"));
    other.problemContentTempId = QStringLiteral("temp-2");
    for (const auto& u : {mine, answer, elsewhere, other}) store.registerUpload(u);
    QObject watcher;
    container.watch(problemEditorProvider(args), &watcher);
    const ProblemEditorState s =
        test::runTask(app_state::awaitHolderValue(container, problemEditorProvider(args)));
    // One of the four uploads is there, ahead of the general image and video builders. The stored
    // entry's builder comes after those two.
    QCOMPARE(builderKeys(s.embedBuilders),
             (QStringList{kPendingKey, "image", "video", kStoredKey, "math", "table", "author_todo"}));

    // An upload of this content that arrives later gets its builder.
    media::PendingMediaUpload later = pendingUpload(QStringLiteral("0f0f0f0f-0000-4000-8000-00000000000f"));
    later.problemContentTempId = QStringLiteral("temp-1");
    // The state is read right after this without running a task, so the builders have to follow
    // the store within this call.
    store.registerUpload(later);
    const auto* now = container.read(problemEditorProvider(args)).valueOrNull();
    QVERIFY(now);
    // The later upload is placed behind the earlier one but still ahead of the general builders.
    QCOMPARE(builderKeys(now->embedBuilders).mid(0, 2), (QStringList{kPendingKey, later.embedUuid}));
    // Only the builders are replaced. A new controller would lose the caret and unsaved typing.
    QCOMPARE(now->contentController, s.contentController);
  }

  // Removing media drops their entries and rebuilds the builders over the same controllers.
  void removedMediaLeaveTheContent() {
    Gate gate;
    gate.open();
    state::StateContainer container(gated(gate));
    auto& store = container.notifier(media::pendingMediaProvider);
    media::PendingMediaUpload pending = pendingUpload(kPendingKey);
    ProblemEditorArgs args = storedArgs();
    // The content keeps its server id in this test, so the upload must name that id to belong to
    // it.
    pending.problemContentId = args.problem.content->id;
    store.registerUpload(pending);
    const auto& holder = problemEditorProvider(args);
    QObject watcher;
    container.watch(holder, &watcher);
    const ProblemEditorState first = test::runTask(app_state::awaitHolderValue(container, holder));
    ProblemEditor& editor = container.notifier(holder);
    // Reads the state anew on each call, because every change publishes a new one and an earlier
    // pointer may be out of date.
    const auto keysNow = [&] {
      QStringList keys;
      for (const CosIndex& index : container.read(holder).valueOrNull()->content.cosIndexes)
        keys << index.stringUuidKey;
      return keys;
    };
    // None of these three is a cos source with both an owner and a key: the first has another
    // scheme, the second has the key in the owner's place and the third has an empty owner. They
    // must leave the entries alone.
    editor.removeSource(QStringLiteral("https://media.test/x/") + kStoredKey);
    editor.removeSource(QStringLiteral("cos://") + kStoredKey);
    editor.removeSource(QStringLiteral("cos:///") + kStoredKey);
    QCOMPARE(keysNow(), (QStringList{kStoredKey, kPendingKey}));
    // Any non-empty owner will do for a removal; b is no uuid and the key after it is still found.
    editor.removeSource(QStringLiteral("cos://b/") + kStoredKey);
    QCOMPARE(keysNow(), QStringList{kPendingKey});
    const ProblemEditorState* now = container.read(holder).valueOrNull();
    QVERIFY(!builderKeys(now->embedBuilders).contains(kStoredKey));
    QCOMPARE(now->contentController, first.contentController);

    // One call has to clear three places: the media entry, the upload in the store and the
    // builder. An upload left in the store would bring its builder back at the next rebuild.
    editor.removePendingUpload(kPendingKey);
    QVERIFY(keysNow().isEmpty());
    QVERIFY(!store.entry(kPendingKey));
    QVERIFY(!builderKeys(container.read(holder).valueOrNull()->embedBuilders).contains(kPendingKey));

    CosIndex added = cosIndex(QStringLiteral("01010101-0000-4000-8000-000000000001"));
    // A finished upload brings its own entry, which gets a builder without a pending upload behind
    // it.
    editor.addUploadRecord(added);
    QCOMPARE(keysNow(), QStringList{added.stringUuidKey});
    QVERIFY(builderKeys(container.read(holder).valueOrNull()->embedBuilders).contains(added.stringUuidKey));
  }

  // Stored texts that are no lists open as their plain text (an empty document would be saved back over
  // them); lists become the document.
  void storedDocumentsDecode_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("document");
    const QString empty = QStringLiteral(R"([{"insert":"\n"}])");
    QTest::newRow("empty") << QString() << empty;
    // Broken JSON is kept letter for letter as text: the two characters [{ become one insert, with
    // the closing newline added.
    QTest::newRow("not JSON") << QStringLiteral("[{") << QStringLiteral("[{\"insert\":\"[{\\n\"}]");
    QTest::newRow("plain words") << QStringLiteral("已知 x+1=3")
                                 << QStringLiteral("[{\"insert\":\"已知 x+1=3\\n\"}]");
    QTest::newRow("a list") << QStringLiteral(R"([{"insert":"a\n"}])")
                            << QStringLiteral(R"([{"insert":"a\n"}])");
  }
  void storedDocumentsDecode() {
    QFETCH(QString, text);
    QFETCH(QString, document);
    // Comparing the JSON text covers the added newline and the escaping along with the words.
    QCOMPARE(decodeDocument(text, {}).toJsonText(), document);
  }

  void signedAddressesNeedRenewalWithinTenMinutes_data() {
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("needs");
    // The test takes 1000 as the current second and the limit is 600 seconds. An end of 1660
    // leaves 660, so the address is kept.
    QTest::newRow("eleven minutes left") << "q-sign-time=100;1660" << false;
    // 1600 - 1000 is exactly 600, and the limit itself already counts as due.
    QTest::newRow("ten minutes left") << "q-sign-time=100;1600" << true;
    QTest::newRow("nine minutes left") << "q-sign-time=100;1540" << true;
    QTest::newRow("already past") << "q-sign-time=100;900" << true;
    // The second part is the end and further parts are ignored, so 660 seconds are left.
    QTest::newRow("more parts than two") << "q-sign-time=100;1660;x" << false;
    // Read as a floating-point number this would be 1650 and leave 650 seconds. The end must be a
    // plain integer, so the window is unreadable and the address is renewed.
    QTest::newRow("an end that is no integer") << "q-sign-time=100;16.5e2" << true;
    QTest::newRow("an empty end") << "q-sign-time=100;" << true;
    QTest::newRow("the key window when no sign window") << "q-key-time=100;5000" << false;
    // The sign window leaves 200 seconds and the key window 4000. The sign window decides when
    // both are given.
    QTest::newRow("the sign window first") << "q-sign-time=100;1200&q-key-time=100;5000" << true;
    QTest::newRow("no window") << "x=1" << true;
    QTest::newRow("malformed window") << "q-sign-time=100" << true;
  }
  void signedAddressesNeedRenewalWithinTenMinutes() {
    QFETCH(QString, query);
    QFETCH(bool, needs);
    QCOMPARE(signedMediaUrlNeedsRefresh(QStringLiteral("https://media.test/o/k?") + query, 1000), needs);
  }

  void addressesWithoutAReadableWindowNeedRenewal() {
    // The third address names an end far in the future, but its host bracket is never closed, so
    // the URL is invalid and its query must not be believed.
    for (const char* address : {"", "   ", "https://[::1/o?q-sign-time=0;99999999999", "not a url at all"})
      QVERIFY2(signedMediaUrlNeedsRefresh(QString::fromUtf8(address), 1000), address);
    QCOMPARE(signedUrlExpiry(QStringLiteral("https://m.test/k?q-key-time=5;7200")), qint64(7200));
  }

  void ownersAreReadFromCosSourcesOnly() {
    const Uuid owner = Uuid::fromText(u"1a1a1a1a-0000-4000-8000-00000000001a");
    // The first source writes the owner in capitals and must give the same Uuid as the second. The
    // others are left out for an empty owner, an empty key, an owner that is no uuid, another
    // scheme, and plain text.
    const Json ops = Json::array({
        Json{{"insert", Json{{"image", "cos://1A1A1A1A-0000-4000-8000-00000000001A/k1"}}}},
        Json{{"insert", Json{{"video", "cos://1a1a1a1a-0000-4000-8000-00000000001a/k2"}}}},
        Json{{"insert", Json{{"image", "cos:///k3"}}}},
        Json{{"insert", Json{{"image", "cos://1a1a1a1a-0000-4000-8000-00000000001a/"}}}},
        Json{{"insert", Json{{"image", "cos://not-a-uuid/k4"}}}},
        Json{{"insert", Json{{"image", "https://media.test/k5"}}}},
        Json{{"insert", "\n"}},
    });
    const QHash<QString, Uuid> owners = collectMediaOwnersByKey(*richtext::Delta::fromJson(ops));
    QCOMPARE(owners, (QHash<QString, Uuid>{{QStringLiteral("k1"), owner}, {QStringLiteral("k2"), owner}}));
  }

  // Empty, foreign-owner and near-expiry addresses are renewed together; fresh ones and pending uploads
  // are left; a run in progress drops another call.
  void openQuestionsRenewTheAddressesThatNeedIt() {
    Gate gate;
    state::StateContainer container(gated(gate));
    const Uuid other = Uuid::generate();
    const QString fresh = QStringLiteral("01000000-0000-4000-8000-000000000001");
    const QString empty = QStringLiteral("02000000-0000-4000-8000-000000000002");
    const QString expiring = QStringLiteral("03000000-0000-4000-8000-000000000003");
    const QString foreign = QStringLiteral("04000000-0000-4000-8000-000000000004");
    // The renewal takes no time argument, so the windows are built around the real clock, with
    // margins far larger than the test's running time.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const auto signedFor = [](const QString& key, qint64 end) {
      return QStringLiteral("https://media.test/%1?q-sign-time=0;%2").arg(key).arg(end);
    };
    ProblemEditorArgs args = storedArgs();
    const Uuid id = *args.problem.content->id;
    CosIndex freshIndex = cosIndex(fresh), emptyIndex = cosIndex(empty), expiringIndex = cosIndex(expiring),
             foreignIndex = cosIndex(foreign), pendingIndex = cosIndex(kPendingKey);
    // 3600 seconds are well over the limit of 600, while the 300 given to the expiring entry are
    // under it.
    freshIndex.stringUrl = signedFor(fresh, now + 3600);
    emptyIndex.stringUrl.reset();
    expiringIndex.stringUrl = signedFor(expiring, now + 300);
    // Has as much time left as the fresh one, so only the other owner named in the text can be the
    // reason for its renewal.
    foreignIndex.stringUrl = signedFor(foreign, now + 3600);
    // Empty like the entry that gets renewed, so the pending upload alone explains why it is left
    // out.
    pendingIndex.stringUrl.reset();
    args.problem.content->cosIndexes = {freshIndex, emptyIndex, expiringIndex, foreignIndex, pendingIndex};
    Json ops = Json::array();
    // Only the fresh and the foreign medium are embedded in the text. The fresh one names this
    // question as its owner, the foreign one another question.
    for (const auto& [key, owner] : {std::pair{fresh, id}, std::pair{foreign, other}})
      ops.push_back(Json{{"insert", Json{{"image", ("cos://" + owner.text() + "/" + key).toStdString()}}}});
    ops.push_back(Json{{"insert", "\n"}});
    args.problem.content->content = toQString(ops.dump());
    container.notifier(media::pendingMediaProvider).registerUpload(pendingUpload(kPendingKey));
    const auto& holder = problemEditorProvider(args);
    QObject watcher;
    container.watch(holder, &watcher);
    // Five entries less the pending one. The first load asks for the fresh address too, without
    // looking at its window.
    QTRY_COMPARE_WITH_TIMEOUT(gate.waiting, 4, 5000);
    gate.open();
    test::runTask(app_state::awaitHolderValue(container, holder));
    // The first addresses come back without a window, so set the fresh ones again.
    ProblemEditor& editor = container.notifier(holder);
    ProblemEditorState seeded = *container.read(holder).valueOrNull();
    seeded.content.cosIndexes = args.problem.content->cosIndexes;
    editor.publish(seeded);

    // Drops the four requests of the load, so that the counts below belong to the renewal alone.
    gate.asked.clear();
    gate.close();
    // The coroutine runs up to its first suspension within this call, so the running flag and all
    // three requests can be checked at once while the closed gate holds the answers.
    auto run = test::start(editor.refreshSignedMediaUrls());
    QVERIFY(editor.isRefreshingMedia());
    QCOMPARE(gate.asked.size(), size_t(3));
    // This call finishes although the gate is closed, which it could not do if it waited for the
    // run in progress or sent requests of its own.
    test::runTask(editor.refreshSignedMediaUrls());
    QCOMPARE(gate.asked.size(), size_t(3));
    gate.open();
    QTRY_VERIFY_WITH_TIMEOUT(run->done, 5000);
    QVERIFY(!editor.isRefreshingMedia());
    QStringList asked;
    for (const auto& [spectrum, problem, key] : gate.asked) {
      QCOMPARE(spectrum, kSpectrum);
      // The foreign medium too is asked for under this question's id, not under the owner named in
      // the text.
      QCOMPARE(problem, id);
      asked << key;
    }
    // The requests follow the order of the media entries.
    QCOMPARE(asked, (QStringList{empty, expiring, foreign}));
    const auto& renewed = container.read(holder).valueOrNull()->content.cosIndexes;
    QCOMPARE(renewed[0].stringUrl, freshIndex.stringUrl);
    for (int i : {1, 2, 3})
      QCOMPARE(renewed[i].stringUrl,
               std::optional(QStringLiteral("https://media.test/signed/") + renewed[i].stringUuidKey));
    QCOMPARE(renewed[4].stringUrl, std::nullopt);
  }

  // Answers equal to the addresses publish nothing; a failure publishes nothing and ends the run.
  void unchangedOrFailedRenewalsPublishNothing() {
    Gate gate;
    gate.open();
    state::StateContainer container(gated(gate));
    ProblemEditorArgs args = storedArgs();
    const auto& holder = problemEditorProvider(args);
    QObject watcher;
    auto* changes = container.watch(holder, &watcher);
    test::runTask(app_state::awaitHolderValue(container, holder));
    ProblemEditor& editor = container.notifier(holder);
    // Attached after the load, so the change that brought the first state is not counted.
    QSignalSpy published(changes, &state::Subscription::changed);
    // The load has already stored the gate's answers. They have no signing window, so they are
    // asked for again and come back the same.
    test::runTask(editor.refreshSignedMediaUrls());
    QCOMPARE(published.count(), 0);
    gate.fail = true;
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, test::runTask(editor.refreshSignedMediaUrls()));
    QCOMPARE(published.count(), 0);
    // The flag must be cleared on failure as well, or every later renewal would be dropped as
    // already running.
    QVERIFY(!editor.isRefreshingMedia());
  }

  // A content without an id takes the fallback owner as its id first, and is refreshed under it.
  void theFallbackOwnerIsStoredFirst() {
    Gate gate;
    gate.open();
    state::StateContainer container(gated(gate));
    ProblemEditorArgs args = storedArgs();
    // Without an id the load sends no request, so the first entry in asked comes from the renewal
    // below.
    args.problem.content->id.reset();
    const auto& holder = problemEditorProvider(args);
    QObject watcher;
    container.watch(holder, &watcher);
    test::runTask(app_state::awaitHolderValue(container, holder));
    const Uuid fallback = Uuid::generate();
    test::runTask(container.notifier(holder).refreshSignedMediaUrls(fallback));
    QCOMPARE(container.read(holder).valueOrNull()->content.id, std::optional(fallback));
    QCOMPARE(std::get<1>(gate.asked.front()), fallback);
  }

  // A reload keeps the old controllers until the new state is there, then releases them.
  void reloadReleasesTheReplacedState() {
    Gate gate;
    gate.open();
    const int before = RichTextController::liveCount();
    state::StateContainer container(gated(gate));
    const auto& holder = problemEditorProvider(storedArgs());
    QObject owner;
    container.watch(holder, &owner);
    const ProblemEditorState first = test::runTask(app_state::awaitHolderValue(container, holder));
    // The watcher is still there, so the state is loaded again instead of just being dropped.
    container.invalidate(holder);
    const ProblemEditorState second = test::runTask(app_state::awaitHolderValue(container, holder));
    QVERIFY(first.contentController->isDisposed());
    QVERIFY(!second.contentController->isDisposed());
    // The copy in first still points at its two controllers, but disposed ones are not counted: 2,
    // not 4.
    QCOMPARE(RichTextController::liveCount() - before, 2);
  }

  void finishingAfterDisposalKeepsNoControllers_data() {
    QTest::addColumn<bool>("disposeFirst");
    QTest::addColumn<int>("expectedLive");
    // The load finishes with nobody to take its state, so controllers made for it would never be
    // released; none may remain.
    QTest::newRow("disposed while loading") << true << 0;
    QTest::newRow("still watched") << false << 2;
  }
  void finishingAfterDisposalKeepsNoControllers() {
    QFETCH(bool, disposeFirst);
    QFETCH(int, expectedLive);
    Gate gate;
    const int before = RichTextController::liveCount();
    state::StateContainer container(gated(gate));
    const auto& holder = problemEditorProvider(storedArgs());
    // Held by pointer so that the test can end the watching in the middle of the load.
    auto owner = std::make_unique<QObject>();
    container.watch(holder, owner.get());
    // Both requests are now held at the gate, so the load is certain to be unfinished when the
    // state is let go.
    QTRY_COMPARE_WITH_TIMEOUT(gate.waiting, 2, 5000);
    if (disposeFirst) {
      owner.reset();
      container.invalidate(holder);  // the editor released it while it loaded
    }
    gate.open();
    QTRY_COMPARE_WITH_TIMEOUT(gate.returned, 2, 5000);
    QCOMPARE(RichTextController::liveCount() - before, expectedLive);
    container.dispose();
    // Holds for both rows: disposing the container also releases the two controllers of the state
    // that was still watched.
    QCOMPARE(RichTextController::liveCount(), before);
  }

  void questionIdentity_data() {
    QTest::addColumn<QString>("contentId");
    QTest::addColumn<QString>("ownId");
    QTest::addColumn<QString>("tempId");  // "-" for none
    QTest::addColumn<QString>("rawId");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("hasUuid");
    const QString a = QStringLiteral("5d0c6a1e-2b3f-4c5d-9e8f-7a6b5c4d3e31");
    const QString b = QStringLiteral("5d0c6a1e-2b3f-4c5d-9e8f-7a6b5c4d3e32");
    // Both ids are given and differ in the last digit, so the result shows which one won.
    QTest::newRow("content id first") << a << b << "t" << a << "id-" + a << true;
    QTest::newRow("then the content's id") << "" << b << "t" << b << "id-" + b << true;
    // The spaces are cut off in the raw id and in the key. A temp id that is no uuid gives a key
    // but no uuid.
    QTest::newRow("then the trimmed temp id") << ""
                                              << ""
                                              << " tmp "
                                              << "tmp"
                                              << "temp-tmp" << false;
    // The prefix follows the source of the id, not its form: the key stays temp- although the id
    // can be read as a uuid.
    QTest::newRow("a temp id that is a uuid") << ""
                                              << "" << a << a << "temp-" + a << true;
    QTest::newRow("blank temp id gives none") << ""
                                              << ""
                                              << "  "
                                              << ""
                                              << "" << false;
    QTest::newRow("nothing at all") << ""
                                    << ""
                                    << "-"
                                    << ""
                                    << "" << false;
  }
  void questionIdentity() {
    QFETCH(QString, contentId);
    QFETCH(QString, ownId);
    QFETCH(QString, tempId);
    QFETCH(QString, rawId);
    QFETCH(QString, key);
    QFETCH(bool, hasUuid);
    Problem p;
    if (!contentId.isEmpty()) p.contentId = Uuid::fromText(contentId);
    ProblemContent content;
    if (!ownId.isEmpty()) content.id = Uuid::fromText(ownId);
    // The dash stands for an absent temp id, because an empty or blank string is a case of its
    // own.
    if (tempId != u"-") content.tempId = tempId;
    p.content = content;
    const ProblemIdentity identity = ProblemIdentity::of(p);
    // An absent value and an empty one compare alike here; the rows use the empty string for none.
    QCOMPARE(identity.rawId.value_or(QString()), rawId);
    QCOMPARE(identity.key.value_or(QString()), key);
    QCOMPARE(identity.uuid.has_value(), hasUuid);
    QCOMPARE(identity.uuidString.has_value(), hasUuid);
  }

  // Stored texts that are no Delta JSON open as their plain text, so a save cannot write them back empty.
  void plainStoredTextsOpenAsText() {
    QCOMPARE(richtext::documentPlainText(decodeDocument(QStringLiteral("已知 x+1=3"), {})),
             QStringLiteral("已知 x+1=3\n"));
    // Despite its name this variant also keeps plain text; x=2 does not become an empty document.
    QCOMPARE(richtext::documentPlainText(decodeDocumentOrEmpty(QStringLiteral("x=2"))),
             QStringLiteral("x=2\n"));
  }
};

QTEST_MAIN(TestProblemEditor)
#include "test_problem_editor.moc"

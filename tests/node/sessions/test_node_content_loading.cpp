// A node's content as its editor loads it, against the stand-in server.
#include <QtTest>

#include "await_task.h"
#include "client/client_errors.h"
#include "delta_json.h"
#include "frame/app_state/await_holder.h"
#include "node/sessions/edit_content.h"
#include "node/sessions/problem_content.h"
#include "signed_in_world.h"
#include "stand_in_problems.h"

// Lets an optional source be a cell of a QTest data table, which stores cells by meta type. The
// source column of serverFailureFailsTheBuild holds an empty optional in the rows that rely on
// spectrumId alone.
Q_DECLARE_METATYPE(std::optional<vorlen::node_sessions::ProblemContentSource>)

using namespace vorlen;
using namespace vorlen::node_sessions;
using test::SignedInWorld;

namespace {

// kOwnedA and kOwnedB are seeded under kMySpectrum and kOthers under kOthersSpectrum. kUnknown
// must stay out of seed(), since a failure row depends on the server not having it.
const Uuid kOwnedA = Uuid::fromText(u"5d0c6a1e-2b3f-4c5d-9e8f-7a6b5c4d3e21");
const Uuid kOwnedB = Uuid::fromText(u"5d0c6a1e-2b3f-4c5d-9e8f-7a6b5c4d3e22");
const Uuid kOthers = Uuid::fromText(u"5d0c6a1e-2b3f-4c5d-9e8f-7a6b5c4d3e29");
const Uuid kUnknown = Uuid::fromText(u"5d0c6a1e-2b3f-4c5d-9e8f-7a6b5c4d3e99");
constexpr qint64 kMySpectrum = 1, kOthersSpectrum = 3, kPublished = 101, kUnpublished = 102;

// kSnapshotA belongs to the same content id as kTextA but reads differently, so the loaded text
// shows whether the owned spectrum or the product answered.
const QString kTextA = QStringLiteral(R"([{"insert":"求最小值\n"}])");
const QString kTextB = QStringLiteral(R"([{"insert":"求位移\n"}])");
const QString kSnapshotA = QStringLiteral(R"([{"insert":"求最小值（发布版）\n"}])");

// Builds the server's data: two spectra with different owners, three contents, and two products of
// kMySpectrum that both carry kOwnedA with the snapshot text. The products differ in id and in the
// published flag alone, so a product request that fails can be put down to that flag.
Json seed() {
  // Leaves spectrumId out because the same shape serves the product snapshots, where the spectrum
  // is named on the product instead. Top-level contents get it added afterwards.
  auto content = [](const Uuid& id, const QString& text, const char* answer) {
    return Json{{"id", id.text().toStdString()}, {"content", text.toStdString()}, {"answer", answer}};
  };
  // The answer is the plain text 2 and not Delta JSON, so a fetched content also shows whether its
  // answer gets converted.
  Json a = content(kOwnedA, kTextA, "2");
  a["spectrumId"] = kMySpectrum;
  Json b = content(kOwnedB, kTextB, R"([{"insert":"2.5a\n"}])");
  b["spectrumId"] = kMySpectrum;
  Json other = content(kOthers, kTextA, "1");
  other["spectrumId"] = kOthersSpectrum;
  return Json{{"spectra",
               {{{"id", kMySpectrum}, {"owner", test::kMe.text().toStdString()}},
                {{"id", kOthersSpectrum}, {"owner", "0c9d8e7f-6a5b-4c3d-8e2f-1a0b9c8d7e6f"}}}},
              {"problemContents", {a, b, other}},
              {"spectrumProducts",
               {{{"id", kPublished},
                 {"spectrumId", kMySpectrum},
                 {"problemContents", {content(kOwnedA, kSnapshotA, "2")}}},
                {{"id", kUnpublished},
                 {"spectrumId", kMySpectrum},
                 {"published", false},
                 {"problemContents", {content(kOwnedA, kSnapshotA, "2")}}}}}};
}

// With loaded false the problem carries a contentId and no content, which is what the loader
// treats as missing. With loaded true it has two things that loading must tidy: a plain-text
// answer and a temp id beside a real id.
Problem storedProblem(const Uuid& contentId, bool loaded) {
  Problem p;
  p.contentId = contentId;
  if (loaded) {
    ProblemContent c;
    c.id = contentId;
    c.content = kTextA;
    c.answer = QStringLiteral("2");
    c.tempId = QStringLiteral("left-over");
    p.content = c;
  }
  return p;
}

// 'c' is a problem with its content, '-' one without.
ServerNode nodeOf(const QString& problems, ServerNodeKind kind = ServerNodeKind::problem) {
  ServerNode node;
  node.title = QStringLiteral("二次函数");
  node.kind = kind;
  // "-c-" gives three problems of which the middle one has content. The ids are random, so the
  // server has no entry for them and a test using this helper must not need a successful fetch.
  for (QChar c : problems) node.problems.push_back(storedProblem(Uuid::generate(), c == u'c'));
  return node;
}

// One owner per distinct context, as one editor would hold it.
NodeEditorOwner ownerOf(const NodeEmbedContext& context) {
  // Lives for the whole run and is searched by value, so an equal context gets the same owner
  // back. serverFailureFailsTheBuild needs this: its second ownerOf call must lead to the provider
  // whose load has just failed.
  static std::vector<NodeEditorOwner> owners;
  for (const auto& o : owners) {
    if (*o == context) return o;
  }
  owners.push_back(makeNodeEditorOwner(context));
  return owners.back();
}

// Waits until the content provider has settled and returns its value; a failed build comes out as
// an exception, which loadFailure catches.
NodeContentState load(SignedInWorld& world, const NodeEmbedContext& context) {
  return test::runTask(app_state::awaitHolderValue(*world.container, editContentProvider(ownerOf(context))));
}

// Null means the load succeeded. The exception is handed back untyped so that each test can
// rethrow it and check the type it expects.
std::exception_ptr loadFailure(SignedInWorld& world, const NodeEmbedContext& context) {
  try {
    load(world, context);
  } catch (...) {
    return std::current_exception();
  }
  return nullptr;
}

// Adds up both ways of asking for contents, so zero proves that neither the owned spectrum nor a
// product was consulted.
int contentCalls(SignedInWorld& world) {
  return world.server.callCount(QStringLiteral("problem"), QStringLiteral("getOwnedProblemContents")) +
         world.server.callCount(QStringLiteral("problem"), QStringLiteral("getProductProblemContents"));
}

}  // namespace

// The tests put a node in a NodeEmbedContext, run it through load and compare the resulting
// NodeContentState, often along with the server's call log. Each one makes its own SignedInWorld,
// so provider state and call counts start afresh; the owners kept by ownerOf are all that is
// shared.
class TestNodeContentLoading : public QObject {
  Q_OBJECT
 private slots:
  // Cases settled without the server: what is kept, which problem is selected, and the flag.
  void loadsWithoutServer_data() {
    QTest::addColumn<QString>("problems");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("expectedCount");
    QTest::addColumn<int>("expectedIndex");
    QTest::addColumn<bool>("expectedUnavailable");
    // The kinds travel as int because the column is declared int; the test casts them back to
    // ServerNodeKind.
    const int problem = int(ServerNodeKind::problem), section = int(ServerNodeKind::section),
              directory = int(ServerNodeKind::directory);
    // A read-only problem node drops problems without content. Here nothing is left, so the index
    // falls to 0 and the unavailable flag is set.
    QTest::newRow("read-only, every content missing") << "---" << problem << true << 1 << 0 << 0 << true;
    // Index 2 is valid for the three problems given but not for the single one kept, so the
    // selection must be fitted to the list after filtering: 2 becomes 0.
    QTest::newRow("read-only, only loaded ones kept") << "-c-" << problem << true << 2 << 1 << 0 << false;
    QTest::newRow("read-only, no problems") << "" << problem << true << 0 << 0 << 0 << true;
    // The blank problem is added before the index is fitted, so 3 becomes 0 and the content counts
    // as available.
    QTest::newRow("editable, no problems: one blank") << "" << problem << false << 3 << 1 << 0 << false;
    // An index outside the list goes to the nearest end: with three problems, 5 becomes 2 and, in
    // the next row, -4 becomes 0.
    QTest::newRow("index past the end") << "ccc" << problem << false << 5 << 3 << 2 << false;
    QTest::newRow("negative index") << "ccc" << problem << false << -4 << 3 << 0 << false;
    // Sections and directories are not filtered, even when read-only, so the count and the index
    // stay as given.
    QTest::newRow("section keeps missing contents") << "-c-" << section << false << 1 << 3 << 1 << false;
    QTest::newRow("directory keeps missing contents") << "--" << directory << true << 0 << 2 << 0 << false;
  }
  void loadsWithoutServer() {
    QFETCH(QString, problems);
    QFETCH(int, kind);
    QFETCH(bool, readOnly);
    QFETCH(int, index);
    QFETCH(int, expectedCount);
    QFETCH(int, expectedIndex);
    QFETCH(bool, expectedUnavailable);
    SignedInWorld world;
    const ServerNode node = nodeOf(problems, ServerNodeKind(kind));
    const NodeContentState state = load(
        world, NodeEmbedContext{.node = node, .problemIndex = index, .readOnly = readOnly, .spectrumId = 1});
    QCOMPARE(int(state.problems.size()), expectedCount);
    QCOMPARE(state.selectedProblemIndex, expectedIndex);
    QCOMPARE(state.contentUnavailable, expectedUnavailable);
    // The state holds the problem list twice, once inside its node, and the two must agree after
    // filtering or adding a blank.
    QCOMPARE(state.node.problems, state.problems);
    QCOMPARE(state.title, node.title);
    QCOMPARE(contentCalls(world), 0);
    // For the other kinds the list must come through unchanged, missing contents included.
    if (ServerNodeKind(kind) != ServerNodeKind::problem) QCOMPARE(state.problems, node.problems);
  }

  // Covers contents that are already present and need no fetch: answers become Delta JSON, and
  // exactly those without a server id carry a temp id.
  void loadedContentsArePreparedForEditing() {
    SignedInWorld world;
    ServerNode node = nodeOf(QStringLiteral("c"));
    ProblemContent unsaved;
    unsaved.content = kTextB;
    unsaved.answer = QStringLiteral(R"([{"insert":"x=3\n"}])");
    // This problem has neither a contentId nor a content id, as a question not yet saved would.
    node.problems.push_back(Problem{.content = unsaved});
    const NodeContentState state = load(world, NodeEmbedContext{.node = node, .spectrumId = 1});
    QCOMPARE(state.problems.size(), size_t(2));
    const ProblemContent& saved = *state.problems[0].content;
    // The plain answer 2 is wrapped as one insert with the closing newline that Delta text ends
    // with.
    QCOMPARE(saved.answer, QStringLiteral(R"([{"insert":"2\n"}])"));
    // The stored content has an id, so its "left-over" temp id must go.
    QVERIFY(!saved.tempId);
    const ProblemContent& fresh = *state.problems[1].content;
    // An answer that is already Delta JSON must pass through unaltered and not be wrapped a second
    // time.
    QCOMPARE(fresh.answer, unsaved.answer);
    QVERIFY(fresh.tempId && Uuid::parse(*fresh.tempId));
  }

  void newNodeGetsOneBlankProblem() {
    SignedInWorld world;
    // Without a node in the context the loader makes one itself, of the problem kind.
    const NodeContentState state = load(world, NodeEmbedContext{.spectrumId = 1});
    QCOMPARE(state.node.kind, ServerNodeKind::problem);
    QCOMPARE(state.problems.size(), size_t(1));
    const ProblemContent& blank = *state.problems[0].content;
    // The blank content records the signed-in user as its author, which is why making one fails
    // when nobody is signed in.
    QCOMPARE(blank.authUserId, std::optional<Uuid>(test::kMe));
    QVERIFY(richtext::deltaJsonIsBlank(blank.content));
    QVERIFY(richtext::deltaJsonIsBlank(blank.answer));
    // With no server id yet, the temp id is what identifies the blank content.
    QVERIFY(blank.tempId && !blank.tempId->isEmpty());
    QVERIFY(!blank.id);
    // A question the server never saw goes with the next sync.
    QVERIFY(state.problems[0].needUpdate);
    QVERIFY(!state.problems[0].contentId);
    QVERIFY(!blank.isPublishedSnapshot);
  }

  void blankProblemNeedsSignIn_data() {
    QTest::addColumn<bool>("withNode");
    QTest::newRow("new node") << false;
    QTest::newRow("editable node without problems") << true;
  }
  void blankProblemNeedsSignIn() {
    QFETCH(bool, withNode);
    // False gives a world with no signed-in user. Both rows need a blank problem: one has no node
    // at all, the other a node with an empty list.
    SignedInWorld world(false);
    NodeEmbedContext context{.spectrumId = 1};
    if (withNode) context.node = nodeOf(QString());
    const std::exception_ptr failure = loadFailure(world, context);
    QVERIFY(failure);
    // An exception of another type is not caught here, so it cannot pass for the expected one.
    try {
      std::rethrow_exception(failure);
    } catch (const state::StateError& e) {
      QCOMPARE(e.message(), QStringLiteral("当前未登录，无法创建空白题目"));
    }
  }

  // The two rows ask for the same content id through different sources; method, id member and text
  // all have to change together.
  void fetchesMissingContents_data() {
    QTest::addColumn<bool>("fromProduct");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("idMember");
    QTest::addColumn<qint64>("id");
    QTest::addColumn<QString>("expectedText");
    QTest::newRow("owned spectrum") << false << "getOwnedProblemContents"
                                    << "spectrumId" << kMySpectrum << kTextA;
    QTest::newRow("published product") << true << "getProductProblemContents"
                                       << "spectrumProductId" << kPublished << kSnapshotA;
  }
  void fetchesMissingContents() {
    QFETCH(bool, fromProduct);
    QFETCH(QString, method);
    QFETCH(QString, idMember);
    QFETCH(qint64, id);
    QFETCH(QString, expectedText);
    SignedInWorld world;
    world.server.seed(seed());
    ServerNode node;
    node.problems = {storedProblem(kOwnedA, false)};
    NodeEmbedContext context{.node = node, .spectrumId = kMySpectrum};
    // The context names kMySpectrum in both rows, so the product row also shows that an explicit
    // source takes precedence over the spectrum id.
    if (fromProduct) context.explicitContentSource = ProblemContentSource::publishedProduct(kPublished);
    const NodeContentState state = load(world, context);

    QCOMPARE(world.server.callCount(QStringLiteral("problem"), method), 1);
    // Reads the last call in the log, so this holds as long as loading sends nothing after the
    // content request.
    const Json sent = parseJson(world.server.calls().back().rawBody);
    QCOMPARE(sent.at(idMember.toStdString()).get<qint64>(), id);
    QCOMPARE(sent.at("problems").size(), size_t(1));
    QCOMPARE(state.problems.size(), size_t(1));
    const ProblemContent& content = *state.problems[0].content;
    QCOMPARE(content.id, std::optional<Uuid>(kOwnedA));
    QCOMPARE(content.content, expectedText);
    QCOMPARE(content.answer, QStringLiteral(R"([{"insert":"2\n"}])"));
    // Only content that came from a product is marked as a published snapshot.
    QCOMPARE(content.isPublishedSnapshot, fromProduct);
    QCOMPARE(state.contentUnavailable, false);
  }

  // Only the missing ones need the server, but the whole list goes and comes back in order.
  void mixedListIsFetchedWhole() {
    SignedInWorld world;
    world.server.seed(seed());
    ServerNode node;
    // B stands before A, the reverse of the seeded order, so a result in the server's order would
    // be noticed.
    node.problems = {storedProblem(kOwnedB, false), storedProblem(kOwnedA, true)};
    const NodeContentState state =
        load(world, NodeEmbedContext{.node = node, .problemIndex = 1, .spectrumId = kMySpectrum});
    QCOMPARE(state.problems.size(), size_t(2));
    QCOMPARE(state.problems[0].content->content, kTextB);
    QCOMPARE(state.problems[1].content->id, std::optional<Uuid>(kOwnedA));
    // Both problems have content after the fetch, so nothing is dropped and index 1 still points
    // at A.
    QCOMPARE(state.selectedProblemIndex, 1);
  }

  // A disabled source means no fetch. In this editable node the problem without content stays in
  // the list, still empty, and the load succeeds.
  void explicitDisabledSourceLeavesProblems() {
    SignedInWorld world;
    ServerNode node = nodeOf(QStringLiteral("-c"));
    const NodeContentState state = load(
        world, NodeEmbedContext{.node = node, .explicitContentSource = ProblemContentSource::disabled()});
    QCOMPARE(contentCalls(world), 0);
    QCOMPARE(state.problems.size(), size_t(2));
    QVERIFY(!state.problems[0].content);
    QVERIFY(state.problems[1].content);
  }

  void serverFailureFailsTheBuild_data() {
    QTest::addColumn<std::optional<ProblemContentSource>>("source");
    QTest::addColumn<qint64>("spectrumId");
    QTest::addColumn<QString>("contentId");
    QTest::addColumn<int>("status");
    QTest::newRow("content the server lacks")
        << std::optional<ProblemContentSource>() << kMySpectrum << kUnknown.text() << 404;
    // The content exists and the caller owns the spectrum, but the two do not belong together; the
    // server answers 404, as for an unknown id.
    QTest::newRow("content of another spectrum")
        << std::optional<ProblemContentSource>() << kMySpectrum << kOthers.text() << 404;
    // Here content and spectrum do match, and the refusal concerns the spectrum's owner, hence
    // 403.
    QTest::newRow("spectrum of another author")
        << std::optional<ProblemContentSource>() << kOthersSpectrum << kOthers.text() << 403;
    // kOwnedA is in this product, so the 404 comes from the product being unpublished and not from
    // a missing content.
    QTest::newRow("unpublished product")
        << std::optional(ProblemContentSource::publishedProduct(kUnpublished)) << kMySpectrum
        << kOwnedA.text() << 404;
  }
  void serverFailureFailsTheBuild() {
    QFETCH(std::optional<ProblemContentSource>, source);
    QFETCH(qint64, spectrumId);
    QFETCH(QString, contentId);
    QFETCH(int, status);
    SignedInWorld world;
    world.server.seed(seed());
    ServerNode node;
    node.problems = {storedProblem(Uuid::fromText(contentId), false)};
    const NodeEmbedContext context{.node = node, .spectrumId = spectrumId, .explicitContentSource = source};
    const std::exception_ptr failure = loadFailure(world, context);
    QVERIFY(failure);
    try {
      std::rethrow_exception(failure);
    } catch (const WireException& e) {
      QVERIFY(e.as<ServerException>());
    }
    QCOMPARE(world.server.calls().back().status, status);
    // The failure must also stay in the provider: reading it again gives an error and no value, so
    // an editor cannot take the failed load for an empty node.
    const auto& value = world.container->read(editContentProvider(ownerOf(context)));
    QVERIFY(value.hasError());
    QVERIFY(!value.hasValue());
  }
};

QTEST_MAIN(TestNodeContentLoading)
#include "test_node_content_loading.moc"

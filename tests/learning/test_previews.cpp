// Read-only node previews for their three audiences against the stand-in: who may ask for what, questions
// built from the preview's tokens and paired with the stored ones, lectures from the preview or signed
// for their author, blank questions, the sources' ids, and the preview page in both themes.
#include <QLabel>
#include <QtTest>

#include "../frame/app_state/signed_in_world.h"
#include "../frame_core/run_task.h"
#include "../spectrum/product_seed.h"
#include "frame/app_state/await_holder.h"
#include "frame/theme/theme_scope.h"
#include "learning/learning_page_notifier.h"
#include "learning/node_preview_page.h"
#include "learning/preview/preview_content.h"
#include "learning/preview/problem_preview.h"
#include "media/pending_media.h"
#include "stand_in_learning.h"
#include "stand_in_spectrum.h"
#include "view_checks.h"

using namespace vorlen;
using node_sessions::NodeContentState;
using node_sessions::NodeEmbedContext;
using node_sessions::ProblemContentSource;
using node_sessions::ViewerPreviewSource;

namespace {

// These ids also appear as text in the seeds: kReader, kThree and kLecture are spelled out in
// learningSeed() below, so a change here has to be made there too.
const Uuid kAuthor = Uuid::fromText(u"3f1b2c4d-5e6f-4a7b-8c9d-0e1f2a3b4c5d");
const Uuid kOtherAuthor = Uuid::fromText(u"7a2e9c10-4b3d-4f5e-9a8b-1c2d3e4f5a6b");
const Uuid kReader = Uuid::fromText(u"9b1c2d3e-4f5a-4b6c-8d7e-0f1a2b3c4d5e");
const Uuid kThree = Uuid::fromText(u"0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c01");
const Uuid kLecture = Uuid::fromText(u"0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c02");
constexpr qint64 kOwnLearning = 21;
// This is the id learningSeed() gives its spectrum. Spectrum 21 above is not created there, and
// the tests rely on it not belonging to product 101.
constexpr qint64 kProductLearning = 22;

// A second learning spectrum of the reader, of product 101: a question node with three questions and a
// lecture, both under the ids the author's copy knows them by.
Json learningSeed() {
  // The lecture is a child of the question node, and the key "three" is what the tests pass to
  // problemToken() to name a question's token.
  return parseJson(R"({"learningSpectra": [{
    "id": 22, "reader": "9b1c2d3e-4f5a-4b6c-8d7e-0f1a2b3c4d5e", "spectrumId": 1, "spectrumProductId": 101,
    "spectrumName": "测试题谱",
    "tree": [{"key": "three", "id": "0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c01", "kind": "problem", "title": "三道题",
              "questions": [{"content": "第一题：1+1=?", "finalAnswer": "2"},
                            {"content": "第二题：2+2=?", "finalAnswer": "4"},
                            {"content": "第三题：3+3=?", "finalAnswer": "6"}],
              "children": [{"key": "lecture", "id": "0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c02", "kind": "section",
                            "title": "加法", "body": "把两个数合起来。"}]}]}]})");
}

// Builds the caller's local copy of a question node. Its questions have a name and a fresh content
// id but no content, and its title differs from the seeded one, so a text seen in the result shows
// whether it came from the server. With stored = 0 the node has no questions.
ServerNode questionNode(const Uuid& id, int stored) {
  ServerNode node;
  node.id = id;
  node.kind = ServerNodeKind::problem;
  node.title = QStringLiteral("本地标题");
  for (int i = 0; i < stored; ++i) {
    Problem p;
    p.name = QStringLiteral("题 %1").arg(i + 1);
    p.contentId = Uuid::generate();
    node.problems.push_back(p);
  }
  return node;
}

// The title and body are marked as local and differ from the seeded lecture's, so a test can tell
// whether the server's text replaced them.
ServerNode lectureNode(const Uuid& id) {
  ServerNode node;
  node.id = id;
  node.kind = ServerNodeKind::section;
  node.title = QStringLiteral("本地精讲");
  node.introBody = QStringLiteral(R"([{"insert":"本地正文\n"}])");
  return node;
}

struct PreviewWorld {
  standin::Server server;
  test::MemorySecureStore secure;
  SessionStore store{&secure};
  SessionManager session{&store};
  std::unique_ptr<ApiClient> client;
  std::unique_ptr<state::StateContainer> container;
  QObject owner;

  explicit PreviewWorld(std::optional<Uuid> user) {
    server.setLogging(false);
    // A constructor cannot fail a QtTest case, so a server that does not start ends the whole run
    // here.
    if (!server.listen()) qFatal("stand-in did not listen");
    // The product seed goes in first; the learning seed two lines on refers to spectrum 1 and
    // product 101 by id.
    server.seed(test::productSeed());
    server.seedFromFile(QStringLiteral(VORLEN_LEARNING_SEED));
    server.seed(learningSeed());
    // The address is asked for only after listen() succeeded.
    client = std::make_unique<ApiClient>(server.url());
    test::signCallsWith(session, *client);
    // With no user the session is left signed out, which the blank question test needs.
    if (user) test::runTask(session.updateSignedInUser(server.auth().issueSession(*user)));
    // The override is how the providers under test reach this server: they take the client and
    // session from serverAccessProvider.
    container = std::make_unique<state::StateContainer>(std::vector<state::Override>{
        app_state::serverAccessProvider.overrideWithValue({client.get(), &session, nullptr})});
  }

  standin::LearningData& learning() { return standin::learningDataOf(server); }
  Uuid learningNodeId(qint64 spectrum, const QString& key) {
    return learning().spectra.at(spectrum).nodes.at(key).id;
  }

  // Builds the preview content for a context and returns the finished state, or throws the build's
  // failure. The owner watches the provider first, so the holder stays in use after the await and
  // a test can invalidate it and await it again.
  NodeContentState build(const NodeEmbedContext& context) {
    container->watch(learning::previewContentProvider(context), &owner);
    return test::runTask(app_state::awaitHolderValue(*container, learning::previewContentProvider(context)));
  }
  // The failure's text, or none when the build succeeded.
  std::optional<QString> failureOf(const NodeEmbedContext& context) {
    // Three outcomes are told apart: a StateError gives its own text, a refusal by the server
    // gives the server's message, and anything else gives "?", which equals no expected text and
    // so makes the comparison fail.
    try {
      build(context);
    } catch (const state::StateError& e) {
      return QString::fromUtf8(e.what());
    } catch (...) {
      // The current exception exists only inside the handler, so it has to be unpacked here.
      const std::optional<ServerException> refusal = learning::serverExceptionOf(std::current_exception());
      return refusal ? refusal->message : QStringLiteral("?");
    }
    return std::nullopt;
  }
};

// Preview sources are combined with readOnly here, since the audience tests look at the content
// without editing it.
NodeEmbedContext viewerContext(ServerNode node, ViewerPreviewSource source) {
  NodeEmbedContext context;
  context.node = std::move(node);
  context.readOnly = true;
  context.viewerPreviewSource = source;
  return context;
}

// Joins the string inserts of a delta and trims the result. Inserts that are objects, such as
// embeds, are skipped. For example [{"insert":"加法\n"}] gives "加法", the closing line break being
// trimmed away.
QString plainOf(const QString& delta) {
  QString out;
  for (const Json& op : parseJson(delta.toUtf8())) {
    if (op.contains("insert") && op.at("insert").is_string())
      out += toQString(op.at("insert").get<std::string>());
  }
  return out.trimmed();
}

}  // namespace

class TestPreviews : public QObject {
  Q_OBJECT

 private slots:
  // Each audience reads only what is its own: a reader his learning spectra, an author his product and
  // the learning spectra of its readers.
  void previewsAnswerOnlyTheirAudience_data() {
    QTest::addColumn<QString>("caller");
    QTest::addColumn<int>("source");  // 0 viewer, 1 analytics, 2 product
    QTest::addColumn<qint64>("learningSpectrum");
    // An empty refusal means that the preview is expected to succeed.
    QTest::addColumn<QString>("refusal");
    QTest::newRow("a reader's own") << kReader.text() << 0 << kProductLearning << QString();
    // The caller wrote the product, but asks as a viewer. Spectrum 22 belongs to kReader, so it is
    // reported as not existing rather than as forbidden.
    QTest::newRow("someone else's learning spectrum")
        << kAuthor.text() << 0 << kProductLearning << QStringLiteral("学习题谱不存在");
    QTest::newRow("the product's author") << kAuthor.text() << 1 << kProductLearning << QString();
    QTest::newRow("another author") << kOtherAuthor.text() << 1 << kProductLearning
                                    << QStringLiteral("Spectrum product 101 is not yours");
    // The author does own product 101, but learning spectrum 21 is not one of that product's, so
    // the right product alone is not enough.
    QTest::newRow("a reader of another product")
        << kAuthor.text() << 1 << kOwnLearning << QStringLiteral("学习题谱不存在");
    // A product preview names no learning spectrum, so the 0 here is just a filler for the column.
    QTest::newRow("the product itself") << kAuthor.text() << 2 << qint64(0) << QString();
    QTest::newRow("another author's product")
        << kOtherAuthor.text() << 2 << qint64(0) << QStringLiteral("Spectrum product 101 is not yours");
  }
  void previewsAnswerOnlyTheirAudience() {
    QFETCH(QString, caller);
    QFETCH(int, source);
    QFETCH(qint64, learningSpectrum);
    QFETCH(QString, refusal);
    PreviewWorld w(Uuid::fromText(caller));
    // All three sources are built for each row and the source column picks one by index, so the
    // order has to match the numbering in the data function.
    const ViewerPreviewSource sources[] = {ViewerPreviewSource::viewer(learningSpectrum),
                                           ViewerPreviewSource::authorAnalytics(101, learningSpectrum),
                                           ViewerPreviewSource::authorProduct(101)};
    // The product's question node is the author's own "最值"; the learning spectra know theirs.
    Uuid node = kThree;
    // There is no break in this loop: if the product had several question nodes, the last one
    // would be used.
    if (source == 2) {
      for (const ServerNode& n : standin::spectrumDocumentsOf(w.server).products.at(101).spectrum->nodes)
        if (n.kind == ServerNodeKind::problem) node = n.id;
    }
    // The node has no stored questions, so the outcome depends on the caller and the source, not
    // on local content.
    const std::optional<QString> failure = w.failureOf(viewerContext(questionNode(node, 0), sources[source]));
    // Success gives no text, which value_or turns into the empty string of the allowed rows.
    QCOMPARE(failure.value_or(QString()), refusal);
  }

  // Questions come from the preview's tokens, paired by position with the stored questions that have a
  // content id; a token without a stored question gets the placeholder author and a "preview-" temp id.
  // Their flows are asked for once for the whole list, also when the preview is built again.
  void viewerQuestionsComeFromTheirTokens() {
    PreviewWorld w(kReader);
    // loads counts calls of the flow loader and asked keeps the ids of the last call. Both are
    // captured by reference, so they are declared before the resolver that holds the lambda.
    int loads = 0;
    QStringList asked;
    auto resolver = std::make_shared<node_sessions::EmbedSolutionFlowResolver>();
    resolver->hydrator = teacher::ProblemContentHydrator<SolutionFlow>::create(
        [&](QStringList ids) -> QCoro::Task<std::vector<SolutionFlow>> {
          // The loader answers with no flows at all. The ids still have to count as asked for,
          // otherwise the second build below would load them again.
          ++loads;
          asked = ids;
          co_return std::vector<SolutionFlow>{};
        });
    ServerNode node = questionNode(kThree, 2);
    // This third question has a content but no content id, so it must not be paired with the third
    // token; that token has to get placeholder values instead.
    Problem unsaved;
    unsaved.content = ProblemContent{.content = QStringLiteral("[]"), .answer = QStringLiteral("[]")};
    node.problems.push_back(unsaved);
    NodeEmbedContext context = viewerContext(node, ViewerPreviewSource::viewer(kProductLearning));
    context.solutionFlowResolver = resolver;
    const NodeContentState state = w.build(context);

    // The server's title replaces the local one.
    QCOMPARE(state.node.title, QStringLiteral("三道题"));
    QCOMPARE(int(state.problems.size()), 3);
    QVERIFY(!state.contentUnavailable);
    // The first two tokens pair with the two stored questions: each keeps its name and content id,
    // and its temp id is the text of that content id.
    for (int i = 0; i < 2; ++i) {
      const Problem& p = state.problems[size_t(i)];
      QCOMPARE(p.name, node.problems[size_t(i)].name);
      QCOMPARE(p.contentId, node.problems[size_t(i)].contentId);
      QCOMPARE(p.content->tempId, std::optional(node.problems[size_t(i)].contentId->text()));
    }
    // Question positions count from 0, so 2 is the third question.
    const QString third = w.learning().problemToken(kProductLearning, QStringLiteral("three"), 2);
    QCOMPARE(state.problems[2].content->tempId, std::optional(QStringLiteral("preview-") + third));
    QCOMPARE(state.problems[2].content->authUserId,
             std::optional(Uuid::fromText(u"00000000-0000-4000-8000-000000000001")));
    // Neither the question nor its content may claim a stored id, because nothing stored stands
    // behind this token.
    QVERIFY(!state.problems[2].contentId);
    QVERIFY(!state.problems[2].content->id);
    QCOMPARE(plainOf(state.problems[2].content->content), QStringLiteral("第三题：3+3=?"));
    // One call for three questions shows that the ids are gathered into one list instead of being
    // requested one at a time.
    QCOMPARE(loads, 1);
    QCOMPARE(asked.size(), 3);
    // The flow is asked for by the bare token; the "preview-" prefix belongs to the temp id only.
    QCOMPARE(asked.last(), third);

    // Invalidating forces a rebuild of the same provider. The server's count reaching 2 proves
    // that the rebuild really fetched the node again, while loads staying at 1 shows that the
    // resolver remembers the ids it has asked for.
    w.container->invalidate(learning::previewContentProvider(context));
    test::runTask(app_state::awaitHolderValue(*w.container, learning::previewContentProvider(context)));
    QCOMPARE(w.server.callCount(QStringLiteral("viewerLearning"), QStringLiteral("getProblemPreviewNode")),
             2);
    QCOMPARE(loads, 1);
  }

  // A lecture previewed read-only takes its title and body from the server; a guide is left as it is.
  void lecturesComeFromThePreviewGuidesStay() {
    PreviewWorld w(kReader);
    const NodeContentState lecture =
        w.build(viewerContext(lectureNode(kLecture), ViewerPreviewSource::viewer(kProductLearning)));
    // Title and body both come from the seeded lecture, replacing the local texts of
    // lectureNode().
    QCOMPARE(lecture.node.title, QStringLiteral("加法"));
    QCOMPARE(plainOf(*lecture.node.introBody), QStringLiteral("把两个数合起来。"));
    // The guide has a fresh id that no seed knows and keeps the local texts. Comparing whole nodes
    // catches a change to any compared field, not just the title.
    ServerNode guide = lectureNode(Uuid::generate());
    guide.kind = ServerNodeKind::directory;
    const NodeContentState shown =
        w.build(viewerContext(guide, ViewerPreviewSource::viewer(kProductLearning)));
    QCOMPARE(shown.node, guide);
  }

  // The author's own lecture: media waiting to upload get no address and are not asked for; a failed
  // signing still shows the lecture.
  void authorLecturesSignOnlyStoredMedia() {
    // Each round gets its own world, so call counts and the replaced handler do not carry over
    // from one to the other.
    for (const bool failing : {false, true}) {
      PreviewWorld w(kAuthor);
      if (failing) {
        // The handler stands in for the signing endpoint and refuses with status 500. The build
        // below must still return a state.
        w.server.on(QStringLiteral("cos"), QStringLiteral("getSectionContentSignedUrl"),
                    [](const standin::Call&) -> Json {
                      throw standin::Failure::record(500,
                                                     ServerException{.message = QStringLiteral("签名失败")});
                    });
      }
      ServerNode node = lectureNode(Uuid::generate());
      // The two entries differ in one way that matters: the second is registered as a waiting
      // upload below. It also starts with an old address, so the test shows that the address is
      // cleared and not merely left unset.
      node.introBodyCosIndexes = std::vector<CosIndex>{
          CosIndex{.stringUuidKey = QStringLiteral("stored-key"), .contentType = QStringLiteral("image/png")},
          CosIndex{.stringUuidKey = QStringLiteral("pending-key"),
                   .stringUrl = QStringLiteral("https://old.test/p"),
                   .contentType = QStringLiteral("image/png")}};
      // The upload is tied to the entry by its key, node, spectrum and delta type, which here
      // agree with the node and context being built.
      media::PendingMediaUpload waiting;
      waiting.embedUuid = QStringLiteral("pending-key");
      waiting.node = node.id;
      waiting.spectrumId = 1;
      waiting.deltaType = DeltaType::introBody;
      // Registered before the build, because the build has to know what is still waiting when it
      // chooses the media to sign.
      w.container->notifier(media::pendingMediaProvider).registerUpload(waiting);
      // Neither readOnly nor a preview source is set, so this is the author's own node and not a
      // preview fetched from the server.
      NodeEmbedContext context;
      context.node = node;
      context.spectrumId = 1;
      const NodeContentState state = w.build(context);
      const std::vector<CosIndex>& media = *state.node.introBodyCosIndexes;
      // One call in both rounds: two entries do not cause two requests, and a failure is not
      // retried.
      QCOMPARE(w.server.callCount(QStringLiteral("cos"), QStringLiteral("getSectionContentSignedUrl")), 1);
      QVERIFY(!media[1].stringUrl);
      // With failing = false the stored entry must have an address, with failing = true it must
      // have none.
      QCOMPARE(media[0].stringUrl.has_value(), !failing);
    }
  }

  void blankQuestionsNeedASignedInUser() {
    PreviewWorld out(std::nullopt);
    // Even a default context, with nothing in its node, needs a question to show and so meets the
    // sign-in check.
    QCOMPARE(out.failureOf(NodeEmbedContext{}), QStringLiteral("当前未登录，无法创建空白题目"));
    NodeEmbedContext editable;
    editable.node = questionNode(Uuid::generate(), 0);
    QCOMPARE(out.failureOf(editable), QStringLiteral("当前未登录，无法创建空白题目"));

    PreviewWorld in(kAuthor);
    // The same context works once somebody is signed in: a node without questions gets one blank
    // question, marked as needing an update.
    const NodeContentState state = in.build(editable);
    QCOMPARE(int(state.problems.size()), 1);
    QVERIFY(state.problems[0].needUpdate);
    // The blank question's temp id is a plain UUID, unlike the "preview-" ids given to tokens.
    QVERIFY(Uuid::parse(*state.problems[0].content->tempId));
    QCOMPARE(state.problems[0].content->authUserId, std::optional(kAuthor));
  }

  void sourcesGiveOnlyTheIdTheyCarry() {
    // Runs a read and returns the StateError's text, or an empty string when nothing was thrown.
    // Other exceptions pass through and fail the test.
    const auto failure = [](auto read) -> QString {
      try {
        read();
      } catch (const state::StateError& e) {
        return QString::fromUtf8(e.what());
      }
      return QString();
    };
    const QString noSpectrum = QStringLiteral("当前内容来源不提供 spectrumId");
    const QString noProduct = QStringLiteral("当前内容来源不提供 spectrumProductId");
    QCOMPARE(ProblemContentSource::ownedSpectrum(7).spectrumId(), qint64(7));
    QCOMPARE(ProblemContentSource::publishedProduct(9).spectrumProductId(), qint64(9));
    // Asking a source for the id it does not carry throws instead of giving a default such as 0,
    // which could be taken for a real id.
    QCOMPARE(failure([] { ProblemContentSource::ownedSpectrum(7).spectrumProductId(); }), noProduct);
    QCOMPARE(failure([] { ProblemContentSource::publishedProduct(9).spectrumId(); }), noSpectrum);
    QCOMPARE(failure([] { ProblemContentSource::disabled().spectrumId(); }), noSpectrum);
    // The factory fills in both ids, so the product id is removed by hand to reach the failing
    // branch of requireProductId().
    ViewerPreviewSource analytics = ViewerPreviewSource::authorAnalytics(101, 22);
    analytics.spectrumProductId.reset();
    QCOMPARE(failure([&] { analytics.requireProductId(); }), noProduct);
    QCOMPARE(toString(ViewerPreviewSource::Kind::authorProduct),
             QStringLiteral("ViewerPreviewSourceKind.authorProduct"));

    // The content source follows from the context's other fields: spectrum 4 while editable gives
    // the owned spectrum, and the same context made read-only gives the disabled source.
    NodeEmbedContext context{.spectrumId = 4};
    QCOMPARE(context.contentSource(), ProblemContentSource::ownedSpectrum(4));
    context.readOnly = true;
    QCOMPARE(context.contentSource(), ProblemContentSource::disabled());
    // The viewer source joins the context's equality: another source is another preview.
    NodeEmbedContext viewer = context;
    viewer.viewerPreviewSource = ViewerPreviewSource::viewer(21);
    QVERIFY(!(viewer == context));
  }

  // The preview page for each audience, in both themes: the question in "题目内容", its flow in "Vorlen".
  void thePreviewPageForEachAudience() {
    // Two themes times three audiences make six pages, each with a new server and container.
    for (const bool dark : {false, true}) {
      for (const int audience : {0, 1, 2}) {
        // Audience 0 reads a learning spectrum of their own; audiences 1 and 2 are both the
        // product's author.
        PreviewWorld w(audience == 0 ? kReader : kAuthor);
        NodeEmbedContext context;
        if (audience == 2) {
          // The product's own node is passed on as it is, because its id is not one of the ids
          // used in the learning seed.
          for (const ServerNode& n : standin::spectrumDocumentsOf(w.server).products.at(101).spectrum->nodes)
            if (n.kind == ServerNodeKind::problem)
              context = viewerContext(n, ViewerPreviewSource::authorProduct(101));
        } else {
          context =
              viewerContext(questionNode(kThree, 3),
                            audience == 0 ? ViewerPreviewSource::viewer(kProductLearning)
                                          : ViewerPreviewSource::authorAnalytics(101, kProductLearning));
        }
        // The scope is declared after the world, so it is destroyed before the container that its
        // page was given.
        theme::ThemeScope scope(theme::themeFor(
            {.mode = dark ? theme::AppThemeModeOption::dark : theme::AppThemeModeOption::light},
            theme::Brightness::light));
        auto* page = new learning::NodePreviewPage(context, {}, w.container.get(), &scope);
        scope.resize(720, 640);
        page->resize(scope.size());
        scope.show();
        learning::ProblemPreview* question = nullptr;
        // The condition assigns question on each poll, since the widget may not exist at first,
        // and then also waits for its content view. The limit is raised to 10 seconds because the
        // page fetches over the network stack before it can show the question.
        QTRY_VERIFY_WITH_TIMEOUT(
            (question = page->findChild<learning::ProblemPreview*>()) && question->contentView(), 10000);
        // The flow card's panel carries "Vorlen" itself.
        QStringList titles;
        // Collecting the matching labels and comparing the whole list checks more than presence: a
        // title that appears twice, or in the other order, fails too.
        for (const QLabel* label : question->findChildren<QLabel*>()) {
          if (label->text() == QStringLiteral("题目内容") || label->text() == QStringLiteral("Vorlen"))
            titles << label->text();
        }
        QCOMPARE(titles, (QStringList{QStringLiteral("题目内容"), QStringLiteral("Vorlen")}));
        QVERIFY(question->findChild<QWidget*>(QStringLiteral("problem-preview-flow-card")));
        // The product shows its own question, while both learning previews start with the first
        // seeded one.
        QCOMPARE(
            question->contentView()->toPlainText().trimmed(),
            audience == 2 ? QStringLiteral("求 f(x)=x²-2x+3 的最小值。") : QStringLiteral("第一题：1+1=?"));
        const char* names[] = {"viewer", "analytics", "product"};
        // Each combination has its own picture, for example "node-preview-viewer-dark" for
        // audience 0 in the dark theme.
        VORLEN_CHECK_VIEW(&scope, QStringLiteral("node-preview-%1-%2")
                                      .arg(QLatin1String(names[audience]),
                                           dark ? QStringLiteral("dark") : QStringLiteral("light")));
      }
    }
  }
};

QTEST_MAIN(TestPreviews)
#include "test_previews.moc"

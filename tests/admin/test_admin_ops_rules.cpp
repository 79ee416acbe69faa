// The rules of the consoles that write for others, without a server: credit amounts, deploy modes,
// review write readiness, the reports' lines, help-topic checks and the copied prompt.
#include <QTest>

#include "admin/ai_debug_rules.h"
#include "admin/credit_rules.h"
#include "admin/help_topic_rules.h"
#include "admin/seeding_rules.h"

using namespace vorlen;
using namespace vorlen::admin;

namespace {

using M = DemoDeployMode;

// The key doubles as the title because these rules look fixtures up by key. An empty supported
// list is a case of its own: it sets no limit, as the "both" fixture shows.
AdminDemoSpectrumFixtureInfo fixture(const char* key, std::vector<M> supported, std::vector<M> recommended) {
  return AdminDemoSpectrumFixtureInfo{.key = QString::fromLatin1(key),
                                      .title = QString::fromLatin1(key),
                                      .description = {},
                                      .supportedDeployModes = std::move(supported),
                                      .recommendedDeployModes = std::move(recommended)};
}

// A draft preview for which reviewApplyReady() says yes. The tests change a copy one step at a
// time, so a changed answer can be put down to that step. The flag for publishing is left unset on
// purpose of the publish case below.
AdminReviewDemoSeedPreviewResult passingPreview() {
  AdminReviewDemoSeedPreviewResult p;
  p.fixtureKeySupported = p.deployModeSupported = p.auditPassed = true;
  p.readyForDraftSeed = true;
  p.deployMode = M::draftOnly;
  return p;
}

// The validator returns either an error text or the finished request. An empty result here
// therefore means that the input was accepted, which is how the data rows write a valid case.
QString firstError(const HelpTopicFields& fields, const std::vector<HelpLinkDraft>& drafts) {
  auto checked = validateHelpTopicEditor(fields, drafts);
  const QString* error = std::get_if<QString>(&checked);
  return error ? *error : QString();
}

// Valid as it stands, so an error in a test that uses it comes from the link drafts.
HelpTopicFields topicFields(const QString& key = QStringLiteral("node_editor.toolbar")) {
  return HelpTopicFields{
      .topicKey = key, .title = QStringLiteral("工具栏"), .sortOrder = QStringLiteral("0")};
}

}  // namespace

// Qt Test keeps column values in its meta type system, which needs this declaration for a type of
// the standard library; it has to stand outside the namespaces.
Q_DECLARE_METATYPE(std::optional<qint64>)

class TestAdminOpsRules : public QObject {
  Q_OBJECT

 private slots:
  void creditAmountsAreWholePositiveCredits_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<std::optional<qint64>>("hundredths");
    // Typed credits become hundredths: "10" gives 10 * 100 = 1000, and " 7 " gives 700 once the
    // blanks are cut. An empty optional stands for input that is refused.
    QTest::newRow("ten") << "10" << std::optional<qint64>(1000);
    QTest::newRow("blanks") << " 7 " << std::optional<qint64>(700);
    QTest::newRow("zero") << "0" << std::optional<qint64>();
    QTest::newRow("negative") << "-5" << std::optional<qint64>();
    QTest::newRow("fraction") << "1.5" << std::optional<qint64>();
    QTest::newRow("letters") << "abc" << std::optional<qint64>();
    // Read as a floating number this would be 1000; the rule takes plain digits, so it is refused.
    QTest::newRow("exponent") << "1e3" << std::optional<qint64>();
    QTest::newRow("empty") << "" << std::optional<qint64>();
    // The largest whole credit count whose hundredths still fit, and the first that does not.
    QTest::newRow("fits") << "92233720368547758" << std::optional<qint64>(9223372036854775800);
    // 92233720368547758 * 100 is 9223372036854775800, which is 7 below the largest qint64. One
    // credit more gives 9223372036854775900 and no longer fits, so the multiplication must be
    // guarded and may not wrap.
    QTest::newRow("overflows") << "92233720368547759" << std::optional<qint64>();
    // Here the typed number itself exceeds 64 bits, so it fails before there is anything to
    // multiply.
    QTest::newRow("beyond 64 bits") << "99999999999999999999" << std::optional<qint64>();
  }
  void creditAmountsAreWholePositiveCredits() {
    QFETCH(QString, typed);
    QFETCH(std::optional<qint64>, hundredths);
    QCOMPARE(parseCreditAmountHundredths(typed), hundredths);
  }

  void creditApplyNeedsAPassingPreviewWithItsGrant() {
    AdminUserBalanceCreditPreviewResult p;
    p.auditPassed = true;
    // A passed audit alone is not enough. The grant id may be absent or present but empty, and
    // both count as missing.
    QVERIFY(!creditApplyReady(p));
    p.grantRequestId = QString();
    QVERIFY(!creditApplyReady(p));
    p.grantRequestId = QStringLiteral("grant-1");
    QVERIFY(creditApplyReady(p));
    p.auditPassed = false;
    QVERIFY(!creditApplyReady(p));
    // No preview at all, as before the first check, also keeps the apply step closed.
    QVERIFY(!creditApplyReady(std::nullopt));
  }

  void creditReportsShowHundredthsAsCredits() {
    AdminUserBalanceCreditPreviewResult p;
    p.amount = 1000;
    p.currentBalance = 12345;
    const QString report = creditPreviewReport(p);
    QVERIFY(report.contains(QStringLiteral("amount: 10.00")));
    QVERIFY(report.contains(QStringLiteral("currentBalance: 123.45")));
    // The two absent fields are treated differently: a missing target is spelled out, while a
    // missing grant id leaves its line out altogether.
    QVERIFY(report.contains(QStringLiteral("targetAuthUserId: (缺失)")));
    QVERIFY(!report.contains(QStringLiteral("grantRequestId")));
  }

  void deployModesFollowTheChosenFixture() {
    const Fixtures list{
        fixture("draft-only", {M::draftOnly}, {}), fixture("both", {}, {}),
        fixture("publish", {M::draftOnly, M::publishedProductOnly}, {M::publishedProductOnly})};
    // The order matters, since the results are compared as vectors: draft first, then publishing.
    const std::vector<M> both{M::draftOnly, M::publishedProductOnly};
    QCOMPARE(allowedDeployModes(list, QStringLiteral("draft-only"), true), std::vector<M>{M::draftOnly});
    QCOMPARE(allowedDeployModes(list, QStringLiteral("both"), true), both);
    // With the last argument false the fixture's own limit is not applied, so even the draft-only
    // fixture offers both modes. A key that is not in the list gets the same answer.
    QCOMPARE(allowedDeployModes(list, QStringLiteral("draft-only"), false), both);
    QCOMPARE(allowedDeployModes(list, QStringLiteral("unknown"), true), both);
    // The default is the fixture's recommended mode, here publishing. With the last argument
    // false, or without a recommendation, it falls back to the draft.
    QCOMPARE(defaultDeployMode(list, QStringLiteral("publish"), true), M::publishedProductOnly);
    QCOMPARE(defaultDeployMode(list, QStringLiteral("publish"), false), M::draftOnly);
    QCOMPARE(defaultDeployMode(list, QStringLiteral("draft-only"), true), M::draftOnly);
    // Publishing chosen, then a draft-only fixture: draft; a fixture that supports it keeps it.
    QCOMPARE(reconcileDeployMode(M::publishedProductOnly, M::draftOnly, {M::draftOnly}), M::draftOnly);
    QCOMPARE(reconcileDeployMode(M::publishedProductOnly, M::draftOnly, both), M::publishedProductOnly);
  }

  void namedSeedReportEndsWithTheNextStepsOnlyForAPublishedSuccess() {
    // The product id is left unset, so the report must have no line for it, although the run
    // counts as published.
    AdminNamedDemoSpectrumSeedResult r{.success = true,
                                       .deployMode = M::publishedProductOnly,
                                       .fixtureKey = QStringLiteral("linear-relation-demo"),
                                       .spectrumId = 7};
    QString report = namedSeedReport(r, std::nullopt);
    QVERIFY(report.startsWith(QStringLiteral("success: true\ndeployMode: publishedProductOnly")));
    QVERIFY(report.endsWith(QStringLiteral("（本页不会自动创建学习入口）")));
    QVERIFY(!report.contains(QStringLiteral("spectrumProductId")));
    r.success = false;
    r.errorMessage = QStringLiteral("fixture 不存在");
    // The error is passed beside the result and becomes the first line, above the result's own
    // lines. The next steps disappear because success is now false.
    report = namedSeedReport(r, r.errorMessage);
    QVERIFY(report.startsWith(QStringLiteral("错误：fixture 不存在\nsuccess: false")));
    QVERIFY(!report.contains(QStringLiteral("下一步")));
    // Neither result nor error gives an empty text, not a report full of missing values.
    QVERIFY(namedSeedReport(std::nullopt, std::nullopt).isEmpty());
  }

  void reviewWritesWaitForAPassingPreview() {
    QVERIFY(reviewApplyReady(passingPreview(), true));
    QVERIFY(!reviewApplyReady(std::nullopt, true));
    auto blocked = passingPreview();
    // A block reason refuses by being there, even though each flag of the preview still passes.
    blocked.blockReason = QStringLiteral("x");
    QVERIFY(!reviewApplyReady(blocked, true));
    auto admin = passingPreview();
    admin.rejectsAdminAccount = true;
    QVERIFY(!reviewApplyReady(admin, true));
    // A missing account follows the ensure box, whatever the ready flags say.
    auto missing = passingPreview();
    missing.needsAccountCreate = true;
    // An account that does not exist yet cannot be ready for a draft, so this flag is not held
    // against it. The second argument decides: true lets the write go on, false stops it.
    missing.readyForDraftSeed = false;
    QVERIFY(reviewApplyReady(missing, true));
    QVERIFY(!reviewApplyReady(missing, false));
    auto publish = passingPreview();
    // The draft flag is still true from passingPreview(), yet it does not count once the mode is
    // publishing; that mode asks for its own flag.
    publish.deployMode = M::publishedProductOnly;
    QVERIFY(!reviewApplyReady(publish, true));
    publish.readyForPublishedProductOnly = true;
    QVERIFY(reviewApplyReady(publish, true));
  }

  void reviewReportsNameWhatIsMissing() {
    AdminReviewDemoSeedApplyResult r;
    r.repeatApplyWarning = QString();
    // Results with default values show how absent fields read: a phrase for the dedupe action and
    // the learning spectrum, the bare word null for the fixture key.
    QVERIFY(reviewApplyReport(r).contains(QStringLiteral("dedupeAction: (未执行 dedupe 动作)")));
    DemoSeedDraftOverwriteResult d;
    QVERIFY(draftOverwriteReport(d).contains(QStringLiteral("fixtureKey: null")));
    DemoSeedOverwriteResult o;
    QVERIFY(publishedOverwriteReport(o).contains(QStringLiteral("learningSpectrumId: (未自授权或未重建)")));
    ReviewDemoSeedExistingMatch m{
        .spectrumId = 3, .learningSpectrumId = 9, .learningClientHint = QStringLiteral("L")};
    QCOMPARE(reviewMatchSummary(m),
             QStringLiteral("spectrumId: 3\n自授权: 已自授权 learningSpectrumId=9 (L)"));
  }

  void topicKeysTitlesAndSortOrders_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("sortOrder");
    QTest::addColumn<QString>("error");
    // The rows for the key agree on a small letter first, then small letters, digits, dot, hyphen
    // or underscore, with a length of 2 to 64.
    const QString badKey = QStringLiteral("帮助主题标识格式不合法");
    QTest::newRow("one character") << "a"
                                   << "t"
                                   << "0" << badKey;
    QTest::newRow("capital") << "Abc"
                             << "t"
                             << "0" << badKey;
    QTest::newRow("digit first") << "1abc"
                                 << "t"
                                 << "0" << badKey;
    QTest::newRow("punctuation") << "a.-b_1"
                                 << "t"
                                 << "0"
                                 << "";
    // One letter and 63 more make 64, the longest key allowed; the next row has 65.
    QTest::newRow("64 long") << "a" + QString(63, u'b') << "t"
                             << "0"
                             << "";
    QTest::newRow("65 long") << "a" + QString(64, u'b') << "t"
                             << "0" << badKey;
    // Length is counted in characters of the QString and not in bytes: 80 of these take 240 bytes
    // in UTF-8 and still pass.
    QTest::newRow("80 title") << "ab" << QString(80, u'题') << "0"
                              << "";
    QTest::newRow("81 title") << "ab" << QString(81, u'题') << "0"
                              << "主题名称不能超过80个字符";
    QTest::newRow("blank title") << "ab"
                                 << "  "
                                 << "0"
                                 << "主题名称不能为空";
    QTest::newRow("sort order") << "ab"
                                << "t"
                                << "1.5"
                                << "主题排序必须是整数";
  }
  void topicKeysTitlesAndSortOrders() {
    QFETCH(QString, key);
    QFETCH(QString, title);
    QFETCH(QString, sortOrder);
    QFETCH(QString, error);
    HelpTopicFields fields{.topicKey = key, .title = title, .sortOrder = sortOrder};
    // Without link drafts the topic's own fields are the one source of errors.
    QCOMPARE(firstError(fields, {}), error);
  }

  void untouchedDefaultsAreLeftOutAndTouchedOnesChecked() {
    std::vector<HelpLinkDraft> drafts = initialLinkDrafts(std::nullopt);
    QCOMPARE(drafts.size(), size_t(4));
    auto checked = validateHelpTopicEditor(topicFields(), drafts);
    // std::get throws if the validator returned an error, so these lines also assert that the four
    // untouched drafts are accepted.
    QVERIFY(std::get<HelpTopicUpsertRequest>(checked).links.empty());
    QVERIFY(!std::get<HelpTopicUpsertRequest>(checked).description);
    // Changing the label alone makes the second draft count as touched, and from then on its empty
    // address is an error. Each later step mends one field and breaks another, because the
    // validator reports just one error at a time.
    drafts[1].label = QStringLiteral("看抖音");
    QCOMPARE(firstError(topicFields(), drafts), QStringLiteral("抖音 的渠道链接不能为空"));
    drafts[1].url = QStringLiteral("ftp://v.douyin.com/x");
    QCOMPARE(firstError(topicFields(), drafts),
             QStringLiteral("抖音 的渠道链接必须是有效的 http/https 链接"));
    // The scheme is right, but the third slash leaves the host empty.
    drafts[1].url = QStringLiteral("https:///nohost");
    QCOMPARE(firstError(topicFields(), drafts),
             QStringLiteral("抖音 的渠道链接必须是有效的 http/https 链接"));
    drafts[1].url = QStringLiteral("https://v.douyin.com/x");
    drafts[1].label = QString(33, u'字');
    QCOMPARE(firstError(topicFields(), drafts), QStringLiteral("抖音 的按钮文案不能超过32个字符"));
    drafts[1].label = QStringLiteral("抖音观看");
    // The prefix has 8 characters, so the address is 2056 long and over the limit of 2048.
    drafts[1].fallbackUrl = QStringLiteral("https://") + QString(2048, u'a');
    QCOMPARE(firstError(topicFields(), drafts), QStringLiteral("抖音 的兜底链接不能超过2048个字符"));
    drafts[1].fallbackUrl.reset();
    checked = validateHelpTopicEditor(topicFields(), drafts);
    const auto& links = std::get<HelpTopicUpsertRequest>(checked).links;
    QCOMPARE(links.size(), size_t(1));
    QCOMPARE(links.front().channel, HelpLinkChannel::douyin);
    // The draft keeps the order of its place among the defaults, 1, although it is the one link
    // sent.
    QCOMPARE(links.front().sortOrder, 1);
  }

  void anExistingTopicsLinksSortByOrderThenChannel() {
    HelpTopicAdminDetail topic;
    auto link = [](HelpLinkChannel c, qint64 order, bool deleted = false) {
      HelpTopicLink l;
      l.channel = c;
      l.label = QStringLiteral("x");
      l.url = QStringLiteral("https://a.example");
      l.sortOrder = order;
      if (deleted) l.deletedAt = Timestamp::now();
      return l;
    };
    // The input is out of order on purpose. The deleted link is dropped; browser comes first with
    // order 0; the two links of order 1 are then settled by channel, bilibili before xiaohongshu.
    topic.links = {link(HelpLinkChannel::xiaohongshu, 1), link(HelpLinkChannel::bilibili, 1),
                   link(HelpLinkChannel::douyin, 0, true), link(HelpLinkChannel::browser, 0)};
    const std::vector<HelpLinkDraft> drafts = initialLinkDrafts(topic);
    QCOMPARE(drafts.size(), size_t(3));
    QCOMPARE(drafts[0].channel, HelpLinkChannel::browser);
    QCOMPARE(drafts[1].channel, HelpLinkChannel::bilibili);
    QVERIFY(!drafts[0].isNew);
    // Removing every channel of an existing topic sends an empty link list.
    auto checked = validateHelpTopicEditor(topicFields(), {});
    QVERIFY(std::get<HelpTopicUpsertRequest>(checked).links.empty());
  }

  void theCopiedPromptCarriesTheInstructionOnlyWhenTyped() {
    // An instruction of blanks counts as none, so neither heading nor blank lines are added.
    QCOMPARE(fullPromptText(QStringLiteral("P"), QStringLiteral("   ")), QStringLiteral("P"));
    QCOMPARE(fullPromptText(QStringLiteral("P"), QStringLiteral(" 加两题 ")),
             QStringLiteral("P\n\n## 用户指令\n\n加两题"));
  }

  void theParentListShowsTwelveAndCountsTheRest() {
    std::vector<AdminSpectrumNodeSummary> nodes;
    for (int i = 0; i < 13; ++i)
      nodes.push_back({.nodeId = Uuid::generate(), .title = QStringLiteral("n%1").arg(i), .depth = i % 3});
    const QStringList lines = parentListLines(nodes);
    // Twelve nodes and the closing line make 13, which equals the number of nodes just by the
    // choice of this example.
    QCOMPARE(lines.size(), 13);
    QCOMPARE(lines.last(), QStringLiteral("还有 1 个节点未显示"));
    // The third node has depth 2 % 3 = 2 and is indented by four blanks, two for each level.
    QVERIFY(lines[2].startsWith(QStringLiteral("    n2 · ")));
  }

  void previewFlowsFallBackToSolutionFlows() {
    AiGenerationDraftPayload payload;
    SolutionFlow flow;
    flow.scopeRefId = QStringLiteral("q");
    payload.solutionFlows = std::vector<SolutionFlow>{flow};
    QCOMPARE(previewFlows(payload).size(), size_t(1));
    // Present but empty, the problem paths win over the solution flows. The fallback depends on
    // the field being absent, not on its having no entries.
    payload.problemPaths = std::vector<SolutionFlow>{};
    QVERIFY(previewFlows(payload).empty());
  }
};

QTEST_MAIN(TestAdminOpsRules)
#include "test_admin_ops_rules.moc"

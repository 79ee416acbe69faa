// The AI prompt debugging console in the whole app as the seed's admin: a draft validated, previewed as
// the read-only mind map and saved into a sandbox; a node's read-only page and the lecture notice; the
// parent context exported and copied with an instruction (and a failing clipboard); refused ids before
// any call; the layout on both sides of 1100 px.
#include <QScrollArea>

#include "admin/admin_report.h"
#include "admin/ai_debug_preview.h"
#include "admin/ai_debug_rules.h"
#include "admin/ai_prompt_debug_page.h"
#include "admin_app.h"
#include "frame/views/form_fields.h"
#include "learning/node_preview_page.h"
#include "spectrum/workspace/mindmap_tree_view.h"
#include "stand_in_admin_ops.h"
#include "stand_in_spectrum.h"

using namespace vorlen;
using namespace vorlen::test;

namespace {

// One directory with two children, a section and a question. Titles are themselves JSON text,
// hence the double escaping. The bytes are UTF-8, so they are read with fromUtf8, and the node
// count and the two ids below have to stay in step with it.
const char* kDraft =
    "{\"nodes\": [\n"
    "  {\"id\": \"11111111-1111-4111-8111-111111111111\", \"title\": "
    "\"[{\\\"insert\\\":\\\"一元二次方程\\\\n\\\"}]\", \"kind\": \"directory\",\n"
    "   \"childrenIds\": [\"22222222-2222-4222-8222-222222222222\", "
    "\"33333333-3333-4333-8333-333333333333\"]},\n"
    "  {\"id\": \"22222222-2222-4222-8222-222222222222\", \"title\": "
    "\"[{\\\"insert\\\":\\\"配方法精讲\\\\n\\\"}]\", \"kind\": \"section\"},\n"
    "  {\"id\": \"33333333-3333-4333-8333-333333333333\", \"title\": "
    "\"[{\\\"insert\\\":\\\"公式法题型\\\\n\\\"}]\",\n"
    "   \"problemContents\": [{\"content\": {\"schemaVersion\": 2, \"blocks\": [{\"type\": \"paragraph\",\n"
    "     \"children\": [{\"type\": \"text\", \"text\": \"示例题干\"}]}]}}]}],\n"
    "  \"rootNodeOrder\": [\"11111111-1111-4111-8111-111111111111\"]}";
// The draft's third node, which has problemContents and no kind: tapping it opens the read-only
// page.
const Uuid kQuestion = Uuid::fromText(u"33333333-3333-4333-8333-333333333333");
// The draft's "section" node: tapping it brings up a notice and no page.
const Uuid kLecture = Uuid::fromText(u"22222222-2222-4222-8222-222222222222");

}  // namespace

class TestAiPromptConsole : public QObject {
  Q_OBJECT

  std::unique_ptr<AdminApp> app_;
  // promptClipboard() hands out a reference to one hook shared by the whole process, so the
  // original is kept here and put back after each test.
  admin::PlainTextClipboard savedClipboard_;
  QStringList copied_;

  admin::AdminAiPromptDebugPage* page() const { return app_->page<admin::AdminAiPromptDebugPage>(); }
  // The look and the width are set before the page opens, so its first layout is already the one
  // under test. The default 1300 lies on the wide side of the 1100 px limit.
  void openConsole(const QString& look = QStringLiteral("light"), int width = 1300) {
    app_->setLook(look);
    app_->start();
    app_->host->resize(width, 820);
    app_->open(QStringLiteral("/admin/ai-prompt-debug"));
  }
  // Sets the whole text at once instead of typing it key by key.
  void pasteDraft(const QString& text) {
    auto* area = app_->widget<views::TextArea>(QStringLiteral("ai-debug-json-input"));
    area->setText(text);
  }
  // Idle, and what the last answer added shown: a widget added to a shown page shows a pass later.
  void idle() {
    QTRY_VERIFY_WITH_TIMEOUT(!page()->busy(), kBound);
    QCoreApplication::processEvents();
  }
  // Collects label texts from the notice boxes that are not hidden within the page, so text left
  // in a hidden box does not count as shown.
  QStringList notices() const {
    QStringList out;
    for (auto* box : page()->findChildren<admin::AdminNoticeBox*>())
      if (box->isVisibleTo(page())) {
        for (auto* label : box->findChildren<QLabel*>()) out << label->text();
      }
    return out;
  }
  // Compares with whole label texts, so a message that merely contains the wanted words is no
  // match.
  bool noticeShows(const QString& text) const { return notices().contains(text); }
  // Counts the requests to the endpoints this console uses, so that a test can prove a refused
  // input sent nothing; other traffic of the app is ignored.
  int calls() const {
    int n = 0;
    for (const auto& call : app_->server.calls())
      if (call.endpoint.startsWith(QLatin1String("adminAi")) || call.endpoint == u"adminSpectrumExport") ++n;
    return n;
  }
  // Writes a generated document straight into the server's data. Both stores need an entry under
  // 77: the spectrum's state and its document.
  qint64 seededSpectrum() {
    standin::StoredSpectrum doc = standin::generatedSpectrum(77, QStringLiteral("导出样例"), 15);
    // The owner is a random user, so the admin works on a spectrum that belongs to someone else.
    app_->server.spectra()[77] = standin::SpectrumState{.id = 77, .owner = Uuid::generate()};
    standin::spectrumDocumentsOf(app_->server).documents[77] = doc;
    return 77;
  }

 private slots:
  void init() {
    app_ = std::make_unique<AdminApp>();
    app_->signInAsAdmin();
    // Saved before the hook is replaced below; the other way round cleanup would restore the
    // test's own lambda.
    savedClipboard_ = admin::promptClipboard();
    copied_.clear();
    // Captures this, so it must not stay installed once the test object is gone; cleanup takes it
    // out.
    admin::promptClipboard() = [this](const QString& text) { copied_ << text; };
  }
  void cleanup() {
    app_.reset();
    admin::promptClipboard() = savedClipboard_;
  }

  // The flow runs once per look, and the look also ends the name of each view that is checked, so
  // light and dark never share one.
  void aDraftIsPreviewedAndSaved_data() {
    QTest::addColumn<QString>("look");
    QTest::newRow("light") << "light";
    QTest::newRow("dark") << "dark";
  }
  void aDraftIsPreviewedAndSaved() {
    QFETCH(QString, look);
    openConsole(look);
    QVERIFY(page()->wide());
    // In the wide layout the panel keeps a fixed width of 460, whatever the window's width.
    QCOMPARE(app_->widget(QStringLiteral("ai-debug-panel-scroll"))->width(), 460);
    // Waits for the placeholder of the empty preview, so that the view is checked after the page
    // has settled.
    QTRY_VERIFY_WITH_TIMEOUT(app_->shows(QStringLiteral("校验通过后，这里会展示只读真实 UI 预览。")), kBound);
    VORLEN_CHECK_VIEW(app_->host.get(), QStringLiteral("admin-ai-empty-") + look);
    pasteDraft(QString::fromUtf8(kDraft));
    app_->click(QStringLiteral("ai-debug-validate"));
    idle();
    QVERIFY(noticeShows(QStringLiteral("校验通过")));
    // A valid draft is not enough for saving: the sandbox button stays disabled until a preview
    // has been created.
    QVERIFY(!app_->button(QStringLiteral("ai-debug-sandbox"))->isEnabled());
    app_->click(QStringLiteral("ai-debug-create-preview"));
    idle();
    auto* title = app_->widget<QLabel>(QStringLiteral("ai-debug-preview-title"));
    QVERIFY(title->text().startsWith(QStringLiteral("只读预览 · ")));
    // Counts the directory and its two children, so nodes below the root are included.
    QCOMPARE(app_->widget<QLabel>(QStringLiteral("ai-debug-preview-count"))->text(),
             QStringLiteral("节点 3"));
    auto* tree = app_->widget<workspace::MindmapTreeView>(QStringLiteral("ai-debug-preview-tree"));
    // The tree gives a position for the question under its parent only once it has laid the node
    // out, so this waits for the layout before the view is checked.
    QTRY_VERIFY_WITH_TIMEOUT(
        tree->viewportCentreOf(kQuestion, Uuid::fromText(u"11111111-1111-4111-8111-111111111111")), kBound);
    VORLEN_CHECK_VIEW(app_->host.get(), QStringLiteral("admin-ai-preview-") + look);
    app_->click(QStringLiteral("ai-debug-sandbox"));
    idle();
    QTRY_VERIFY_WITH_TIMEOUT(noticeShows(QStringLiteral("沙盒保存验证通过")), kBound);
    const auto& docs = standin::spectrumDocumentsOf(app_->server).documents;
    // The success notice alone would not show that anything was stored, so the server's documents
    // are searched for one with the sandbox prefix.
    const bool saved = std::any_of(docs.begin(), docs.end(), [](const auto& d) {
      return d.second.name.startsWith(QStringLiteral("AI 沙盒"));
    });
    QVERIFY(saved);
    VORLEN_CHECK_VIEW(app_->host.get(), QStringLiteral("admin-ai-sandbox-") + look);
  }

  void aNodeTapOpensItsReadOnlyPageAndALectureTheNotice() {
    openConsole();
    pasteDraft(QString::fromUtf8(kDraft));
    // Validation alone already fills the preview with the draft's nodes; no preview session is
    // created in this test.
    app_->click(QStringLiteral("ai-debug-validate"));
    idle();
    // Calls the tap directly, so the test does not depend on where the node is drawn.
    page()->preview()->tap(kLecture);
    QAbstractButton* ok = nullptr;
    // The condition assigns ok on each try, so after the wait it points to the button that was
    // found.
    QTRY_VERIFY_WITH_TIMEOUT(
        (ok = app_->host->findChild<QAbstractButton*>(QStringLiteral("ai-debug-section-ok"))), kBound);
    VORLEN_CHECK_VIEW(app_->host.get(), QStringLiteral("admin-ai-section-dialog"));
    QTest::mouseClick(ok, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!app_->host->findChild<QAbstractButton*>(QStringLiteral("ai-debug-section-ok")),
                             kBound);
    // The lecture must end with its notice: no preview page may have been opened behind the
    // dialog.
    QVERIFY(!app_->host->findChild<learning::NodePreviewPage*>());
    page()->preview()->tap(kQuestion);
    learning::NodePreviewPage* preview = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        (preview = app_->host->findChild<learning::NodePreviewPage*>()) && preview->isVisible(), kBound);
    QVERIFY(preview->context().readOnly);
    // A draft has no stored spectrum behind it, and -1 takes the place of the id.
    QCOMPARE(preview->context().spectrumId, qint64(-1));
    QCOMPARE(preview->context().node->id, kQuestion);
  }

  void anInvalidDraftListsItsDiagnosticsAndAFailureItsMessage() {
    openConsole(QStringLiteral("dark"));
    // The root order names a node that the empty list does not hold, so the text is valid JSON but
    // not a valid draft.
    pasteDraft(QStringLiteral(R"({"nodes": [], "rootNodeOrder": ["44444444-4444-4444-8444-444444444444"]})"));
    app_->click(QStringLiteral("ai-debug-create-preview"));
    idle();
    QTRY_VERIFY_WITH_TIMEOUT(app_->shows(QStringLiteral("诊断结果")), kBound);
    QVERIFY(!noticeShows(QStringLiteral("校验通过")));
    // An invalid draft stops the flow before any session is fetched, even though the create button
    // was pressed.
    QCOMPARE(app_->server.callCount(QStringLiteral("adminAiDebug"), QStringLiteral("getPreviewSession")), 0);
    QVERIFY(!app_->button(QStringLiteral("ai-debug-sandbox"))->isEnabled());
    VORLEN_CHECK_VIEW(app_->host.get(), QStringLiteral("admin-ai-diagnostics-dark"));
    // From here on the server fails this method by name; the entry goes away with the app in
    // cleanup.
    standin::adminOpsOf(app_->server).failing.insert(QStringLiteral("validateDraftJson"));
    app_->click(QStringLiteral("ai-debug-validate"));
    idle();
    // The heading and the server's message are separate labels in the box, so each is matched on
    // its own.
    QVERIFY(noticeShows(QStringLiteral("请求失败")));
    QVERIFY(noticeShows(QStringLiteral("运营服务暂不可用")));
  }

  void theParentContextIsCopiedWithTheInstruction() {
    // The document has to be on the server before the console asks for its parents.
    const qint64 id = seededSpectrum();
    const standin::StoredSpectrum& doc = standin::spectrumDocumentsOf(app_->server).documents.at(id);
    openConsole();
    app_->type(QStringLiteral("ai-debug-spectrum-id-input"), QString::number(id));
    app_->click(QStringLiteral("ai-debug-load-parents"));
    idle();
    // The list of parents is cut short, and the rest is given as a number.
    QTRY_VERIFY_WITH_TIMEOUT(app_->shows(QStringLiteral("还有 3 个节点未显示")), kBound);
    // Typed in upper case, while the request below must carry the id as text() writes it, so the
    // page has to normalise what was typed.
    app_->type(QStringLiteral("ai-debug-anchor-node-id-input"), doc.rootNodeOrder.front().text().toUpper());
    app_->click(QStringLiteral("ai-debug-export-context"));
    idle();
    QTRY_VERIFY_WITH_TIMEOUT(page()->promptContext().has_value(), kBound);
    QVERIFY(app_->lastBody(QStringLiteral("createPromptContext"))
                .contains(doc.rootNodeOrder.front().text().toUtf8()));
    QTRY_VERIFY_WITH_TIMEOUT(noticeShows(QStringLiteral("上下文已生成")), kBound);
    auto* prompt = app_->widget<views::TextArea>(QStringLiteral("ai-debug-system-prompt"));
    QCOMPARE(prompt->text(), page()->promptContext()->promptMarkdown);
    // From here the field differs from the fetched context, which lets the copy below show which
    // of the two is used.
    prompt->setText(QStringLiteral("改过的提示词"));
    auto* instruction =
        app_->widget<views::TextArea>(QStringLiteral("ai-debug-additional-instructions-input"));
    instruction->setText(QStringLiteral("  新增两道练习题 "));
    app_->click(QStringLiteral("ai-debug-copy-prompt"));
    // The edited prompt is copied, not the fetched one. The instruction follows under its own
    // heading, set off by blank lines and with its outer spaces removed.
    QCOMPARE(copied_, QStringList{QStringLiteral("改过的提示词\n\n## 用户指令\n\n新增两道练习题")});
    QTRY_VERIFY_WITH_TIMEOUT(noticeShows(QStringLiteral("提示词上下文（含用户指令）已复制。")), kBound);
    // Brings the copy notice into the visible part of the panel before the view is checked.
    app_->widget<QScrollArea>(QStringLiteral("ai-debug-panel-scroll"))
        ->ensureWidgetVisible(app_->widget(QStringLiteral("ai-debug-copy-notice")));
    VORLEN_CHECK_VIEW(app_->host.get(), QStringLiteral("admin-ai-context"));
    app_->click(QStringLiteral("ai-debug-reset-prompt"));
    // Editing the field left the kept context untouched, so the reset can restore the prompt from
    // it without another request.
    QCOMPARE(prompt->text(), page()->promptContext()->promptMarkdown);
    // A failing clipboard says so; the context stays.
    admin::promptClipboard() = [](const QString&) { throw std::runtime_error("剪贴板被占用"); };
    app_->click(QStringLiteral("ai-debug-copy-prompt"));
    QTRY_VERIFY_WITH_TIMEOUT(noticeShows(QStringLiteral("复制失败：剪贴板被占用")), kBound);
    QVERIFY(page()->promptContext());
    // Turning the switch drops the context, so it cannot be copied.
    app_->widget<QAbstractButton>(QStringLiteral("ai-debug-include-contents"))->click();
    // Checked without waiting: the context has to be gone as soon as the click returns, or an
    // outdated prompt could still be copied.
    QVERIFY(!page()->promptContext());
    QVERIFY(!app_->button(QStringLiteral("ai-debug-copy-prompt"))->isEnabled());
  }

  void refusedIdsAreCaughtBeforeAnyCall_data() {
    QTest::addColumn<QString>("spectrumId");
    QTest::addColumn<QString>("anchor");
    QTest::addColumn<QString>("message");
    const QString badId = QStringLiteral("请先输入有效的 Spectrum.id。");
    // The three rows with a bad id leave the anchor empty too, yet expect the message about the
    // id, so the id is checked first.
    QTest::newRow("zero") << "0"
                          << "" << badId;
    QTest::newRow("negative") << "-3"
                              << "" << badId;
    QTest::newRow("letters") << "12a"
                             << "" << badId;
    // The id is valid from here on, so that the check of the anchor is reached.
    QTest::newRow("no anchor") << "12"
                               << ""
                               << "请先输入父节点 UUID。";
    QTest::newRow("short uuid") << "12"
                                << "1111-2222"
                                << "父节点 UUID 格式不正确。";
    // All 32 digits are there, but the form without hyphens is refused.
    QTest::newRow("no hyphens") << "12"
                                << "11111111111141118111111111111111"
                                << "父节点 UUID 格式不正确。";
  }
  void refusedIdsAreCaughtBeforeAnyCall() {
    QFETCH(QString, spectrumId);
    QFETCH(QString, anchor);
    QFETCH(QString, message);
    openConsole();
    app_->type(QStringLiteral("ai-debug-spectrum-id-input"), spectrumId);
    app_->type(QStringLiteral("ai-debug-anchor-node-id-input"), anchor);
    app_->click(QStringLiteral("ai-debug-export-context"));
    QTRY_VERIFY_WITH_TIMEOUT(noticeShows(message), kBound);
    // Read after the message has appeared, so the click has been handled. It also shows that
    // opening the console sends none of these requests.
    QCOMPARE(calls(), 0);
  }

  void thePanelAndPreviewStackBelow1100() {
    openConsole(QStringLiteral("light"), 1000);
    QTRY_VERIFY_WITH_TIMEOUT(!page()->wide(), kBound);
    // Stacked, the panel gives up its fixed 460 and takes more of the window's width.
    QVERIFY(page()->panel()->width() > 460);
    QCOMPARE(page()->preview()->height(), 640);
    // A greater y means further down: the preview sits below the panel.
    QVERIFY(page()->preview()->y() > page()->panel()->y());
    VORLEN_CHECK_VIEW(app_->host.get(), QStringLiteral("admin-ai-narrow"));
    // Crosses the limit on an open page, which must rearrange itself without being opened again;
    // the preview's height goes from 640 to 720.
    app_->host->resize(1400, 820);
    QTRY_VERIFY_WITH_TIMEOUT(page()->wide(), kBound);
    QCOMPARE(page()->preview()->height(), 720);
  }
};

QTEST_MAIN(TestAiPromptConsole)
#include "test_ai_prompt_console.moc"

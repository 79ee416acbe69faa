// The export and edit-lock console in the whole app as the seed's admin: single and batch exports
// through a fake save dialog into real files, the input checks, the node table, and the edit lock of an
// open editor shown and force-released.
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "admin/admin_widgets.h"
#include "admin/export_lock_page.h"
#include "admin/json_save_dialog.h"
#include "admin/node_lookup_dialog.h"
#include "admin_app.h"
#include "endpoints.h"
#include "file_dialogs.h"
#include "stand_in_spectrum.h"

using namespace vorlen;
using namespace vorlen::test;

namespace {

// Answers with a path under the test's folder, or cancels, or fails, and keeps what it was asked.
class FakeSaveDialog : public admin::JsonSaveDialog {
 public:
  // The path handed back for the next export. Empty means that the operator cancelled.
  QString answer;
  // Takes precedence over answer: the pick ends in an exception whatever path is set.
  bool fails = false;
  QStringList titles;
  QStringList suggested;
  // The co_return makes this a coroutine, so the exception is kept in the task and rethrown where
  // the page awaits it, not at the call. The request is recorded first and is therefore kept for a
  // failed pick too.
  QCoro::Task<QString> pickPath(QWidget*, QString title, QString suggestedName) override {
    titles << title;
    suggested << suggestedName;
    if (fails) throw std::runtime_error("no display");
    // The result is handed over from a local, so answer keeps its value for further exports in the
    // same test.
    QString copy = answer;
    co_return copy;
  }
};

}  // namespace

class TestExportLockConsole : public QObject {
  Q_OBJECT

  std::unique_ptr<AdminApp> app_;
  // Shared with the place setJsonSaveDialog() stores it; the test keeps its own handle to change
  // the answer between exports.
  std::shared_ptr<FakeSaveDialog> dialog_;
  // One folder for the whole run, removed with the test object. It is not emptied between tests,
  // so the tests write under different file names.
  QTemporaryDir out_;

  // Gives an empty string while the label is missing or hidden on the current page, so callers can
  // compare texts without a null check.
  QString message() const {
    auto* label = app_->widget<QLabel>(QStringLiteral("admin.exportMessage"));
    return label && label->isVisibleTo(app_->router()->currentPage()) ? label->text() : QString();
  }
  void openConsole(const QString& mode = QStringLiteral("light")) {
    app_->setLook(mode);
    app_->start();
    app_->open(QStringLiteral("/admin/export-lock"));
  }
  // Empty when there is no lock card, which a test below uses to tell "state not known" from "not
  // locked".
  QString lockLine() const {
    auto* line = app_->widget<QLabel>(QStringLiteral("lock-state-line"));
    return line ? line->text() : QString();
  }

 private slots:
  void init() {
    app_ = std::make_unique<AdminApp>();
    app_->signInAsAdmin();
    dialog_ = std::make_shared<FakeSaveDialog>();
    // Replaces the dialog for the whole process, so it is set before a console is opened and has
    // to be taken back in cleanup().
    admin::setJsonSaveDialog(dialog_);
  }
  void cleanup() {
    // Null brings back the real dialog, as the test that goes through it shows. It is reset before
    // the app goes, so the fake does not stay for the next test.
    admin::setJsonSaveDialog(nullptr);
    app_.reset();
  }

  void aSingleExportWritesThePayloadUnderABareName() {
    // An author's title that would lead the dialog elsewhere.
    standin::spectrumDocumentsOf(app_->server).documents[2].name = QStringLiteral("../../etc/一元一次方程");
    openConsole();
    // The answer has no extension; the export is expected in single.json, so the page adds the
    // suffix itself.
    dialog_->answer = out_.filePath(QStringLiteral("single"));
    // The blanks around the id check that it is trimmed before it is read as a number.
    app_->type(QStringLiteral("admin.singleSpectrumIdField"), QStringLiteral(" 2 "));
    app_->click(QStringLiteral("admin.exportSingleButton"));
    const QString path = out_.filePath(QStringLiteral("single.json"));
    QTRY_COMPARE_WITH_TIMEOUT(message(), QStringLiteral("导出成功: ") + path, kBound);
    QCOMPARE(dialog_->titles, QStringList{QStringLiteral("保存 JSON")});
    // Of "../../etc/一元一次方程" just the part after the last slash is suggested, with .json added.
    QCOMPARE(dialog_->suggested, QStringList{QStringLiteral("一元一次方程.json")});
    // Written as the server gave it.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const Json document = parseJson(file.readAll());
    QCOMPARE(document.at("spectrum").at("id").get<qint64>(), 2);
    QVERIFY(document.contains("problemContents"));
    QVERIFY(
        app_->lastBody(QStringLiteral("exportSpectrumById"))
            .contains(
                R"("options":{"__className__":"AdminSpectrumExportOptions","includeProblemContents":true)"));

    // Cancelled, then the dialog fails.
    dialog_->answer.clear();
    // The answer is now empty, so this export ends as a cancel with its own message and not as an
    // error.
    app_->click(QStringLiteral("admin.exportSingleButton"));
    QTRY_COMPARE_WITH_TIMEOUT(message(), QStringLiteral("已取消导出"), kBound);
    dialog_->fails = true;
    app_->click(QStringLiteral("admin.exportSingleButton"));
    QTRY_COMPARE_WITH_TIMEOUT(message(), QStringLiteral("打开保存对话框失败: no display"), kBound);
    // A spectrum the server cannot export: its own message.
    dialog_->fails = false;
    // 404 is a spectrum id here, not a status code; it comes back inside the server's message.
    app_->type(QStringLiteral("admin.singleSpectrumIdField"), QStringLiteral("404"));
    app_->click(QStringLiteral("admin.exportSingleButton"));
    QTRY_COMPARE_WITH_TIMEOUT(message(), QStringLiteral("题谱 404 不存在"), kBound);
  }

  // The save dialog itself: "取消" and the window manager's close end the export as a cancel with the
  // buttons free again; a path typed with Return receives the export.
  void aSingleExportGoesThroughTheSaveDialog() {
    // Undoes the fake set in init(), so this test drives the real QFileDialog.
    admin::setJsonSaveDialog(nullptr);
    // The dialog starts in the documents folder with the bare name it suggests.
    QTemporaryDir home;
    HomeFolder asHome(home.path());
    const QString documents = home.filePath(QStringLiteral("Documents"));
    // The folder is created before the console opens, since the dialog is expected to start in it.
    QVERIFY(QDir().mkpath(documents));
    openConsole();
    app_->type(QStringLiteral("admin.singleSpectrumIdField"), QStringLiteral("2"));
    QAbstractButton* exportSingle = app_->button(QStringLiteral("admin.exportSingleButton"));
    // Both ways of leaving the dialog without a path have to end alike, so they share the same
    // checks.
    for (const bool byWindowManager : {false, true}) {
      app_->click(QStringLiteral("admin.exportSingleButton"));
      QFileDialog* dialog = waitForFileDialog(QStringLiteral("json-save-dialog"));
      QVERIFY(dialog);
      QVERIFY(fileNameField(dialog)->text().endsWith(u".json"));
      QVERIFY(!fileNameField(dialog)->text().contains(u'/'));
      QCOMPARE(dialog->directory().absolutePath(), documents);
      // While the dialog is open the button is disabled, which keeps a second export from being
      // started from it.
      QVERIFY(!exportSingle->isEnabled());
      if (byWindowManager) {
        closeByWindowManager(dialog);
      } else {
        QVERIFY(clickFileDialogCancel(dialog));
      }
      // The second round ends with the same message as the first, so the message alone could be
      // left over. The button becoming free again is what shows that this round is over.
      QTRY_VERIFY_WITH_TIMEOUT(exportSingle->isEnabled(), kBound);
      QCOMPARE(message(), QStringLiteral("已取消导出"));
    }
    app_->click(QStringLiteral("admin.exportSingleButton"));
    QFileDialog* dialog = waitForFileDialog(QStringLiteral("json-save-dialog"));
    QVERIFY(dialog);
    const QString path = out_.filePath(QStringLiteral("chosen.json"));
    // An absolute path typed as the name wins over the folder the dialog stands in, so the file
    // lands in out_ and not in Documents.
    QVERIFY(typeFileNameAndReturn(dialog, path));
    QTRY_COMPARE_WITH_TIMEOUT(message(), QStringLiteral("导出成功: ") + path, kBound);
    QVERIFY(exportSingle->isEnabled());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(parseJson(file.readAll()).at("spectrum").at("id").get<qint64>(), 2);
  }

  void aBatchExportGathersTheSpectra_data() {
    QTest::addColumn<QString>("mode");
    QTest::newRow("light") << "light";
    QTest::newRow("dark") << "dark";
  }
  void aBatchExportGathersTheSpectra() {
    QFETCH(QString, mode);
    openConsole(mode);
    // Options off go with the request; a subtree id in upper case goes in lower case.
    QTest::mouseClick(app_->button(QStringLiteral("admin.includeAuthorInfo")), Qt::LeftButton);
    // The suffix in capitals already counts as .json: the message below must name this very path,
    // with nothing appended.
    dialog_->answer = out_.filePath(QStringLiteral("batch-") + mode + QStringLiteral(".JSON"));
    // Commas, semicolons, blanks and line breaks all separate ids. From "2, 1;2\n0 x" the second 2
    // is dropped as a duplicate, and 0 and x as no valid ids, which leaves [2,1] in the order
    // typed.
    app_->widget<admin::TextArea>(QStringLiteral("admin.batchSpectrumIdsField"))
        ->setText(QStringLiteral("2, 1;2\n0 x"));
    app_->click(QStringLiteral("admin.exportBatchButton"));
    QTRY_VERIFY_WITH_TIMEOUT(message().startsWith(QStringLiteral("批量导出完成")), kBound);
    QCOMPARE(message(), QStringLiteral("批量导出完成: 成功 2 条，失败 0 条。文件: ") + dialog_->answer);
    // The digit groups differ between runs, so the name is matched by its shape.
    QVERIFY(QRegularExpression(QStringLiteral("^spectrum_batch_2_\\d{8}_\\d{6}\\.json$"))
                .match(dialog_->suggested.last())
                .hasMatch());
    const QByteArray body = app_->lastBody(QStringLiteral("exportSpectrumsByIds"));
    QVERIFY2(body.contains(R"("spectrumIds":[2,1])"), body.constData());
    QVERIFY(body.contains(R"("includeAuthorInfo":false)"));
    QFile file(dialog_->answer);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const Json batch = parseJson(file.readAll());
    // The literal is converted so that both sides of the comparison have the type size() returns.
    QCOMPARE(batch.at("exports").size(), size_t(2));
    QCOMPARE(batch.at("exports").at(0).at("spectrumId").get<qint64>(), 2);
    QCOMPARE(batch.at("problemContentCount").get<qint64>(), 3);
    QCOMPARE(batch.at("meta").at("options").at("includeAuthorInfo").get<bool>(), false);
    // Turning the option off must leave the author out of the data itself, not just be noted in
    // the meta.
    QVERIFY(!batch.at("exports").at(0).at("data").contains("author"));
    VORLEN_CHECK_VIEW(app_->host.get(), QStringLiteral("admin-export-console-") + mode);
  }

  void inputsAreCheckedBeforeAnyRequest_data() {
    QTest::addColumn<QString>("single");
    QTest::addColumn<QString>("subtree");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("message");
    QTest::newRow("single zero") << "0"
                                 << ""
                                 << "admin.exportSingleButton"
                                 << "请输入有效的 Spectrum.id";
    QTest::newRow("single negative") << "-3"
                                     << ""
                                     << "admin.exportSingleButton"
                                     << "请输入有效的 Spectrum.id";
    QTest::newRow("single fraction") << "4.5"
                                     << ""
                                     << "admin.exportSingleButton"
                                     << "请输入有效的 Spectrum.id";
    // The spectrum id is valid in this row, so the subtree id is what stops the export.
    QTest::newRow("subtree single") << "1"
                                    << "node-7"
                                    << "admin.exportSingleButton"
                                    << "子树起始节点ID格式无效，请输入 UUID";
    QTest::newRow("subtree batch") << ""
                                   << "node-7"
                                   << "admin.exportBatchButton"
                                   << "子树起始节点ID格式无效，请输入 UUID";
    QTest::newRow("empty batch") << ""
                                 << ""
                                 << "admin.exportBatchButton"
                                 << "请输入至少一个有效的 Spectrum.id";
    QTest::newRow("query without id") << ""
                                      << ""
                                      << "admin.queryLockButton"
                                      << "请先输入有效的 Spectrum.id，再查询锁状态";
    QTest::newRow("unlock without id") << ""
                                       << ""
                                       << "admin.forceUnlockButton"
                                       << "请先输入有效的 Spectrum.id，再执行强制解锁";
    QTest::newRow("nodes without id") << "abc"
                                      << ""
                                      << "admin.nodeTableButton"
                                      << "请先输入有效的 Spectrum.id，再查看节点对照表";
  }
  // Runs one bad input per row and checks the message, that no dialog opened, and that nothing
  // went to the console's endpoints.
  void inputsAreCheckedBeforeAnyRequest() {
    QFETCH(QString, single);
    QFETCH(QString, subtree);
    QFETCH(QString, button);
    QFETCH(QString, message);
    openConsole();
    app_->type(QStringLiteral("admin.singleSpectrumIdField"), single);
    app_->type(QStringLiteral("admin.rootNodeIdField"), subtree);
    // Rows without a subtree id get separators and a letter, which hold no id at all. The others
    // get a valid "1", so that the batch row fails on its subtree id and not on an empty list.
    app_->widget<admin::TextArea>(QStringLiteral("admin.batchSpectrumIdsField"))
        ->setText(subtree.isEmpty() ? QStringLiteral(" ;, x") : QStringLiteral("1"));
    // Opening the page may have made calls of its own, so just those after this count are
    // examined.
    const qsizetype calls = app_->server.calls().size();
    app_->click(button);
    // The data column hides the method of the same name, hence the explicit this.
    QTRY_COMPARE_WITH_TIMEOUT(this->message(), message, kBound);
    QVERIFY(!anyDialogOpen());
    for (qsizetype i = calls; i < qsizetype(app_->server.calls().size()); ++i)
      QVERIFY(!app_->server.calls()[size_t(i)].endpoint.startsWith(QStringLiteral("adminSpectrum")));
  }

  void aSubtreeIdInUpperCaseIsSentInLowerCase() {
    openConsole();
    // Asks the server for the nodes of spectrum 1 directly, so the test uses an id that exists
    // there instead of a fixed one.
    const std::vector<AdminSpectrumNodeSummary> nodes =
        run(app_->app->client()->client().endpoints().adminSpectrumExport.getSpectrumNodeSummaries(1))->get();
    const QString root = nodes.at(1).nodeId.text();
    app_->type(QStringLiteral("admin.rootNodeIdField"), root.toUpper());
    app_->type(QStringLiteral("admin.singleSpectrumIdField"), QStringLiteral("1"));
    dialog_->answer = out_.filePath(QStringLiteral("subtree.json"));
    app_->click(QStringLiteral("admin.exportSingleButton"));
    QTRY_VERIFY_WITH_TIMEOUT(message().startsWith(QStringLiteral("导出成功")), kBound);
    // The expected text is the id as the server gave it, while the field was filled with its
    // upper-case form.
    const QByteArray sent = QStringLiteral("\"rootNodeId\":\"%1\"").arg(root).toUtf8();
    QVERIFY(app_->lastBody(QStringLiteral("exportSpectrumById")).contains(sent));
  }

  void theNodeTableFilters() {
    openConsole(QStringLiteral("dark"));
    app_->type(QStringLiteral("admin.singleSpectrumIdField"), QStringLiteral("1"));
    app_->click(QStringLiteral("admin.nodeTableButton"));
    QWidget* dialog = nullptr;
    // The assignment is part of the polled condition: it is repeated until the dialog is found,
    // and the pointer is then ready for use.
    QTRY_VERIFY_WITH_TIMEOUT((dialog = openDialogNamed(QStringLiteral("node-lookup-dialog"))), kBound);
    auto* lookup = dialog->findChild<admin::SpectrumNodeLookup*>();
    QCOMPARE(lookup->shownRows(), 8);
    QVERIFY(dialog->findChild<QLabel*>() && !dialog->findChildren<QLabel*>().isEmpty());
    VORLEN_CHECK_VIEW(app_->host.get(), QStringLiteral("admin-node-table-dark"));
    // The same table is narrowed from 8 rows to 1 and then to 0, where a label takes the place of
    // the rows.
    lookup->searchField()->setText(QStringLiteral("二次"));
    QCOMPARE(lookup->shownRows(), 1);
    lookup->searchField()->setText(QStringLiteral("zzz"));
    QCOMPARE(lookup->shownRows(), 0);
    QVERIFY(lookup->findChild<QLabel*>(QStringLiteral("node-lookup-empty")));
    QTest::mouseClick(buttonInOpenDialog(QStringLiteral("node-lookup-close")), Qt::LeftButton);
    QVERIFY(dialogsSettled(kBound));
  }

  void theLockOfAnOpenEditorIsForceReleased_data() {
    QTest::addColumn<QString>("mode");
    QTest::newRow("light") << "light";
    QTest::newRow("dark") << "dark";
  }
  void theLockOfAnOpenEditorIsForceReleased() {
    QFETCH(QString, mode);
    const Uuid admin = app_->server.sms().userOfPhone(kSeededAdminPhone)->authUserId;
    // The spectrum is given to the signed-in admin, so that the admin can open it in the editor
    // and take its lock.
    app_->server.spectra()[2].owner = admin;
    app_->setLook(mode);
    app_->start();
    // The admin's own editor holds the lock while the console is open over it.
    app_->router()->go(QStringLiteral("/mindmap/2"));
    QTRY_VERIFY_WITH_TIMEOUT(app_->server.spectra()[2].lockHolder.has_value(), kBound);
    // Copied now, because the release further down changes the lock on the server, and the old
    // holder is needed after that.
    const QString holder = *app_->server.spectra()[2].lockHolder;
    // push() leaves the editor underneath, whereas go() would replace it and the lock would no
    // longer belong to an open editor.
    app_->router()->push(QStringLiteral("/admin/export-lock"));
    QTRY_VERIFY_WITH_TIMEOUT(app_->page<admin::AdminExportLockPage>() && app_->shell()->page()->isVisible(),
                             kBound);
    app_->type(QStringLiteral("admin.singleSpectrumIdField"), QStringLiteral("2"));
    app_->type(QStringLiteral("admin.unlockReasonField"), QStringLiteral("  值班排障  "));
    app_->click(QStringLiteral("admin.queryLockButton"));
    QTRY_COMPARE_WITH_TIMEOUT(lockLine(), QStringLiteral("锁状态：占用中"), kBound);
    QCOMPARE(message(), QStringLiteral("题谱 2 当前被锁定（会话: ") + holder + QStringLiteral("）"));
    QTRY_VERIFY_WITH_TIMEOUT(app_->shows(QStringLiteral("sessionId: ") + holder), kBound);

    // "取消" sends nothing and leaves the message alone.
    app_->click(QStringLiteral("admin.forceUnlockButton"));
    QTRY_VERIFY_WITH_TIMEOUT(openDialogNamed(QStringLiteral("admin-force-unlock-dialog")), kBound);
    VORLEN_CHECK_VIEW(app_->host.get(), QStringLiteral("admin-force-unlock-confirm-") + mode);
    QTest::mouseClick(buttonInOpenDialog(QStringLiteral("admin.forceUnlockCancelButton")), Qt::LeftButton);
    QVERIFY(dialogsSettled(kBound));
    // Counted on the server, since an unchanged message alone would not prove that nothing was
    // sent.
    QCOMPARE(app_->server.callCount(QStringLiteral("adminSpectrumLock"),
                                    QStringLiteral("forceReleaseEditSpectrumLock")),
             0);
    QCOMPARE(lockLine(), QStringLiteral("锁状态：占用中"));

    app_->click(QStringLiteral("admin.forceUnlockButton"));
    QTRY_VERIFY_WITH_TIMEOUT(buttonInOpenDialog(QStringLiteral("admin.forceUnlockConfirmButton")), kBound);
    QTest::mouseClick(buttonInOpenDialog(QStringLiteral("admin.forceUnlockConfirmButton")), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(message(), QStringLiteral("题谱 2 强制解锁成功"), kBound);
    // The line changes through a status query of its own after the release, so it is awaited
    // separately from the message.
    QTRY_COMPARE_WITH_TIMEOUT(lockLine(), QStringLiteral("锁状态：未占用"), kBound);
    // The reason was typed with blanks on both sides and has to arrive trimmed.
    QCOMPARE(standin::adminConsolesOf(app_->server).lockReleases.back().second, QStringLiteral("值班排障"));
    VORLEN_CHECK_VIEW(app_->host.get(), QStringLiteral("admin-lock-released-") + mode);
    // The editor's next touch of its lock is refused.
    const auto touch =
        run(app_->app->client()->client().endpoints().spectrum.touchEditSpectrumLock(2, holder));
    QVERIFY(touch->error);
  }

  void aFailedRefreshAfterAReleaseIsSaid() {
    // The holder is written straight into the server, so no editor is needed for this lock.
    app_->server.spectra()[3].lockHolder = QStringLiteral("someone");
    // Overrides the status query alone. The release still works, which splits the two steps and
    // lets the second one fail by itself.
    app_->server.on(QStringLiteral("adminSpectrumLock"), QStringLiteral("getEditSpectrumLockStatus"),
                    [](const standin::Call&) -> Json { throw standin::Failure(500, "{}"); });
    openConsole();
    app_->type(QStringLiteral("admin.singleSpectrumIdField"), QStringLiteral("3"));
    clickInNextDialog(QStringLiteral("admin.forceUnlockConfirmButton"));
    app_->click(QStringLiteral("admin.forceUnlockButton"));
    QTRY_COMPARE_WITH_TIMEOUT(
        message(), QStringLiteral("题谱 3 强制解锁成功；锁状态刷新失败，请稍后重试“查询锁状态”"), kBound);
    // After the failed refresh the state is not known, so no line is shown rather than an old one.
    QVERIFY(lockLine().isEmpty());
    // A query that fails clears the card and says why.
    app_->click(QStringLiteral("admin.queryLockButton"));
    QTRY_VERIFY_WITH_TIMEOUT(message().contains(QStringLiteral("statusCode = 500")), kBound);
  }
};

QTEST_MAIN(TestExportLockConsole)
#include "test_export_lock_console.moc"

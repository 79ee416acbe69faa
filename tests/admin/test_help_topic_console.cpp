// The help-topic admin in the whole app as the seed's admin: the seeded topics, a topic's link edited and
// then seen in a reader's help dialog, the editor's refusals, delete and restore after their
// confirmations, the failure banner with the server's message, and overlapping loads.
#include "admin/help_topic_video_page.h"
#include "admin_app.h"
#include "social/help_topics.h"
#include "stand_in_admin_ops.h"
#include "stand_in_help_topics.h"

using namespace vorlen;
using namespace vorlen::test;

namespace {
const QString kPasteBoard = QStringLiteral("mindmap.paste_board");
}  // namespace

class TestHelpTopicConsole : public QObject {
  Q_OBJECT

  std::unique_ptr<AdminApp> app_;

  admin::AdminHelpTopicVideoPage* page() const { return app_->page<admin::AdminHelpTopicVideoPage>(); }
  // Dereferences the page's state pointer, so call it after openConsole, which waits for that
  // pointer to be set.
  const admin::AdminHelpTopicVideoState& state() const { return *page()->state(); }
  void openConsole(const QString& look = QStringLiteral("light")) {
    app_->setLook(look);
    app_->start();
    app_->open(QStringLiteral("/admin/help-topic-video"));
    // The pointer is tested before the flags because state() dereferences it. When this holds, the
    // first load is over and the cards can be looked up.
    QTRY_VERIFY_WITH_TIMEOUT(page()->state() && !state().loading && !state().saving, kBound);
  }
  // Null when the list shows no card for the key, which the tests use to check that a topic is
  // absent.
  QWidget* card(const QString& key) const { return app_->widget(QStringLiteral("help-topic-card-") + key); }
  // Searches below one card, so a button name that several cards share still gives this topic's
  // button. The card must exist, since the result of card() is dereferenced.
  QAbstractButton* inCard(const QString& key, const QString& button) const {
    return card(key)->findChild<QAbstractButton*>(button);
  }
  // Looked up afresh on each call and null until the dialog has been opened, so tests wait for it
  // before they touch its fields.
  QWidget* editor() const { return app_->host->findChild<QWidget*>(QStringLiteral("help-topic-editor")); }
  QLineEdit* editorField(const QString& name) const { return editor()->findChild<QLineEdit*>(name); }
  // Replaces the text as a user would. The Delete key makes QLineEdit emit textEdited, which a
  // plain setText does not.
  void setField(QLineEdit* field, const QString& text) {
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    typeText(field, text);
  }
  // Clicks without waiting. A refusal by the editor can be read straight afterwards, while a save
  // that reaches the server has to be awaited through its toast.
  void save() {
    QTest::mouseClick(
        app_->host->findChild<QAbstractButton*>(QStringLiteral("admin.helpTopicVideo.saveButton")),
        Qt::LeftButton);
  }
  // A hidden label counts as no error, so text left in it from an earlier refusal is not reported.
  QString editorError() const {
    auto* label = editor()->findChild<QLabel*>(QStringLiteral("admin.helpTopicVideo.editorError"));
    return label && label->isVisible() ? label->text() : QString();
  }
  // Settled, and what the answer added shown: a widget added to a shown page shows a pass later.
  void settle() {
    QTRY_VERIFY_WITH_TIMEOUT(!state().loading && !state().saving, kBound);
    QCoreApplication::processEvents();
  }

 private slots:
  // Runs before each test and each data row, so a topic that one of them renames or deletes is
  // back for the next.
  void init() {
    app_ = std::make_unique<AdminApp>();
    app_->server.seedFromFile(QStringLiteral(VORLEN_SOURCE_DIR "/tests/server/seed_feedback.json"));
    app_->signInAsAdmin();
  }
  void cleanup() { app_.reset(); }

  void anEditedLinkIsWhatReadersSeeNext_data() {
    QTest::addColumn<QString>("look");
    QTest::newRow("light") << "light";
    QTest::newRow("dark") << "dark";
  }
  void anEditedLinkIsWhatReadersSeeNext() {
    QFETCH(QString, look);
    openConsole(look);
    QCOMPARE(state().topics.size(), standin::helpTopicDataOf(app_->server).topics.size());
    QVERIFY(card(kPasteBoard));
    VORLEN_CHECK_VIEW(app_->host.get(), QStringLiteral("admin-help-topics-") + look);
    QTest::mouseClick(inCard(kPasteBoard, QStringLiteral("admin.helpTopicVideo.editButton")), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(editor() && editor()->isVisible(), kBound);
    // The stored links come in display order: the first card is the 小红书 one.
    QCOMPARE(editorField(QStringLiteral("admin.helpTopicVideo.firstChannelLabelField"))->text(),
             QStringLiteral("小红书图文"));
    VORLEN_CHECK_VIEW(app_->host.get(), QStringLiteral("admin-help-topic-editor-") + look);
    setField(editorField(QStringLiteral("admin.helpTopicVideo.firstChannelLabelField")),
             QStringLiteral("小红书笔记"));
    save();
    // The flags that settle() polls are down before a save as well as after it, so the toast is
    // awaited first as the sign that the save went through.
    QTRY_VERIFY_WITH_TIMEOUT(app_->toasts().contains(QStringLiteral("帮助主题已保存")), kBound);
    settle();
    // A reader opening the topic's help now gets the new text.
    social::showHelpTopicDialog(page(), QStringLiteral("暂存库的说明"), QStringLiteral("暂存库"),
                                kPasteBoard);
    // The lambda runs again on each poll, because the chooser may not exist yet. Labels and
    // buttons are both searched, so the test does not depend on which of them carries the link's
    // text.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
          QWidget* chooser = app_->host->findChild<QWidget*>(QStringLiteral("help-link-chooser"));
          if (!chooser) return false;
          for (auto* label : chooser->findChildren<QLabel*>())
            if (label->text().contains(QStringLiteral("小红书笔记"))) return true;
          for (auto* button : chooser->findChildren<QAbstractButton*>())
            if (button->text().contains(QStringLiteral("小红书笔记"))) return true;
          return false;
        }(),
        kBound);
  }

  // Repairs one field group at a time: first the key is refused, then with a good key and title
  // the link is refused, and at last the save succeeds.
  void theEditorRefusesWithTheFirstFailingCheck() {
    openConsole(QStringLiteral("dark"));
    app_->click(QStringLiteral("admin.helpTopicVideo.addButton"));
    QTRY_VERIFY_WITH_TIMEOUT(editor() && editor()->isVisible(), kBound);
    // The title has not been filled in at this point, yet the message is about the key, so the key
    // is checked first.
    setField(editorField(QStringLiteral("admin.helpTopicVideo.topicKeyField")), QStringLiteral("Node"));
    save();
    QCOMPARE(editorError(), QStringLiteral("帮助主题标识格式不合法"));
    VORLEN_CHECK_VIEW(app_->host.get(), QStringLiteral("admin-help-topic-editor-error-dark"));
    setField(editorField(QStringLiteral("admin.helpTopicVideo.topicKeyField")), QStringLiteral("node.help"));
    setField(editorField(QStringLiteral("admin.helpTopicVideo.titleField")), QStringLiteral("节点帮助"));
    setField(editorField(QStringLiteral("admin.helpTopicVideo.firstChannelUrlField")),
             QStringLiteral("ftp://b23.tv/x"));
    save();
    QCOMPARE(editorError(), QStringLiteral("B 站 的渠道链接必须是有效的 http/https 链接"));
    // Still zero after two saves, so both refusals came from the editor before any request was
    // sent.
    QCOMPARE(app_->server.callCount(QStringLiteral("adminHelpTopicVideo"), QStringLiteral("createHelpTopic")),
             0);
    setField(editorField(QStringLiteral("admin.helpTopicVideo.firstChannelUrlField")),
             QStringLiteral("https://b23.tv/x"));
    save();
    QTRY_VERIFY_WITH_TIMEOUT(app_->toasts().contains(QStringLiteral("帮助主题已创建")), kBound);
    settle();
    // The untouched default channels were left out.
    const QByteArray body = app_->lastBody(QStringLiteral("createHelpTopic"));
    // The quotes are part of the search, so only a whole JSON string matches and not a piece of a
    // longer one.
    QVERIFY(body.contains("\"bilibili\""));
    QVERIFY(!body.contains("\"douyin\""));
    QVERIFY(card(QStringLiteral("node.help")));
  }

  void deleteAndRestoreAskFirst() {
    openConsole();
    QTest::mouseClick(inCard(kPasteBoard, QStringLiteral("admin.helpTopicVideo.deleteButton")),
                      Qt::LeftButton);
    QAbstractButton* confirm = nullptr;
    // Each poll stores what it finds, so once the condition holds the pointer is set and ready for
    // the click below.
    QTRY_VERIFY_WITH_TIMEOUT((confirm = app_->host->findChild<QAbstractButton*>(
                                  QStringLiteral("admin.helpTopicVideo.confirmDeleteButton"))),
                             kBound);
    VORLEN_CHECK_VIEW(app_->host.get(), QStringLiteral("admin-help-topic-delete-dialog"));
    QTest::mouseClick(confirm, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(app_->toasts().contains(QStringLiteral("帮助主题已删除")), kBound);
    settle();
    QVERIFY(!card(kPasteBoard));
    // Readers lose the topic too, not just the admin list.
    QVERIFY(!standin::helpTopicDataOf(app_->server).publicTopic(kPasteBoard));
    // Deleting only marks the topic: with this switch on, its card returns, with editing disabled
    // and a restore button.
    app_->widget<QAbstractButton>(QStringLiteral("admin.helpTopicVideo.includeDeletedSwitch"))->click();
    QTRY_VERIFY_WITH_TIMEOUT(card(kPasteBoard) && !state().loading, kBound);
    QVERIFY(!inCard(kPasteBoard, QStringLiteral("admin.helpTopicVideo.editButton"))->isEnabled());
    QTest::mouseClick(inCard(kPasteBoard, QStringLiteral("admin.helpTopicVideo.restoreButton")),
                      Qt::LeftButton);
    // The pointer still holds the delete button from before. The assignment overwrites it on each
    // poll, with null while the restore dialog is missing.
    QTRY_VERIFY_WITH_TIMEOUT((confirm = app_->host->findChild<QAbstractButton*>(
                                  QStringLiteral("admin.helpTopicVideo.confirmRestoreButton"))),
                             kBound);
    QTest::mouseClick(confirm, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(app_->toasts().contains(QStringLiteral("帮助主题已恢复")), kBound);
    settle();
    QVERIFY(standin::helpTopicDataOf(app_->server).publicTopic(kPasteBoard));
  }

  void aFailedChangeShowsTheServersMessage() {
    openConsole();
    standin::adminOpsOf(app_->server).failing.insert(QStringLiteral("setHelpTopicEnabled"));
    inCard(kPasteBoard, QStringLiteral("admin.helpTopicVideo.enabledToggle"))->click();
    QTRY_VERIFY_WITH_TIMEOUT(app_->widget(QStringLiteral("admin.helpTopicVideo.errorBanner")), kBound);
    settle();
    QTRY_VERIFY_WITH_TIMEOUT(app_->shows(QStringLiteral("运营服务暂不可用")), kBound);
    VORLEN_CHECK_VIEW(app_->host.get(), QStringLiteral("admin-help-topic-error"));
    // The topic is still public, so the failed toggle changed nothing on the server.
    QVERIFY(standin::helpTopicDataOf(app_->server).publicTopic(kPasteBoard));
  }

  void onlyTheNewestOfOverlappingLoadsApplies() {
    openConsole();
    auto& ops = standin::adminOpsOf(app_->server);
    // Each list call takes the next delay: the first load waits 400 ms and the second is answered
    // at once.
    ops.listDelaysMs = {400, 0};
    auto& topics = standin::helpTopicDataOf(app_->server).topics;
    auto slow = page()->controller().load();
    // One delay left means the slow load has reached the server and taken the 400. Without this
    // wait the second load could take it, and the topic could be removed before the first load was
    // served.
    QTRY_VERIFY_WITH_TIMEOUT(ops.listDelaysMs.size() == 1, kBound);
    topics.pop_back();
    auto fast = page()->controller().load();
    // With n topics at the start, the state must now hold n - 1. Loading is already down although
    // the slow answer is still due, so the flag follows the newest load.
    QTRY_VERIFY_WITH_TIMEOUT(!state().loading && state().topics.size() == topics.size(), kBound);
    // The older answer, with one topic more, arrives later and is dropped.
    QVERIFY(run(std::move(slow), kBound)->done);
    QVERIFY(run(std::move(fast), kBound)->done);
    // Repeated after both loads have ended, since only now could a late answer have put the
    // removed topic back.
    QCOMPARE(state().topics.size(), topics.size());
  }

  void leavingAndComingBackKeepsTheList() {
    openConsole();
    // Counted after the console has opened, so the first load is included and any further request
    // on return would show.
    const int lists =
        app_->server.callCount(QStringLiteral("adminHelpTopicVideo"), QStringLiteral("listHelpTopics"));
    app_->open(QStringLiteral("/admin"));
    app_->open(QStringLiteral("/admin/help-topic-video"));
    // Checked without waiting, so the kept list has to be there as soon as the page is shown
    // again.
    QVERIFY(card(kPasteBoard));
    QCOMPARE(app_->server.callCount(QStringLiteral("adminHelpTopicVideo"), QStringLiteral("listHelpTopics")),
             lists);
  }
};

QTEST_MAIN(TestHelpTopicConsole)
#include "test_help_topic_console.moc"

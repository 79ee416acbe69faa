// The clue dialogs and title inputs: the edit dialog's result and its formula-only paste, the title
// dialog's three actions, and the composers' trimmed create.
#include <QAbstractButton>
#include <QLineEdit>
#include <QtTest>

#include "await_task.h"
#include "delta_json.h"
#include "fake_clipboard.h"
#include "flow/canvas/clues/clue_title_inputs.h"
#include "flow/canvas/clues/proposition_edit_dialog.h"
#include "flow_fixtures.h"
#include "formula_markers.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/modal_overlay.h"
#include "normalisation.h"
#include "plain_text.h"
#include "richtext/clipboard/paste_pipeline.h"
#include "richtext/editor/rich_text_controller.h"
#include "richtext/editor/rich_text_editor.h"
#include "richtext/editors/views/rich_toolbar_icon_button.h"
#include "screenshots.h"

using namespace vorlen;
using namespace vorlen::flow_clues;
using namespace flow_fixtures;

namespace {

// Gives the dialogs a themed window to open over. Dialogs are looked up by object name among the
// overlays that are still open, so a test can poll find() until one appears.
struct DialogHost {
  theme::ThemeScope scope;
  QWidget* page;
  explicit DialogHost(bool dark = false)
      : scope(theme::themeFor(
            {.mode = dark ? theme::AppThemeModeOption::dark : theme::AppThemeModeOption::light},
            theme::Brightness::light)) {
    scope.resize(900, 640);
    // A child of the scope, which owns it. Dialogs are opened from this page.
    page = new QWidget(&scope);
    page->resize(scope.size());
    scope.show();
    // Kept as a flag so that a test can check it in its own body, where a failure ends the test.
    exposed = QTest::qWaitForWindowExposed(&scope);
  }
  bool exposed = false;
  template <class T = QWidget>
  T* find(const QString& key) const {
    // A closed overlay may still be among the children, and its widgets would be found under the
    // same names, so it is passed over. With no match the result is null, which suits the QTRY
    // checks.
    for (auto* overlay : scope.findChildren<views::ModalOverlay*>()) {
      if (overlay->isClosed()) continue;
      if (auto* found = overlay->findChild<T*>(key)) return found;
    }
    return nullptr;
  }
  bool anyOpen() const {
    for (auto* overlay : scope.findChildren<views::ModalOverlay*>())
      if (!overlay->isClosed()) return true;
    return false;
  }
};

richtext::Delta documentOf(const QString& json) {
  return richtext::Delta::fromJson(Json::parse(json.toStdString())).value();
}

// Text operations have a null embed and are skipped before the kind is read.
int embedsOfKind(const richtext::Delta& document, const char* kind) {
  int count = 0;
  for (const richtext::DeltaOp& op : document.ops()) {
    if (!op.embed().is_null() && richtext::embedKindOf(op.embed()) == QString::fromLatin1(kind)) ++count;
  }
  return count;
}

// The entry is taken by value so that the coroutine owns it. The log is only pointed to and has to
// outlive the task.
QCoro::Task<void> noted(QStringList* log, QString entry) {
  log->append(entry);
  co_return;
}

}  // namespace

// The dialogs are coroutines that finish when the user acts. A test starts one, waits until its
// overlay can be found, works its widgets by object name and then waits for the outcome. Title
// inputs report through callbacks, which the tests turn into lists of text so that order and
// number of calls are compared too.
class ClueDialogsTest : public QObject {
  Q_OBJECT
 private slots:
  void editDialogResults_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("returns");
    QTest::newRow("save unchanged") << u"proposition-edit-save"_qs << true;
    QTest::newRow("cancel") << u"proposition-edit-cancel"_qs << false;
    // The empty button name stands for the Escape key.
    QTest::newRow("dismiss") << QString() << false;
  }
  void editDialogResults() {
    QFETCH(QString, button);
    QFETCH(bool, returns);
    DialogHost host;
    QVERIFY(host.exposed);
    // The formula sits between text and line end, so an unchanged save has to bring back an embed
    // as well as plain text.
    const richtext::Delta initial =
        documentOf(uR"([{"insert":"当 "},{"insert":{"math":"x>0"}},{"insert":"\n"}])"_qs);
    // Started and not waited for: the dialog ends only through the input sent further down.
    auto run = test::start(showPropositionEditDialog(host.page, initial));
    QTRY_VERIFY(host.find(u"proposition-edit-dialog"_qs));
    auto* input = host.find<PropositionContentInput>(u"proposition-content-input"_qs);
    QCOMPARE(input->width(), 520);
    QCOMPARE(input->editor()->height(), 180);
    QCOMPARE(input->formulaButton()->label(), u"插入公式"_qs);
    QVERIFY(input->controller() != nullptr);
    // Becomes null if the controller is deleted, so the check at the end can accept either a
    // deleted or a disposed one.
    QPointer<richtext::editor::RichTextController> controller(input->controller());
    if (button.isEmpty()) {
      // Sent to the editor, so the key has to get from there to the dialog around it.
      QTest::keyClick(input->editor(), Qt::Key_Escape);
    } else {
      test::screenshot(&host.scope, u"clue_edit_dialog_light"_qs);
      QTest::mouseClick(host.find<QAbstractButton>(button), Qt::LeftButton);
    }
    QVERIFY(test::waitDone(*run));
    // Only saving yields a document. Cancel and Escape both yield none.
    QCOMPARE(bool(run->get()), returns);
    if (returns) QCOMPARE(*run->get(), initial);
    // The dialog's controller goes with it.
    QTRY_VERIFY(!controller || controller->isDisposed());
  }

  void pasteKeepsOnlyFormulas() {
    test::FakeClipboard clipboard;
    // The clipboard offers both forms. The HTML holds an image and a formula marker, so one paste
    // shows what is dropped and what is kept.
    clipboard.html = u"<p>见 <img src=\"https://a.test/p.png\"> 与 [[math:y]]</p>"_qs;
    clipboard.text = u"见 与 [[math:y]]"_qs;
    auto controller = propositionEditController(richtext::emptyDocument());
    PropositionContentInput input(controller);
    input.show();
    QTest::keyClick(input.editor(), Qt::Key_V, Qt::ControlModifier);
    // An empty document already has length 1 for its closing line break, so a greater length means
    // the paste has arrived.
    QTRY_VERIFY(controller->length() > 1);
    QCOMPARE(embedsOfKind(controller->document(), "math"), 1);
    QCOMPARE(embedsOfKind(controller->document(), "image"), 0);
    // The rule is attached to the controller, where the paste code looks it up, and so applies in
    // whichever editor shows it.
    QCOMPARE(richtext::clipboard::pasteEmbedPolicyOf(controller.get())->allowedEmbedTypes,
             QSet<QString>{u"math"_qs});
  }

  void theDialogEditsACopyOfTheCallersDocument() {
    const richtext::Delta initial = documentOf(uR"([{"insert":"甲\n"}])"_qs);
    auto controller = propositionEditController(initial);
    // Inserts at the start and replaces nothing: the controller's text becomes 乙甲 while the
    // caller's document still reads 甲.
    controller->replaceText(0, 0, u"乙"_qs);
    QCOMPARE(initial, documentOf(uR"([{"insert":"甲\n"}])"_qs));
    QCOMPARE(richtext::documentPlainText(controller->document()), u"乙甲\n"_qs);
    // A document the editor could not hold still opens as an empty one.
    QCOMPARE(propositionEditController(richtext::Delta())->document(), richtext::emptyDocument());
  }

  void titleDialogActions_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("button");
    // The expected callbacks in the order in which they have to come.
    QTest::addColumn<QStringList>("log");
    QTest::newRow("confirm") << u"  新标题 "_qs << u"proposition-title-confirm"_qs
                             << QStringList{u"save:新标题"_qs};
    // A blank title is not refused here, unlike in the composers: it is saved as an empty one.
    QTest::newRow("blank confirm saves an empty title")
        << u"   "_qs << u"proposition-title-confirm"_qs << QStringList{u"save:"_qs};
    QTest::newRow("plus button") << u"新"_qs << u"proposition-inline-edit-confirm"_qs
                                 << QStringList{u"save:新"_qs};
    // The title is saved first, and only then is the full edit opened with the trimmed title.
    QTest::newRow("full edit") << u"全 "_qs << u"proposition-title-full-edit"_qs
                               << QStringList{u"save:全"_qs, u"full:全"_qs};
    QTest::newRow("cancel") << u"不要"_qs << u"proposition-title-cancel"_qs << QStringList{};
  }
  void titleDialogActions() {
    QFETCH(QString, typed);
    QFETCH(QString, button);
    QFETCH(QStringList, log);
    DialogHost host;
    QStringList calls;
    PropositionTitleFieldCallbacks callbacks;
    callbacks.onSaveTitle = [&calls](richtext::Delta title) {
      // The plain text of a document ends in a line break, which trimmed() takes off.
      return noted(&calls, u"save:"_qs + richtext::documentPlainText(title).trimmed());
    };
    callbacks.onFullEdit = [&calls](SolutionProposition clue) {
      // Marks a clue that arrives without content. The expected entry has no such mark, so the
      // typed title must have been turned into content.
      return noted(&calls, u"full:"_qs + clue.text + (clue.contentDelta ? QString() : u"(no content)"_qs));
    };
    // The stored title has spaces around it, and the field has to show it without them.
    auto run = test::start(showPropositionTitleField(host.page, clueFrom(u'a', u" 旧标题 "_qs), callbacks));
    QTRY_VERIFY(host.find(u"proposition-title-dialog"_qs));
    auto* field = host.find<QLineEdit>(u"proposition-inline-edit-field"_qs);
    QCOMPARE(field->text(), u"旧标题"_qs);
    QCOMPARE(field->placeholderText(), u"输入线索标题"_qs);
    // Focus arrives through the event loop, hence the wait.
    QTRY_VERIFY(field->hasFocus());
    // Taken before the field is changed and in one row only, so the picture shows the dialog as it
    // opens.
    if (button == u"proposition-title-confirm") test::screenshot(&host.scope, u"clue_title_dialog_light"_qs);
    field->setText(typed);
    QTest::mouseClick(host.find<QAbstractButton>(button), Qt::LeftButton);
    QVERIFY(test::waitDone(*run));
    QTRY_COMPARE(calls, log);
    // Whichever button was pressed, the dialog has to be closed afterwards.
    QVERIFY(!host.anyOpen());
  }

  void fullEditAfterADismissalOpensNothing() {
    DialogHost host;
    QStringList calls;
    QPointer<QWidget> overlayPanel;
    PropositionTitleFieldCallbacks callbacks;
    // The dialog goes away while the title is saved.
    callbacks.onSaveTitle = [&](richtext::Delta) -> QCoro::Task<void> {
      calls << u"save"_qs;
      // Deletes the dialog from inside its own save callback, so the code waiting for the save
      // resumes with its overlay gone. findChildren returns a list of its own, which the deletions
      // do not disturb.
      for (auto* overlay : host.scope.findChildren<views::ModalOverlay*>()) delete overlay;
      co_return;
    };
    callbacks.onFullEdit = [&calls](SolutionProposition) { return noted(&calls, u"full"_qs); };
    auto run = test::start(showPropositionTitleField(host.page, clueFrom(u'a'), callbacks));
    QTRY_VERIFY(host.find(u"proposition-title-dialog"_qs));
    QTest::mouseClick(host.find<QAbstractButton>(u"proposition-title-full-edit"_qs), Qt::LeftButton);
    QTRY_COMPARE(calls, QStringList{u"save"_qs});
    // One more round of events gives a wrongly opened full edit the chance to show up. The log
    // still has to hold the save alone.
    QCoreApplication::processEvents();
    QCOMPARE(calls, QStringList{u"save"_qs});
  }

  void aFullEditTakesTheTitleAsContent() {
    const SolutionProposition clue = clueFrom(u'a', u"旧"_qs);
    // The title " 新 " becomes the trimmed text 新, and the same title is also stored as content for
    // the full editor to open.
    const SolutionProposition titled =
        clueWithTitleDocument(clue, richtext::documentFromStoredText(u" 新 "_qs));
    QCOMPARE(titled.text, u"新"_qs);
    QVERIFY(titled.contentDelta);
    QCOMPARE(richtext::documentPlainText(richtext::documentFromStoredText(*titled.contentDelta)).trimmed(),
             u"新"_qs);
    // An empty title clears the text and leaves no content, but the clue keeps its identity.
    const SolutionProposition blank = clueWithTitleDocument(clue, richtext::emptyDocument());
    QCOMPARE(blank.text, QString());
    QVERIFY(!blank.contentDelta);
    QCOMPARE(blank.id, clue.id);
  }

  void composers_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("submit");
    // The kind goes through the table as an int and is cast back in the test. It decides the
    // object names of field and button.
    QTest::newRow("picker") << int(ClueComposerKind::dialog) << u"proposition-dialog-create-field"_qs
                            << u"proposition-dialog-create-submit"_qs;
    QTest::newRow("overlay") << int(ClueComposerKind::overlay) << u"proposition-overlay-create-field"_qs
                             << u"proposition-overlay-create-submit"_qs;
  }
  void composers() {
    QFETCH(int, kind);
    QFETCH(QString, field);
    QFETCH(QString, submit);
    QStringList created;
    ClueTitleComposer composer(ClueComposerKind(kind), [&created](const richtext::Delta& title) {
      created << richtext::documentPlainText(title);
    });
    QCOMPARE(composer.field()->objectName(), field);
    QCOMPARE(composer.submitButton()->objectName(), submit);
    // Blank input creates nothing and is left in the field, not cleared.
    composer.field()->setText(u"   "_qs);
    QTest::mouseClick(composer.submitButton(), Qt::LeftButton);
    QVERIFY(created.isEmpty());
    QCOMPARE(composer.field()->text(), u"   "_qs);
    composer.field()->setText(u"  加速度 "_qs);
    // Return submits just as the button does. The title arrives trimmed, with the line break that
    // ends a document.
    QTest::keyClick(composer.field(), Qt::Key_Return);
    QCOMPARE(created, QStringList{u"加速度\n"_qs});
    // Cleared after a successful create, ready for the next title.
    QVERIFY(composer.field()->text().isEmpty());
  }

  void aDisabledPickerComposerTakesNothing() {
    // The first argument switches the composer off, and both the field and the button have to
    // follow it.
    PropositionDialogComposer composer(false, [](const richtext::Delta&) {});
    QVERIFY(!composer.field()->isEnabled());
    QVERIFY(!composer.submitButton()->isEnabled());
  }

  void darkPictures() {
    DialogHost host(true);
    auto edit = test::start(showPropositionEditDialog(host.page, richtext::emptyDocument()));
    QTRY_VERIFY(host.find(u"proposition-edit-dialog"_qs));
    test::screenshot(&host.scope, u"clue_edit_dialog_dark"_qs);
    QTest::mouseClick(host.find<QAbstractButton>(u"proposition-edit-cancel"_qs), Qt::LeftButton);
    // The first dialog has to be finished before the second opens, or both would be in the second
    // picture.
    QVERIFY(test::waitDone(*edit));
    // Empty callbacks are enough, since the dialog is left through cancel, which calls neither of
    // them.
    auto title = test::start(showPropositionTitleField(host.page, clueFrom(u'a', u"线索"_qs), {}));
    QTRY_VERIFY(host.find(u"proposition-title-dialog"_qs));
    test::screenshot(&host.scope, u"clue_title_dialog_dark"_qs);
    QTest::mouseClick(host.find<QAbstractButton>(u"proposition-title-cancel"_qs), Qt::LeftButton);
    QVERIFY(test::waitDone(*title));
  }
};

QTEST_MAIN(ClueDialogsTest)
#include "test_clue_dialogs.moc"

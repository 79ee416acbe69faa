// The lecture and guide body: label and placeholder by kind, the inline toolbar while the author works
// in it, the binding in the overlay host, a toolbar press keeping the scope and handing focus back,
// "/todo", the to-do jump, locate events (revealed once, toast when nothing is found, foreign ones
// acknowledged) and the media index removals; screenshots light and dark.
#include <QBuffer>
#include <QLineEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QtTest>

#include "await_task.h"
#include "embed_forms.h"
#include "frame/phase/frame_clock.h"
#include "frame/phase/frame_phase.h"
#include "frame/views/active_scope.h"
#include "media/pending_media.h"
#include "node/fields/body_media_index.h"
#include "node/fields/intro_body_editor.h"
#include "richtext/editors/formula/formula_inputs_installation.h"
#include "richtext/editors/todo/todo_item_dialog.h"
#include "richtext/editors/todo/todo_locate_request.h"
#include "richtext/editors/toolbar/node_rich_toolbar.h"
#include "richtext/media_embeds/media_image_box.h"
#include "richtext/media_embeds/pending_upload_embed_view.h"
#include "spectrum/document/mindmap_toasts.h"
#include "todo_embed.h"
#include "todo_fixture.h"
#include "view_checks.h"

using namespace vorlen;
using node_fields::AppFocusScope;
using node_fields::IntroBodyEditor;
using node_fields::IssueLocateEvent;
using node_fields::NodeEditorOverlayHostState;
using richtext::Delta;
using richtext::editor::RichTextController;
using richtext::editor::TextSelection;

namespace {

const Uuid kNode = Uuid::fromText(u"6d0c6a1e-2b3f-4c5d-9e8f-7a6b5c4d3e41");
const QString kTodo = QStringLiteral("8c1d2e3f-4a5b-4c6d-9e7f-8a9b0c1d2e30");
// The host files the body's binding under this id, and the tests look it up again with
// host.find(kScopeId).
const QString kScopeId = QStringLiteral("body-scope-1");

// Runs one frame by hand. Some of the body's work waits for the frame, such as giving up focus
// once inactive, so a check placed before the pump sees what happens at once and a check after it
// sees the deferred part.
void pump() {
  frame::FramePhase::instance().pump();
}

Delta bodyWithTodo() {
  // Offsets the tests rely on: these six characters take 0 to 5, the to-do embed takes the single
  // offset 6, and the text after it starts at 7. That puts "加速度" at 9, 10 and 11, which is the
  // selection 9 to 12.
  Delta document;
  document.insert(QStringLiteral("牛顿第二定律"));
  document.insertEmbed(richtext::wrapCustom(richtext::createAuthorTodoEmbed(
      kTodo, 11, QStringLiteral("补一个例题"), false, richtext::todoAuthorKey(test::kMe.text()),
      QStringLiteral("2026-01-05T08:00:00.000000Z"))));
  document.insert(QStringLiteral("说明加速度。\n"));
  return document;
}

// Stands in for the real toasts and keeps each one as "title|description", so that a single string
// comparison checks both texts. The widget argument is ignored.
class RecordedToasts : public spectrum::MindmapToasts {
 public:
  QStringList shown;
  void show(const QPointer<QWidget>&, const QString& title, const QString& description) override {
    shown << title + QLatin1Char('|') + description;
  }
};

// Member order matters, since members are destroyed in reverse: the window in shown goes before
// below, and below goes before the host, the toasts and the world that it refers to. Put new
// members that the window or the container use above them.
struct BodyWindow {
  test::SignedInWorld world;
  std::shared_ptr<RecordedToasts> toasts = std::make_shared<RecordedToasts>();
  NodeEditorOverlayHostState host;
  std::unique_ptr<state::StateContainer> below;
  std::unique_ptr<test::TodoWindow> shown;
  std::shared_ptr<RichTextController> controller;
  // Created without a parent; adding it to the page's layout in the constructor gives it one. It
  // is a second place for the focus, so a test can take the focus away from the body.
  QLineEdit* elsewhere = new QLineEdit;
  IntroBodyEditor* body = nullptr;
  QList<int> handled;

  // Builds from the outside in: the author's data, the container with its overrides, the window,
  // the controller, and the body last because it takes all of these. It ends with the focus in the
  // other field, so each test starts with an unfocused body.
  explicit BodyWindow(ServerNodeKind kind = ServerNodeKind::section, const Delta& document = bodyWithTodo(),
                      bool dark = false) {
    formula::installFormulaAndSymbolInputs();
    test::seedTodoAuthor(world);
    // A child container over the world's own. The two overrides give the body this struct's host
    // and the recording toasts; other state still comes from the parent, which is why an upload
    // registered in world.container reaches the body.
    below = std::make_unique<state::StateContainer>(
        std::vector<state::Override>{node_fields::nodeEditorOverlayBridge.overrideWithValue(
                                         QPointer<NodeEditorOverlayHostState>(&host)),
                                     spectrum::mindmapToastsProvider.overrideWithValue(
                                         std::shared_ptr<spectrum::MindmapToasts>(toasts))},
        world.container.get());
    shown = std::make_unique<test::TodoWindow>(*below, dark, QSize(760, 520));
    controller = std::make_shared<RichTextController>(document);
    node_fields::IntroBodyEditorInputs inputs;
    inputs.nodeId = kNode;
    inputs.kind = kind;
    inputs.controller = controller;
    inputs.editorScopeId = kScopeId;
    // The index starts with one entry, so the pending upload test counts 2 after adding its own, 1
    // after the removal and 2 again after the undo.
    inputs.mediaIndexes->push_back(
        CosIndex{.stringUuidKey = QStringLiteral("k1"), .contentType = u"image/png"_qs});
    // It has nothing to do, but it must not be empty: the host test checks that the binding
    // carries a callable.
    inputs.onInsertImage = [](RichTextController*) {};
    // The serials are kept in order of arrival, so a repeated or missing acknowledgement shows in
    // the list. The lambda holds this, so a BodyWindow must stay where it was built and not be
    // copied or moved.
    inputs.onLocateHandled = [this](int serial) { handled << serial; };
    // The inputs are moved from here; tests that need them later go through body->inputs().
    body = new IntroBodyEditor(*below, std::move(inputs));
    auto* layout = new QVBoxLayout(shown->page);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->addWidget(elsewhere);
    layout->addWidget(body, 1);
    // Widgets added to a shown page appear once the loop has run.
    QCoreApplication::processEvents();
    shown->window.activateWindow();
    // A widget has keyboard focus only in an active window, so without this the focus checks would
    // mean nothing. qFatal ends the run, because a QVERIFY in a constructor would merely return
    // from it and let the test carry on.
    if (!QTest::qWaitForWindowActive(&shown->window)) qFatal("the window did not activate");
    elsewhere->setFocus();
    pump();
  }
  AppFocusScope scope() const { return below->read(views::activeScopeProvider).scope; }
  // Includes the pump, so the toolbar and the scope have caught up with the focus when it returns.
  void focusBody() {
    body->editor()->setFocus();
    pump();
  }
};

// Without a quote the event has a bare field path and no locator. With one, the locator repeats
// the same path and carries the quote as the text to search for.
IssueLocateEvent eventAt(int serial, const char* path, const QString& quote = {}) {
  IssueLocateEvent event{.serial = serial, .fieldPath = QString::fromUtf8(path)};
  if (!quote.isEmpty()) event.locator = values::ModerationHitLocator::of(QString::fromUtf8(path), quote, {});
  return event;
}

}  // namespace

// QtTest runs the private slots as tests; a slot ending in _data fills the rows for the slot of
// the same name, which then runs once per row.
class IntroBodyEditorTest : public QObject {
  Q_OBJECT
 private slots:
  void labelAndPlaceholderFollowTheKind_data() {
    QTest::addColumn<ServerNodeKind>("kind");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("placeholder");
    QTest::newRow("lecture") << ServerNodeKind::section << u"精讲内容"_qs
                             << u"填写精讲内容，可插入下方子节点引用"_qs;
    QTest::newRow("guide") << ServerNodeKind::directory << u"导学引导语"_qs
                           << u"填写导学引导语，可插入下方子节点引用"_qs;
  }
  void labelAndPlaceholderFollowTheKind() {
    QFETCH(ServerNodeKind, kind);
    QFETCH(QString, label);
    QFETCH(QString, placeholder);
    BodyWindow shown(kind, richtext::emptyDocument());
    const auto labels = shown.body->findChildren<QLabel*>();
    // The label is looked for among all labels inside the body, so its place in the layout may
    // change without breaking the test.
    QVERIFY(std::any_of(labels.begin(), labels.end(), [&](QLabel* l) { return l->text() == label; }));
    QCOMPARE(shown.body->editor()->placeholderText(), placeholder);
  }

  void theToolbarShowsWhileTheAuthorWorksInTheBodyAndTheHostKnowsIt() {
    BodyWindow shown;
    QVERIFY(!shown.body->isToolbarShown());
    // The binding is there before the body has ever had the focus. The entry pointer is used only
    // up to the first focus change; after the body is deleted the test asks the host again.
    const auto* entry = shown.host.find(kScopeId);
    QVERIFY(entry && entry->bindingFor(AppFocusScope::sectionEditor));
    QCOMPARE(entry->bindingFor(AppFocusScope::sectionEditor)->controller.data(), shown.controller.get());
    QCOMPARE(entry->bindingFor(AppFocusScope::sectionEditor)->editorKey, shown.body->editorKey());
    QVERIFY(entry->bindingFor(AppFocusScope::sectionEditor)->onInsertImage);
    shown.focusBody();
    QVERIFY(shown.body->isToolbarShown());
    QCOMPARE(shown.scope(), AppFocusScope::sectionEditor);
    // The host names a toolbar owner once the toolbar shows, and it is identified by the same
    // scope id as the binding.
    QCOMPARE(shown.host.toolbarOwner()->editorScopeId, kScopeId);
    shown.elsewhere->setFocus();
    pump();
    QVERIFY(!shown.body->isToolbarShown());
    QCOMPARE(shown.scope(), AppFocusScope::none);
    // Gone: the host forgets the binding after the frame.
    delete shown.body;
    pump();
    // The entry for the scope outlives its binding: find still returns it, with the list of
    // bindings empty.
    QVERIFY(shown.host.find(kScopeId)->bindings.empty());
  }

  void aToolbarPressKeepsTheScopeAndHandsTheFocusBack() {
    // Declared before the window so that the fake clock is in place when the body is built and is
    // still there when the body goes.
    frame::FakeClock clock;
    BodyWindow shown;
    shown.focusBody();
    toolbar::NodeRichToolbar* bar = shown.body->inlineToolbar();
    QVERIFY(bar);
    // The press runs the toolbar's hook while focus sits elsewhere for a moment.
    shown.elsewhere->setFocus();
    bar->settings().onBeforeAction();
    pump();
    QVERIFY(shown.body->isToolbarShown());
    QCOMPARE(shown.scope(), AppFocusScope::sectionEditor);
    QVERIFY(shown.body->editor()->hasFocus());
    // A release of the scope that was still waiting on the clock would come through here; the
    // scope has to hold after the time has passed as well.
    clock.advance(300);
    QCOMPARE(shown.scope(), AppFocusScope::sectionEditor);
  }

  void anInactiveBodyGivesItsFocusUpAfterTheFrame() {
    BodyWindow shown;
    shown.focusBody();
    // Two stages: the toolbar and the scope go at once, while the editor keeps the focus until the
    // next frame, so the focus check has to follow the pump.
    shown.body->setActive(false);
    QVERIFY(!shown.body->isToolbarShown());
    QCOMPARE(shown.scope(), AppFocusScope::none);
    pump();
    QVERIFY(!shown.body->editor()->hasFocus());
    // A to-do jump waits for the body to be active again.
    shown.below->notifier(todo::todoLocateRequestProvider).set({kNode, kTodo, std::nullopt});
    pump();
    // A request still in the provider has not been taken. It stays there while the body is
    // inactive and is cleared once setActive(true) and a frame have followed, without being set
    // again.
    QVERIFY(shown.below->read(todo::todoLocateRequestProvider).has_value());
    shown.body->setActive(true);
    pump();
    QVERIFY(!shown.below->read(todo::todoLocateRequestProvider).has_value());
  }

  void slashTodoOpensTheDialogAndLeavesNoTrace() {
    BodyWindow shown(ServerNodeKind::section, richtext::emptyDocument());
    shown.focusBody();
    QTest::keyClicks(shown.body->editor(), QStringLiteral("/todo"));
    pump();
    QVERIFY(shown.shown->waitForDialog<todo::TodoItemDialog>());
    // The document is back to its lone closing newline, so the typed command was removed from the
    // text when the dialog opened.
    QCOMPARE(shown.controller->plainTextOf(shown.controller->document()), u"\n"_qs);
  }

  void aTodoJumpMovesTheCaretOnlyForThisBodysTodo_data() {
    // The first row puts a space before the id, so spaces around it must not prevent a match. In
    // the other two rows the request must stay in the provider, since it is not this body's to
    // clear.
    QTest::addColumn<bool>("thisNode");
    QTest::addColumn<QString>("todoId");
    QTest::addColumn<bool>("taken");
    QTest::newRow("its to-do") << true << QStringLiteral(" ") + kTodo << true;
    QTest::newRow("another node") << false << kTodo << false;
    QTest::newRow("not in the body") << true << QStringLiteral("missing") << false;
  }
  void aTodoJumpMovesTheCaretOnlyForThisBodysTodo() {
    QFETCH(bool, thisNode);
    QFETCH(QString, todoId);
    QFETCH(bool, taken);
    BodyWindow shown;
    const todo::TodoLocateRequest request{
        thisNode ? kNode : Uuid::fromText(u"6d0c6a1e-2b3f-4c5d-9e8f-7a6b5c4d3e99"), todoId, std::nullopt};
    shown.below->notifier(todo::todoLocateRequestProvider).set(request);
    pump();
    const auto& pending = shown.below->read(todo::todoLocateRequestProvider);
    QCOMPARE(!pending.has_value(), taken);
    if (taken) {
      // Offset 6 is the position just before the embed, after the six characters of text.
      QCOMPARE(shown.controller->selection(), TextSelection::collapsed(6));
      QVERIFY(shown.body->editor()->hasFocus());
    }
  }

  void locateEventsAreRevealedOnceAndForeignOnesAcknowledged() {
    BodyWindow shown;
    shown.body->setLocateEvent(eventAt(1, "intro", u"加速度"_qs));
    pump();
    // The quote "加速度" lies at 9 to 12. The extra parentheses keep the comma inside the braces from
    // splitting the macro's arguments.
    QCOMPARE(shown.controller->selection(), (TextSelection{9, 12}));
    QVERIFY(shown.body->editor()->hasFocus());
    QVERIFY(shown.toasts->shown.isEmpty());
    QCOMPARE(shown.handled, QList<int>{1});
    // Not found: focused anyway, told, handled once for its serial.
    shown.elsewhere->setFocus();
    // The same event is set twice before one frame, and it must give one toast and one
    // acknowledgement. The path is "node.intro" here and "intro" above: the body answers to both
    // forms.
    shown.body->setLocateEvent(eventAt(2, "node.intro", u"动量"_qs));
    shown.body->setLocateEvent(eventAt(2, "node.intro", u"动量"_qs));
    pump();
    QVERIFY(shown.body->editor()->hasFocus());
    QCOMPARE(shown.toasts->shown, QStringList{u"已定位到精讲正文|未找到原始违规片段，请检查当前字段。"_qs});
    QCOMPARE(shown.handled, (QList<int>{1, 2}));
    // The title's event is the title's; one no node field shows is acknowledged.
    shown.body->setLocateEvent(eventAt(3, "title", u"牛顿"_qs));
    shown.body->setLocateEvent(eventAt(4, "spectrum.description"));
    pump();
    QCOMPARE(shown.handled, (QList<int>{1, 2, 4}));
    // An inactive body waits.
    shown.body->setActive(false);
    // Event 5 arrives while the body is inactive and is held. It is handled after reactivation
    // without being set a second time.
    shown.body->setLocateEvent(eventAt(5, "intro", u"加速度"_qs));
    pump();
    QCOMPARE(shown.handled, (QList<int>{1, 2, 4}));
    shown.body->setActive(true);
    pump();
    QCOMPARE(shown.handled, (QList<int>{1, 2, 4, 5}));
  }

  void removalsKeepTheMediaIndexTrue_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("removed");
    QTest::newRow("its address") << u"cos://spectrum/k1"_qs << true;
    QTest::newRow("no key") << u"cos://x"_qs << false;
    QTest::newRow("slash first") << u"cos:///k1"_qs << false;
    QTest::newRow("nothing after the slash") << u"cos://spectrum/"_qs << false;
    QTest::newRow("not stored") << u"https://h/k1"_qs << false;
  }
  void removalsKeepTheMediaIndexTrue() {
    QFETCH(QString, address);
    QFETCH(bool, removed);
    std::vector<CosIndex> indexes{CosIndex{.stringUuidKey = u"k1"_qs}, CosIndex{.stringUuidKey = u"k2"_qs}};
    // The return value tells whether an entry went, and the size must agree: 2 becomes 1 for the
    // matching row and stays 2 for the rest. The entry k2 survives every row, so the removal by
    // key below works once and then finds nothing.
    QCOMPARE(node_fields::removeIndexEntriesOfAddress(indexes, address), removed);
    QCOMPARE(indexes.size(), removed ? size_t(1) : size_t(2));
    QVERIFY(node_fields::removeIndexEntriesWithKey(indexes, u"k2"_qs));
    QVERIFY(!node_fields::removeIndexEntriesWithKey(indexes, u"k2"_qs));
  }

  // A pending upload of the body gets its view as it arrives; removing its embed drops the upload and
  // its entry, and an undo brings both back.
  void aPendingUploadFollowsItsEmbed() {
    BodyWindow shown;
    const QString uuid = u"5a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d"_qs;
    media::PendingMediaUpload upload;
    upload.embedUuid = uuid;
    upload.node = kNode;
    upload.spectrumId = 42;
    upload.deltaType = DeltaType::introBody;
    upload.fileName = u"斜面.png"_qs;
    upload.bytes = QByteArray("not an image");
    // Taken from the parent container, not from below; the body must still see the upload, and
    // does so without a pump.
    auto& store = shown.world.container->notifier(media::pendingMediaProvider);
    store.registerUpload(upload);
    QCOMPARE(shown.body->pendingUploads().size(), size_t(1));
    shown.body->inputs().mediaIndexes->push_back(
        CosIndex{.stringUuidKey = uuid, .contentType = u"image/png"_qs});
    // Offset 2 with length 0 inserts without replacing anything, after the first two characters.
    // The embed then takes offset 2 alone, so replaceText(2, 1, ...) below deletes exactly the
    // embed.
    QVERIFY(shown.controller->replaceEmbed(
        2, 0, richtext::pendingMediaEmbed(uuid, media::PendingMediaKind::image)));
    QTRY_COMPARE_WITH_TIMEOUT(
        shown.body->findChildren<richtext::media_embeds::PendingUploadEmbedView*>().size(), qsizetype(1),
        5000);

    QVERIFY(shown.controller->replaceText(2, 1, QString()));
    // Deleting the embed from the text and dropping the upload are separate steps here. After
    // both, the store has no entry for the uuid and the index is down to k1.
    shown.body->removePendingMedia(uuid);
    QVERIFY(!store.entry(uuid));
    QCOMPARE(shown.body->inputs().mediaIndexes->size(), size_t(1));
    QVERIFY(shown.body->pendingUploads().empty());

    // One undo of the text has to restore the upload and its index entry as well, or the embed
    // would come back with nothing behind it.
    QVERIFY(shown.controller->undo());
    QVERIFY(store.entry(uuid));
    QCOMPARE(shown.body->inputs().mediaIndexes->size(), size_t(2));
    QCOMPARE(shown.body->pendingUploads().size(), size_t(1));
    // The undo put the upload back in the store, so it is removed again and the store's writes are
    // awaited before the window and its world go.
    store.remove(uuid);
    test::runTask(store.whenWritten());
  }

  // A wide picture at the end of a text line stands below that line, which keeps the height of its text,
  // and the next line starts below the picture; with the text gone the picture has its line back, with
  // no space left under it, and text typed before it sends it below the text again.
  void aWidePictureAtTheEndOfALineStandsBelowItsText() {
    // Wider than the 760 pixel window, so the picture cannot share a line with the text. It is
    // embedded as a data address below, so nothing has to be fetched.
    QImage wide(1200, 480, QImage::Format_RGB32);
    wide.fill(Qt::darkCyan);
    QByteArray png;
    QBuffer buffer(&png);
    wide.save(&buffer, "PNG");
    Delta document;
    document.insert(u"受力分析如下"_qs);
    document.insertEmbed(Json::object({{"image", "data:image/png;base64," + png.toBase64().toStdString()}}),
                         Json::object({{"width", 1200}, {"height", 480}}));
    document.insert(u"\n下一行\n"_qs);
    BodyWindow shown(ServerNodeKind::section, document);
    auto* editor = shown.body->editor();
    QTextDocument* doc = editor->document();
    const qreal textHeight = QFontMetricsF(doc->defaultFont()).height();
    // The box's geometry is relative to the viewport; adding the scroll positions turns it into
    // document coordinates, which the text layout uses. An empty rectangle means there is not
    // exactly one visible box yet, so the polling checks go on waiting.
    const auto picture = [&]() -> QRectF {
      const auto boxes = editor->viewport()->findChildren<richtext::media_embeds::MediaImageBox*>();
      if (boxes.size() != 1 || !boxes.front()->isVisible()) return {};
      return QRectF(boxes.front()->geometry())
          .translated(editor->horizontalScrollBar()->value(), editor->verticalScrollBar()->value());
    };
    // A line's rectangle is relative to its block's layout, so the layout's position is added. The
    // layout is read afresh on each call, because it changes while the checks poll.
    const auto lineOfText = [&] {
      const QTextLayout* layout = doc->firstBlock().layout();
      const QTextLine line = layout->lineAt(0);
      return QRectF(line.rect()).translated(layout->position());
    };
    const auto nextLineTop = [&] { return doc->firstBlock().next().layout()->position().y(); };
    // With text 20 high and a first line ending at 20, the picture's top must lie from 19 to below
    // 40. If the picture ends at 300, the next line must start from 299 to below 340. The line's
    // own height must stay under 40, so a line stretched to hold the picture fails. The one pixel
    // of slack allows for the box's whole-pixel geometry.
    const auto standsBelow = [&] {
      const QRectF box = picture();
      return !box.isEmpty() && box.width() > 400 && lineOfText().height() < 2 * textHeight &&
             box.top() >= lineOfText().bottom() - 1 && box.top() < lineOfText().bottom() + textHeight &&
             nextLineTop() >= box.bottom() - 1 && nextLineTop() < box.bottom() + 2 * textHeight;
    };
    QTRY_VERIFY_WITH_TIMEOUT(standsBelow(), 5000);

    shown.focusBody();
    // Ctrl+Home goes to the start and Shift+End selects the first line of text without the picture
    // after it, so Delete leaves the block with just the embed's placeholder character.
    QTest::keyClick(editor, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_End, Qt::ShiftModifier);
    QTest::keyClick(editor, Qt::Key_Delete);
    QCOMPARE(doc->firstBlock().text(), QString(QChar::ObjectReplacementCharacter));
    // Now the picture's top must meet the line's top within 2 pixels. The bottom margin must be
    // absent from the block format, not merely zero, so that no spacing stays behind from when the
    // text was there.
    QTRY_VERIFY_WITH_TIMEOUT(!picture().isEmpty() && qAbs(picture().top() - lineOfText().top()) < 2 &&
                                 nextLineTop() >= picture().bottom() - 1 &&
                                 nextLineTop() < picture().bottom() + 2 * textHeight &&
                                 !doc->firstBlock().blockFormat().hasProperty(QTextFormat::BlockBottomMargin),
                             5000);

    // The caret is still at the start after the deletion, so this text goes in before the picture
    // and the first arrangement must return.
    QTest::keyClicks(editor, QStringLiteral("F = ma"));
    QTRY_VERIFY_WITH_TIMEOUT(standsBelow(), 5000);
  }

  void looksRightLightAndDark_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
  }
  void looksRightLightAndDark() {
    QFETCH(bool, dark);
    BodyWindow shown(ServerNodeKind::section, bodyWithTodo(), dark);
    // Focusing first brings the inline toolbar into the screenshot.
    shown.focusBody();
    VORLEN_CHECK_VIEW(&shown.shown->window, dark ? u"intro-body-dark"_qs : u"intro-body-light"_qs);
  }
};

// Supplies main with an application object and runs the slots. The .moc include after it is needed
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(IntroBodyEditorTest)
#include "test_intro_body_editor.moc"

// The flow editor page's own tools, opened from the node edit page against the stand-in: a Word document
// into a flow field (one run at a time, its images tracked by the flow session: handed over with the
// written draft, released on discard, kept on save; the handed-over images it drops released), and the
// question node's child node management in the rail's sheet (children added and deleted in the working copy,
// each kind announced once).
#include <QFile>
#include <QFileDialog>

#include "flow/editor/views/child_reference_rail.h"
#include "frame/views/kit_button.h"
#include "frame/views/kit_dialog.h"
#include "media/views/busy_spinner.h"
#include "node_flow_world.h"
#include "richtext/media_embeds/pending_upload_embed_view.h"
#include "stand_in_doc_import.h"

using namespace vorlen;
using namespace vorlen::test;
using namespace vorlen::test::node_flow;
using richtext::editor::RichTextController;
using test::node_edit_page::shownWidget;

namespace {

constexpr char kStructureRecorded[] = "子节点结构已记入题谱/";

// A .docx the stand-in answers by its name with one line of text and one image.
struct DocxFixture {
  QTemporaryDir files;
  QString path = files.filePath(QStringLiteral("受力.docx"));
  QByteArray png = test::pngBytes({48, 30}, QColor(200, 80, 40));

  explicit DocxFixture(standin::Server& server) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'));
    DocImportPreviewResponse preview;
    preview.status = DocImportPreviewStatus::success;
    preview.dryRun = true;
    preview.deltaJson = QString::fromUtf8(dumpJson(Json::array(
        {Json{{"insert", "由牛顿第二定律"}},
         Json{{"insert", Json{{"image", "data:image/png;base64," + png.toBase64().toStdString()}}}},
         Json{{"insert", "\n"}}})));
    standin::docImportDataOf(server).fixtures[QStringLiteral("受力.docx")] = preview;
  }
};

QAbstractButton* importAction(SolutionFlowEditorPage* page) {
  return page->toolbar()
             ? page->toolbar()->findChild<QAbstractButton*>(QStringLiteral("node-rich-toolbar-docx"))
             : nullptr;
}

int shownDocxPickers() {
  int shown = 0;
  for (QWidget* top : QApplication::topLevelWidgets())
    for (auto* picker : top->findChildren<QFileDialog*>(QStringLiteral("docx-file-dialog")))
      shown += picker->isVisible() ? 1 : 0;
  return shown;
}

// Picks the fixture in the open file dialog and confirms the preview once `previewShown` has run.
bool pickAndConfirm(const DocxFixture& docx, const std::function<void()>& previewShown) {
  auto* picker = shownWidget<QFileDialog>(QStringLiteral("docx-file-dialog"));
  if (!picker) return false;
  // The dialog leaves a name field that has focus as typed: it takes the file only without focus.
  if (QWidget* focused = picker->focusWidget()) focused->clearFocus();
  picker->selectFile(docx.path);
  static_cast<QDialog*>(picker)->accept();
  auto* confirm = shownWidget<views::KitDialog>(QStringLiteral("docx-import-preview-dialog"));
  if (!confirm) return false;
  previewShown();
  for (auto* button : confirm->findChildren<views::KitButton*>()) {
    if (button->text() != QStringLiteral("确认写入")) continue;
    button->click();
    return true;
  }
  return false;
}

// The field's toolbar, once focus brought it.
bool focusField(SolutionFlowEditorPage* page, richtext::editor::RichTextEditor* field) {
  // A file dialog that closed leaves no active window on the offscreen platform; focus needs one.
  QApplication::setActiveWindow(field->window());
  field->setFocus();
  return waitFor([&] { return importAction(page) != nullptr; });
}

template <class T>
T* shownIn(QWidget* root, const QString& name) {
  T* found = nullptr;
  waitFor([&] {
    for (T* w : root->findChildren<T*>(name))
      if (w->isVisible()) found = w;
    return found != nullptr;
  });
  return found;
}

}  // namespace

class TestNodeFlowTools : public QObject {
  Q_OBJECT
 private slots:
  // The document replaces the field with the caret at its end; its image is tracked, not registered,
  // when the field is written, draws from its bytes, and reaches the store with the written draft. A
  // second import waits while one runs. Discarding takes the image and its record back out; saving
  // keeps them after the page is gone.
  void aWordDocumentFillsAFlowField() {
    FlowWorld world;
    DocxFixture docx(world.host.server);
    node_editor::ProblemEditorView* editor = world.openQuestion();
    QVERIFY(editor);
    const ServerNode node = world.node(QStringLiteral("运动"));
    auto& mindmap = world.app.container->notifier(spectrum::editMindmapProvider);

    for (const bool discard : {true, false}) {
      SolutionFlowEditorPage* page = world.editFlow(editor);
      QVERIFY(page);
      auto* field = page->fields()[0];
      typeInto(field, QStringLiteral("旧的推导"));
      QVERIFY(focusField(page, field));
      RichTextController* controller = field->controller();
      // What the store held the moment the field took the document.
      std::optional<size_t> storedAtWrite;
      QObject::connect(controller, &RichTextController::changed, page, [&] {
        if (!storedAtWrite && plainOf(controller->document().toJsonText()).startsWith(u"由牛顿"))
          storedAtWrite = world.media().state().size();
      });
      mindmap.editedNodeIds.clear();

      importAction(page)->click();
      QVERIFY(shownWidget<QFileDialog>(QStringLiteral("docx-file-dialog")));
      QVERIFY(page->isImporting());
      QCOMPARE(page->importingField(), field);
      auto* spinner = page->findChild<media::BusySpinner*>(QStringLiteral("docx-import-spinner"));
      QVERIFY(spinner && spinner->isVisible());
      QVERIFY(!importAction(page)->isEnabled());
      page->importDocx(field);
      QCoreApplication::processEvents();
      QCOMPARE(shownDocxPickers(), 1);

      QVERIFY(pickAndConfirm(docx, [&] {
        QVERIFY(spinner->isVisible());
        if (discard) VORLEN_CHECK_VIEW(&world.w->window, QStringLiteral("flow-editor-importing-light"));
      }));
      QVERIFY(waitFor([&] { return !page->isImporting(); }));
      QCOMPARE(plainOf(controller->document().toJsonText()), QStringLiteral("由牛顿第二定律[embed]"));
      QCOMPARE(controller->selection(), richtext::editor::TextSelection::collapsed(controller->length() - 1));
      QCOMPARE(storedAtWrite, std::optional<size_t>(0));
      QVERIFY(!spinner->isVisible());
      QVERIFY(importAction(page)->isEnabled());
      QVERIFY(mindmap.editedNodeIds.contains(node.id));
      QVERIFY(waitFor([&] {
        const auto views = field->findChildren<richtext::media_embeds::PendingUploadEmbedView*>();
        return views.size() == 1 && views[0]->isVisible();
      }));

      if (discard) {
        QVERIFY(waitFor([&] { return world.media().state().size() == 1; }));
        const media::PendingMediaUpload upload = world.media().state().begin()->second;
        QCOMPARE(upload.deltaType, DeltaType::problemContent);
        QCOMPARE(upload.problemContentId, Uuid::parse(QString::fromLatin1(kContentId)));
        QCOMPARE(upload.status, media::PendingMediaStatus::awaitingSync);
        QCOMPARE(upload.bytes, docx.png);
        QCOMPARE(world.recordsOf(editor), QStringList{upload.embedUuid});
        QVERIFY(world.leave(page, "flow-editor-discard"));
        QVERIFY(world.media().state().empty());
        QVERIFY(world.recordsOf(editor).isEmpty());
      } else {
        // Saved: the image stays with the node once the page is gone, also after a late write.
        QVERIFY(world.leave(page, "flow-editor-back"));
        QCOMPARE(world.media().state().size(), size_t(1));
        const QString kept = world.media().state().begin()->first;
        QVERIFY(waitFor([&] { return world.recordsOf(editor) == QStringList{kept}; }));
        const SolutionFlow* draft = world.draftOf(node, SolutionFlowScopeKind::problem, kContentId);
        QVERIFY(draft && draft->segments.at(1).derivationDelta->contains(kept));
        QTest::qWait(node_sessions::kFlowDraftDebounceMs + 100);
        QCOMPARE(world.media().state().size(), size_t(1));
      }
    }
  }

  // An image a written draft handed to the store and a Word import then dropped from the field leaves the
  // store, its data file and the question's records once the next draft is written without it. An image
  // pending since before the page opened stays, though the import dropped it too.
  void anImportReleasesTheHandedOverImagesItDrops() {
    FlowWorld world;
    DocxFixture docx(world.host.server);
    node_editor::ProblemEditorView* editor = world.openQuestion();
    QVERIFY(editor);
    const ServerNode node = world.node(QStringLiteral("运动"));
    const auto dataFile = [&](const QString& uuid) { return world.pendingFolder.filePath(uuid + ".bin"); };
    // Picks an image into the page's first field and waits for a written draft to hand it over.
    const auto pickImage = [&](SolutionFlowEditorPage* page) -> QString {
      if (!focusField(page, page->fields()[0])) return {};
      const auto before = world.media().state();
      world.picks->push_back(pickedImage());
      page->toolbar()->findChild<QAbstractButton*>(QStringLiteral("node-rich-toolbar-image"))->click();
      QString picked;
      waitFor([&] {
        for (const auto& [uuid, upload] : world.media().state())
          if (!before.contains(uuid)) picked = uuid;
        return !picked.isEmpty() && QFile::exists(dataFile(picked));
      });
      return picked;
    };

    SolutionFlowEditorPage* page = world.editFlow(editor);
    QVERIFY(page);
    const QString earlier = pickImage(page);
    QVERIFY(!earlier.isEmpty());
    QVERIFY(world.leave(page, "flow-editor-back"));

    page = world.editFlow(editor);
    QVERIFY(page);
    const QString picked = pickImage(page);
    QVERIFY(!picked.isEmpty());
    QVERIFY(world.recordsOf(editor).contains(picked));
    RichTextController* controller = page->fields()[0]->controller();
    QCOMPARE(plainOf(controller->document().toJsonText()), QStringLiteral("[embed][embed]"));
    importAction(page)->click();
    QVERIFY(pickAndConfirm(docx, [] {}));
    QVERIFY(waitFor([&] { return !page->isImporting(); }));
    QCOMPARE(plainOf(controller->document().toJsonText()), QStringLiteral("由牛顿第二定律[embed]"));
    // With the next written draft: the picked image is gone, the document's own image came in.
    QVERIFY(waitFor([&] { return !world.media().state().contains(picked); }));
    QCOMPARE(world.media().state().size(), size_t(2));
    QVERIFY(world.media().state().contains(earlier));
    QVERIFY(waitFor([&] { return !QFile::exists(dataFile(picked)); }));
    QVERIFY(QFile::exists(dataFile(earlier)));
    QVERIFY(!world.recordsOf(editor).contains(picked));
    QVERIFY(world.recordsOf(editor).contains(earlier));

    QVERIFY(world.leave(page, "flow-editor-back"));
    QCOMPARE(world.media().state().size(), size_t(2));
    QVERIFY(world.media().state().contains(earlier));
    const SolutionFlow* draft = world.draftOf(node, SolutionFlowScopeKind::problem, kContentId);
    QVERIFY(draft && !draft->segments.at(1).derivationDelta->contains(picked));
  }

  // Beside a question's steps: "子节点管理" with the count and the panel's flow form. A new question child
  // goes into the working copy at once and opens in a sheet; the first child of the node is announced, a
  // second is not; the first deletion is announced once more.
  void theChildNodeManagementInTheRailsSheet_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
  }
  void theChildNodeManagementInTheRailsSheet() {
    QFETCH(bool, dark);
    FlowWorld world(dark);
    node_editor::ProblemEditorView* editor = world.openQuestion();
    QVERIFY(editor);
    SolutionFlowEditorPage* page = world.editFlow(editor);
    QVERIFY(page);
    const Uuid parent = world.node(QStringLiteral("运动")).id;
    // The management sits in the sheet of the rail at the left edge.
    QVERIFY(page->rail());
    QVERIFY(!page->isChildSheetOpen());
    QWidget* handle = nullptr;
    QVERIFY(waitFor([&] {
      handle = page->findChild<QWidget*>(QStringLiteral("solution-flow-child-reference-visible"));
      return handle && handle->isVisible();
    }));
    QCOMPARE(handle->toolTip(), flow_editor::childReferenceRailTooltip(0));
    QTest::mouseClick(handle, Qt::LeftButton, {}, handle->rect().center());
    QVERIFY(page->isChildSheetOpen());
    QVERIFY(page->sidePanel());
    QVERIFY(world.w->window.findChild<QWidget*>(QStringLiteral("solution-flow-child-reference-sheet-panel")));
    auto* section = page->sidePanel()->findChild<workspace::ChildNodeSection*>();
    QVERIFY(section);
    QVERIFY(section->inputs().flowMode);
    QCOMPARE(section->inputs().node.id, parent);
    auto* count = page->sidePanel()->findChild<QLabel*>(QStringLiteral("child-node-count"));
    QVERIFY(count);
    QCOMPARE(count->text(), QStringLiteral("0 个"));
    auto* empty = shownIn<QLabel>(page->sidePanel(), QStringLiteral("childNodeEmpty"));
    QVERIFY(empty);
    QCOMPARE(empty->text(),
             QStringLiteral("暂无子节点，新增后将显示在知识树中，并可在当前Vorlen中引用为解题步骤。"));

    const auto children = [&] { return world.app.state().index().childEdgesUnder(parent); };
    const auto addChild = [&](const char* tile) -> std::optional<Uuid> {
      const size_t before = children().size();
      auto* add = shownIn<QAbstractButton>(page->sidePanel(), QStringLiteral("child-node-add_button"));
      if (!add) return std::nullopt;
      add->click();
      auto* choice = shownIn<QAbstractButton>(&world.w->window, QString::fromLatin1(tile));
      if (!choice) return std::nullopt;
      choice->click();
      // In the working copy and saved locally before its page is left.
      if (!waitFor([&] { return children().size() == before + 1 && world.app.state().savedLocally; }))
        return std::nullopt;
      const Uuid added = children().back().childId;
      QPointer<NodeEditPage> sheet;
      if (!waitFor([&] {
            for (auto* p : world.w->window.findChildren<NodeEditPage*>())
              if (p->isVisible() && p->body()->nodeId() == added && p->body()->confirmDecision().enabled)
                sheet = p;
            return !sheet.isNull();
          }))
        return std::nullopt;
      runTask(sheet->handleBack());
      if (!waitFor([&] { return sheet.isNull() && world.w->navigator->currentWidget() == page; }))
        return std::nullopt;
      return added;
    };
    // The announcement memory lasts the run: the dark row's parent (the same seed) had its own in the
    // light row.
    const int announced = dark ? 0 : 1;
    const auto announcements = [&] {
      return int(world.toasts->texts.count(QString::fromUtf8(kStructureRecorded)));
    };
    const std::optional<Uuid> first = addChild("childAddQuestion_button");
    QVERIFY(first);
    QCOMPARE(announcements(), announced);
    QVERIFY(waitFor([&] { return count->text() == QStringLiteral("1 个"); }));
    QVERIFY(addChild("childAddGuide_button"));
    QCOMPARE(announcements(), announced);
    QVERIFY(waitFor([&] { return count->text() == QStringLiteral("2 个"); }));
    QVERIFY(shownIn<QWidget>(page->sidePanel(), QStringLiteral("child-node-row-") + first->text()));
    typeInto(page->fields()[0], QStringLiteral("对小车受力分析"));
    QTest::qWait(50);
    // The sheet lies over the canvas's left part by design: what it covers is not judged.
    auto* sheet =
        world.w->window.findChild<QWidget*>(QString::fromUtf8(flow_editor::kChildReferenceSheetKey));
    QVERIFY(sheet && sheet->isVisible());
    VORLEN_CHECK_VIEW(sheet, QStringLiteral("flow-editor-children-%1")
                                 .arg(dark ? QStringLiteral("dark") : QStringLiteral("light")));

    // The deletion goes through the branch flow's sheet.
    auto* remove =
        shownIn<QAbstractButton>(page->sidePanel(), QStringLiteral("child-node-delete-") + first->text());
    QVERIFY(remove);
    remove->click();
    auto* confirm = shownIn<QAbstractButton>(&world.w->window, QStringLiteral("removeNode"));
    QVERIFY(confirm);
    confirm->click();
    QVERIFY(waitFor([&] { return count->text() == QStringLiteral("1 个"); }));
    QCOMPARE(children().size(), size_t(1));
    QVERIFY(waitFor([&] { return announcements() == 2 * announced; }));
    QCOMPARE(page->rail()->childCount(), 1);
    // Back closes the sheet first, then saves and leaves.
    QVERIFY(world.leave(page, "flow-editor-back"));
    QVERIFY(waitFor([&] {
      return !world.w->window.findChild<QWidget*>(
          QStringLiteral("solution-flow-child-reference-sheet-panel"));
    }));
  }
};

QTEST_MAIN(TestNodeFlowTools)
#include "test_node_flow_tools.moc"

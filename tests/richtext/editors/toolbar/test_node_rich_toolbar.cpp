// The node toolbar: which insert actions show for each kind of text, focus scope and callback, in
// which form; the host's hook before every action (and alone on a press beside the controls); the
// to-do, table and formula dialogs its actions open; the clue drawer's own and host-kept state and
// its two help texts; screenshots light and dark.
#include <QSignalSpy>
#include <QtTest>

#include "await_task.h"
#include "frame/shell/help_hint_bubble.h"
#include "frame/shell/help_popover_button.h"
#include "frame/views/active_scope.h"
#include "richtext/editors/table/table_edit_dialog.h"
#include "richtext/editors/todo/todo_item_dialog.h"
#include "richtext/editors/toolbar/clue_drawer.h"
#include "richtext/editors/toolbar/formatting_toolbar.h"
#include "richtext/editors/toolbar/node_rich_toolbar.h"
#include "richtext/editors/toolbar/proposition_toolbar.h"
#include "themed_host.h"
#include "todo_fixture.h"
#include "toolbar_fixture.h"
#include "view_checks.h"

using namespace vorlen;
using namespace vorlen::toolbar;
using richtext::editor::RichTextController;
using views::AppFocusScope;

namespace {

// Plain text without attributes, so the size and font pickers have nothing to report and fall back
// to their default labels.
const char* kText = "[{'insert':'已知 F = ma，求加速度。\\n'}]";

using Scope = std::optional<AppFocusScope>;

// Keeps the order of `insertActions()`, so comparing the result checks which actions show and also
// their sequence.
QStringList tooltipsOf(const NodeRichToolbar& bar) {
  QStringList out;
  for (QWidget* action : bar.insertActions()) out << action->toolTip();
  return out;
}

// Settings shared by the tests, with both media callbacks filled by empty functions. The variant,
// focus scope, compact flags and clue fields keep their defaults. The controller is passed as a
// plain pointer, so the caller's own one has to outlive the toolbar.
NodeRichToolbarSettings settingsFor(RichTextController* controller) {
  NodeRichToolbarSettings settings;
  settings.controller = controller;
  settings.sizeChoices = nodeEditorSizeChoices();
  settings.fontChoices = nodeEditorFontChoices();
  settings.onPickImage = [](RichTextController*) {};
  settings.onPickVideo = [](RichTextController*) {};
  return settings;
}

// The two lists differ only in the table action, which sits between the symbol and the image when
// it shows.
const QStringList kWithoutTable{u"插入待办"_qs, u"插入公式"_qs, u"插入符号"_qs, u"插入图片"_qs,
                                u"插入视频"_qs};
const QStringList kWithTable{u"插入待办"_qs, u"插入公式"_qs, u"插入符号"_qs,
                             u"插入表格"_qs, u"插入图片"_qs, u"插入视频"_qs};

// Builds the expected help text: two paragraphs and a heading shared by both forms, then eight
// steps for the flow editor or two for the simple drawer. The empty strings become blank lines
// once everything is joined with line breaks.
QString expectedHelp(bool flow) {
  QStringList lines{
      u"解题线索是从题干信息或解题过程中提炼出的关键判断。它既可以表示已知条件，也可以表示推导过程中得到的中间结论。"_qs,
      QString(),
      u"把线索插入正文后，可在左侧画布环节卡的只读预览中预演追溯：点击线索卡片可点亮高亮，并通过画布右下「线索」浮层查看上一处/下一处出现位置。右侧可编辑正文中的线索卡片暂不支持点击追溯，请先在左侧预览体验。读者阅读时同样可点击线索卡片追溯来源，查看条件或结论最初从哪里来、在哪些环节被使用。"_qs,
      QString(), u"建议用法："_qs};
  if (flow) {
    lines
        << u"1. 先点工具条下方「插入线索」行展开面板，用「插入空线索」在光标处创建线索卡片，或从下方按来源环节选择已有线索插入。"_qs
        << u"2. 在正文需要引用条件或中间结论的位置插入线索，正文会显示为线索卡片。"_qs
        << u"3. 选择未关联当前环节的线索时，系统会自动关联后再插入。"_qs
        << u"4. 需要修改线索正文时，在画布右下线索浮层或正文线索卡片上编辑。"_qs
        << u"5. 删除正文中的线索卡片会自动取消本环节关联；全题最后一张卡片且无其他条件引用时，可选择保留或删除线索内容。"_qs
        << u"6. 对全题已无卡片与条件引用的线索，可在画布右下线索浮层删除。"_qs
        << u"7. 插入后可在左侧画布只读预览点击线索卡片，体验追溯与上一处/下一处跳转。"_qs
        << u"8. 同一条件或中间结论会被多处使用时，优先引用同一条线索，保持推导链路一致。"_qs;
  } else {
    lines << u"1. 从下方列表选择已有线索，在正文需要引用的位置插入线索卡片。"_qs
          << u"2. 同一条件或中间结论会被多处使用时，优先引用同一条线索，保持推导链路一致。"_qs;
  }
  return lines.join(u'\n');
}

// An empty insert callback is enough here. Handing over the picker data at all is what gives the
// toolbar a drawer with the flow editor's help.
flow::PropositionPickerData pickerData() {
  flow::PropositionPickerData data;
  data.onInsertEmpty = [](const richtext::Delta&, bool) {};
  return data;
}

}  // namespace

// The macros specialise a Qt template, so they have to stand outside the unnamed namespace and
// above the first test that uses these types as columns.
Q_DECLARE_METATYPE(Scope)
Q_DECLARE_METATYPE(NodeRichToolbarVariant)

class NodeRichToolbarTest : public QObject {
  Q_OBJECT
 private slots:
  void theActionsFollowTextScopeAndCallbacks_data() {
    QTest::addColumn<NodeRichToolbarVariant>("variant");
    QTest::addColumn<Scope>("scope");
    QTest::addColumn<bool>("docx");
    QTest::addColumn<bool>("children");
    QTest::addColumn<QStringList>("tooltips");
    using V = NodeRichToolbarVariant;
    QTest::newRow("answer") << V::answer << Scope() << false << false << kWithoutTable;
    // An answer gets no table even in the scope where content does, so the kind of text is decided
    // before the scope.
    QTest::newRow("answer in the content editor")
        << V::answer << Scope(AppFocusScope::contentEditor) << false << false << kWithoutTable;
    // Without a scope, content is treated as in its own editor and keeps the table. The dialog,
    // flow editor and mind map rows below take it away.
    QTest::newRow("content") << V::content << Scope() << false << false << kWithTable;
    QTest::newRow("content in its editor")
        << V::content << Scope(AppFocusScope::contentEditor) << false << false << kWithTable;
    QTest::newRow("content in a dialog")
        << V::content << Scope(AppFocusScope::dialog) << false << false << kWithoutTable;
    QTest::newRow("content in the flow editor")
        << V::content << Scope(AppFocusScope::solutionFlowEditor) << false << false << kWithoutTable;
    QTest::newRow("content in the mind map")
        << V::content << Scope(AppFocusScope::mindmap) << false << false << kWithoutTable;
    // Import and child nodes come after the media actions, in this order.
    QTest::newRow("section with import and children")
        << V::section << Scope(AppFocusScope::sectionEditor) << true << true
        << (kWithTable + QStringList{u"导入 Word（docx）"_qs, u"引入子节点"_qs});
    QTest::newRow("children without import")
        << V::section << Scope() << false << true << (kWithTable + QStringList{u"引入子节点"_qs});
  }
  void theActionsFollowTextScopeAndCallbacks() {
    QFETCH(NodeRichToolbarVariant, variant);
    QFETCH(Scope, scope);
    QFETCH(bool, docx);
    QFETCH(bool, children);
    QFETCH(QStringList, tooltips);
    auto controller = test::controllerOf(kText);
    auto settings = settingsFor(controller.get());
    settings.variant = variant;
    settings.focusScope = scope;
    // These two flags only decide whether a callback is set. The callback's presence alone makes
    // the action appear.
    if (docx) settings.onImportDocx = [] {};
    if (children) settings.onIntroduceChildNodes = [] {};
    NodeRichToolbar bar(settings);
    QCOMPARE(tooltipsOf(bar), tooltips);
    // Looks for the table button anywhere in the toolbar, so one that is missing from
    // `insertActions()` but still present as a child is noticed too.
    QCOMPARE(bool(bar.findChild<QWidget*>(u"node-rich-toolbar-insert-table"_qs)),
             tooltips.contains(u"插入表格"_qs));
    QCOMPARE(bool(bar.findChild<QWidget*>(u"node-rich-toolbar-child-nodes-entry"_qs)), children);
    // The pickers read what applies while nothing does.
    QCOMPARE(bar.formatting()->sizePicker()->currentLabel(), u"正文"_qs);
    QCOMPARE(bar.formatting()->fontPicker()->currentLabel(), u"默认"_qs);
  }

  // Compact flags turn their group of actions into icon-only buttons; the other group keeps its labels.
  void theCompactFlagsEachTakeTheirGroup_data() {
    QTest::addColumn<bool>("compactInsert");
    QTest::addColumn<bool>("compactMedia");
    QTest::newRow("roomy") << false << false;
    QTest::newRow("compact inserts") << true << false;
    QTest::newRow("compact media") << false << true;
    QTest::newRow("both") << true << true;
  }
  void theCompactFlagsEachTakeTheirGroup() {
    QFETCH(bool, compactInsert);
    QFETCH(bool, compactMedia);
    auto controller = test::controllerOf(kText);
    auto settings = settingsFor(controller.get());
    settings.compactInsertButtons = compactInsert;
    settings.compactMediaButtons = compactMedia;
    // Both optional callbacks are set so that the media group is complete: image, video, import
    // and child nodes.
    settings.onImportDocx = [] {};
    settings.onIntroduceChildNodes = [] {};
    NodeRichToolbar bar(settings);
    const QStringList insertGroup{u"todo"_qs, u"formula"_qs, u"symbol"_qs, u"table"_qs};
    for (QWidget* action : bar.insertActions()) {
      // The form shows in the class: an icon-only button is not a `ToolbarLabeledButton`, and the
      // cast gives null.
      const bool labelled = qobject_cast<ToolbarLabeledButton*>(action) != nullptr;
      // Sorts an action by the end of its object name. "node-rich-toolbar-insert-table" ends in
      // "table" and belongs to the inserts; "node-rich-toolbar-image" matches nothing in the list
      // and so falls to the media group.
      const bool inserts = std::any_of(insertGroup.begin(), insertGroup.end(), [action](const QString& name) {
        return action->objectName().endsWith(name) || action->objectName().endsWith(u"insert-"_qs + name);
      });
      // With compact inserts alone, the to-do button must have no label (`!true`) and the image
      // button must keep its own (`!false`). The object name is printed to tell which action in
      // the loop failed.
      QVERIFY2(labelled == !(inserts ? compactInsert : compactMedia), qPrintable(action->objectName()));
    }
  }

  // Every action runs the host's hook first and exactly once; the labelled formula button does not.
  void theHookRunsOnceBeforeEachEffect_data() {
    QTest::addColumn<bool>("compactInsert");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("log");
    QTest::newRow("image") << false << u"node-rich-toolbar-image"_qs
                           << QStringList{u"before"_qs, u"image"_qs};
    QTest::newRow("video") << false << u"node-rich-toolbar-video"_qs
                           << QStringList{u"before"_qs, u"video"_qs};
    QTest::newRow("docx") << false << u"node-rich-toolbar-docx"_qs << QStringList{u"before"_qs, u"docx"_qs};
    QTest::newRow("child nodes") << false << u"node-rich-toolbar-child-nodes-entry"_qs
                                 << QStringList{u"before"_qs, u"children"_qs};
    // The formula button has the same object name in both forms, so `compactInsert` alone
    // separates this row from the next one, where the hook stays silent.
    QTest::newRow("compact formula") << true << u"node-rich-toolbar-formula"_qs
                                     << QStringList{u"before"_qs, u"formula"_qs};
    QTest::newRow("labelled formula")
        << false << u"node-rich-toolbar-formula"_qs << QStringList{u"formula"_qs};
    QTest::newRow("symbol") << false << u"node-rich-toolbar-symbol"_qs
                            << QStringList{u"before"_qs, u"symbol"_qs};
    // Only the hook writes to the log here. The bold change goes to the document, which this test
    // does not record.
    QTest::newRow("bold") << false << u"rich-toolbar-bold"_qs << QStringList{u"before"_qs};
  }
  void theHookRunsOnceBeforeEachEffect() {
    QFETCH(bool, compactInsert);
    QFETCH(QString, action);
    QFETCH(QStringList, log);
    QStringList seen;
    // Writes "formula" and "symbol" into the same list as the callbacks below, which makes the
    // order between the hook and the effect visible.
    test::RecordedInputs inputs(&seen);
    auto controller = test::controllerOf(kText);
    auto settings = settingsFor(controller.get());
    settings.compactInsertButtons = compactInsert;
    settings.onBeforeAction = [&seen] { seen << u"before"_qs; };
    // A failed comparison inside the lambda only leaves the lambda. "image" is then not logged
    // either, so the final comparison fails as well.
    settings.onPickImage = [&seen, &controller](RichTextController* c) {
      QCOMPARE(c, controller.get());
      seen << u"image"_qs;
    };
    settings.onPickVideo = [&seen](RichTextController*) { seen << u"video"_qs; };
    settings.onImportDocx = [&seen] { seen << u"docx"_qs; };
    settings.onIntroduceChildNodes = [&seen] { seen << u"children"_qs; };
    test::ThemedHost host(false, {1100, 200});
    auto* bar = host.add(new NodeRichToolbar(settings));
    host.show();
    test::press(bar->findChild<QWidget*>(action));
    QCOMPARE(seen, log);
    // The formula editor has to receive the very controller the toolbar was given, or the formula
    // would end up in another text.
    if (log.contains(u"formula"_qs)) QCOMPARE(inputs.formulaController, controller.get());
  }

  void thePressBesideTheControlsRunsOnlyTheHook() {
    QStringList seen;
    auto controller = test::controllerOf(kText);
    auto settings = settingsFor(controller.get());
    settings.onBeforeAction = [&seen] { seen << u"before"_qs; };
    // There only to catch an action set off by mistake; the expected log has no "image".
    settings.onPickImage = [&seen](RichTextController*) { seen << u"image"_qs; };
    // The extra width leaves free space beside the centred rows. In a narrower host the click at
    // (2, 2) could land on a control.
    test::ThemedHost host(false, {1400, 200});
    auto* bar = host.add(new NodeRichToolbar(settings));
    host.show();
    // The document is kept as text before the click, so any change to content or attributes shows
    // in the comparison afterwards.
    const QString before = controller->document().toJson().dump().c_str();
    // The centred rows leave room at the start of the first one.
    QTest::mouseClick(bar->formatting(), Qt::LeftButton, {}, QPoint(2, 2));
    QCOMPARE(seen, QStringList{u"before"_qs});
    QCOMPARE(QString(controller->document().toJson().dump().c_str()), before);
  }

  void theSymbolButtonGetsTheToolbarsSettings() {
    QStringList seen;
    test::RecordedInputs inputs(&seen);
    auto controller = test::controllerOf(kText);
    auto settings = settingsFor(controller.get());
    // Reaches the symbol button as its own `compact` setting, checked below.
    settings.compactInsertButtons = true;
    // This toolbar has a separate callback for the picker's dismissal, while the inline format bar
    // runs its general hook in that case.
    settings.onSymbolPickerDismissed = [&seen] { seen << u"dismissed"_qs; };
    settings.onSymbolPickerOpenChanged = [&seen](bool open) { seen << (open ? u"open"_qs : u"closed"_qs); };
    NodeRichToolbar bar(settings);
    QVERIFY(inputs.symbolSettings);
    QCOMPARE(inputs.symbolSettings->label, u"符号"_qs);
    QCOMPARE(inputs.symbolSettings->tooltip, u"插入符号"_qs);
    QVERIFY(inputs.symbolSettings->compact);
    inputs.symbolSettings->onDismissed();
    inputs.symbolSettings->onOpenChanged(true);
    inputs.symbolSettings->onOpenChanged(false);
    QCOMPARE(seen, (QStringList{u"dismissed"_qs, u"open"_qs, u"closed"_qs}));
  }

  // Without the formula editors registered the two actions stay in their place, disabled.
  void formulaAndSymbolWaitForTheirDialogs() {
    // No `RecordedInputs` here, unlike in the tests that press these two buttons, so nothing is
    // registered to open.
    auto controller = test::controllerOf(kText);
    NodeRichToolbar bar(settingsFor(controller.get()));
    QVERIFY(!bar.findChild<QWidget*>(u"node-rich-toolbar-formula"_qs)->isEnabled());
    QVERIFY(!bar.findChild<QWidget*>(u"node-rich-toolbar-symbol"_qs)->isEnabled());
    // The disabled actions still count as insert actions and keep their tooltips, so the list is
    // the full one.
    QCOMPARE(tooltipsOf(bar), kWithTable);
  }

  // Also when the host's hand-off before the action replaces the pressed toolbar by a new one, as an
  // editor does whose toolbar state changes with the activation: the old one waits hidden for its
  // deletion.
  void toDoAndTableOpenTheirDialogs_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("to-do") << u"node-rich-toolbar-todo"_qs << false;
    QTest::newRow("table") << u"node-rich-toolbar-insert-table"_qs << false;
    QTest::newRow("to-do, toolbar replaced") << u"node-rich-toolbar-todo"_qs << true;
    QTest::newRow("table, toolbar replaced") << u"node-rich-toolbar-insert-table"_qs << true;
  }
  void toDoAndTableOpenTheirDialogs() {
    QFETCH(QString, action);
    QFETCH(bool, replaced);
    // Declared before the window, which is given its container, and therefore destroyed after it.
    test::SignedInWorld world;
    test::seedTodoAuthor(world);
    test::TodoWindow shown(*world.container);
    auto controller = test::controllerOf(kText);
    int before = 0;
    auto settings = settingsFor(controller.get());
    // Turns null by itself once the toolbar is deleted, and is still null while the hook is being
    // set up.
    QPointer<NodeRichToolbar> bar;
    // `settings` is copied into the lambda before the hook is assigned to it, so the copy has no
    // hook. The replacement toolbar built from it cannot count an action or replace itself again;
    // everything else is captured by reference.
    settings.onBeforeAction = [&, settings] {
      ++before;
      if (!replaced || !bar) return;
      bar->hide();
      // The hook runs while the pressed button is still handling its click. Deleting the toolbar
      // at once would destroy that button underneath its own handler, so the deletion waits for
      // the event loop.
      bar->deleteLater();
      auto* next = new NodeRichToolbar(settings, shown.page);
      next->show();
    };
    // Created on the heap with the page as parent, because the hook may hand it to
    // `deleteLater()`; otherwise the page deletes it.
    bar = new NodeRichToolbar(settings, shown.page);
    bar->resize(900, 120);
    bar->show();
    test::press(bar->findChild<QWidget*>(action));
    // Exactly one call, also when the toolbar was replaced in the middle of the press.
    QCOMPARE(before, 1);
    if (action.endsWith(u"todo")) {
      QVERIFY(shown.waitForDialog<todo::TodoItemDialog>());
    } else {
      QVERIFY(shown.waitForDialog<richtext::table::TableEditDialog>());
    }
  }

  void withoutClueFieldsThereIsNoDrawer() {
    auto controller = test::controllerOf(kText);
    NodeRichToolbar bar(settingsFor(controller.get()));
    // Without clue choices or picker data `drawer()` is null, so code that uses it has to check
    // first.
    QVERIFY(!bar.drawer());
  }

  // The toolbar keeps the drawer's state itself unless the host gives both the state and its setter;
  // its own state outlives the host's rebuilds.
  void theDrawerKeepsItsOwnStateUnlessTheHostKeepsIt_data() {
    QTest::addColumn<std::optional<bool>>("hostOpen");
    QTest::addColumn<bool>("hostSetter");
    QTest::addColumn<bool>("hostKeeps");
    QTest::newRow("own") << std::optional<bool>() << false << false;
    // A state without a setter is ignored altogether: the host says open, yet the drawer starts
    // closed and is not kept by the host.
    QTest::newRow("only the state") << std::optional<bool>(true) << false << false;
    QTest::newRow("only the setter") << std::optional<bool>() << true << false;
    QTest::newRow("host") << std::optional<bool>(false) << true << true;
  }
  void theDrawerKeepsItsOwnStateUnlessTheHostKeepsIt() {
    QFETCH(std::optional<bool>, hostOpen);
    QFETCH(bool, hostSetter);
    QFETCH(bool, hostKeeps);
    auto controller = test::controllerOf(kText);
    auto settings = settingsFor(controller.get());
    // An empty list still counts as given. Setting the field is what creates the drawer, however
    // many clues it holds.
    settings.clueChoices = std::vector<SolutionProposition>{};
    settings.cluePanelOpen = hostOpen;
    std::vector<bool> requested;
    // Records what the toolbar asks for without acting on it, so the test can tell a request from
    // a change.
    if (hostSetter) settings.onCluePanelOpenChanged = [&requested](bool open) { requested.push_back(open); };
    NodeRichToolbar bar(settings);
    QVERIFY(bar.drawer());
    QCOMPARE(bar.hostKeepsDrawerState(), hostKeeps);
    QVERIFY(!bar.drawer()->isOpen());
    test::press(bar.drawer()->disclosure());
    if (hostKeeps) {
      // The host decides; until it rebuilds, the drawer stays as it was.
      QCOMPARE(requested, std::vector<bool>{true});
      QVERIFY(!bar.drawer()->isOpen());
      // Plays the host's part: it takes over the requested state and hands the settings back, and
      // only then does the drawer open.
      settings.cluePanelOpen = true;
      bar.setSettings(settings);
      QVERIFY(bar.drawer()->isOpen());
    } else {
      // A setter without a state is not called either, as the row "only the setter" shows; the
      // press opens the drawer directly.
      QVERIFY(requested.empty());
      QVERIFY(bar.drawer()->isOpen());
      // Passing the same settings again stands for a rebuild by the host. The drawer must stay
      // open, even in the row whose settings hold no state at all.
      bar.setSettings(settings);
      QVERIFY(bar.isDrawerOpen());
      QVERIFY(bar.drawer()->isOpen());
      // The disclosure still works after the rebuild, now closing the drawer.
      test::press(bar.drawer()->disclosure());
      QVERIFY(!bar.drawer()->isOpen());
    }
  }

  // The picker shows while open; a stem explanation's picker sits in the body the recorder's probe finds.
  void thePickerShowsWhileOpen_data() {
    QTest::addColumn<QString>("editorKey");
    QTest::addColumn<bool>("keyedBody");
    QTest::newRow("a segment field") << u"segment:s1:derivationDelta"_qs << false;
    QTest::newRow("a stem explanation") << u"stem:7f3a:explanation"_qs << true;
  }
  void thePickerShowsWhileOpen() {
    QFETCH(QString, editorKey);
    QFETCH(bool, keyedBody);
    test::ThemedHost host;
    bool open = false;
    auto* drawer = host.add(new ClueDrawer(
        open, [] {}, clueHelpText(true), editorKey));
    // Created without a parent; `setPicker()` has to place it inside the drawer for it to become
    // visible with the host.
    auto* picker = new QLabel(u"线索列表"_qs);
    drawer->setPicker(picker);
    host.show();
    // `isVisible()` is false for everything in a window that is not shown, so this check means
    // something only after `host.show()`.
    QVERIFY(!picker->isVisible());
    drawer->setOpen(true);
    QVERIFY(picker->isVisible());
    // The probe's name is a fixed prefix followed by the editor key. The stem explanation's body
    // must carry it and the segment field's must not.
    QCOMPARE(bool(drawer->findChild<QWidget*>(u"vorlen-recording-probe-drawer-body:"_qs + editorKey)),
             keyedBody);
  }

  void theHelpTextsAreTheSystemsOwn_data() {
    QTest::addColumn<bool>("flow");
    QTest::newRow("flow editor") << true;
    QTest::newRow("simple drawer") << false;
  }
  void theHelpTextsAreTheSystemsOwn() {
    QFETCH(bool, flow);
    auto controller = test::controllerOf(kText);
    auto settings = settingsFor(controller.get());
    if (flow) {
      // Which field is filled selects the help text: picker data gives the flow editor's eight
      // steps, plain clue choices the simple drawer's two.
      settings.pickerData = pickerData();
    } else {
      settings.clueChoices = std::vector<SolutionProposition>{};
    }
    // Has to reach the drawer unchanged, as checked below.
    settings.editorKey = u"segment:s1:derivationDelta"_qs;
    test::ThemedHost host(false, {1000, 600});
    auto* bar = host.add(new NodeRichToolbar(settings));
    host.show();
    QCOMPARE(bar->drawer()->helpText(), expectedHelp(flow));
    QCOMPARE(bar->drawer()->editorKey(), u"segment:s1:derivationDelta"_qs);
    // The help popover's content and topic.
    const shell::HelpButtonContent& help = bar->drawer()->helpButton()->content();
    QCOMPARE(help.title, u"为什么要使用线索？"_qs);
    // The popover must show the same text the drawer reports, so the two cannot drift apart.
    QCOMPARE(help.text, expectedHelp(flow));
    QCOMPARE(help.topicKey, u"node_editor.proposition_toolbar"_qs);
    QCOMPARE(help.tooltip, u"查看说明"_qs);
    QCOMPARE(help.iconSize, 16);
  }

  void looksInBothThemes_data() { test::lightAndDarkRows(); }
  void looksInBothThemes() {
    QFETCH(bool, dark);
    QStringList seen;
    // Without these registered inputs the formula and symbol buttons would be disabled and the
    // screenshots would show them greyed out.
    test::RecordedInputs inputs(&seen);
    auto controller =
        test::controllerOf("[{'insert':'粗体','attributes':{'bold':true}},{'insert':'与正文\\n'}]");
    // Covers the two bold characters, so the bold button is drawn active in both pictures.
    controller->updateSelection({0, 2});
    auto labelled = settingsFor(controller.get());
    labelled.onImportDocx = [] {};
    labelled.onIntroduceChildNodes = [] {};
    auto compact = settingsFor(controller.get());
    compact.variant = NodeRichToolbarVariant::content;
    compact.focusScope = AppFocusScope::solutionFlowEditor;
    compact.compactInsertButtons = compact.compactMediaButtons = compact.dense = true;
    compact.pickerData = pickerData();
    compact.cluePanelOpen = true;
    // Needed although it does nothing: the open state set above only counts together with a
    // setter, and without one the drawer would be drawn closed.
    compact.onCluePanelOpenChanged = [](bool) {};
    {
      // Lives in a block of its own, so the labelled toolbar's window is gone before the compact
      // one is shown.
      test::ThemedHost host(dark, {1120, 170});
      host.add(new NodeRichToolbar(labelled));
      host.show();
      VORLEN_CHECK_VIEW(host.scope.get(),
                        u"node-rich-toolbar-labelled-"_qs + (dark ? u"dark"_qs : u"light"_qs));
    }
    // Half the labelled host's width, which puts the icon-only, dense form and its open drawer
    // into a narrow space.
    test::ThemedHost host(dark, {560, 200});
    host.add(new NodeRichToolbar(compact));
    host.show();
    VORLEN_CHECK_VIEW(host.scope.get(),
                      u"node-rich-toolbar-compact-dense-"_qs + (dark ? u"dark"_qs : u"light"_qs));
  }
};

QTEST_MAIN(NodeRichToolbarTest)
#include "test_node_rich_toolbar.moc"

// The header above a node editor in the workspace's right pane: the live title, the stored title once
// the session is gone, the help bubble of the visible entry only, and the way back to the preview.
#include <QLabel>
#include <QVBoxLayout>
#include <QtTest>

#include "dialogs.h"
#include "frame/feature_holders/workspace_holders.h"
#include "frame/shell/help_hint_bubble.h"
#include "frame/shell/help_popover_button.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/kit_button.h"
#include "node/sessions/node_save_payload.h"
#include "richtext/editors/views/delta_text_button.h"
#include "screenshots.h"
#include "spectrum/workspace/node_editor_header.h"
#include "view_checks.h"

using namespace vorlen;
using feature_holders::WorkspaceRightPaneMode;
using workspace::NodeEditorHeader;
using workspace::NodeEditorHeaderInputs;

namespace {

QString delta(const QString& text) {
  return QStringLiteral(R"([{"insert":"%1\n"}])").arg(text);
}

ServerNode nodeOf(ServerNodeKind kind, const QString& title) {
  ServerNode node;
  node.kind = kind;
  node.title = delta(title);
  return node;
}

NodeEditorHeaderInputs inputsFor(const ServerNode& node) {
  NodeEditorHeaderInputs inputs;
  inputs.spectrumId = 7;
  inputs.context.node = node;
  inputs.context.spectrumId = 7;
  inputs.selection = {node.id, std::nullopt};
  return inputs;
}

// A themed window around the header.
struct Host {
  QWidget window;
  theme::ThemeScope* theme;
  explicit Host(QWidget* content, bool dark = false) {
    window.resize(640, 360);
    auto* outer = new QVBoxLayout(&window);
    outer->setContentsMargins(0, 0, 0, 0);
    theme = new theme::ThemeScope(
        theme::themeFor({.mode = dark ? theme::AppThemeModeOption::dark : theme::AppThemeModeOption::light},
                        theme::Brightness::light),
        &window);
    outer->addWidget(theme);
    auto* column = new QVBoxLayout(theme);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(content);
    column->addStretch();
    window.show();
  }
};

QString titleShown(NodeEditorHeader& header) {
  return header.titleItem()->context().node->title;
}

void makeDirty(state::StateContainer& container, const Uuid& id) {
  auto& dirty = container.notifier(node_sessions::nodeEditorSessionDirtyProvider(id));
  node_sessions::captureEditorBaseline(dirty, {.titleJson = delta(QStringLiteral("旧"))});
  node_sessions::refreshEditorDirty(dirty, {.titleJson = delta(QStringLiteral("新"))});
}

}  // namespace

class TestNodeEditorHeader : public QObject {
  Q_OBJECT
 private slots:
  // Typing in the session's title changes the item at once; a session gone leaves the stored title.
  void liveTitle() {
    state::StateContainer container;
    const ServerNode node = nodeOf(ServerNodeKind::problem, QStringLiteral("一元一次方程"));
    auto notifier = std::make_shared<node_sessions::TitleDelta>(node.title);
    NodeEditorHeaderInputs inputs = inputsFor(node);
    inputs.titleNotifier = notifier;
    NodeEditorHeader header(container, inputs);
    QVERIFY(header.titleIsLive());
    notifier->set(delta(QStringLiteral("一元二次方程")));
    QCOMPARE(titleShown(header), delta(QStringLiteral("一元二次方程")));
    // The kind and id of the node stay those of the context.
    QCOMPARE(header.titleItem()->context().node->id, node.id);

    notifier.reset();
    QVERIFY(!header.titleIsLive());
    QCOMPARE(titleShown(header), node.title);
  }

  void disposedNotifierGivesTheStoredTitle() {
    state::StateContainer container;
    const ServerNode node = nodeOf(ServerNodeKind::section, QStringLiteral("受力分析"));
    NodeEditorHeaderInputs inputs = inputsFor(node);
    {
      auto gone = std::make_shared<node_sessions::TitleDelta>(delta(QStringLiteral("别的")));
      inputs.titleNotifier = gone;
    }
    NodeEditorHeader header(container, inputs);
    QVERIFY(!header.titleIsLive());
    QCOMPARE(titleShown(header), node.title);
  }

  // The preview opens with the editor's live context, else the stored one when the resolver fails.
  void previewContext_data() {
    QTest::addColumn<int>("resolver");  // 0 none, 1 live, 2 empty, 3 throws
    QTest::addColumn<bool>("live");
    QTest::newRow("no resolver") << 0 << false;
    QTest::newRow("live fields") << 1 << true;
    QTest::newRow("resolver gives none") << 2 << false;
    QTest::newRow("resolver throws") << 3 << false;
  }
  void previewContext() {
    QFETCH(int, resolver);
    QFETCH(bool, live);
    state::StateContainer container;
    const ServerNode node = nodeOf(ServerNodeKind::problem, QStringLiteral("存"));
    ServerNode edited = nodeOf(ServerNodeKind::problem, QStringLiteral("改"));
    edited.id = node.id;
    NodeEditorHeaderInputs inputs = inputsFor(node);
    if (resolver > 0) {
      inputs.contextResolver = [resolver, edited]() -> std::optional<node_sessions::NodeEmbedContext> {
        if (resolver == 3) throw std::runtime_error("fields gone");
        if (resolver == 2) return std::nullopt;
        return node_sessions::NodeEmbedContext{.node = edited, .spectrumId = 7};
      };
    }
    NodeEditorHeader header(container, inputs);
    QCOMPARE(header.titleItem()->previewContext().node->title, live ? edited.title : node.title);
  }

  // Only the entry of the selected node carries a bubble, the one of its kind.
  void helpBubbleOnTheVisibleEntryOnly_data() {
    QTest::addColumn<int>("flag");  // 0 hidden entry, 1 lecture, 2 question, 3 guide
    QTest::addColumn<QString>("topic");
    QTest::newRow("hidden entry") << 0 << QString();
    QTest::newRow("lecture") << 1 << QStringLiteral("node_editor.section_editor");
    QTest::newRow("question") << 2 << QStringLiteral("node_editor.problem_editor");
    QTest::newRow("guide") << 3 << QStringLiteral("node_editor.directory_editor");
  }
  void helpBubbleOnTheVisibleEntryOnly() {
    QFETCH(int, flag);
    QFETCH(QString, topic);
    state::StateContainer container;
    NodeEditorHeaderInputs inputs = inputsFor(nodeOf(ServerNodeKind::problem, QStringLiteral("题")));
    inputs.isLecture = flag == 1;
    inputs.isQuestion = flag == 2;
    inputs.isGuide = flag == 3;
    NodeEditorHeader header(container, inputs);
    QCOMPARE(header.help() != nullptr, flag != 0);
    if (header.help()) QCOMPARE(header.help()->content().topicKey, topic);
  }

  // Unchanged: straight to the preview. Changed: the kind's warning, "取消" stays, "确定" leaves.
  void returnToPreview_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("dirty");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<bool>("previews");
    const QString question = QStringLiteral("返回将丢失题型节点的修改，是否确定？");
    QTest::newRow("unchanged") << int(ServerNodeKind::problem) << false << QString() << QString() << true;
    QTest::newRow("changed, cancelled")
        << int(ServerNodeKind::problem) << true << QStringLiteral("cancel") << question << false;
    QTest::newRow("changed lecture, confirmed")
        << int(ServerNodeKind::section) << true << QStringLiteral("confirm")
        << QStringLiteral("返回将丢失精讲节点的修改，是否确定？") << true;
    QTest::newRow("changed guide, confirmed")
        << int(ServerNodeKind::directory) << true << QStringLiteral("confirm")
        << QStringLiteral("返回将丢失导学节点的修改，是否确定？") << true;
  }
  void returnToPreview() {
    QFETCH(int, kind);
    QFETCH(bool, dirty);
    QFETCH(QString, answer);
    QFETCH(QString, warning);
    QFETCH(bool, previews);
    state::StateContainer container;
    const ServerNode node = nodeOf(ServerNodeKind(kind), QStringLiteral("节点"));
    auto* header = new NodeEditorHeader(container, inputsFor(node));
    Host host(header);
    // The pane watches its mode, as the workspace's right pane does.
    container.watch(feature_holders::workspaceRightPaneModeProvider, &host.window);
    QVERIFY(QTest::qWaitForWindowExposed(&host.window));
    if (dirty) makeDirty(container, node.id);
    QTest::mouseClick(header->row()->returnButton(), Qt::LeftButton);
    if (!answer.isEmpty()) {
      QAbstractButton* button = nullptr;
      QTRY_VERIFY((button = test::buttonInOpenDialog(answer)) && button->isVisible());
      auto* message = button->window()->findChild<QLabel*>(QStringLiteral("message"));
      QVERIFY(message);
      QCOMPARE(message->text(), warning);
      if (answer == QStringLiteral("cancel"))
        test::screenshot(&host.window, QStringLiteral("node_editor_header_leave_warning"));
      QTest::mouseClick(button, Qt::LeftButton);
    }
    QVERIFY(test::dialogsSettled());
    QTRY_COMPARE(
        container.read(feature_holders::workspaceRightPaneModeProvider) == WorkspaceRightPaneMode::preview,
        previews);
  }

  void screenshots() {
    for (const bool dark : {false, true}) {
      state::StateContainer container;
      NodeEditorHeaderInputs inputs =
          inputsFor(nodeOf(ServerNodeKind::problem, QStringLiteral("一元一次方程的解法")));
      inputs.isQuestion = true;
      auto* badge = new QLabel(QStringLiteral("2"));
      badge->setObjectName(QStringLiteral("badge"));
      inputs.badge = badge;
      auto* header = new NodeEditorHeader(container, inputs);
      Host host(header, dark);
      QVERIFY(QTest::qWaitForWindowExposed(&host.window));
      QCOMPARE(header->row()->returnButton()->accessibleName(), QStringLiteral("返回预览"));
      QVERIFY(header->row()->returnButton()->isVisible());
      test::screenshot(&host.window, dark ? QStringLiteral("node_editor_header_dark")
                                          : QStringLiteral("node_editor_header_light"));
    }
  }
};

QTEST_MAIN(TestNodeEditorHeader)
#include "test_node_editor_header.moc"

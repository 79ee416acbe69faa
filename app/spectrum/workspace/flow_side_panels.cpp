#include "spectrum/workspace/flow_side_panels.h"

#include <qcoro/qcorotimer.h>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <chrono>

#include "flow/canvas/clues/flow_preview_views.h"
#include "flow/editor/proposition_trace.h"
#include "flow/editor/views/flow_editor_help_hooks.h"
#include "flow/editor/views/flow_panel_frames.h"
#include "flow/model/flow_pruning.h"
#include "flow/model/views/flow_preview_body.h"
#include "frame/app_state/first_use_manifesto_flag.h"
#include "frame/shell/help_hint_bubble.h"
#include "frame/shell/help_popover_button.h"
#include "frame/state/state_scope.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/icon_button.h"
#include "frame/views/icon_view.h"
#include "frame/views/kit_button.h"
#include "frame/views/page_navigator.h"
#include "frame/views/scoped_dialogs.h"
#include "frame/views/themed_label.h"
#include "learning/node_preview_page.h"
#include "node/edit_page/node_editor_body.h"
#include "social/user_guide_controller.h"

namespace vorlen::workspace {

using views::TextRole;
using views::TextSize;
using views::ThemedLabel;

namespace {

constexpr int kHelpIconSize = 16;
constexpr int kPreviewWidth = 720;
constexpr int kPreviewHeight = 520;

shell::HelpPopoverButton* help(const QString& title, const QString& text, const char* topic,
                               const QString& tooltip = QStringLiteral("查看说明")) {
  return new shell::HelpPopoverButton({title, text, QString::fromLatin1(topic), tooltip, kHelpIconSize});
}

ThemedLabel* label(const QString& text, TextRole role, TextSize size, int weight = 0) {
  auto* l = new ThemedLabel(text, role, size);
  if (weight) l->setWeight(weight);
  return l;
}

// A card surface in the theme's colours.
class Surface : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    theme::paintCardSurface(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5),
                            theme::ThemeScope::themeOf(this));
  }
};

}  // namespace

QWidget* childNodeManagementPanel(ChildNodePanelInputs inputs) {
  const std::optional<ServerNode> node = inputs.catalogNode ? inputs.catalogNode() : std::nullopt;
  if (!node) {
    auto* waiting = label(QStringLiteral("父节点尚未就绪"), TextRole::mutedForeground, TextSize::body14);
    waiting->setObjectName(QStringLiteral("child-node-panel-waiting"));
    waiting->setAlignment(Qt::AlignCenter);
    return waiting;
  }
  auto* scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("child-node-panel"));
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  // The texts wrap to the sheet's width; it scrolls down only.
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(12, 12, 12, 12);
  column->setSpacing(0);
  auto* header = new QHBoxLayout;
  header->setSpacing(4);
  header->addWidget(label(QStringLiteral("子节点管理"), TextRole::foreground, TextSize::body14, 600));
  header->addWidget(
      help(QStringLiteral("什么是子节点？"),
           QStringLiteral(
               "就是挂在当前节点下面的「小分支」，像文件夹里的子文件、大树上的小树枝，用来装细分知识点。\n"
               "解题环节关联后，读者练习时点一下，就能直接跳转复习对应知识。\n"
               "在这里添加的子节点，会自动成为当前题型的下级节点，显示在知识树中；同时可在当前Vorlen中引用为"
               "解题环节。\n"
               "读者理解时，点击任意解题环节就能跳转到对应子节点下钻查阅。"),
           "solution_flow.child_nodes"));
  header->addStretch(1);
  auto* count = label(QString(), TextRole::mutedForeground, TextSize::body14);
  count->setObjectName(QStringLiteral("child-node-count"));
  header->addWidget(count);
  column->addLayout(header);
  column->addSpacing(8);
  auto* explanation =
      label(QStringLiteral("这里管理当前节点的子节点。子节点会显示在题谱树中，并可在Vorlen环节里关联引用。结"
                           "构变更会立即记入题谱；"
                           "Vorlen环节与线索修改会实时记入当前节点编辑草稿，无需单独保存Vorlen。"),
            TextRole::mutedForeground, TextSize::small12);
  explanation->setWordWrap(true);
  column->addWidget(explanation);
  column->addSpacing(8);
  if (inputs.childSection) column->addWidget(inputs.childSection(*node));
  column->addStretch(1);
  scroll->setWidget(body);
  setChildNodeManagementCount(scroll, inputs.childCount ? inputs.childCount(*node) : 0);
  return scroll;
}

void setChildNodeManagementCount(QWidget* panel, int count) {
  if (auto* shown = panel ? panel->findChild<QLabel*>(QStringLiteral("child-node-count")) : nullptr)
    shown->setText(QStringLiteral("%1 个").arg(count));
}

shell::HelpPopoverButton* flowEditorHelpButton(
    state::StateContainer& container,
    const state::NotifierHolder<feature_holders::HelpAutoOpenNotifier>& autoOpen) {
  QPointer<state::StateContainer> held(&container);
  const auto* counter = &autoOpen;
  auto* button = new shell::HelpPopoverButton(
      {QStringLiteral("Vorlen编辑器是什么？"),
       QStringLiteral("给题目画解题流程图的工具，把解法做成一步步的说明书。\n\n一、整理解题线索\n"
                      "在正文工具栏展开「插入线索」引用已有线索，或用「插入空线索」在光标处创建占位；也可选中"
                      "题干关键语句「提取为线索」，"
                      "确认后才会真正创建。画布右下「线索」浮层可浏览与管理全题线索。读者点击线索卡片即可追溯"
                      "来源。\n\n二、拆分解题环节\n"
                      "点击左上角「插入下一步」，选择「逻辑环节」或「叙述环节」，在右侧写这一步的内容与讲解。"
                      "关键环节可关联子节点，读者遇到难点时能直接点进去下钻查阅。"),
       QStringLiteral("solution_flow.editor_overview"), QStringLiteral("不熟悉这里？点开看说明"),
       kHelpIconSize});
  button->setObjectName(QStringLiteral("solution_flow_edit_title_guide"));
  button->setOnAutoOpenConsumed([held, counter] {
    if (held && !held->isDisposed()) node_edit::consumeHelpAutoOpen(held->notifier(*counter));
  });
  button->setOnClose([held] {
    if (held && !held->isDisposed())
      held->notifier(social::userGuideControllerProvider)
          .markGuideCompleted(QString::fromUtf8(social::kSolutionFlowGuide));
  });
  button->setAutoOpenCounter(container.read(autoOpen));
  // The counter is watched: a later raise opens the help again.
  auto* watch = container.watch(autoOpen, button);
  QObject::connect(watch, &state::Subscription::changed, button, [held, counter, button] {
    if (held && !held->isDisposed()) button->setAutoOpenCounter(held->read(*counter));
  });
  return button;
}

QCoro::Task<void> requestFlowEditorHelpOnFirstEntry(QPointer<QWidget> page) {
  auto frame = QCoro::sleepFor(std::chrono::milliseconds(0));
  co_await std::move(frame);
  if (app_state::isFirstUseManifestoVisible()) {
    auto dismissed = app_state::waitForManifestoDismissed();
    co_await std::move(dismissed);
  }
  QPointer<state::StateContainer> container(page ? state::StateScope::containerOf(page) : nullptr);
  if (!page || !container || container->isDisposed()) co_return;
  auto checking = container->notifier(social::userGuideControllerProvider)
                      .checkCompleted(QString::fromUtf8(social::kSolutionFlowGuide));
  const bool completed = co_await std::move(checking);
  if (completed || !page || !container || container->isDisposed()) co_return;
  node_edit::requestHelpAutoOpen(
      container->notifier(feature_holders::solutionFlowEditorHelpAutoOpenProvider));
}

namespace {

// The flow preview body over the pruned flow, with a trace of its own; a tapped child node's preview goes
// over the dialog.
QWidget* flowPreviewBodyIn(QWidget* dialog, const SolutionFlow& flow,
                           const node_sessions::NodeEmbedContext& node) {
  auto* trace = new flow::PropositionTraceController(dialog);
  auto memo = std::make_shared<flow::TraceFocusMemo>();
  const flow::PrunedFlowResult pruned = flow::pruneDanglingFlowRefs(flow);
  flow::FlowPreviewTrace traced{
      .hasActiveClue = trace->activeClueId().has_value(),
      .occurrenceCount = int(trace->occurrences().size()),
      .plan = [trace,
               memo](const SolutionFlow& shown) { return flow::planTraceFocus(shown, memo->key(), *trace); },
      .schedule = [memo](const flow::TraceFocusPlan& plan) { flow::scheduleTraceFocus(plan, *memo, true); }};
  flow::FlowPreviewViews shownBy = flow_clues::flowPreviewViews(trace);
  QPointer<QWidget> host(dialog);
  shownBy.nodeContent = [host](const node_sessions::NodeEmbedContext& child) -> QWidget* {
    return new learning::NodePreviewPage(child, {}, host ? state::StateScope::containerOf(host) : nullptr);
  };
  shownBy.showNotice = [host](QWidget* page) {
    if (!host || !views::pushOverlayPage(host, page)) delete page;
  };
  return new flow::FlowPreviewBody(pruned.flow.value_or(flow), pruned.propositions, node, std::move(traced),
                                   std::move(shownBy));
}

}  // namespace

QCoro::Task<void> showFlowPreviewDialog(QPointer<QWidget> context, std::optional<SolutionFlow> flow,
                                        node_sessions::NodeEmbedContext node) {
  if (!context) co_return;
  const bool hasContent = flow && !flow->segments.empty();
  auto showing = views::showScopedDialog<bool>(context, [flow, hasContent, node]() -> QWidget* {
    auto* dialog = new Surface;
    dialog->setObjectName(QStringLiteral("solution-flow-preview-dialog"));
    dialog->setMinimumSize(kPreviewWidth, kPreviewHeight);
    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* close = new views::IconButton(views::AppIcon::close, 20, views::IconRole::mutedForeground);
    close->setObjectName(QStringLiteral("solution-flow-preview-close"));
    close->setAutoRaise(true);
    close->setAccessibleName(QStringLiteral("关闭"));
    QObject::connect(close, &QToolButton::clicked, close, [close] { views::closeScopedDialog(close, true); });
    column->addWidget(new flow_editor::FlowPanelHeader({.title = QStringLiteral("Vorlen预览"),
                                                        .icon = views::AppIcon::document,
                                                        .actions = {close},
                                                        .bottomBorder = true,
                                                        .cardBackground = true,
                                                        .padding = QMargins(16, 8, 16, 8),
                                                        .iconSize = 18,
                                                        .fontSize = 16},
                                                       dialog));
    if (hasContent) {
      column->addWidget(new flow_editor::FlowPreviewFrame(flowPreviewBodyIn(dialog, *flow, node)), 1);
    } else {
      auto* empty = label(QStringLiteral("暂无Vorlen内容"), TextRole::mutedForeground, TextSize::body14);
      empty->setObjectName(QStringLiteral("solution-flow-preview-empty"));
      empty->setAlignment(Qt::AlignCenter);
      column->addWidget(empty, 1);
    }
    return dialog;
  });
  co_await std::move(showing);
}

void installFlowEditorHelp() {
  flow_editor::FlowEditorHelpHooks& hooks = flow_editor::flowEditorHelpHooks();
  hooks.titleHelp = [](state::StateContainer& container) -> QWidget* {
    return flowEditorHelpButton(container, feature_holders::solutionFlowEditorHelpAutoOpenProvider);
  };
  hooks.firstEnterGuide = [](QPointer<QWidget> page) { return requestFlowEditorHelpOnFirstEntry(page); };
}

}  // namespace vorlen::workspace

#include "spectrum/workspace/flow_side_panels.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include "frame/shell/help_hint_bubble.h"
#include "frame/shell/help_popover_button.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/icon_button.h"
#include "frame/views/icon_view.h"
#include "frame/views/kit_button.h"
#include "frame/views/scoped_dialogs.h"
#include "frame/views/themed_label.h"
#include "node/edit_page/node_editor_body.h"
#include "social/user_guide_controller.h"

namespace vorlen::workspace {

using views::TextRole;
using views::TextSize;
using views::ThemedLabel;

namespace {

constexpr int kHelpIconSize = 16;
constexpr int kChoiceWidth = 168;
constexpr int kPreviewWidth = 720;
constexpr int kPreviewHeight = 520;

const QString kInsertNextHint = QStringLiteral("用于有前后推导顺序的后续步骤");
const QString kParallelHint = QStringLiteral("用于同一步内互不依赖、都可由现有条件推导的环节");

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

bool showsFlowIssuesButton(int blockingIssues, int issueCount, bool showWhenClean, bool fallback) {
  if (blockingIssues == 0 && issueCount == 0 && !showWhenClean) return fallback;
  return true;
}

StepNavigationHeader::StepNavigationHeader(StepNavigationHeaderInputs inputs, QWidget* parent)
    : QWidget(parent), inputs_(std::move(inputs)) {
  setObjectName(QStringLiteral("solution-flow-step-navigation"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(12, 8, 12, 8 + 1);
  column->setSpacing(0);
  auto* first = new QHBoxLayout;
  first->setSpacing(4);
  auto* title = label(QStringLiteral("Vorlen环节导航与编辑"), TextRole::foreground, TextSize::body14, 600);
  title->setObjectName(QStringLiteral("step-navigation-title"));
  first->addWidget(title);
  first->addWidget(
      help(QStringLiteral("什么是Vorlen环节导航与编辑？"),
           QStringLiteral(
               "这里展示当前Vorlen中的各个环节，用来查看环节之间的组织关系，并快速切换到要编辑的环节。\n"
               "你也可以通过「插入下一步」和「添加并列环节」继续编辑Vorlen结构。\n"
               "点击左侧某个环节后，可以在右侧编辑它的具体内容。"),
           "solution_flow.segment_navigator"));
  first->addStretch(1);
  if (inputs_.issuesButton) {
    inputs_.issuesButton->setVisible(showsFlowIssuesButton(
        inputs_.blockingIssues, inputs_.issueCount, inputs_.showIssuesWhenClean, inputs_.showIssuesFallback));
    first->addWidget(inputs_.issuesButton);
  }
  if (inputs_.historyButtons) {
    inputs_.historyButtons->setVisible(inputs_.onUndo && inputs_.onRedo);
    first->addWidget(inputs_.historyButtons);
  }
  column->addLayout(first);
  column->addSpacing(8);
  auto* second = new QHBoxLayout;
  second->setSpacing(0);
  next_ = new views::KitButton(QStringLiteral("插入下一步"), views::ButtonVariant::outline);
  next_->setObjectName(QStringLiteral("solution-flow-insert-next"));
  next_->setToolTip(kInsertNextHint);
  connect(next_, &QPushButton::clicked, this, [this] { openPopover(next_, false); });
  second->addWidget(next_);
  if (!inputs_.hideParallel) {
    second->addSpacing(8);
    parallel_ = new views::KitButton(QStringLiteral("添加并列环节"), views::ButtonVariant::outline);
    parallel_->setObjectName(QStringLiteral("solution-flow-insert-parallel"));
    parallel_->setToolTip(kParallelHint);
    connect(parallel_, &QPushButton::clicked, this, [this] { openPopover(parallel_, true); });
    second->addWidget(parallel_);
  }
  second->addSpacing(8);
  const QString quote = QStringLiteral("\"");
  second->addWidget(help(
      QStringLiteral("如何选择插入下一步和添加并列环节？"),
      quote + QStringLiteral("插入下一步") + quote +
          QStringLiteral("用于有前后推导顺序的情况：后面的环节需要使用前面环节得出的结论继续推导。画布上会形"
                         "成新的后续步骤。\n\n") +
          quote + QStringLiteral("添加并列环节") + quote +
          QStringLiteral("用于同一步内的多个独立推导：这些环节都可以直接通过现有条件推出，不需要先完成彼此中"
                         "的某一个。画布上会在当前步骤内并列展示。\n\n"
                         "如果后一个环节要用到前一个环节的最终得出，就不要使用并列环节，应当插入下一步。"),
      "solution_flow.step_type"));
  second->addStretch(1);
  column->addLayout(second);
  column->addSpacing(6);
  auto* subtitle = label(inputs_.subtitle, TextRole::mutedForeground, TextSize::small12);
  subtitle->setObjectName(QStringLiteral("step-navigation-subtitle"));
  subtitle->setPixelSize(11);
  subtitle->setWordWrap(true);
  subtitle->setMaximumHeight(subtitle->fontMetrics().lineSpacing() * 4);
  column->addWidget(subtitle);
}

void StepNavigationHeader::paintEvent(QPaintEvent*) {
  const theme::ThemeColors& colors = theme::ThemeScope::themeOf(this).colors;
  QPainter p(this);
  p.fillRect(rect(), colors.muted);
  p.fillRect(QRect(0, height() - 1, width(), 1), colors.border);
}

void StepNavigationHeader::openPopover(QPushButton* anchor, bool parallel) {
  if (popover_) popover_->deleteLater();
  popoverParallel_ = parallel;
  auto* panel = new Surface(this, Qt::Popup);
  panel->setObjectName(QStringLiteral("solution_flow_segment_type_popover_panel"));
  panel->setAttribute(Qt::WA_DeleteOnClose);
  auto* row = new QHBoxLayout(panel);
  row->setContentsMargins(1, 1, 1, 1);
  row->setSpacing(0);
  auto* choices = new QWidget(panel);
  choices->setFixedWidth(kChoiceWidth);
  auto* list = new QVBoxLayout(choices);
  list->setContentsMargins(4, 4, 4, 4);
  list->setSpacing(2);
  const QStringList names{QStringLiteral("逻辑环节"), QStringLiteral("叙述环节")};
  for (int i = 0; i < names.size(); ++i) {
    auto* choice = new views::KitButton(names[i], views::ButtonVariant::ghost, choices);
    choice->setObjectName(QStringLiteral("segment-type-choice-%1").arg(i));
    connect(choice, &QPushButton::clicked, this, [this, i] { choose(i); });
    list->addWidget(choice);
  }
  row->addWidget(choices);
  auto* divider = new QWidget(panel);
  divider->setFixedWidth(1);
  divider->setAutoFillBackground(true);
  QPalette palette = divider->palette();
  palette.setColor(QPalette::Window, theme::ThemeScope::themeOf(this).colors.border);
  divider->setPalette(palette);
  row->addWidget(divider);
  auto* description = new QWidget(panel);
  auto* text = new QVBoxLayout(description);
  text->setContentsMargins(12, 8, 12, 8);
  auto* hint =
      label(parallel ? kParallelHint : kInsertNextHint, TextRole::mutedForeground, TextSize::small12);
  hint->setWordWrap(true);
  hint->setFixedWidth(200);
  text->addWidget(hint);
  row->addWidget(description);
  panel->adjustSize();
  panel->move(anchor->mapToGlobal(QPoint(0, anchor->height() + 4)));
  panel->show();
  popover_ = panel;
}

void StepNavigationHeader::choose(int row) {
  if (!popover_) return;
  popover_->close();
  popover_ = nullptr;
  if (inputs_.insert) inputs_.insert(inputs_.insertPosition, popoverParallel_, row == 1);
}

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
  shell::HelpReplay replay;
  replay.counter = container.read(autoOpen);
  replay.onReplayHandled = [held, counter] {
    if (held && !held->isDisposed()) node_edit::consumeHelpAutoOpen(held->notifier(*counter));
  };
  replay.onHintShown = [held] {
    if (held && !held->isDisposed())
      held->notifier(social::userGuideControllerProvider)
          .markGuideCompleted(QString::fromUtf8(social::kSolutionFlowGuide));
  };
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
       kHelpIconSize},
      std::move(replay));
  button->setObjectName(QStringLiteral("solution_flow_edit_title_guide"));
  // The counter is watched: a later raise replays the help.
  auto* watch = container.watch(autoOpen, button);
  QObject::connect(watch, &state::Subscription::changed, button, [held, counter, button] {
    if (held && !held->isDisposed()) button->setReplayCounter(held->read(*counter));
  });
  return button;
}

QCoro::Task<void> showFlowPreviewDialog(QPointer<QWidget> context, std::optional<SolutionFlow> flow,
                                        std::function<QWidget*(const SolutionFlow&)> canvas) {
  if (!context) co_return;
  const bool hasContent = flow && !flow->segments.empty();
  auto showing = views::showScopedDialog<bool>(context, [flow, hasContent, canvas]() -> QWidget* {
    auto* dialog = new Surface;
    dialog->setObjectName(QStringLiteral("solution-flow-preview-dialog"));
    dialog->setMinimumSize(kPreviewWidth, kPreviewHeight);
    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* header = new QWidget(dialog);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(16, 8, 16, 8);
    row->setSpacing(8);
    row->addWidget(new views::IconView(views::AppIcon::document, 18, views::IconRole::primary, header));
    row->addWidget(label(QStringLiteral("Vorlen预览"), TextRole::foreground, TextSize::large16, 600), 1);
    auto* close = new views::IconButton(views::AppIcon::close, 20, views::IconRole::mutedForeground, header);
    close->setObjectName(QStringLiteral("solution-flow-preview-close"));
    close->setAutoRaise(true);
    close->setAccessibleName(QStringLiteral("关闭"));
    QObject::connect(close, &QToolButton::clicked, close, [close] { views::closeScopedDialog(close, true); });
    row->addWidget(close);
    column->addWidget(header);
    if (hasContent && canvas) {
      column->addWidget(canvas(*flow), 1);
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

}  // namespace vorlen::workspace

#include "spectrum/workspace/node_editor_panel.h"

#include <QLineEdit>
#include <QVBoxLayout>

#include "frame/errors/app_error.h"
#include "frame/feature_holders/workspace_holders.h"
#include "frame/views/kit_button.h"
#include "frame/views/themed_label.h"
#include "spectrum/document/edit_mindmap.h"
#include "spectrum/document/editor_route.h"
#include "spectrum/document/notice_dialog.h"
#include "spectrum/workspace/canvas_style.h"
#include "spectrum/workspace/mindmap_tree_layout.h"
#include "spectrum/workspace/node_actions.h"
#include "spectrum/workspace/node_editor_top_bar.h"
#include "spectrum/workspace/node_order_select.h"

namespace vorlen::workspace {

using feature_holders::WorkspaceRightPaneMode;

NodeEditorPanel::NodeEditorPanel(state::StateContainer& container, std::shared_ptr<NodeActions> actions,
                                 QWidget* parent)
    : QWidget(parent), container_(&container), actions_(std::move(actions)) {
  setObjectName(QStringLiteral("nodeEditorPanel"));
  const int pad = canvas_style::kRightPanePadding;
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(pad, pad, pad, pad);
  auto* prompt = new views::ThemedLabel(QStringLiteral("请选择一个节点开始编辑"),
                                        views::TextRole::mutedForeground, views::TextSize::body14, this);
  prompt->setObjectName(QStringLiteral("nodeEditorPrompt"));
  prompt->setAlignment(Qt::AlignCenter);
  prompt_ = prompt;
  column->addWidget(prompt_, 1);
  editor_ = new QWidget(this);
  auto* form = new QVBoxLayout(editor_);
  form->setContentsMargins(0, 0, 0, 0);
  auto* heading = new views::ThemedLabel(QStringLiteral("节点标题"), views::TextRole::mutedForeground,
                                         views::TextSize::small12, editor_);
  heading_ = heading;
  form->addWidget(heading_);
  title_ = spectrum::dialogTextField(QStringLiteral("节点标题"), QStringLiteral("nodeEditorTitle"), editor_);
  form->addWidget(title_);
  save_ = new views::KitButton(QStringLiteral("保存节点"), views::ButtonVariant::outline, editor_);
  save_->setObjectName(QStringLiteral("nodeEditorSave"));
  form->addWidget(save_, 0, Qt::AlignRight);
  order_ = new NodeOrderSelect(container, editor_);
  form->addWidget(order_);
  form->addStretch();
  column->addWidget(editor_, 1);
  connect(save_, &QPushButton::clicked, this, [this] { commit(); });
  connect(title_, &QLineEdit::returnPressed, this, [this] { commit(); });
  for (auto* sub : {container.watch(spectrum::workspaceSelectedNodeProvider, this),
                    container.watch(feature_holders::workspaceRightPaneModeProvider, this),
                    container.watch(spectrum::editMindmapProvider, this)}) {
    connect(sub, &state::Subscription::changed, this, [this] { refresh(); });
  }
  refresh();
}

void NodeEditorPanel::refresh() {
  if (!container_) return;
  const auto* selection = container_->peek(spectrum::workspaceSelectedNodeProvider);
  const std::optional<spectrum::EditMindmapState> state =
      container_->notifier(spectrum::editMindmapProvider).current();
  const ServerNode* node = selection && *selection && state ? state->nodeById((*selection)->nodeId) : nullptr;
  prompt_->setVisible(!node);
  editor_->setVisible(node != nullptr);
  const bool canMove = node && spectrum::readMindmapEditorCapabilities(*container_).canEditStructure;
  order_->setTarget(canMove
                        ? std::optional<NodeTarget>(NodeTarget{(*selection)->nodeId, (*selection)->parentId})
                        : std::nullopt);
  const bool preview = node && container_->read(feature_holders::workspaceRightPaneModeProvider) ==
                                   WorkspaceRightPaneMode::preview;
  refreshTopBar(node && !preview ? node : nullptr, state ? state->spectrumId().value_or(0) : 0);
  if (!node) return;
  const QString title = plainTitleOf(*node);
  // A title being typed is not overwritten by an unrelated change of the document.
  if (!title_->hasFocus() || title_->property("nodeId").toString() != node->id.text()) title_->setText(title);
  title_->setProperty("nodeId", node->id.text());
  title_->setReadOnly(preview || state->isSyncing);
  save_->setVisible(!preview);
  save_->setEnabled(!state->isSyncing);
}

void NodeEditorPanel::refreshTopBar(const ServerNode* node, qint64 spectrumId) {
  const bool marks = spectrum::readMindmapEditorCapabilities(*container_).showsWorkflowMarks;
  // A new title builds the bar anew: the bar fits its title once.
  const QString key = node ? QStringLiteral("%1:%2:%3:%4")
                                 .arg(node->id.text())
                                 .arg(spectrumId)
                                 .arg(marks)
                                 .arg(plainTitleOf(*node))
                           : QString();
  if (key == topBarKey_) return;
  topBarKey_ = key;
  if (topBar_) topBar_->deleteLater();
  topBar_ = nullptr;
  if (!node) return;
  auto* title =
      new views::ThemedLabel(plainTitleOf(*node), views::TextRole::foreground, views::TextSize::large16);
  title->setObjectName(QStringLiteral("nodeEditorTopBarTitle"));
  title->setWeight(600);
  QPointer<state::StateContainer> held = container_;
  topBar_ = new NodeEditorTopBar(
      *container_,
      {.showLocalMarks = marks,
       .spectrumId = spectrumId,
       .nodeId = node->id.text(),
       .onReturnToPreview =
           [held] {
             if (held && !held->isDisposed())
               held->notifier(feature_holders::workspaceRightPaneModeProvider).showPreview();
           },
       .title = title},
      editor_);
  static_cast<QVBoxLayout*>(editor_->layout())->insertWidget(0, topBar_);
}

void NodeEditorPanel::commit() {
  if (!container_ || title_->isReadOnly()) return;
  const auto* selection = container_->peek(spectrum::workspaceSelectedNodeProvider);
  if (!selection || !*selection) return;
  const NodeTarget target{(*selection)->nodeId, (*selection)->parentId};
  const QString title = title_->text().trimmed();
  if (title.isEmpty()) return;
  [](std::shared_ptr<NodeActions> actions, NodeTarget target, QString title) -> QCoro::Task<void> {
    try {
      co_await actions->renameTo(target, title);
    } catch (...) {
      errors::reportAppError(std::current_exception(), std::nullopt, QStringLiteral("NodeEditorPanel.commit"),
                             errors::ErrorDisplayMode::toast);
    }
  }(actions_, target, title);
}

}  // namespace vorlen::workspace

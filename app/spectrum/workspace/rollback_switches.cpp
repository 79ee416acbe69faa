#include "spectrum/workspace/rollback_switches.h"

#include <QHBoxLayout>

#include "frame/shell/help_hint_bubble.h"
#include "frame/shell/help_popover_button.h"
#include "node/sessions/rollback_state.h"
#include "spectrum/workspace/canvas_style.h"
#include "spectrum/workspace/switch_check_box.h"
#include "spectrum/workspace/workspace_style.h"

namespace vorlen::workspace {

namespace {

const QString kSyncedLabel = QStringLiteral("回溯→同步");
const QString kCurrentLabel = QStringLiteral("同步→当前");

QString compareHelpText() {
  return QStringLiteral("\"") + kSyncedLabel +
         QStringLiteral("\"：从历史版本对比到当前云端版本，高亮显示两者之间新增、删除或修改的节点。\n\n\"") +
         kCurrentLabel + QStringLiteral("\"：从云端版本对比到本地当前版本，高亮显示本地与云端的差异。\n\n") +
         QStringLiteral("半透明节点表示该节点在当前对比方向中已被删除。");
}

}  // namespace

RollbackSwitches::RollbackSwitches(state::StateContainer& container, QWidget* parent)
    : QWidget(parent), container_(&container) {
  setObjectName(QStringLiteral("rollbackCompareSwitches"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  synced_ = new SwitchCheckBox(kSyncedLabel, this);
  synced_->setObjectName(QStringLiteral("rollbackSyncedDiffSwitch"));
  current_ = new SwitchCheckBox(kCurrentLabel, this);
  current_->setObjectName(QStringLiteral("rollbackCurrentDiffSwitch"));
  help_ = new shell::HelpPopoverButton(
      shell::HelpButtonContent{.title = QStringLiteral("回溯对比说明"),
                               .text = compareHelpText(),
                               .topicKey = QStringLiteral("mindmap.rollback_compare"),
                               .tooltip = QStringLiteral("查看说明"),
                               .iconSize = style::kHelpIconSize},
      {}, this);
  help_->setObjectName(QStringLiteral("rollbackCompareHelp"));
  row->addWidget(synced_, 0, Qt::AlignVCenter);
  row->addSpacing(canvas_style::kRollbackSwitchGap);
  row->addWidget(current_, 0, Qt::AlignVCenter);
  row->addSpacing(canvas_style::kRollbackHelpGap);
  row->addWidget(help_, 0, Qt::AlignVCenter);
  connect(synced_, &QCheckBox::clicked, this, [this] {
    if (container_) container_->notifier(node_sessions::rollbackProvider).toggleSyncedDiff();
  });
  connect(current_, &QCheckBox::clicked, this, [this] {
    if (container_) container_->notifier(node_sessions::rollbackProvider).toggleCurrentDiff();
  });
  connect(container.watch(node_sessions::rollbackProvider, this), &state::Subscription::changed, this,
          [this] { refresh(); });
  refresh();
}

void RollbackSwitches::refresh() {
  const node_sessions::RollbackState* s =
      container_ ? container_->peek(node_sessions::rollbackProvider) : nullptr;
  const bool on = s && s->enabled;
  if (s) {
    synced_->setChecked(s->showSyncedDiff);
    current_->setChecked(s->showCurrentDiff);
  }
  setVisible(on);
  if (on != on_) {
    on_ = on;
    emit modeChanged(on);
  }
}

}  // namespace vorlen::workspace

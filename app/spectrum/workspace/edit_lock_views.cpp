/*
 * Two followers of the lock heartbeat in the state container: the hint shows and hides itself
 * through a timer, the listener opens a dialog and remembers that it did. Each subscribes in its
 * constructor, and only if the editor can save and sync at that moment; otherwise it never reacts.
 * On a change both read the current value again through heartbeatOf.
 */
#include "spectrum/workspace/edit_lock_views.h"

#include <QHBoxLayout>

#include "frame/views/clamped_text.h"
#include "spectrum/document/edit_lock.h"
#include "spectrum/document/editor_route.h"
#include "spectrum/document/notice_dialog.h"
#include "spectrum/workspace/canvas_style.h"

namespace vorlen::workspace {

using spectrum::MindmapLockHeartbeatState;

namespace {

// None when the container is gone or holds no heartbeat. An empty result equals no state, so
// callers can compare it directly.
std::optional<MindmapLockHeartbeatState> heartbeatOf(state::StateContainer* container) {
  const auto* status = container ? container->peek(spectrum::mindmapLockHeartbeatProvider) : nullptr;
  if (!status) return std::nullopt;
  return *status;
}

}  // namespace

EditLockCheckingHint::EditLockCheckingHint(state::StateContainer& container, QWidget* parent)
    : QWidget(parent), container_(&container) {
  setObjectName(QStringLiteral("editLockCheckingHint"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(canvas_style::kLockHintSpacing, 0, canvas_style::kLockHintSpacing, 0);
  // One line, cut with an ellipsis where the header is short: the save bar's buttons keep their room.
  auto* label = new views::ClampedText(QStringLiteral("正在检查打开题谱的对应客户端是否仍然在线"), 1,
                                       views::TextRole::mutedForeground, views::TextSize::small12, this);
  label->setObjectName(QStringLiteral("editLockCheckingText"));
  text_ = label;
  row->addWidget(label, 1, Qt::AlignVCenter);
  setVisible(false);
  delay_.setSingleShot(true);
  delay_.setInterval(canvas_style::kLockHintDelayMs);
  connect(&delay_, &QTimer::timeout, this, [this] {
    if (heartbeatOf(container_) == MindmapLockHeartbeatState::checking) setVisible(true);
  });
  if (!spectrum::readMindmapEditorCapabilities(container).canSaveAndSync) return;
  connect(container.watch(spectrum::mindmapLockHeartbeatProvider, this), &state::Subscription::changed, this,
          [this] { onHeartbeat(); });
  // A check may already be running when the hint is made, so the current state is taken up at
  // once.
  onHeartbeat();
}

bool EditLockCheckingHint::hintVisible() const {
  // isHidden reads the widget's own flag, so the answer does not depend on the parent being shown.
  return !isHidden();
}

void EditLockCheckingHint::onHeartbeat() {
  // Each change restarts the wait, so a check that ends before the delay never shows the hint.
  delay_.stop();
  if (heartbeatOf(container_) == MindmapLockHeartbeatState::checking) {
    delay_.start();
  } else {
    setVisible(false);
  }
}

EditLockConflictListener::EditLockConflictListener(state::StateContainer& container, QWidget* context)
    : QObject(context), container_(&container), context_(context) {
  if (!spectrum::readMindmapEditorCapabilities(container).canSaveAndSync) return;
  connect(container.watch(spectrum::mindmapLockHeartbeatProvider, this), &state::Subscription::changed, this,
          [this] { onHeartbeat(); });
}

void EditLockConflictListener::onHeartbeat() {
  const auto status = heartbeatOf(container_);
  if (!status) return;
  // Only these two states end an episode: conflict, checking, conflict opens one dialog, while
  // conflict, healthy, conflict opens two.
  if (*status == MindmapLockHeartbeatState::healthy || *status == MindmapLockHeartbeatState::idle) {
    shown_ = false;
    return;
  }
  if (*status != MindmapLockHeartbeatState::conflict || shown_ || !context_) return;
  // Set before the dialog opens, so a change arriving while it is up does not open a second one.
  shown_ = true;
  spectrum::showNoticeDialog(
      context_, QStringLiteral("锁定冲突"),
      QStringLiteral(
          "当前题谱正在被其他人编辑，您的修改可能无法保存。\n\n若有重要修改，建议先手动复制文字到本地备份；"
          "刷新页面后将拉取最新内容，未保存的改动会丢失。"),
      QStringLiteral("我知道了"), QStringLiteral("lockConflictDialog"));
}

}  // namespace vorlen::workspace

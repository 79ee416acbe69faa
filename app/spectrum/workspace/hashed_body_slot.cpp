#include "spectrum/workspace/hashed_body_slot.h"

#include <QVBoxLayout>

#include "frame/views/empty_state_view.h"
#include "frame/views/error_message_view.h"
#include "frame/views/icon_view.h"
#include "frame/views/themed_label.h"

namespace vorlen::workspace {

namespace {

// Hashes of the two states without content; content hashes keep bit 2 set.
constexpr quint64 kLoadingHash = 1;
constexpr quint64 kFailedHash = 2;

}  // namespace

void HashedBodySlot::show(QVBoxLayout* column, QWidget* next, quint64 hash) {
  if (shows(hash)) {
    delete next;
    return;
  }
  shown_ = true;
  hash_ = hash;
  if (body_) {
    body_->hide();
    body_->setParent(nullptr);
    body_->deleteLater();
  }
  body_ = next;
  column->addWidget(next, 1);
}

bool HashedBodySlot::showUnloaded(QVBoxLayout* column,
                                  const state::AsyncValue<spectrum::EditMindmapState>* value) {
  if (value && value->valueOrNull()) return false;
  if (!value || value->isLoading()) {
    if (!shows(kLoadingHash))
      show(column,
           new views::ThemedLabel(QStringLiteral("加载中…"), views::TextRole::mutedForeground,
                                  views::TextSize::body14),
           kLoadingHash);
  } else if (!shows(kFailedHash)) {
    show(column, new views::ErrorMessageView(value->error()), kFailedHash);
  }
  return true;
}

QWidget* emptyListView(const QString& title, const QString& text, int iconSize, const QString& objectName) {
  auto* icon = new views::IconView(views::AppIcon::inbox, iconSize, views::IconRole::mutedForeground);
  auto* view = new views::EmptyStateView(title, text, icon);
  view->setObjectName(objectName);
  return view;
}

}  // namespace vorlen::workspace

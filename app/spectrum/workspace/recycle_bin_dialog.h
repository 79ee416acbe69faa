#pragma once
// The recycle bin dialog (route "recycleBin"): one row per removed branch with restore into the staging
// library and permanent deletion; both ask for a sync first while the spectrum is not synced.
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>

#include "frame/state/state.h"
#include "spectrum/document/recycle_bin.h"
#include "spectrum/workspace/hashed_body_slot.h"

class QVBoxLayout;

namespace vorlen::views {
class KitButton;
}

namespace vorlen::workspace {

inline constexpr char kRecycleBinRoute[] = "recycleBin";

// "警告": the action needs a synced spectrum; "同步" syncs with this context and then closes.
QCoro::Task<void> showSyncRequiredDialog(QPointer<state::StateContainer> container,
                                         QPointer<QWidget> context);

// The confirmation of a permanent deletion: the plain question when the branch holds no node of its
// own, else the list of those nodes (they would be lost); deletes after "确定".
QCoro::Task<void> confirmDeleteForever(QPointer<state::StateContainer> container, QPointer<QWidget> context,
                                       ServerNode root);

class RecycleBinView : public QWidget {
  Q_OBJECT
 public:
  explicit RecycleBinView(state::StateContainer& container, QWidget* parent = nullptr);

  // Restore and delete of one row, as its buttons run them.
  QCoro::Task<void> restore(ServerNode root);
  QCoro::Task<void> deleteForever(ServerNode root);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void rebuild();

  QPointer<state::StateContainer> container_;
  views::KitButton* sync_;
  QVBoxLayout* column_;
  HashedBodySlot body_;
};

QCoro::Task<void> openRecycleBin(QPointer<state::StateContainer> container, QPointer<QWidget> context);

}  // namespace vorlen::workspace

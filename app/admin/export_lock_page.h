#pragma once
// The console "导出与编辑锁" at /admin/export-lock: the export options and fields, the single and batch
// exports, the node table, the edit lock's query and force release with its card, and the message.
#include <qcoro/qcorotask.h>
#include <QWidget>
#include <functional>

#include "records.h"

class QPushButton;
class QVBoxLayout;

namespace vorlen::state {
class StateContainer;
class Subscription;
}  // namespace vorlen::state

namespace vorlen {
class ApiClient;
}

namespace vorlen::views {
class LineField;
class TextArea;
}  // namespace vorlen::views

namespace vorlen::admin {

using views::LineField;
using views::TextArea;

class AdminExportLockController;
class CheckBox;
class Card;

// The lock as last read: its state line and the four selectable lines.
QWidget* lockStatusCard(const AdminSpectrumLockStatus& status);

class AdminExportLockPage : public QWidget {
  Q_OBJECT
 public:
  explicit AdminExportLockPage(state::StateContainer& container, QWidget* parent = nullptr);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  AdminExportLockController& controller() const;
  void refresh();
  void start(const QString& label, std::function<QCoro::Task<void>()> action);
  void forceUnlock();
  void openNodeTable();

  state::StateContainer& container_;
  ApiClient* client_ = nullptr;
  state::Subscription* subscription_ = nullptr;
  QList<CheckBox*> options_;
  QList<QPushButton*> actions_;
  LineField* subtree_;
  LineField* singleId_;
  LineField* reason_;
  TextArea* batch_;
  QVBoxLayout* lockSlot_;
  QWidget* messageCard_;
  QWidget* messageText_;
};

}  // namespace vorlen::admin

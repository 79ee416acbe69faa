#pragma once
// The growth dashboard "宣发看板" at /admin/growth: registrations and Alipay recharges for a pinned invite
// code (or every attributed user) over a time window. The pin lives in the preferences store, so an
// opening applies it again; there is never more than one request at a time.
#include <qcoro/qcorotask.h>
#include <QWidget>
#include <optional>

#include "records.h"

class QPushButton;
class QVBoxLayout;

namespace vorlen::state {
class StateContainer;
}

namespace vorlen {
class Preferences;
}

namespace vorlen::views {
class LineField;
}

namespace vorlen::admin {

using views::LineField;

class Select;

class AdminGrowthDashboardPage : public QWidget {
  Q_OBJECT
 public:
  explicit AdminGrowthDashboardPage(state::StateContainer& container, QWidget* parent = nullptr);

  const std::optional<QString>& pinnedCode() const { return pinned_; }
  bool loading() const { return loading_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QCoro::Task<void> load(std::optional<QString> code);
  void startLoad(std::optional<QString> code);
  void pin();
  void unpin();
  void choosePreset(int index);
  void refresh();
  QWidget* results();

  state::StateContainer& container_;
  Preferences* preferences_ = nullptr;
  bool opened_ = false;
  std::optional<QString> pinned_;
  AdminGrowthTimeWindowPreset preset_ = AdminGrowthTimeWindowPreset::last7Days;
  bool loading_ = false;
  std::optional<AdminGrowthDashboardResponse> response_;
  std::optional<QString> error_;

  LineField* invite_;
  QPushButton* pinButton_;
  QPushButton* unpinButton_;
  QWidget* pinnedLine_;
  Select* presetSelect_;
  QWidget* customBox_;
  LineField* customStart_;
  LineField* customEnd_;
  QPushButton* applyCustom_;
  QVBoxLayout* resultSlot_;
};

}  // namespace vorlen::admin

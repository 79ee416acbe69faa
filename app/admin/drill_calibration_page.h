/*
 * Declares the calibration page and the bar and card that draw its distribution. The page keeps
 * the stored configuration and the edited draft side by side, derives its unsaved state by
 * comparing them, and runs its requests one at a time under a shared busy flag.
 */
#pragma once
// The drill calibration gate console at /admin/drill-calibration: the server-wide mode and thresholds,
// edited as a draft against the stored configuration and saved whole, and the anonymous distribution.
#include <qcoro/qcorotask.h>
#include <QWidget>
#include <optional>
#include <vector>

#include "records.h"

class QPushButton;
class QVBoxLayout;

namespace vorlen::state {
class StateContainer;
}

namespace vorlen::media {
class BusySpinner;
}

namespace vorlen::views {
class LineField;
}

namespace vorlen::admin {

using views::LineField;

class Badge;

// A bar filled to its share of the largest bucket.
class DistributionBar : public QWidget {
  Q_OBJECT
 public:
  explicit DistributionBar(double fraction, QWidget* parent = nullptr);
  // The value as given, not limited to the range from 0 to 1.
  double fraction() const { return fraction_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  double fraction_;
};

// The card has no parent until the caller adds it to a layout.
QWidget* drillDistributionCard(const std::optional<AdminDrillCalibrationDistribution>& distribution);

class AdminDrillCalibrationPage : public QWidget {
  Q_OBJECT
 public:
  explicit AdminDrillCalibrationPage(state::StateContainer& container, QWidget* parent = nullptr);
  bool dirty() const;
  // True while a load or a save is running.
  bool busy() const { return busy_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QCoro::Task<void> load();
  QCoro::Task<void> save();
  void start(const QString& label, QCoro::Task<void> (AdminDrillCalibrationPage::*action)());
  void fill(const AdminDrillCalibrationConfigView& config);
  void recompute();
  void setMode(const QString& mode);
  void rebuildModes();
  void refresh();

  state::StateContainer& container_;
  // Set at the first show, so later shows do not load again.
  bool opened_ = false;
  bool busy_ = false;
  std::optional<QString> loadError_;
  std::optional<QString> saveError_;
  // Empty before the first successful load and after a failed one; the form is visible only while
  // it is set.
  std::optional<AdminDrillCalibrationConfigView> loaded_;
  std::optional<AdminDrillCalibrationConfigView> draft_;
  std::optional<AdminDrillCalibrationDistribution> distribution_;
  // Chosen through the options, not a text field, so it is kept apart from fields_; the first fill
  // replaces this initial value.
  QString mode_ = QStringLiteral("enforce");

  QWidget* progress_;
  QWidget* loadErrorBox_;
  QVBoxLayout* loadErrorSlot_;
  QWidget* form_;
  Badge* unsaved_;
  QWidget* unseeded_;
  QVBoxLayout* saveErrorSlot_;
  QVBoxLayout* modeSlot_;
  // In the order of the style's parameter table, which fill and recompute rely on.
  std::vector<LineField*> fields_;
  QPushButton* saveButton_;
  media::BusySpinner* saveSpinner_;
  QPushButton* discard_;
  QVBoxLayout* distributionSlot_;
};

}  // namespace vorlen::admin

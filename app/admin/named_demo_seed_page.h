#pragma once
// The named demo seeding console at /admin/demo-spectrum-seed: writes a fixture the server knows into the
// signed-in operator's own account, as a draft or (after a confirmation) as a free published product.
#include <qcoro/qcorotask.h>
#include <QWidget>
#include <optional>

#include "admin/demo_fixture_choice.h"
#include "records.h"

class QLabel;
class QVBoxLayout;

namespace vorlen::state {
class StateContainer;
}

namespace vorlen::social {
class BusyButton;
}

namespace vorlen::views {
class LineField;
}

namespace vorlen::admin {

class Select;

class AdminNamedDemoSeedPage : public QWidget {
  Q_OBJECT
 public:
  explicit AdminNamedDemoSeedPage(state::StateContainer& container, QWidget* parent = nullptr);

  bool fixturesLoading() const { return choice_.loading; }
  bool seeding() const { return seeding_; }
  DemoDeployMode deployMode() const { return choice_.deployMode; }
  QString effectiveFixtureKey() const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QCoro::Task<void> loadFixtures();
  QCoro::Task<void> seed();
  bool available() const;
  void chooseFixture(const QString& key);
  void refresh();

  state::StateContainer& container_;
  bool opened_ = false;
  DemoFixtureChoice choice_;
  std::optional<QString> fixturesError_;
  bool seeding_ = false;
  std::optional<AdminNamedDemoSpectrumSeedResult> result_;
  std::optional<QString> seedError_;

  QWidget* progress_;
  QWidget* fixtureBox_;
  Select* fixtureSelect_;
  QLabel* fixtureDescription_;
  QWidget* manualBox_;
  QLabel* fixturesErrorLabel_;
  views::LineField* manualKey_;
  Select* modeSelect_;
  social::BusyButton* execute_;
  QVBoxLayout* resultSlot_;
};

}  // namespace vorlen::admin

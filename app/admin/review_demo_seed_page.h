#pragma once
// The review account seeding console at /admin/review-demo-seed: an operator acts for a review account
// named by its number. A read-only query previews what a write would do; apply and the two overwrites
// need a reason and the typed phrase, and forceNew or publishing on the account's behalf ask first.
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

class CheckBox;
class GatedSection;
class Select;

class AdminReviewDemoSeedPage : public QWidget {
  Q_OBJECT
 public:
  explicit AdminReviewDemoSeedPage(state::StateContainer& container, QWidget* parent = nullptr);

  bool busy() const { return choice_.loading || querying_ || applying_ || overwriting_; }
  bool applyReady() const;
  const std::optional<AdminReviewDemoSeedPreviewResult>& preview() const { return preview_; }
  std::optional<qint64> targetSpectrumId() const { return targetSpectrumId_; }
  QString effectiveFixtureKey() const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QCoro::Task<void> loadFixtures();
  QCoro::Task<void> query();
  QCoro::Task<void> apply();
  QCoro::Task<void> overwrite(bool published);
  void start(const QString& label, std::function<QCoro::Task<void>()> action);
  void refresh();
  void rebuildOverwrite();

  state::StateContainer& container_;
  bool opened_ = false;
  DemoFixtureChoice choice_;
  ReviewDemoSeedDedupePolicy dedupePolicy_ = ReviewDemoSeedDedupePolicy::skipIfExists;
  bool querying_ = false;
  bool applying_ = false;
  bool overwriting_ = false;
  std::optional<AdminReviewDemoSeedPreviewResult> preview_;
  std::optional<AdminReviewDemoSeedApplyResult> applyResult_;
  std::optional<DemoSeedDraftOverwriteResult> draftResult_;
  std::optional<DemoSeedOverwriteResult> publishedResult_;
  std::optional<qint64> targetSpectrumId_;
  std::optional<QString> queryError_;
  std::optional<QString> applyError_;
  std::optional<QString> overwriteError_;

  views::LineField* phone_;
  QWidget* progress_;
  QWidget* fixtureBox_;
  Select* fixtureSelect_;
  Select* modeSelect_;
  social::BusyButton* queryButton_;
  QLabel* queryErrorLabel_;
  QVBoxLayout* previewSlot_;
  QVBoxLayout* overwriteSlot_;
  GatedSection* applySection_;
  views::LineField* reason_;
  CheckBox* ensure_;
  Select* policySelect_;
  social::BusyButton* applyButton_;
  QLabel* applyErrorLabel_;
  QVBoxLayout* resultSlot_;
};

}  // namespace vorlen::admin

/*
 * Loads the fixture list once, on the first showing, then seeds the chosen fixture in the chosen
 * deploy mode and reports the outcome. The choice, the errors, the result and the running flags
 * are fields; handlers and coroutines change them and then call refresh(), which brings the
 * widgets in line. When the list is empty or fails to load, a typed key takes the place of the
 * drop-down. After a wait, the coroutines stop if the page is gone.
 */
#include "admin/named_demo_seed_page.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QSignalBlocker>

#include "admin/admin_report.h"
#include "admin/admin_widgets.h"
#include "admin/confirm_dialogs.h"
#include "admin/seeding_rules.h"
#include "admin/seeding_style.h"
#include "client/endpoints.h"
#include "frame/app_state/app_sources.h"
#include "frame/errors/app_error.h"
#include "frame/shell/guarded_action.h"
#include "library/spectrum_list.h"
#include "media/views/busy_spinner.h"
#include "social/social_widgets.h"

namespace vorlen::admin {

namespace st = seeding_style;
using views::ThemedLabel;

// Both ways to give a key are built here, and refresh() decides which one is visible. It is called
// at the end so that the first look already follows the fields.
AdminNamedDemoSeedPage::AdminNamedDemoSeedPage(state::StateContainer& container, QWidget* parent)
    : QWidget(parent), container_(container) {
  setObjectName(QStringLiteral("AdminNamedDemoSeedPage"));
  QVBoxLayout* column = pageColumn(this, st::kMaxWidth)->column();
  column->addWidget(st::pageTitle(st::kNamedTitle));
  column->addWidget(mutedText(st::kNamedIntro, views::TextSize::body14));

  progress_ = st::smallProgress(QStringLiteral("admin.demoSpectrumSeed.progress"));
  column->addWidget(progress_);

  fixtureBox_ = new QWidget;
  auto* fixtureColumn = new QVBoxLayout(fixtureBox_);
  fixtureColumn->setContentsMargins(0, 0, 0, 0);
  fixtureColumn->setSpacing(6);
  fixtureSelect_ = new Select;
  fixtureSelect_->setObjectName(QStringLiteral("admin.demoSpectrumSeed.fixtureDropdown"));
  fixtureColumn->addWidget(labeledField(QStringLiteral("Fixture"), fixtureSelect_));
  fixtureDescription_ = mutedText({});
  fixtureDescription_->setObjectName(QStringLiteral("admin.demoSpectrumSeed.fixtureDescription"));
  fixtureDescription_->setWordWrap(true);
  fixtureColumn->addWidget(fixtureDescription_);
  column->addWidget(fixtureBox_);

  manualBox_ = new QWidget;
  auto* manualColumn = new QVBoxLayout(manualBox_);
  manualColumn->setContentsMargins(0, 0, 0, 0);
  manualColumn->setSpacing(6);
  fixturesErrorLabel_ = new ThemedLabel({}, views::TextRole::destructive, views::TextSize::small12);
  fixturesErrorLabel_->setObjectName(QStringLiteral("admin.demoSpectrumSeed.fixturesError"));
  fixturesErrorLabel_->setWordWrap(true);
  manualColumn->addWidget(fixturesErrorLabel_);
  manualKey_ = new LineField(kDefaultFixtureKey);
  manualKey_->setObjectName(QStringLiteral("admin.demoSpectrumSeed.fixtureKeyField"));
  // Set as real text, so effectiveFixtureKey() has a typed key to fall back on even if no list
  // ever arrives.
  manualKey_->setText(kDefaultFixtureKey);
  manualColumn->addWidget(labeledField(QStringLiteral("Fixture key（手输回退）"), manualKey_));
  column->addWidget(manualBox_);

  modeSelect_ = new Select;
  modeSelect_->setObjectName(QStringLiteral("admin.demoSpectrumSeed.deployModeField"));
  column->addWidget(labeledField(QStringLiteral("部署模式"), modeSelect_));

  execute_ = new social::BusyButton(QStringLiteral("执行 Seed"), views::ButtonVariant::primary);
  execute_->setObjectName(QStringLiteral("admin.demoSpectrumSeed.executeButton"));
  column->addWidget(st::leftAligned(execute_));

  auto* resultBox = new QWidget;
  resultBox->setObjectName(QStringLiteral("admin.demoSpectrumSeed.resultPanel"));
  resultSlot_ = new QVBoxLayout(resultBox);
  resultSlot_->setContentsMargins(0, 0, 0, 0);
  column->addWidget(resultBox);

  // activated fires on the user's picks only, so refilling the box from code does not end up in
  // chooseFixture().
  connect(fixtureSelect_, &QComboBox::activated, this, [this](int index) {
    const QString key = fixtureSelect_->itemData(index).toString();
    if (!key.isEmpty()) chooseFixture(key);
  });
  connect(modeSelect_, &QComboBox::activated, this, [this](int index) {
    const QVariant value = modeSelect_->itemData(index);
    // toInt() turns an invalid value into 0, which could pass for a mode nobody picked.
    if (!value.isValid()) return;
    choice_.deployMode = DemoDeployMode(value.toInt());
    refresh();
  });
  connect(execute_, &QPushButton::clicked, this, [this] {
    QPointer<AdminNamedDemoSeedPage> self(this);
    shell::startGuarded(QStringLiteral("AdminNamedDemoSeedPage.seed"), this, [self]() -> QCoro::Task<void> {
      if (!self) co_return;
      auto running = self->seed();
      co_await std::move(running);
    });
  });
  refresh();
}

void AdminNamedDemoSeedPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (opened_) return;
  // Set before the load starts and not cleared again, so hiding and showing the page does not load
  // twice, not even after a failure.
  opened_ = true;
  QPointer<AdminNamedDemoSeedPage> self(this);
  shell::startGuarded(QStringLiteral("AdminNamedDemoSeedPage.load"), this, [self]() -> QCoro::Task<void> {
    if (!self) co_return;
    auto running = self->loadFixtures();
    co_await std::move(running);
  });
}

// False while loading, after an error and for an empty list. It picks the visible key input and
// also goes into the deploy mode rules.
bool AdminNamedDemoSeedPage::available() const {
  return !choice_.loading && !fixturesError_ && !choice_.list().empty();
}

// The typed text is trimmed so that a pasted blank does not become part of the key.
QString AdminNamedDemoSeedPage::effectiveFixtureKey() const {
  return choice_.keyOr(manualKey_->text().trimmed());
}

QCoro::Task<void> AdminNamedDemoSeedPage::loadFixtures() {
  QPointer<AdminNamedDemoSeedPage> self(this);
  // Set before the first refresh(), so the progress shows and both key inputs are hidden during
  // the wait.
  choice_.loading = true;
  fixturesError_.reset();
  refresh();
  ApiClient& client = container_.read(app_state::serverAccessProvider).requireClient();
  try {
    AdminDemoSpectrumFixtureListResult list =
        co_await client.endpoints().adminAiDebug.listNamedDemoSpectrumFixtures();
    if (!self) co_return;
    choice_.take(std::move(list));
    // Read without a test, so take() has to come first and leave a selected key, also for an empty
    // list.
    const QString start = *choice_.selectedKey;
    manualKey_->setText(start);
    // The list's emptiness is passed instead of available(), which is still false here because
    // loading is cleared further down.
    choice_.deployMode = defaultDeployMode(choice_.list(), start, !choice_.list().empty());
  } catch (...) {
    if (!self) co_return;
    fixturesError_ = errors::AppError::from(std::current_exception())->userMessage();
    // After a failure the typed field is the input on view, so it starts again from the default
    // key.
    manualKey_->setText(kDefaultFixtureKey);
  }
  // Reached after success and failure alike; until it is cleared, refresh() would keep both inputs
  // hidden.
  choice_.loading = false;
  refresh();
}

void AdminNamedDemoSeedPage::chooseFixture(const QString& key) {
  choice_.selectedKey = key;
  manualKey_->setText(key);
  const Fixtures& list = choice_.list();
  // The mode picked for the last fixture may not be allowed for this one, so it is weighed against
  // the new fixture's default and allowed modes before refresh() lists them.
  choice_.deployMode = reconcileDeployMode(choice_.deployMode, defaultDeployMode(list, key, available()),
                                           allowedDeployModes(list, key, available()));
  refresh();
}

QCoro::Task<void> AdminNamedDemoSeedPage::seed() {
  if (seeding_) co_return;
  QPointer<AdminNamedDemoSeedPage> self(this);
  // Copied before the question, so the mode that is sent is the one that was confirmed.
  const DemoDeployMode mode = choice_.deployMode;
  // Only this mode asks first; any other goes straight to the request.
  if (mode == DemoDeployMode::publishedProductOnly) {
    auto asking = askToConfirmWrite(this, st::kPublishTitle, st::kPublishText, QStringLiteral("确认执行"),
                                    QStringLiteral("admin.demoSpectrumSeed.confirmButton"),
                                    QStringLiteral("admin-demo-seed-publish-dialog"));
    const bool go = co_await std::move(asking);
    if (!go || !self) co_return;
  }
  // The old error and result are dropped together with setting the flag, so a new run does not
  // stand beside the last run's report.
  seeding_ = true;
  seedError_.reset();
  result_.reset();
  refresh();
  const QString key = effectiveFixtureKey();
  ApiClient& client = container_.read(app_state::serverAccessProvider).requireClient();
  try {
    AdminNamedDemoSpectrumSeedResult result =
        co_await client.endpoints().adminAiDebug.seedNamedDemoSpectrum(key, mode);
    if (!self) co_return;
    // A reply can arrive and still say that the seed failed. Its text then goes to seedError_ and
    // the result is kept as well, so the report gets both.
    if (!result.success && result.errorMessage) seedError_ = result.errorMessage;
    // The new draft is the operator's own: their spectra list reads it on its next showing.
    if (result.success) container_.invalidate(library::spectrumListProvider);
    // Moved last, because the tests above still read it.
    result_ = std::move(result);
  } catch (...) {
    if (!self) co_return;
    seedError_ = errors::AppError::from(std::current_exception())->userMessage();
  }
  seeding_ = false;
  refresh();
}

void AdminNamedDemoSeedPage::refresh() {
  progress_->setVisible(choice_.loading);
  const bool listed = available();
  fixtureBox_->setVisible(listed);
  manualBox_->setVisible(!choice_.loading && !listed);
  const Fixtures& list = choice_.list();
  showFixtures(fixtureSelect_, choice_);
  // Stays empty when no key is selected or none matches, and the label is then hidden.
  QString description;
  for (const AdminDemoSpectrumFixtureInfo& f : list)
    if (choice_.selectedKey && f.key == *choice_.selectedKey) description = f.description;
  fixtureDescription_->setText(description);
  fixtureDescription_->setVisible(!description.isEmpty());
  fixturesErrorLabel_->setText(fixturesError_ ? QStringLiteral("Fixture 列表加载失败：") + *fixturesError_
                                              : QString());
  fixturesErrorLabel_->setVisible(fixturesError_.has_value());
  {
    // The box is emptied and refilled, which moves its current index several times; the blocker
    // keeps those steps silent.
    const QSignalBlocker quiet(modeSelect_);
    modeSelect_->clear();
    for (DemoDeployMode m : allowedDeployModes(list, choice_.selectedKey, listed))
      modeSelect_->addItem(deployModeLabel(m), int(m));
    // findData() gives -1 for a mode that is not in the list, and the box then shows no selection.
    modeSelect_->setCurrentIndex(modeSelect_->findData(int(choice_.deployMode)));
  }
  fixtureSelect_->setEnabled(!seeding_);
  manualKey_->setEnabled(!seeding_);
  modeSelect_->setEnabled(!seeding_);
  execute_->setBusy(seeding_);
  clearLayout(resultSlot_);
  const QString report = namedSeedReport(result_, seedError_);
  // Without a report the panel stays empty, as before the first run.
  if (!report.isEmpty()) resultSlot_->addWidget(new AdminReportBox(report));
}

}  // namespace vorlen::admin

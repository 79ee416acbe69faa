/*
 * Runs an operator's seeding of demo content into another account, as a preview followed by a
 * write. Slots on the controls edit member state or start a coroutine; the coroutines set a busy
 * flag, await the server, store a result or an error and call refresh, which redraws the page from
 * that state. A query must come first: its preview opens the apply section and supplies the
 * matches from which the overwrite section is built. Both kinds of write read the same reason
 * field and ask for the same typed phrase before their request goes out.
 */
#include "admin/review_demo_seed_page.h"

#include <QPointer>
#include <QSignalBlocker>

#include "admin/admin_report.h"
#include "admin/admin_style.h"
#include "admin/admin_widgets.h"
#include "admin/confirm_dialogs.h"
#include "admin/console_form.h"
#include "admin/operator_settings.h"
#include "admin/seeding_rules.h"
#include "admin/seeding_style.h"
#include "client/endpoints.h"
#include "frame/app_state/app_sources.h"
#include "frame/errors/app_error.h"
#include "frame/shell/guarded_action.h"
#include "social/social_widgets.h"

namespace vorlen::admin {

namespace st = seeding_style;

namespace {

const QString kKey = QStringLiteral("admin.reviewDemoSeed.");

}  // namespace

AdminReviewDemoSeedPage::AdminReviewDemoSeedPage(state::StateContainer& container, QWidget* parent)
    : QWidget(parent), container_(container) {
  setObjectName(QStringLiteral("AdminReviewDemoSeedPage"));
  QVBoxLayout* column = consoleColumn(
      this, QStringLiteral("审核账号 Demo 代操作"),
      QStringLiteral("管理员 admin-on-behalf：查询/预检与写库分段。默认 skipIfExists 跳过已有合格 "
                     "demo；forceNew 须二次确认。"));
  column->addWidget(sectionTitle(QStringLiteral("查询 / 预检")));
  phone_ = lineFieldRow(column, kKey + QStringLiteral("phoneField"), QStringLiteral("目标审核手机号"));
  // Only a starting value: query, apply and overwrite each read the field again and trim it.
  phone_->setText(QString::fromLatin1(kReviewAccountPhone));
  progress_ = st::smallProgress(kKey + QStringLiteral("progress"));
  column->addWidget(progress_);
  fixtureSelect_ = new Select;
  fixtureSelect_->setObjectName(kKey + QStringLiteral("fixtureDropdown"));
  fixtureBox_ = labeledField(QStringLiteral("Fixture"), fixtureSelect_);
  column->addWidget(fixtureBox_);
  modeSelect_ = new Select;
  modeSelect_->setObjectName(kKey + QStringLiteral("deployModeField"));
  // The enum value travels as the item's data, so the activated slot and the findData call in
  // refresh work by value and not by position in the list.
  for (DemoDeployMode m : {DemoDeployMode::draftOnly, DemoDeployMode::publishedProductOnly})
    modeSelect_->addItem(deployModeLabel(m, true), int(m));
  column->addWidget(labeledField(QStringLiteral("部署模式"), modeSelect_));
  const ConsoleStep query =
      consoleStep(column, QStringLiteral("查询 / 预检"), kKey + QStringLiteral("queryButton"),
                  kKey + QStringLiteral("queryError"), kKey + QStringLiteral("previewPanel"));
  queryButton_ = query.button;
  queryErrorLabel_ = query.error;
  previewSlot_ = query.report;
  // This slot starts empty and sits between the preview and the apply section; rebuildOverwrite
  // fills it once a preview reports matches.
  overwriteSlot_ = slotIn(column, kKey + QStringLiteral("overwriteSections"));

  applySection_ = new GatedSection(kKey + QStringLiteral("applySection"), QStringLiteral("执行 / 修改"));
  QVBoxLayout* apply = applySection_->column();
  reason_ = lineFieldRow(apply, kKey + QStringLiteral("reasonField"), QStringLiteral("reason（必填，审计）"));
  ensure_ = new CheckBox(QStringLiteral("账号缺失时自动 ensure 审核账号"));
  ensure_->setObjectName(kKey + QStringLiteral("ensureAccount"));
  // Ticked before the toggled signal is connected below, so refresh does not run while later
  // widgets are still unset pointers.
  ensure_->setChecked(true);
  apply->addWidget(ensure_);
  policySelect_ = new Select;
  policySelect_->setObjectName(kKey + QStringLiteral("dedupePolicy"));
  for (auto p : {ReviewDemoSeedDedupePolicy::skipIfExists, ReviewDemoSeedDedupePolicy::forceNew})
    policySelect_->addItem(dedupePolicyLabel(p), int(p));
  apply->addWidget(labeledField(QStringLiteral("重复执行策略"), policySelect_));
  const ConsoleStep write =
      consoleStep(apply, QStringLiteral("执行写库"), kKey + QStringLiteral("applyButton"),
                  kKey + QStringLiteral("applyError"), kKey + QStringLiteral("resultPanel"));
  applyButton_ = write.button;
  applyErrorLabel_ = write.error;
  resultSlot_ = write.report;
  column->addWidget(applySection_);

  // activated reports a choice made by the user and not a call to setCurrentIndex, so refresh can
  // reselect an item without writing back into the state.
  connect(fixtureSelect_, &QComboBox::activated, this, [this](int index) {
    const QString key = fixtureSelect_->itemData(index).toString();
    // An item without a key leaves the previous choice in place.
    if (!key.isEmpty()) choice_.selectedKey = key;
  });
  connect(modeSelect_, &QComboBox::activated, this,
          [this](int index) { choice_.deployMode = DemoDeployMode(modeSelect_->itemData(index).toInt()); });
  connect(policySelect_, &QComboBox::activated, this, [this](int index) {
    dedupePolicy_ = ReviewDemoSeedDedupePolicy(policySelect_->itemData(index).toInt());
  });
  // The tick decides applyReady when the account has still to be created, so toggling it must open
  // or close the apply section at once.
  connect(ensure_, &QCheckBox::toggled, this, [this] { refresh(); });
  connect(queryButton_, &QPushButton::clicked, this, [this] {
    QPointer<AdminReviewDemoSeedPage> self(this);
    start(QStringLiteral("AdminReviewDemoSeedPage.query"), [self]() { return self->query(); });
  });
  connect(applyButton_, &QPushButton::clicked, this, [this] {
    QPointer<AdminReviewDemoSeedPage> self(this);
    start(QStringLiteral("AdminReviewDemoSeedPage.apply"), [self]() { return self->apply(); });
  });
  // Brings the controls in line with the initial state. It comes last because refresh uses widgets
  // from both sections, which must exist by then.
  refresh();
}

// Runs a page coroutine under the shared guard. The action is called only after self is found
// alive, which matters because the lambdas passed in dereference their own QPointer without a
// check.
void AdminReviewDemoSeedPage::start(const QString& label, std::function<QCoro::Task<void>()> action) {
  QPointer<AdminReviewDemoSeedPage> self(this);
  shell::startGuarded(label, this, [self, action]() -> QCoro::Task<void> {
    if (!self) co_return;
    auto running = action();
    co_await std::move(running);
  });
}

void AdminReviewDemoSeedPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A widget is shown again each time it returns to view, so the flag limits the fixture request
  // to the first show. A failed load is not repeated by showing the page again.
  if (opened_) return;
  opened_ = true;
  QPointer<AdminReviewDemoSeedPage> self(this);
  start(QStringLiteral("AdminReviewDemoSeedPage.load"), [self]() { return self->loadFixtures(); });
}

QString AdminReviewDemoSeedPage::effectiveFixtureKey() const {
  return choice_.keyOr(kDefaultFixtureKey);
}

// Worked out from the preview and the tick box on each call, not stored, so it cannot go stale
// when either changes. It is false before the first query and while a new one runs, since query
// clears preview_.
bool AdminReviewDemoSeedPage::applyReady() const {
  return reviewApplyReady(preview_, ensure_->isChecked());
}

QCoro::Task<void> AdminReviewDemoSeedPage::loadFixtures() {
  QPointer<AdminReviewDemoSeedPage> self(this);
  choice_.loading = true;
  refresh();
  ApiClient& client = container_.read(app_state::serverAccessProvider).requireClient();
  try {
    AdminDemoSpectrumFixtureListResult list =
        co_await client.endpoints().adminAiDebug.listNamedDemoSpectrumFixtures();
    // The page may be destroyed while the request is out, so the pointer is checked before a
    // member is touched, on the failure path as well.
    if (!self) co_return;
    choice_.take(std::move(list));
  } catch (...) {
    if (!self) co_return;
    // The load has no error line of its own: the message appears at the query step and the next
    // query clears it. Selecting the default key leaves that query something to ask for.
    queryError_ = errors::AppError::from(std::current_exception())->userMessage();
    choice_.selectedKey = kDefaultFixtureKey;
  }
  // Reached after success and failure alike, so the progress bar does not stay on after an error.
  choice_.loading = false;
  refresh();
}

QCoro::Task<void> AdminReviewDemoSeedPage::query() {
  // The flag is tested and set with no await in between, so a second click during a request
  // returns here.
  if (querying_) co_return;
  QPointer<AdminReviewDemoSeedPage> self(this);
  querying_ = true;
  queryError_.reset();
  // Earlier answers may belong to another phone, fixture or mode, so they are dropped before the
  // request. Without preview_ the apply section closes and the overwrite section disappears, and a
  // failed query leaves both that way.
  preview_.reset();
  applyResult_.reset();
  draftResult_.reset();
  publishedResult_.reset();
  targetSpectrumId_.reset();
  refresh();
  // The inputs are copied before the await, so the request does not depend on what happens to the
  // controls afterwards.
  const QString phone = phone_->text().trimmed();
  const QString key = effectiveFixtureKey();
  const DemoDeployMode mode = choice_.deployMode;
  ApiClient& client = container_.read(app_state::serverAccessProvider).requireClient();
  try {
    AdminReviewDemoSeedPreviewResult preview =
        co_await client.endpoints().adminReviewDemoSeed.previewReviewDemoSeedForAccount(phone, key, mode);
    if (!self) co_return;
    // A single match is chosen on the operator's behalf. With none or several the target stays
    // empty, and with several it has to be picked from the list. This reads preview, so it must
    // come before the move in the next statement.
    if (preview.existingMatches.size() == 1) targetSpectrumId_ = preview.existingMatches.front().spectrumId;
    preview_ = std::move(preview);
  } catch (...) {
    if (!self) co_return;
    queryError_ = errors::AppError::from(std::current_exception())->userMessage();
  }
  querying_ = false;
  refresh();
}

// Puts the write behind a row of gates: a ready preview, a reason, up to two confirmations and the
// typed phrase. With forceNew and publishedProductOnly the operator meets three dialogs in turn;
// with skipIfExists and draftOnly, only the phrase. Declining one ends the run and leaves the last
// result in place.
QCoro::Task<void> AdminReviewDemoSeedPage::apply() {
  if (applying_ || !applyReady()) co_return;
  const QString reason = reason_->text().trimmed();
  if (reason.isEmpty()) {
    // Stops before a dialog opens or a request is made; the text appears at the apply step.
    applyError_ = QStringLiteral("请填写 reason");
    refresh();
    co_return;
  }
  QPointer<AdminReviewDemoSeedPage> self(this);
  if (dedupePolicy_ == ReviewDemoSeedDedupePolicy::forceNew) {
    auto asking = askToConfirmWrite(
        this, QStringLiteral("确认强制新建？"),
        QStringLiteral("forceNew：将新增一份草稿或产品，即使目标账号已有合格 demo 也不会跳过。"),
        QStringLiteral("确认强制新建"), kKey + QStringLiteral("forceNewConfirmButton"),
        QStringLiteral("admin-review-force-new-dialog"));
    const bool go = co_await std::move(asking);
    // The page can go away while the dialog is open, so self is tested along with the answer
    // before the next step uses this again.
    if (!go || !self) co_return;
  }
  if (choice_.deployMode == DemoDeployMode::publishedProductOnly) {
    auto asking = askToConfirmWrite(this, QStringLiteral("确认代目标账号发布？"),
                                    QStringLiteral("管理员代目标审核账号发布示例产品。资产归属目标账号，不会"
                                                   "签发目标用户 session。学习入口需教师在作者端"
                                                   "已发布题谱菜单中给自己开通。"),
                                    QStringLiteral("确认执行"), kKey + QStringLiteral("confirmButton"),
                                    QStringLiteral("admin-review-publish-dialog"));
    const bool go = co_await std::move(asking);
    if (!go || !self) co_return;
  }
  auto phrasing = askProductionPhrase(this, reviewSeedPhraseTexts(), QString::fromLatin1(kReviewSeedPhrase));
  const std::optional<QString> phrase = co_await std::move(phrasing);
  if (!phrase || !self) co_return;
  // The flag goes up after the last dialog, so the early returns above have no busy state to undo.
  applying_ = true;
  applyError_.reset();
  // Clears the last outcome, so an old report does not stand beside a new request.
  applyResult_.reset();
  refresh();
  const QString phone = phone_->text().trimmed();
  const QString key = effectiveFixtureKey();
  const DemoDeployMode mode = choice_.deployMode;
  const bool ensure = ensure_->isChecked();
  const ReviewDemoSeedDedupePolicy policy = dedupePolicy_;
  ApiClient& client = container_.read(app_state::serverAccessProvider).requireClient();
  try {
    AdminReviewDemoSeedApplyResult result =
        co_await client.endpoints().adminReviewDemoSeed.applyReviewDemoSeedForAccount(
            phone, key, mode, reason, *phrase, ensure, false, policy);
    if (!self) co_return;
    applyResult_ = std::move(result);
  } catch (...) {
    if (!self) co_return;
    applyError_ = errors::AppError::from(std::current_exception())->userMessage();
  }
  // A write does not renew preview_: the matches on the page are those of the last query, and a
  // newly created asset can appear among them only after another one.
  applying_ = false;
  refresh();
}

// Restores one existing match to the fixture's content. The flag picks the endpoint, the result
// type and the field that receives it; the gates and the error line are shared by both variants.
QCoro::Task<void> AdminReviewDemoSeedPage::overwrite(bool published) {
  const DemoDeployMode variant = published ? DemoDeployMode::publishedProductOnly : DemoDeployMode::draftOnly;
  // The variant must equal the mode that was previewed, not the one now selected. With a draftOnly
  // preview, a call with published set to true returns here before anything is asked.
  if (!preview_ || overwriting_ || preview_->deployMode != variant) co_return;
  const QString reason = reason_->text().trimmed();
  if (reason.isEmpty()) {
    overwriteError_ = QStringLiteral("请先填写 reason");
    refresh();
    co_return;
  }
  if (!targetSpectrumId_) {
    overwriteError_ = QStringLiteral("请先选择要覆写的 spectrumId");
    refresh();
    co_return;
  }
  QPointer<AdminReviewDemoSeedPage> self(this);
  auto phrasing = askProductionPhrase(this, reviewSeedPhraseTexts(), QString::fromLatin1(kReviewSeedPhrase));
  const std::optional<QString> phrase = co_await std::move(phrasing);
  if (!phrase || !self) co_return;
  overwriting_ = true;
  overwriteError_.reset();
  // Each variant has its own result field, so only the one about to be replaced is cleared.
  if (published) {
    publishedResult_.reset();
  } else {
    draftResult_.reset();
  }
  refresh();
  const QString phone = phone_->text().trimmed();
  const QString key = effectiveFixtureKey();
  const qint64 target = *targetSpectrumId_;
  ApiClient& client = container_.read(app_state::serverAccessProvider).requireClient();
  try {
    if (published) {
      DemoSeedOverwriteResult result =
          co_await client.endpoints().adminReviewDemoSeed.overwriteReviewDemoSeedPublishedForAccount(
              phone, target, key, reason, *phrase);
      if (!self) co_return;
      publishedResult_ = std::move(result);
    } else {
      DemoSeedDraftOverwriteResult result =
          co_await client.endpoints().adminReviewDemoSeed.overwriteReviewDemoSeedDraftForAccount(
              phone, target, key, reason, *phrase);
      if (!self) co_return;
      draftResult_ = std::move(result);
    }
  } catch (...) {
    if (!self) co_return;
    overwriteError_ = errors::AppError::from(std::current_exception())->userMessage();
  }
  // Lowered after success or failure; the refresh that follows rebuilds the section with the new
  // report or error.
  overwriting_ = false;
  refresh();
}

// Discards the section and builds it again from the state on each refresh. Its widgets therefore
// last only until the next one, and what must outlive them, such as the chosen id, is kept in
// members.
void AdminReviewDemoSeedPage::rebuildOverwrite() {
  clearLayout(overwriteSlot_);
  // The flag and the list are both tested, so matches.front() below has an element to read.
  if (!preview_ || !preview_->hasExistingMatch || preview_->existingMatches.empty()) return;
  // Follows the preview's mode and not modeSelect_: if the operator switches the mode after a
  // query, the section still describes the matches that were found.
  const bool published = preview_->deployMode == DemoDeployMode::publishedProductOnly;
  const auto& matches = preview_->existingMatches;
  const bool locked = overwriting_ || applying_ || querying_;
  overwriteSlot_->addWidget(
      sectionTitle(published ? QStringLiteral("覆写已发布示例") : QStringLiteral("覆写已有示例草稿")));
  auto* note = mutedText(
      published
          ? QStringLiteral(
                "将选定已发布示例恢复为标准 fixture 内容，保留 spectrumId / "
                "spectrumProductId；若目标账号已自授权"
                "学习，覆写后会重建 learningSpectrumId。若返回 thirdPartyAccessAnomaly* 或 "
                "verificationFailedAfterWrite，须先 repair 或人工确认，勿盲目重试。须先填写下方 reason；"
                "production 仍须确认 token。")
          : QStringLiteral(
                "将选定题谱恢复为标准 fixture 内容，保留 spectrumId / editSpectrumId。须先填写下方 reason；"
                "production 仍须确认 token。"));
  note->setWordWrap(true);
  overwriteSlot_->addWidget(note);
  // Points into preview_, so it is good for this call only. It stays null when no match carries
  // the chosen id.
  const ReviewDemoSeedExistingMatch* chosen = nullptr;
  for (const auto& m : matches)
    if (targetSpectrumId_ && m.spectrumId == *targetSpectrumId_) chosen = &m;
  // One match is shown as plain text, since query has already made it the target; two or more need
  // a list.
  if (matches.size() == 1) {
    overwriteSlot_->addWidget(published ? selectableText(reviewMatchSummary(matches.front()))
                                        : selectableText(QStringLiteral("目标 spectrumId: ") +
                                                         QString::number(matches.front().spectrumId)));
  } else {
    auto* select = new Select;
    select->setObjectName(kKey + (published ? QStringLiteral("publishedOverwriteSpectrumField")
                                            : QStringLiteral("overwriteSpectrumField")));
    for (const auto& m : matches) {
      QString label = QString::number(m.spectrumId);
      // For spectrum 12 with product 7 the published list reads "12 (product=7)"; without a
      // product id it reads "12". The draft list does the same with the edit id.
      if (published && m.spectrumProductId)
        label += QStringLiteral(" (product=") + QString::number(*m.spectrumProductId) + QStringLiteral(")");
      if (!published && m.editSpectrumId)
        label += QStringLiteral(" (edit=") + QString::number(*m.editSpectrumId) + QStringLiteral(")");
      select->addItem(label, m.spectrumId);
    }
    // The list is new on each rebuild, so the selection is restored from the state. Index -1 shows
    // no choice; otherwise the combo box would settle on its first item and suggest a target that
    // is not set.
    select->setCurrentIndex(targetSpectrumId_ ? select->findData(*targetSpectrumId_) : -1);
    select->setEnabled(!locked);
    connect(select, &QComboBox::activated, this, [this, select](int index) {
      targetSpectrumId_ = select->itemData(index).toLongLong();
      // Needed to release the button and to show the summary of the match just picked.
      refresh();
    });
    overwriteSlot_->addWidget(labeledField(QStringLiteral("选择要覆写的 spectrumId"), select));
    if (published && chosen) overwriteSlot_->addWidget(selectableText(reviewMatchSummary(*chosen)));
  }
  auto* button =
      new social::BusyButton(published ? QStringLiteral("覆写已发布示例") : QStringLiteral("覆写此示例"),
                             views::ButtonVariant::primary);
  button->setObjectName(
      kKey + (published ? QStringLiteral("publishedOverwriteButton") : QStringLiteral("overwriteButton")));
  button->setBusy(overwriting_);
  // A running query, apply or overwrite holds the button back, as does a missing target when there
  // are several matches.
  button->setAllowed(!locked && targetSpectrumId_.has_value());
  connect(button, &QPushButton::clicked, this, [this, published] {
    QPointer<AdminReviewDemoSeedPage> self(this);
    start(QStringLiteral("AdminReviewDemoSeedPage.overwrite"),
          [self, published]() { return self->overwrite(published); });
  });
  overwriteSlot_->addWidget(st::leftAligned(button));
  if (overwriteError_) {
    auto* error = errorLine(kKey + QStringLiteral("overwriteError"));
    showError(error, overwriteError_);
    overwriteSlot_->addWidget(error);
  }
  auto* report = new QWidget;
  report->setObjectName(kKey + (published ? QStringLiteral("publishedOverwriteResultPanel")
                                          : QStringLiteral("overwriteResultPanel")));
  auto* reportColumn = new QVBoxLayout(report);
  reportColumn->setContentsMargins(0, 0, 0, 0);
  // A report goes in only under its own variant; the panel itself is added even when there is
  // nothing to show.
  if (published && publishedResult_)
    reportColumn->addWidget(new AdminReportBox(publishedOverwriteReport(*publishedResult_)));
  if (!published && draftResult_)
    reportColumn->addWidget(new AdminReportBox(draftOverwriteReport(*draftResult_)));
  overwriteSlot_->addWidget(report);
}

// Writes the member state to the controls, deriving it anew each time, so repeated calls do no
// harm. A change of state is not visible until this runs, which is why the coroutines call it both
// before and after their requests.
void AdminReviewDemoSeedPage::refresh() {
  // Phone, fixture and mode are held during a query or apply, so the inputs on screen stay those
  // of the request under way.
  const bool topLocked = querying_ || applying_;
  phone_->setEnabled(!topLocked);
  progress_->setVisible(choice_.loading);
  fixtureBox_->setVisible(!choice_.loading && !choice_.list().empty());
  showFixtures(fixtureSelect_, choice_);
  fixtureSelect_->setEnabled(!topLocked);
  {
    // The blocker keeps the index change quiet while the control follows the state.
    const QSignalBlocker quiet(modeSelect_);
    modeSelect_->setCurrentIndex(modeSelect_->findData(int(choice_.deployMode)));
  }
  modeSelect_->setEnabled(!topLocked);
  queryButton_->setBusy(querying_);
  showError(queryErrorLabel_, queryError_);
  // Reports are thrown away and rebuilt, not updated, so a cleared preview_ leaves an empty slot.
  clearLayout(previewSlot_);
  if (preview_) previewSlot_->addWidget(new AdminReportBox(reviewPreviewReport(*preview_)));
  rebuildOverwrite();
  // Computed once for the section and its button, so the two agree.
  const bool ready = applyReady();
  applySection_->setOpen(ready);
  reason_->setEnabled(!applying_);
  ensure_->setEnabled(!applying_);
  policySelect_->setEnabled(!applying_);
  {
    const QSignalBlocker quiet(policySelect_);
    policySelect_->setCurrentIndex(policySelect_->findData(int(dedupePolicy_)));
  }
  applyButton_->setBusy(applying_);
  applyButton_->setAllowed(ready);
  showError(applyErrorLabel_, applyError_);
  clearLayout(resultSlot_);
  if (applyResult_) resultSlot_->addWidget(new AdminReportBox(reviewApplyReport(*applyResult_)));
}

}  // namespace vorlen::admin

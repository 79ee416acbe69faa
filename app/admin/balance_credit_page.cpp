/*
 * Two coroutine steps share one page state: runPreview() fills preview_, and runApply() goes on
 * only while that preview passes creditApplyReady(). Clicks enter through a guarded start helper,
 * while changes to the phone, amount or note go to invalidate(), which drops the preview and its
 * result. Handlers change the members first and then call refresh(), which redraws buttons, errors
 * and report boxes from them, so new visible state needs its line there. Both steps hold a
 * QPointer across co_await, because the page may be destroyed before the answer arrives.
 */
#include "admin/balance_credit_page.h"

#include <QPointer>
#include <QSignalBlocker>

#include "admin/admin_report.h"
#include "admin/admin_style.h"
#include "admin/admin_widgets.h"
#include "admin/confirm_dialogs.h"
#include "admin/console_form.h"
#include "admin/credit_rules.h"
#include "admin/operator_settings.h"
#include "admin/seeding_style.h"
#include "client/endpoints.h"
#include "frame/app_state/app_sources.h"
#include "frame/errors/app_error.h"
#include "frame/shell/guarded_action.h"
#include "social/social_widgets.h"

namespace vorlen::admin {

namespace st = seeding_style;

namespace {

const QString kAmountRefused = QStringLiteral("请填写正整数加款金额");

}  // namespace

AdminUserBalanceCreditPage::AdminUserBalanceCreditPage(state::StateContainer& container, QWidget* parent)
    : QWidget(parent), container_(container) {
  setObjectName(QStringLiteral("AdminUserBalanceCreditPage"));
  QVBoxLayout* column =
      consoleColumn(this, QStringLiteral("用户余额加款"),
                    QStringLiteral("运营入账：只增加可商用桶，不累加充值统计，不触发返利。须先预检再入账；"
                                   "改手机号、金额或事由后须重新预检。"));
  column->addWidget(sectionTitle(QStringLiteral("预检")));
  phone_ = lineFieldRow(column, QStringLiteral("admin.userBalanceCredit.phoneField"),
                        QStringLiteral("目标用户手机号"));
  phone_->setInputMethodHints(Qt::ImhDialableCharactersOnly);
  amount_ = lineFieldRow(column, QStringLiteral("admin.userBalanceCredit.amountField"),
                         QStringLiteral("加款金额（信用）"));
  amount_->setInputMethodHints(Qt::ImhDigitsOnly);
  note_select_ = new Select;
  note_select_->setObjectName(QStringLiteral("admin.userBalanceCredit.noteDropdown"));
  for (auto note :
       {AdminUserBalanceCreditNote::rechargeBackfill, AdminUserBalanceCreditNote::activityGift,
        AdminUserBalanceCreditNote::issueCompensation, AdminUserBalanceCreditNote::otherAdjustment})
    note_select_->addItem(creditNoteLabel(note), int(note));
  column->addWidget(labeledField(QStringLiteral("事由"), note_select_));
  const ConsoleStep preview =
      consoleStep(column, QStringLiteral("预检"), QStringLiteral("admin.userBalanceCredit.previewButton"),
                  QStringLiteral("admin.userBalanceCredit.previewError"),
                  QStringLiteral("admin.userBalanceCredit.previewPanel"));
  previewButton_ = preview.button;
  previewErrorLabel_ = preview.error;
  previewSlot_ = preview.report;

  applySection_ =
      new GatedSection(QStringLiteral("admin.userBalanceCredit.applySection"), QStringLiteral("入账"));
  QVBoxLayout* apply = applySection_->column();
  reason_ = lineFieldRow(apply, QStringLiteral("admin.userBalanceCredit.reasonField"),
                         QStringLiteral("reason（必填，审计，至少 4 字）"));
  const ConsoleStep booking =
      consoleStep(apply, QStringLiteral("确认入账"), QStringLiteral("admin.userBalanceCredit.applyButton"),
                  QStringLiteral("admin.userBalanceCredit.applyError"),
                  QStringLiteral("admin.userBalanceCredit.resultPanel"));
  applyButton_ = booking.button;
  applyErrorLabel_ = booking.error;
  resultSlot_ = booking.report;
  column->addWidget(applySection_);

  // Any edit of the target or the amount, a moved cursor or selection included, needs a new preview.
  for (views::LineField* field : {phone_, amount_}) {
    connect(field, &QLineEdit::textChanged, this, &AdminUserBalanceCreditPage::invalidate);
    connect(field, &QLineEdit::cursorPositionChanged, this, &AdminUserBalanceCreditPage::invalidate);
    connect(field, &QLineEdit::selectionChanged, this, &AdminUserBalanceCreditPage::invalidate);
  }
  // activated fires for a user's choice even when the same item is picked again, so reselecting
  // the current note also costs the preview. A choice made while a request runs leaves note_
  // alone, and the next refresh() sets the combo back to it.
  connect(note_select_, &QComboBox::activated, this, [this](int index) {
    if (busy()) return;
    note_ = AdminUserBalanceCreditNote(note_select_->itemData(index).toInt());
    invalidate();
  });
  // Binds a click to a member coroutine. The page is held weakly and checked before the call, as
  // the guarded action may start running after the page is gone.
  auto start = [this](const QString& label, QCoro::Task<void> (AdminUserBalanceCreditPage::*action)()) {
    QPointer<AdminUserBalanceCreditPage> self(this);
    shell::startGuarded(label, this, [self, action]() -> QCoro::Task<void> {
      if (!self) co_return;
      auto running = (self.data()->*action)();
      co_await std::move(running);
    });
  };
  connect(previewButton_, &QPushButton::clicked, this, [start] {
    start(QStringLiteral("AdminUserBalanceCreditPage.preview"), &AdminUserBalanceCreditPage::runPreview);
  });
  connect(applyButton_, &QPushButton::clicked, this, [start] {
    start(QStringLiteral("AdminUserBalanceCreditPage.apply"), &AdminUserBalanceCreditPage::runApply);
  });
  refresh();
}

bool AdminUserBalanceCreditPage::applyReady() const {
  return creditApplyReady(preview_);
}

// One keystroke can raise several of the connected signals; the first one clears the state and the
// rest return here without another redraw. The audit reason is not wired to this, so editing it
// keeps the preview.
void AdminUserBalanceCreditPage::invalidate() {
  if (!preview_ && !applyResult_) return;
  preview_.reset();
  applyResult_.reset();
  refresh();
}

QCoro::Task<void> AdminUserBalanceCreditPage::runPreview() {
  if (previewing_) co_return;
  const std::optional<qint64> amount = parseCreditAmountHundredths(amount_->text());
  if (!amount) {
    previewError_ = kAmountRefused;
    // A refused amount also removes the earlier preview, so the apply step cannot go on with
    // figures from before.
    preview_.reset();
    applyResult_.reset();
    refresh();
    co_return;
  }
  QPointer<AdminUserBalanceCreditPage> self(this);
  previewing_ = true;
  previewError_.reset();
  // Cleared before the request rather than after it: if the call fails, no old preview is left
  // that could still open the apply step.
  preview_.reset();
  applyResult_.reset();
  refresh();
  const QString phone = phone_->text().trimmed();
  const QString reasonText = reason_->text().trimmed();
  // The reason is optional here, so blank text is sent as nullopt, whereas runApply() insists on
  // one.
  const std::optional<QString> reason = reasonText.isEmpty() ? std::nullopt : std::optional(reasonText);
  ApiClient& client = container_.read(app_state::serverAccessProvider).requireClient();
  try {
    AdminUserBalanceCreditPreviewResult preview =
        co_await client.endpoints().adminUserBalanceCredit.previewUserBalanceCredit(phone, *amount, note_,
                                                                                    reason, 100);
    // Resuming after the page's death must not touch any member, so both the success and the error
    // path leave before writing.
    if (!self) co_return;
    preview_ = std::move(preview);
  } catch (...) {
    if (!self) co_return;
    previewError_ = errors::AppError::from(std::current_exception())->userMessage();
  }
  // Success and a caught error both arrive here, which is what unlocks the inputs again after a
  // failure.
  previewing_ = false;
  refresh();
}

QCoro::Task<void> AdminUserBalanceCreditPage::runApply() {
  if (applying_ || !applyReady()) co_return;
  // The amount and the reason are checked before the dialog opens, so the operator is not asked to
  // type the phrase for input that would be refused anyway.
  const std::optional<qint64> amount = parseCreditAmountHundredths(amount_->text());
  if (!amount) {
    applyError_ = kAmountRefused;
    refresh();
    co_return;
  }
  const QString reason = reason_->text().trimmed();
  // Counts UTF-16 units after trimming: " ab c " becomes "ab c" with 4 and passes, while "补偿" has
  // 2 and is refused.
  if (reason.size() < 4) {
    applyError_ = QStringLiteral("reason 至少 4 个字符");
    refresh();
    co_return;
  }
  QPointer<AdminUserBalanceCreditPage> self(this);
  const QString phrase = QString::fromLatin1(kBalanceCreditPhrase);
  auto asking = askProductionPhrase(this, balanceCreditPhraseTexts(), phrase);
  const std::optional<QString> typed = co_await std::move(asking);
  // No value means the dialog ended without a phrase; nothing has been changed yet, so leaving
  // needs no cleanup.
  if (!typed || !self) co_return;
  // The preview may have gone while the dialog was open.
  if (!self->applyReady()) co_return;
  // Set only after the dialog, so cancelling it never leaves the page locked.
  applying_ = true;
  applyError_.reset();
  applyResult_.reset();
  refresh();
  const QString phone = phone_->text().trimmed();
  // Dereferenced without a check of its own: applyReady() must stay false for a preview that lacks
  // a grant id. A failed apply leaves preview_ in place, so a retry without edits sends the same
  // id.
  const QString grantRequestId = *preview_->grantRequestId;
  ApiClient& client = container_.read(app_state::serverAccessProvider).requireClient();
  try {
    AdminUserBalanceCreditApplyResult result =
        co_await client.endpoints().adminUserBalanceCredit.applyUserBalanceCredit(
            phone, *amount, note_, reason, grantRequestId, *typed, 100);
    if (!self) co_return;
    applyResult_ = std::move(result);
  } catch (...) {
    if (!self) co_return;
    applyError_ = errors::AppError::from(std::current_exception())->userMessage();
  }
  applying_ = false;
  refresh();
}

void AdminUserBalanceCreditPage::refresh() {
  const bool locked = busy();
  phone_->setEnabled(!locked);
  amount_->setEnabled(!locked);
  note_select_->setEnabled(!locked);
  {
    // Setting the index from code is kept silent, so listeners to the combo's index changes do not
    // take a redraw for a choice.
    const QSignalBlocker quiet(note_select_);
    note_select_->setCurrentIndex(note_select_->findData(int(note_)));
  }
  previewButton_->setBusy(previewing_);
  showError(previewErrorLabel_, previewError_);
  // Report boxes are rebuilt from the stored result on each refresh; without clearing first, they
  // would pile up in the slot.
  clearLayout(previewSlot_);
  if (preview_) previewSlot_->addWidget(new AdminReportBox(creditPreviewReport(*preview_)));
  const bool ready = applyReady();
  applySection_->setOpen(ready);
  // The reason is locked only during the apply and, unlike the phone and amount, stays editable
  // while a preview runs.
  reason_->setEnabled(!applying_);
  applyButton_->setBusy(applying_);
  applyButton_->setAllowed(ready);
  showError(applyErrorLabel_, applyError_);
  clearLayout(resultSlot_);
  if (applyResult_) resultSlot_->addWidget(new AdminReportBox(creditApplyReport(*applyResult_)));
}

}  // namespace vorlen::admin

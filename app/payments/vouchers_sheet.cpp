/*
 * Shows the account's available vouchers in a bottom sheet and redeems them. The page redraws its
 * whole list from the container whenever the vouchers or the user change, and also when enabling
 * starts or ends, so a card keeps no state of its own. `enabling_` holds the id of the voucher
 * being redeemed; it marks that card busy and blocks a second redemption. A successful redemption
 * invalidates the voucher list and the subscription status. Users who are not authors get a button
 * that leads to becoming one.
 */
#include "payments/vouchers_sheet.h"

#include <QVBoxLayout>

#include "account/account_holders.h"
#include "account/benefit_holders.h"
#include "account/pages/become_author_dialog.h"
#include "endpoints.h"
#include "frame/app_state/app_sources.h"
#include "frame/errors/error_views.h"
#include "frame/router/router.h"
#include "frame/startup/error_hooks.h"
#include "frame/state/state_scope.h"
#include "frame/views/scoped_dialogs.h"
#include "frame/views/themed_label.h"
#include "media/views/busy_spinner.h"
#include "payments/payment_holders.h"
#include "payments/payment_widgets.h"
#include "payments/payments_style.h"
#include "payments/voucher_texts.h"
#include "teacher/author_subscription_status.h"

namespace vorlen::payments {

namespace st = style;
using views::ButtonVariant;
using views::TextRole;
using views::TextSize;
using views::ThemedLabel;

namespace {

// A QCoro task that nobody awaits keeps its exception to itself. Awaiting it here brings the
// exception out, so that it can be reported. The task is taken by value and therefore lives in
// this coroutine's frame until it ends.
QCoro::Task<void> recordingUncaught(QCoro::Task<void> task) {
  try {
    co_await std::move(task);
  } catch (...) {
    ErrorHooks::reportUncaughtError(std::current_exception());
  }
}

}  // namespace

// True means that the server accepted the voucher and that `context` was still visible when the
// answer came. False covers a refusal and also a view that was gone or hidden by then, in which
// case no toast is shown. An exception from the request passes through to the caller.
QCoro::Task<bool> redeemBenefitVoucherWithToast(ApiClient& client, QPointer<QWidget> context,
                                                qint64 voucherId) {
  const RedeemBenefitVoucherResult result =
      co_await client.endpoints().spectrumAccess.redeemBenefitVoucher(voucherId);
  if (!context || !context->isVisible()) co_return false;
  if (result.success) {
    errors::showToastWhileShown(context, QStringLiteral("作者订阅券已生效"));
    co_return true;
  }
  // The server's own message is preferred; an absent or empty one gives way to the general text.
  const QString message = result.errorMessage && !result.errorMessage->isEmpty()
                              ? *result.errorMessage
                              : QStringLiteral("核销免费券失败");
  errors::showToastWhileShown(context, message);
  co_return false;
}

MyVouchersPage::MyVouchersPage(state::StateContainer& container, QWidget* outerContext, QWidget* parent)
    : QWidget(parent), container_(&container), outerContext_(outerContext) {
  setObjectName(QStringLiteral("my_vouchers_page"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(st::kPagePadding, st::kPagePadding, st::kPagePadding, st::kPagePadding);
  column->setSpacing(st::kSectionGap);
  auto* title = boldText(QStringLiteral("我的优惠券"), TextSize::large16);
  title->setObjectName(QStringLiteral("my_vouchers_title"));
  column->addWidget(title);
  auto* list = new QWidget;
  list_ = new QVBoxLayout(list);
  list_->setContentsMargins(0, 0, 0, 0);
  list_->setSpacing(st::kVoucherGap);
  column->addWidget(list);
  column->addStretch();
  // Both are watched because a card depends on both: the vouchers supply its texts, and the user
  // decides which buttons it has. The rebuild() below draws the first state without waiting for a
  // change.
  for (state::Subscription* sub : {container.watch(account::myBenefitVouchersProvider, this),
                                   container.watch(account::userStateProvider, this)}) {
    connect(sub, &state::Subscription::changed, this, &MyVouchersPage::rebuild);
  }
  rebuild();
}

bool MyVouchersPage::isAuthor() const {
  if (!container_) return false;
  const std::optional<User> user = signedInAppUser(*container_);
  return user && user->authorId;
}

// Starts from an empty layout every time, so widgets from an earlier call must not be kept or
// referred to.
void MyVouchersPage::rebuild() {
  clearLayout(list_);
  if (!container_) return;
  const auto* value = container_->peek(account::myBenefitVouchersProvider);
  const std::vector<AccountBenefitVoucher> available =
      value && value->valueOrNull() ? availableVouchersByDeadline(*value->valueOrNull())
                                    : std::vector<AccountBenefitVoucher>{};
  // The spinner appears only while there is nothing to show. If vouchers are at hand during a
  // reload, their cards stay and the sheet does not flicker.
  if ((!value || value->isLoading()) && available.empty()) {
    auto* spinner = new media::BusySpinner(24);
    spinner->setObjectName(QStringLiteral("my_vouchers_loading"));
    list_->addWidget(spinner, 0, Qt::AlignHCenter);
    return;
  }
  if (available.empty()) {
    auto* empty = mutedText(QStringLiteral("暂无可用优惠券"), TextSize::body14);
    empty->setObjectName(QStringLiteral("my_vouchers_empty"));
    list_->addWidget(empty);
    return;
  }
  for (const AccountBenefitVoucher& v : available) list_->addWidget(voucherCard(v));
}

QWidget* MyVouchersPage::voucherCard(const AccountBenefitVoucher& voucher) {
  auto* card = new PaymentCard;
  card->setObjectName(QStringLiteral("benefit_voucher_card_%1").arg(voucher.id.value_or(0)));
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(st::kCardPadding, st::kCardPadding, st::kCardPadding, st::kCardPadding);
  column->setSpacing(st::kSmallGap);
  column->addWidget(boldText(voucherTitle(voucher.kind)));
  column->addWidget(mutedText(voucherBenefitText(voucher.kind)));
  column->addWidget(mutedText(voucherSourceText(voucher.sourceKind)));
  if (const std::optional<QString> deadline = voucherDeadlineText(voucher))
    column->addWidget(mutedText(*deadline));
  const bool author = isAuthor();
  // The first test matters for a voucher without an id: while nothing is being enabled both
  // optionals are empty and would compare as equal, and the card would look busy.
  const bool thisOne = enabling_ && voucher.id == enabling_;
  auto* enable = new BusyButton(author ? QStringLiteral("立即启用") : QStringLiteral("开通教师后可启用"),
                                ButtonVariant::primary);
  enable->setObjectName(QStringLiteral("voucher_enable_button"));
  enable->setBusy(thisOne);
  enable->setEnabled(author && !thisOne);
  // The handler keeps its own copy of the voucher, since the reference passed to voucherCard() is
  // valid only during that call.
  connect(enable, &QPushButton::clicked, this, [this, voucher] {
    // What enabling leaves uncaught is the run's to record, as for any detached task.
    recordingUncaught(enableVoucher(voucher));
  });
  column->addWidget(enable);
  if (!author) {
    auto* become = new views::KitButton(QStringLiteral("开通教师身份"), ButtonVariant::outline);
    become->setObjectName(QStringLiteral("voucher_become_author_button"));
    connect(become, &QPushButton::clicked, this, [this] { openBecomeAuthor(); });
    column->addWidget(become);
  }
  return card;
}

// Takes the voucher by value, because rebuild() clears the card whose handler passed it while this
// coroutine is still using it.
QCoro::Task<void> MyVouchersPage::enableVoucher(AccountBenefitVoucher voucher) {
  // While one redemption runs, the buttons of the other cards stay enabled, and a click on them
  // ends here. A voucher without an id cannot be named to the server.
  if (!isAuthor() || enabling_ || !voucher.id || !container_) co_return;
  // The sheet can close and the container can go while the request runs. After the wait, `self`
  // has to be checked before any member is touched, and the local container pointer is used in
  // place of the member.
  QPointer<MyVouchersPage> self(this);
  QPointer<state::StateContainer> container = container_;
  // Set before rebuild(), which reads it to draw this card as busy.
  enabling_ = voucher.id;
  rebuild();
  try {
    // Inside the try block, so that a failure to get the client also clears the busy state.
    ApiClient& client = container->read(app_state::serverAccessProvider).requireClient();
    const bool enabled = co_await redeemBenefitVoucherWithToast(client, this, *voucher.id);
    if (!self) co_return;
    if (enabled && container) {
      // The redeemed voucher should leave the list, and the subscription it grants changes the
      // author's status, so both have to be read anew.
      container->invalidate(account::myBenefitVouchersProvider);
      container->invalidate(teacher::authorSubscriptionStatusProvider);
    }
  } catch (...) {
    // Frees the button for another attempt if the page still exists, then passes the exception on
    // to recordingUncaught().
    if (self) {
      enabling_.reset();
      rebuild();
    }
    throw;
  }
  enabling_.reset();
  rebuild();
}

QCoro::Task<void> MyVouchersPage::openBecomeAuthor() {
  if (!container_) co_return;
  const std::optional<User> user = signedInAppUser(*container_);
  // Without a signed-in user who has a viewer id the dialog is not opened; the sheet closes and
  // the user type page takes over. The router is looked up first, while the page is still in its
  // place in the widget tree.
  if (!user || !user->viewerId) {
    router::Router* router = router::Router::of(this);
    views::closeScopedDialog(this, std::any());
    if (router) router->push(QStringLiteral("/pick-user-type"));
    co_return;
  }
  account::AccountContext* account = container_->read(account::accountContextProvider);
  // The sheet closes on confirmation; its messages show over the view it was opened on.
  QPointer<QWidget> toastContext(outerContext_ ? outerContext_.data() : this);
  co_await account::showBecomeAuthorDialog(this, container_, account, toastContext, 1);
}

// Does nothing without a context or when no container is found for it. Without an `outerContext`,
// the context itself serves as the view for later messages.
QCoro::Task<void> showMyVouchersSheet(QWidget* context, QWidget* outerContext) {
  state::StateContainer* container = context ? state::StateScope::containerOf(context) : nullptr;
  if (!container) co_return;
  // Held weakly, as the view may be gone by the time the page is built or uses it.
  QPointer<QWidget> outer(outerContext ? outerContext : context);
  auto build = [container, outer]() -> QWidget* { return new MyVouchersPage(*container, outer); };
  auto showing = views::showScopedModalSheet<bool>(context, views::SheetSide::bottom, std::move(build));
  co_await std::move(showing);
}

}  // namespace vorlen::payments

#pragma once
// Binding a phone number to the signed-in account: an SMS code proves the number; a number that belongs
// to another account is a conflict the user settles in a dialog (switching to that account), and every
// binding ends like a sign-in.
#include <qcoro/qcorotask.h>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include "account/account_context.h"
#include "records.h"

namespace vorlen::account {

struct PhoneBindState {
  bool busy = false;
  // Its presence switches the page to the code step.
  std::optional<Uuid> bindRequestId;
  // A verified conflict whose dialog has not been settled, and the trimmed number it belongs to.
  std::optional<SmsVerifyBindResultV2> pendingConflict;
  std::optional<QString> pendingConflictPhone;
  bool operator==(const PhoneBindState&) const = default;
};

// Asks the user how to settle a conflict; none when the dialog was cancelled or closed.
using BindConflictPrompt =
    std::function<QCoro::Task<std::optional<SmsBindFinishDecision>>(QWidget* page, SmsVerifyBindResultV2)>;

class PhoneBindController : public QObject {
  Q_OBJECT
 public:
  PhoneBindController(AccountContext* context, BindConflictPrompt prompt, QObject* parent = nullptr);

  const PhoneBindState& state() const { return state_; }

  // The page is the context of toasts, dialogs and navigation; nothing is shown for a page that is gone.
  QCoro::Task<void> startBind(QPointer<QWidget> page, QString phone);
  QCoro::Task<void> verifyCode(QPointer<QWidget> page, QString code, QString phone);
  QCoro::Task<void> finishBind(QPointer<QWidget> page, SmsBindFinishDecision decision, QString phone,
                               SmsVerifyBindResultV2 result, std::optional<int> expectedGeneration = {});
  QCoro::Task<void> resolveConflict(QPointer<QWidget> page, QString phone, SmsVerifyBindResultV2 result);

 signals:
  void stateChanged();

 private:
  void change(const std::function<void(PhoneBindState&)>& edit);
  void forgetConflict(PhoneBindState& s);

  AccountContext* context_;
  BindConflictPrompt prompt_;
  PhoneBindState state_;
  // Grows whenever an earlier conflict answer must no longer be acted on.
  int generation_ = 0;
  // At most one conflict dialog on screen.
  bool conflictDialogOpen_ = false;
};

// The reason line of the conflict dialog when "绑定并登录" is not available.
QString bindAndLoginDisabledText(SmsBindAndLoginDisabledReason reason);
// The conflict dialog's text for the verify result.
QString bindConflictText(const SmsVerifyBindResultV2& result);

}  // namespace vorlen::account

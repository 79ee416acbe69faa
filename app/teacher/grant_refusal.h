#pragma once
// What happens when the server refuses a seat or an approval (GrantAccessResult with success false): by
// default a toast with the server's errorMessage. The balance and subscription features put their
// prompts here (recharge for a short balance, the subscription for authorSubscriptionRequired).
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "records.h"

namespace vorlen::teacher {

// Answers true when it took care of the refusal (a prompt was shown); false leaves it to the toast.
using GrantRefusalHandler =
    std::function<QCoro::Task<bool>(QPointer<QWidget> context, const GrantAccessResult& result)>;
void setGrantRefusalHandler(GrantRefusalHandler handler);

// "操作失败" with the server's message as description, unless the installed handler took it.
// The result must outlive the task (name it where the task is awaited).
QCoro::Task<void> presentGrantRefusal(QPointer<QWidget> context, const GrantAccessResult& result);

// Runs a grant call (a seat, an approval). `settled` runs once the answer or failure is there; a refused
// answer is then presented, a failure of the call passed on. True only when the grant went through.
using GrantCall = std::function<QCoro::Task<GrantAccessResult>()>;
QCoro::Task<bool> runGrant(QPointer<QWidget> context, GrantCall call, std::function<void()> settled);

}  // namespace vorlen::teacher

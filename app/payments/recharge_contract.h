#pragma once
// The purchase contract the recharge dialog shows and the user must read to its end before paying.
#include <QString>
#include <optional>

#include "records.h"

namespace vorlen::payments {

struct RechargeContractParts {
  std::optional<QString> contractNo;
  // The signing time; none: `now`.
  std::optional<Timestamp> signedAt;
  Timestamp now;
  // The operator's legal name and the contract's body (none or blank: the built-in ones).
  std::optional<QString> operatorName;
  std::optional<QString> body;
  std::optional<User> user;
};

QString buildRechargeContractText(const RechargeContractParts& parts);
// "yyyy-MM-dd HH:mm:ss" in local time.
QString contractTimeText(const Timestamp& at);
// The user's party line: name (or full name), e-mail and "ID: <id>", the present ones joined by " / ".
QString contractPartyB(const std::optional<User>& user);

}  // namespace vorlen::payments

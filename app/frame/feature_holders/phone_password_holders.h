#pragma once
// The holders of the SMS password forms: the reset flow's progress and the set-up flow's busy flag (both
// live for the whole run, so a flow left half-way is found in the same step again), and the password
// rules that the form on screen shows. The requests themselves belong to the sign-in pages.
#include <QString>
#include <optional>

#include "frame/state/state.h"
#include "frame/values/password_rules.h"

namespace vorlen::feature_holders {

// The reset flow: the phone step while no request id and no token are held, the code step with a
// request id, the password step with a reset token.
struct PhonePasswordResetState {
  bool busy = false;
  std::optional<QString> phone;
  std::optional<QString> resetRequestId;
  std::optional<QString> verificationCode;
  std::optional<QString> resetToken;

  bool operator==(const PhonePasswordResetState&) const = default;
};

class PhonePasswordResetController : public state::Notifier<PhonePasswordResetState> {
 public:
  PhonePasswordResetState build(state::Ref) override { return {}; }
  void setBusy(bool busy);
  // Back to the phone step.
  void reset() { setState({}); }
};
extern const state::NotifierHolder<PhonePasswordResetController> phonePasswordResetControllerProvider;

struct PhonePasswordSetupState {
  bool busy = false;

  bool operator==(const PhonePasswordSetupState&) const = default;
};

class PhonePasswordSetupController : public state::Notifier<PhonePasswordSetupState> {
 public:
  PhonePasswordSetupState build(state::Ref) override { return {}; }
  void setBusy(bool busy) { setState({.busy = busy}); }
};
extern const state::NotifierHolder<PhonePasswordSetupController> phonePasswordSetupControllerProvider;

// The rules the typed password meets; starts again from the initial state once no form watches it.
class PasswordValidation : public state::Notifier<values::PasswordValidationState> {
 public:
  values::PasswordValidationState build(state::Ref) override { return values::kInitialPasswordValidation; }
  void validate(const QString& text) { setState(values::checkPasswordRules(text)); }
  void reset() { setState(values::kInitialPasswordValidation); }
};
extern const state::NotifierHolder<PasswordValidation> passwordValidationProvider;

}  // namespace vorlen::feature_holders

#pragma once
// The holders of the SMS password reset and set-up flows. The flows themselves (sending codes, checking
// and storing the password) belong to the sign-in pages; here only their start states.
#include <QString>
#include <optional>

#include "frame/state/state.h"

namespace vorlen::feature_holders {

struct PhonePasswordResetState {
  bool isLoading = false;
  std::optional<QString> phone;
  std::optional<QString> verificationCode;
  std::optional<QString> errorText;

  bool operator==(const PhonePasswordResetState&) const = default;
};

class PhonePasswordResetController : public state::Notifier<PhonePasswordResetState> {
 public:
  PhonePasswordResetState build(state::Ref) override { return {}; }
};
extern const state::NotifierHolder<PhonePasswordResetController> phonePasswordResetControllerProvider;

struct PhonePasswordSetupState {
  bool isLoading = false;

  bool operator==(const PhonePasswordSetupState&) const = default;
};

class PhonePasswordSetupController : public state::Notifier<PhonePasswordSetupState> {
 public:
  PhonePasswordSetupState build(state::Ref) override { return {}; }
};
extern const state::NotifierHolder<PhonePasswordSetupController> phonePasswordSetupControllerProvider;

}  // namespace vorlen::feature_holders

#pragma once
// Sign-in with phone number and SMS password: the saved numbers with their remembered passwords, the
// consent box and the request.
#include <qcoro/qcorotask.h>
#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <exception>
#include <functional>
#include <optional>

#include "account/account_context.h"
#include "account/device_stores.h"

namespace vorlen::account {

struct PhonePasswordLoginState {
  QStringList savedPhones;  // as read when the page opened, most recent first
  std::optional<QString> phone;
  bool rememberPassword = false;
  bool agreementAccepted = false;
  bool isSubmitting = false;
  // A remembered password waiting to be put into the field once.
  std::optional<QString> prefillPassword;

  // `phone` through a producer, so that it can become none; the prefill can only be cleared.
  PhonePasswordLoginState copyWith(
      std::optional<std::function<std::optional<QString>()>> phone = std::nullopt,
      std::optional<bool> rememberPassword = std::nullopt,
      std::optional<bool> agreementAccepted = std::nullopt, std::optional<bool> isSubmitting = std::nullopt,
      bool clearPrefillPassword = false) const;
  bool operator==(const PhonePasswordLoginState&) const = default;
};

// Lives with its page: results that arrive after the page went away change nothing.
class PhonePasswordLoginController : public QObject {
  Q_OBJECT
 public:
  explicit PhonePasswordLoginController(AccountContext* context, QObject* parent = nullptr);

  // None while loading or after a failed load (then loadError() says why).
  const std::optional<PhonePasswordLoginState>& state() const { return state_; }
  std::exception_ptr loadError() const { return loadError_; }

  QCoro::Task<void> build();
  QCoro::Task<void> submit(QPointer<QWidget> page, QString phone, QString password);
  void setRememberPassword(bool remember);
  void setAgreementAccepted(bool accepted);
  // The picker's choice: the number and its remembered password (if any) go into the fields.
  QCoro::Task<void> selectSavedPhone(QString phone, QPointer<QLineEdit> phoneField,
                                     QPointer<QLineEdit> passwordField);
  // The phone field's listener: a different number empties the password and takes its remember flag.
  QCoro::Task<void> onPhoneChanged(QString text, QPointer<QLineEdit> passwordField);
  void consumePrefillPassword();

 signals:
  void stateChanged();

 private:
  void setState(PhonePasswordLoginState next);
  // The saved entry, or none; a failing key store counts as none (logged).
  QCoro::Task<std::optional<SavedPhoneAccount>> loadSaved(QString phone);

  AccountContext* context_;
  std::optional<PhonePasswordLoginState> state_;
  std::exception_ptr loadError_;
  std::optional<QString> lastPhone_;
};

}  // namespace vorlen::account

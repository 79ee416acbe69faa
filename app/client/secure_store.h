#pragma once
// The operating system's key store behind one small interface. There is no plain-file fallback: when
// the key store is missing, reads and writes fail.
#include <qcoro/qcorotask.h>
#include <QString>
#include <optional>

#include "client_errors.h"

namespace vorlen {

class SecureStoreError : public ClientError, public errors::KeyStoreFailure {
 public:
  using ClientError::ClientError;
};

class SecureStore {
 public:
  virtual ~SecureStore() = default;
  // None when nothing is stored under the key. Throws SecureStoreError.
  virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
  virtual QCoro::Task<void> write(QString key, QString value) = 0;
  // Removing a key that holds nothing is no error.
  virtual QCoro::Task<void> remove(QString key) = 0;
};

// The key store of the platform (Secret Service on Linux, Keychain on macOS) through qtkeychain.
class KeychainSecureStore : public SecureStore {
 public:
  explicit KeychainSecureStore(QString service = QStringLiteral("Vorlen"));
  QCoro::Task<std::optional<QString>> read(QString key) override;
  QCoro::Task<void> write(QString key, QString value) override;
  QCoro::Task<void> remove(QString key) override;

 private:
  QString service_;
};

}  // namespace vorlen

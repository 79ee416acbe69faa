#pragma once
// A key store in memory, for tests that must not touch the desktop's keyring.
#include <QHash>

#include "secure_store.h"

namespace vorlen::test {

class MemorySecureStore : public SecureStore {
 public:
  explicit MemorySecureStore(QHash<QString, QString>* values) : values_(values) {}
  QCoro::Task<std::optional<QString>> read(QString key) override {
    const auto it = values_->constFind(key);
    co_return it == values_->cend() ? std::nullopt : std::optional<QString>(*it);
  }
  QCoro::Task<void> write(QString key, QString value) override {
    values_->insert(key, value);
    co_return;
  }
  QCoro::Task<void> remove(QString key) override {
    values_->remove(key);
    co_return;
  }

 private:
  QHash<QString, QString>* values_;
};

}  // namespace vorlen::test

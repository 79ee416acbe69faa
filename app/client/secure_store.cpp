/*
 * Reads, writes and removes single values in the platform's key store through qtkeychain jobs.
 * Each operation prepares a job for its service and key, awaits it in runJob(), and then turns the
 * job's error code into a result or a SecureStoreError.
 */
#include "secure_store.h"

#include <qcoro/qcorosignal.h>
#include <qt6keychain/keychain.h>

namespace vorlen {

namespace {

template <class Job>
QCoro::Task<void> runJob(Job* job) {
  // A qtkeychain job deletes itself after finishing by default. Here the caller's unique_ptr owns
  // it and still reads its error and text after the wait, so self-deletion would leave a dangling
  // pointer and a double delete.
  job->setAutoDelete(false);
  job->setInsecureFallback(false);
  job->start();
  co_await qCoro(job, &QKeychain::Job::finished);
}

}  // namespace

KeychainSecureStore::KeychainSecureStore(QString service) : service_(std::move(service)) {}

QCoro::Task<std::optional<QString>> KeychainSecureStore::read(QString key) {
  std::unique_ptr<QKeychain::ReadPasswordJob> job(new QKeychain::ReadPasswordJob(service_));
  job->setKey(key);
  co_await runJob(job.get());
  // Tested before the general error check, so that a missing entry is an empty result and not an
  // exception.
  if (job->error() == QKeychain::EntryNotFound) co_return std::nullopt;
  if (job->error() != QKeychain::NoError) {
    throw SecureStoreError(QStringLiteral("Key store read failed: %1").arg(job->errorString()));
  }
  co_return job->textData();
}

QCoro::Task<void> KeychainSecureStore::write(QString key, QString value) {
  std::unique_ptr<QKeychain::WritePasswordJob> job(new QKeychain::WritePasswordJob(service_));
  job->setKey(key);
  job->setTextData(value);
  co_await runJob(job.get());
  if (job->error() != QKeychain::NoError) {
    throw SecureStoreError(QStringLiteral("Key store write failed: %1").arg(job->errorString()));
  }
}

QCoro::Task<void> KeychainSecureStore::remove(QString key) {
  std::unique_ptr<QKeychain::DeletePasswordJob> job(new QKeychain::DeletePasswordJob(service_));
  job->setKey(key);
  co_await runJob(job.get());
  if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound) {
    throw SecureStoreError(QStringLiteral("Key store delete failed: %1").arg(job->errorString()));
  }
}

}  // namespace vorlen

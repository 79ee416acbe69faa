#pragma once
// Loads the contents that preview embeds name by identifiers (questions' flows, contents) through the
// loader it is built with. One load runs per list of identifiers: asking again while it runs, or after it
// succeeded, shares its result; a failed load is forgotten, so the next ask tries again.
#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>
#include <QFuture>
#include <QPromise>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace vorlen::teacher {

// Loads every id side by side with `one`: answers that are none are dropped; the batch fails only when
// every id failed, with the last failure; no ids, no call.
template <class T, class One>
QCoro::Task<std::vector<T>> loadBatchSideBySide(QStringList ids, One one) {
  std::vector<T> found;
  if (ids.isEmpty()) co_return found;
  std::vector<QCoro::Task<std::optional<T>>> running;
  running.reserve(size_t(ids.size()));
  for (const QString& id : ids) running.push_back(one(id));
  std::exception_ptr lastFailure;
  int failures = 0;
  for (auto& task : running) {
    try {
      std::optional<T> answer = co_await std::move(task);
      if (answer) found.push_back(std::move(*answer));
    } catch (...) {
      lastFailure = std::current_exception();
      ++failures;
    }
  }
  if (failures == int(running.size())) std::rethrow_exception(lastFailure);
  co_return found;
}

template <class T>
class ProblemContentHydrator : public std::enable_shared_from_this<ProblemContentHydrator<T>> {
 public:
  using Loader = std::function<QCoro::Task<std::vector<T>>(QStringList ids)>;

  static std::shared_ptr<ProblemContentHydrator> create(Loader loader) {
    return std::shared_ptr<ProblemContentHydrator>(new ProblemContentHydrator(std::move(loader)));
  }

  QCoro::Task<std::vector<T>> load(QStringList ids) {
    const QString key = ids.join(QChar(0x1f));
    QFuture<std::vector<T>> future;
    if (const auto found = loads_.find(key); found != loads_.end()) {
      future = found->second;
    } else {
      auto promise = std::make_shared<QPromise<std::vector<T>>>();
      promise->start();
      future = promise->future();
      loads_.emplace(key, future);
      run(this->weak_from_this(), key, std::move(ids), promise);
    }
    co_return co_await future;
  }

  // Loads started so far that are still remembered.
  int rememberedLoads() const { return int(loads_.size()); }

 private:
  explicit ProblemContentHydrator(Loader loader) : loader_(std::move(loader)) {}

  static QCoro::Task<void> run(std::weak_ptr<ProblemContentHydrator> self, QString key, QStringList ids,
                               std::shared_ptr<QPromise<std::vector<T>>> promise) {
    Loader loader;
    if (auto held = self.lock()) loader = held->loader_;
    try {
      auto loading = loader(std::move(ids));
      std::vector<T> result = co_await std::move(loading);
      promise->addResult(std::move(result));
    } catch (...) {
      promise->setException(std::current_exception());
      if (auto held = self.lock()) held->loads_.erase(key);
    }
    promise->finish();
  }

  Loader loader_;
  std::map<QString, QFuture<std::vector<T>>> loads_;
};

}  // namespace vorlen::teacher

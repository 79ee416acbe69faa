#pragma once
// Loads the contents that preview embeds name by identifiers (questions' flows, contents) through the
// loader it is built with. One load runs per list of identifiers: asking again while it runs, or after it
// succeeded, shares its result; a failed load is forgotten, so the next ask tries again. A viewer's
// preview asks through `ensureLoaded`, which keeps a failure until `retry`.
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
    const QFuture<std::vector<T>> future = futureOf(std::move(ids), 0);
    co_return co_await future;
  }

  // The contents of the ids asked for last: loaded once; a failed load stays failed (the viewer's
  // notice keeps showing) until `retry`. Other ids start afresh.
  QCoro::Task<void> ensureLoaded(QStringList ids) {
    const QString key = keyOf(ids);
    if (idHash_ != key) {
      forget();
      idHash_ = key;
    }
    requestedIds_ = ids;
    if (contents_ || failed_) co_return;
    if (!inFlight_) inFlight_ = futureOf(std::move(ids), ++generation_);
    const quint64 generation = generation_;
    const QFuture<std::vector<T>> running = *inFlight_;
    const std::weak_ptr<ProblemContentHydrator> self = this->weak_from_this();
    std::optional<std::vector<T>> result;
    std::exception_ptr failure;
    try {
      result = co_await running;
    } catch (...) {
      failure = std::current_exception();
    }
    // A load that had finished before (shared from an earlier ask) settles here.
    if (auto held = self.lock()) held->settle(key, generation, result);
    if (failure) std::rethrow_exception(failure);
  }

  // Loads the ids asked for last once more, whatever came of them; nothing when none were asked for.
  QCoro::Task<void> retry() {
    if (requestedIds_.isEmpty() && !idHash_) co_return;
    const QStringList ids = requestedIds_;
    forget();
    idHash_.reset();
    loads_.erase(keyOf(ids));
    co_await ensureLoaded(ids);
  }

  bool failed() const { return failed_; }
  const std::optional<std::vector<T>>& contents() const { return contents_; }
  bool loading() const { return inFlight_.has_value(); }
  const QStringList& requestedIds() const { return requestedIds_; }

  // Loads started so far that are still remembered.
  int rememberedLoads() const { return int(loads_.size()); }

 private:
  explicit ProblemContentHydrator(Loader loader) : loader_(std::move(loader)) {}

  static QString keyOf(const QStringList& ids) { return ids.join(QChar(0x1f)); }

  // The running or finished load of the ids, started when there is none.
  QFuture<std::vector<T>> futureOf(QStringList ids, quint64 generation) {
    const QString key = keyOf(ids);
    if (const auto found = loads_.find(key); found != loads_.end()) return found->second;
    auto promise = std::make_shared<QPromise<std::vector<T>>>();
    promise->start();
    QFuture<std::vector<T>> future = promise->future();
    loads_.emplace(key, future);
    run(this->weak_from_this(), key, generation, std::move(ids), promise);
    return future;
  }

  void forget() {
    contents_.reset();
    failed_ = false;
    inFlight_.reset();
    ++generation_;
  }

  // The outcome of a load, kept when it is the one `ensureLoaded` waits for now.
  void settle(const QString& key, quint64 generation, std::optional<std::vector<T>> result) {
    if (!inFlight_ || idHash_ != key || generation != generation_) return;
    inFlight_.reset();
    failed_ = !result;
    contents_ = std::move(result);
  }

  static QCoro::Task<void> run(std::weak_ptr<ProblemContentHydrator> self, QString key, quint64 generation,
                               QStringList ids, std::shared_ptr<QPromise<std::vector<T>>> promise) {
    Loader loader;
    if (auto held = self.lock()) loader = held->loader_;
    try {
      auto loading = loader(std::move(ids));
      std::vector<T> result = co_await std::move(loading);
      if (auto held = self.lock()) held->settle(key, generation, result);
      promise->addResult(std::move(result));
    } catch (...) {
      if (auto held = self.lock()) {
        held->loads_.erase(key);
        held->settle(key, generation, std::nullopt);
      }
      promise->setException(std::current_exception());
    }
    promise->finish();
  }

  Loader loader_;
  std::map<QString, QFuture<std::vector<T>>> loads_;
  std::optional<std::vector<T>> contents_;
  bool failed_ = false;
  std::optional<QFuture<std::vector<T>>> inFlight_;
  std::optional<QString> idHash_;
  QStringList requestedIds_;
  quint64 generation_ = 0;
};

}  // namespace vorlen::teacher

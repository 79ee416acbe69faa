#pragma once
// A bounded start-up step: the action's value when it comes in time, else a fallback fixed in advance.
#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotask.h>
#include <QObject>
#include <QString>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include "frame/helpers/app_log.h"

namespace vorlen {

namespace startup_detail {

// Told once when a detached action ends (with a value or an error).
class StepDone : public QObject {
  Q_OBJECT
 signals:
  void finished();
};

template <typename T>
struct StepState {
  // Kept here, not in the waiting frame: a lambda coroutine reads its captures from this object for as
  // long as it runs, also after the wait has given up.
  std::function<QCoro::Task<T>()> action;
  std::optional<T> value;
  std::exception_ptr error;
  bool done = false;
  StepDone signal;
};

template <typename T>
QCoro::Task<void> runDetached(std::shared_ptr<StepState<T>> state, QCoro::Task<T> task) {
  try {
    state->value.emplace(co_await std::move(task));
  } catch (...) {
    state->error = std::current_exception();
  }
  state->done = true;
  emit state->signal.finished();
}

void logStepFailure(const QString& label, const std::exception_ptr& error);

}  // namespace startup_detail

// How a bounded wait ended: with the action's value, past the limit, or with the action's error.
template <typename T>
struct BoundedResult {
  enum class Outcome { kDone, kTimedOut, kFailed };
  Outcome outcome = Outcome::kTimedOut;
  std::optional<T> value;
  std::exception_ptr error;
};

// Starts the action and waits for it at most `limit`. A late action keeps running detached and its
// result or error is ignored. Never throws: an error, also one thrown at once, comes back as kFailed.
template <typename T>
QCoro::Task<BoundedResult<T>> awaitWithin(std::chrono::milliseconds limit,
                                          std::function<QCoro::Task<T>()> action) {
  using namespace startup_detail;
  using Outcome = typename BoundedResult<T>::Outcome;
  BoundedResult<T> result;
  auto state = std::make_shared<StepState<T>>();
  state->action = std::move(action);
  try {
    runDetached<T>(state, state->action());
  } catch (...) {
    result.outcome = Outcome::kFailed;
    result.error = std::current_exception();
    co_return result;
  }
  if (!state->done) co_await qCoro(&state->signal, &StepDone::finished, limit);
  if (!state->done) {
    result.outcome = Outcome::kTimedOut;
  } else if (state->error) {
    result.outcome = Outcome::kFailed;
    result.error = state->error;
  } else {
    result.outcome = Outcome::kDone;
    result.value = std::move(state->value);
  }
  co_return result;
}

// Runs the action as a logged start-up step: its value when it comes in time, else the fallback.
template <typename T>
QCoro::Task<T> runStartupStep(std::chrono::milliseconds limit, QString label, T fallback,
                              std::function<QCoro::Task<T>()> action) {
  using Outcome = typename BoundedResult<T>::Outcome;
  appLog(QStringLiteral("⏳ Startup: ") + label);
  BoundedResult<T> result = co_await awaitWithin<T>(limit, std::move(action));
  switch (result.outcome) {
    case Outcome::kDone:
      appLog(QStringLiteral("✅ Startup: ") + label);
      co_return std::move(*result.value);
    case Outcome::kTimedOut:
      appLog(QStringLiteral("⚠️ Startup timed out: ") + label);
      co_return fallback;
    case Outcome::kFailed:
      break;
  }
  startup_detail::logStepFailure(label, result.error);
  co_return fallback;
}

// Turns an action without a result into one that yields true when it ends.
std::function<QCoro::Task<bool>()> completionOf(std::function<QCoro::Task<void>()> action);

// An action without a result, run as a start-up step with the given limit; never fails.
QCoro::Task<void> runPlatformStep(std::function<QCoro::Task<void>()> action, QString label,
                                  std::chrono::milliseconds limit = std::chrono::seconds(3));

}  // namespace vorlen

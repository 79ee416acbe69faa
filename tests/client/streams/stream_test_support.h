/*
 * Lets a test script what the session answers and then read what a stream did. The client asks
 * FakeAuth for a value at each open and for a refresh after a refusal, while StreamRecorder turns
 * the stream's signals into plain fields that a test can poll. Signals emitted before a recorder
 * exists are lost to it, so create it before the event loop runs again.
 */
#pragma once
// Helpers of the stream tests: a session stand-in and a listener that records what a stream emits.
#include <QObject>
#include <optional>
#include <vector>

#include "method_stream.h"
#include "method_stream_failure.h"
#include "stream_auth_provider.h"

namespace vorlen::testing {

class FakeAuth : public StreamAuthProvider {
 public:
  QString value;
  QString valueAfterRefresh;
  bool refreshSucceeds = true;
  int refreshes = 0;

  QCoro::Task<QString> authorizationValue() override {
    // QCoro's co_return moves from a non-const lvalue: hand it a copy, never the member.
    QString current = value;
    co_return current;
  }
  QCoro::Task<bool> refreshAfterRefusal() override {
    // Counts failed refreshes too. Only a successful one replaces the value that the next open
    // will send.
    ++refreshes;
    if (refreshSucceeds) value = valueAfterRefresh;
    co_return refreshSucceeds;
  }
};

class StreamRecorder : public QObject {
 public:
  explicit StreamRecorder(MethodStream* stream) {
    connect(stream, &MethodStream::opened, this, [this] { opened = true; });
    connect(stream, &MethodStream::itemReceived, this,
            [this](const ProtocolValue& v) { items.push_back(v); });
    connect(stream, &MethodStream::failed, this, [this](const std::exception_ptr& e) {
      ++failures;
      error = e;
    });
    connect(stream, &MethodStream::finished, this, [this] {
      ++ends;
      finished = true;
    });
  }

  // An exception_ptr can be inspected only by rethrowing it. Any other exception type gives
  // nullopt, the same as no error.
  std::optional<MethodStreamFailure::Kind> failureKind() const {
    if (!error) return std::nullopt;
    try {
      std::rethrow_exception(error);
    } catch (const MethodStreamFailure& f) {
      return f.kind();
    } catch (...) {
    }
    return std::nullopt;
  }
  std::optional<StreamOpenResult> refusedWith() const {
    try {
      if (error) std::rethrow_exception(error);
    } catch (const MethodStreamFailure& f) {
      return f.openResult();
    } catch (...) {
    }
    return std::nullopt;
  }
  QString errorText() const { return streamErrorText(error); }

  bool opened = false;
  bool finished = false;
  int failures = 0;
  int ends = 0;
  std::vector<ProtocolValue> items;
  std::exception_ptr error;
};

}  // namespace vorlen::testing

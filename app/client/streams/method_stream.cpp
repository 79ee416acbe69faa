/*
 * Guards the order of a stream's signals: state_ moves from opening to open to ended, and
 * cancelled_ silences everything after a cancel.
 */
#include "method_stream.h"

#include "method_stream_connection.h"

namespace vorlen {

MethodStream::MethodStream(QString endpoint, QString method, MethodStreamConnection* connection)
    : endpoint_(std::move(endpoint)), method_(std::move(method)), connection_(connection) {}

MethodStream::~MethodStream() {
  cancel();
}

void MethodStream::cancel() {
  if (cancelled_ || state_ == State::ended) return;
  // Set before calling the connection, which may call end() on this stream; end() then changes the
  // state without emitting.
  cancelled_ = true;
  if (connection_) connection_->cancelStream(this);
}

void MethodStream::markOpen() {
  if (state_ != State::opening) return;
  state_ = State::open;
  if (!cancelled_) emit opened();
}

void MethodStream::deliverItem(const ProtocolValue& item) {
  if (listening()) emit itemReceived(item);
}

void MethodStream::end(const std::exception_ptr& error) {
  if (state_ == State::ended) return;
  state_ = State::ended;
  if (cancelled_) return;
  if (error) emit failed(error);
  emit finished();
}

}  // namespace vorlen

#include "stream_results.h"

#include <optional>
#include <stdexcept>

#include "completion.h"

namespace vorlen {

using namespace std::chrono_literals;

QCoro::Task<ProtocolValue> firstItem(std::unique_ptr<MethodStream> stream) {
  const auto settled = std::make_shared<Completion>();
  std::optional<ProtocolValue> item;
  QObject::connect(stream.get(), &MethodStream::itemReceived, settled.get(),
                   [&item, settled](const ProtocolValue& v) {
                     if (!item) item = v;
                     settled->complete();
                   });
  QObject::connect(stream.get(), &MethodStream::failed, settled.get(),
                   [settled](const std::exception_ptr& e) { settled->fail(e); });
  QObject::connect(stream.get(), &MethodStream::finished, settled.get(), [settled] { settled->complete(); });
  co_await waitFor(settled, -1ms);
  stream->cancel();
  if (item) co_return std::move(*item);
  if (settled->error()) std::rethrow_exception(settled->error());
  throw std::runtime_error("Method stream ended without an item");
}

QCoro::Task<void> completion(std::unique_ptr<MethodStream> stream) {
  const auto settled = std::make_shared<Completion>();
  QObject::connect(stream.get(), &MethodStream::failed, settled.get(),
                   [settled](const std::exception_ptr& e) { settled->fail(e); });
  QObject::connect(stream.get(), &MethodStream::finished, settled.get(), [settled] { settled->complete(); });
  co_await waitFor(settled, -1ms);
  if (settled->error()) std::rethrow_exception(settled->error());
}

}  // namespace vorlen

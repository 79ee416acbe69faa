#pragma once
// The JSON face of the typed methods (tools call a method by name with JSON arguments). Included only
// where endpoint objects are made: each method's instantiation reads every argument type and writes its
// answer, which costs seconds in every file that merely calls an endpoint.
#include "server_endpoint.h"

namespace vorlen {

template <class R, class... A>
QCoro::Task<Json> Method<R(A...)>::callWithJson(Json args) const {
  if (!args.is_object()) throw ArgumentError(QStringLiteral("The arguments must be a JSON object"));
  auto values = readArgs(args, std::index_sequence_for<A...>());
  if constexpr (std::is_void_v<R>) {
    co_await std::apply(*this, std::move(values));
    co_return Json();
  } else {
    co_return writeValue(co_await std::apply(*this, std::move(values)));
  }
}

template <class R, class... A>
template <size_t... I>
std::tuple<A...> Method<R(A...)>::readArgs(const Json& args, std::index_sequence<I...>) const {
  static const Json kNull;
  [[maybe_unused]] auto member = [&](const char* key) -> const Json& {
    const auto it = args.find(key);
    return it == args.end() ? kNull : *it;
  };
  return std::tuple<A...>(Protocol::deserialize<std::remove_cvref_t<A>>(member(params_[I]))...);
}

}  // namespace vorlen

#pragma once
// Reading a call's arguments and refusing it with a server exception, as every stand-in handler does.
#include "stand_in_server.h"

namespace vorlen::standin {

// The argument as T; an absent one reads as null (so T must be optional for it to pass).
template <class T>
T arg(const Call& call, const char* name) {
  static const Json kNull;
  const auto it = call.args.find(name);
  return Protocol::deserialize<T>(it == call.args.end() ? kNull : *it);
}

inline Failure serverException(int status, const QString& message, ErrorType type) {
  return Failure::record(status, ServerException{.message = message, .errorType = type});
}

}  // namespace vorlen::standin

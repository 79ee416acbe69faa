/*
 * Routes a call by channel name to the handler installed for it and passes the handler's result
 * back. The raw path, answer, throws by itself when the channel has no handler; invokeMethod
 * builds on it and turns an error or an unknown method into an exception. Both read the table that
 * setHandler fills, so a handler must be in place before the first call on its channel.
 */
#include "method_channel.h"

namespace vorlen {

MethodChannels& MethodChannels::instance() {
  static MethodChannels channels;
  return channels;
}

void MethodChannels::setHandler(const QString& channel, Handler handler) {
  // An empty function removes the entry and is never stored, so hasHandler being true means there
  // is something to call.
  if (handler) {
    handlers_.insert(channel, std::move(handler));
  } else {
    handlers_.remove(channel);
  }
}

bool MethodChannels::hasHandler(const QString& channel) const {
  return handlers_.contains(channel);
}

MethodResult MethodChannels::answer(const QString& channel, const MethodCall& call) const {
  const auto it = handlers_.constFind(channel);
  if (it == handlers_.cend()) {
    throw MissingPluginError(QStringLiteral("No implementation found for method %1 on channel %2")
                                 .arg(call.method, channel)
                                 .toStdString());
  }
  return (*it)(call);
}

Json MethodChannels::invokeMethod(const QString& channel, const QString& method, Json arguments) const {
  const MethodResult result = answer(channel, MethodCall{method, std::move(arguments)});
  switch (result.kind) {
    case MethodResult::Kind::kSuccess:
      return result.value;
    case MethodResult::Kind::kError:
      throw PlatformCallError(result.errorCode, result.errorMessage);
    case MethodResult::Kind::kNotImplemented:
      break;
  }
  throw MethodNotImplementedError(
      QStringLiteral("Method %1 is not implemented on channel %2").arg(method, channel).toStdString());
}

}  // namespace vorlen

#pragma once
// Where pure readers report a failure they absorb (shown to nobody): one log line by default; the app
// frame points it at its shared error reporting in silent mode.
#include <QString>
#include <functional>

namespace vorlen::richtext {

using SilentErrorSink = std::function<void(const QString& label, const QString& message)>;

void setSilentErrorSink(SilentErrorSink sink);
void reportSilently(const QString& label, const QString& message);

}  // namespace vorlen::richtext

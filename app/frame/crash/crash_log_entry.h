#pragma once
// One crash as the upload sends it: the wire record "CrashLog" as this client fills it.
#include <QString>

#include "runtime/json.h"
#include "runtime/timestamp.h"

namespace vorlen {

struct CrashLogEntry {
  QString appVersion;
  QString osVersion;
  QString deviceModel;
  QString errorMessage;
  QString stackTrace;
  Timestamp occurredAt;
  Timestamp createdAt;

  // The wire form: "__className__" "CrashLog" and the seven members in record order, times as UTC texts.
  Json toJson() const;
  bool operator==(const CrashLogEntry&) const = default;
};

}  // namespace vorlen

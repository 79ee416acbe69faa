#include "crash_log_entry.h"

namespace vorlen {

Json CrashLogEntry::toJson() const {
  Json j = Json::object();
  j["__className__"] = "CrashLog";
  j["appVersion"] = toStdString(appVersion);
  j["osVersion"] = toStdString(osVersion);
  j["deviceModel"] = toStdString(deviceModel);
  j["errorMessage"] = toStdString(errorMessage);
  j["stackTrace"] = toStdString(stackTrace);
  j["occurredAt"] = toStdString(occurredAt.toUtc().toIsoUtc());
  j["createdAt"] = toStdString(createdAt.toUtc().toIsoUtc());
  return j;
}

}  // namespace vorlen

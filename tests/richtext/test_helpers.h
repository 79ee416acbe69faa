#pragma once
// Small helpers of the rich-text tests.
#include <cstring>

#include "json_util.h"
#include "runtime/json.h"

inline vorlen::Json j(const char* text) {
  return vorlen::parseJson(QByteArrayView(text, qsizetype(std::strlen(text))));
}
inline vorlen::Json j(const QString& text) {
  return vorlen::parseJson(text.toUtf8());
}
inline QString compact(const vorlen::Json& value) {
  return vorlen::richtext::compactJsonText(value);
}

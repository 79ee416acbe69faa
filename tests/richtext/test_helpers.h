#pragma once
// Small helpers of the rich-text tests.
#include <cstring>

#include "delta.h"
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

// JSON written with ' for " (so fixtures holding nested JSON texts, addresses and markup stay plain
// string literals); \' is kept as an apostrophe.
inline QString sq(const char* text) {
  QString out = QString::fromUtf8(text);
  out.replace(QStringLiteral("\\'"), QStringLiteral("\x01"));
  out.replace(u'\'', u'"');
  out.replace(u'\x01', u'\'');
  return out;
}
inline vorlen::Json jq(const char* text) {
  return j(sq(text));
}

// A Delta written as jq writes JSON.
inline vorlen::richtext::Delta dq(const char* text) {
  return vorlen::richtext::Delta::fromJson(jq(text)).value();
}

#pragma once
// Small helpers the protocol tests share.
#include <QByteArray>
#include <QString>

#include "records.h"

namespace vorlen::test {

inline Json j(const char* text) {
  return parseJson(QByteArray(text));
}

// Runs f and returns the kind of the protocol error it throws ("ok" when none); the message goes
// to *message when asked for.
template <class F>
QString errorKind(F&& f, QString* message = nullptr) {
  try {
    f();
  } catch (const ProtocolError& e) {
    if (message) *message = e.message();
    return QString::fromLatin1(e.kind());
  }
  return QStringLiteral("ok");
}

}  // namespace vorlen::test

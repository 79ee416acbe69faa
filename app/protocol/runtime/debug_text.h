#pragma once
// Debug text of records for logs and debug prints: "Name(field: value, ...)" with nested records in
// full. Fields marked secret in the schema never show their value here, nor in a record's text form.
#include <QDebug>
#include <QString>
#include <QStringList>

#include "value_io.h"

namespace vorlen {

inline const QString kRedacted = QStringLiteral("<redacted>");

template <class T>
QString debugText(const T& v);

// A secret value: "null" when an optional one is absent (that tells nothing), else "<redacted>".
template <class T>
QString redactedText(const T& v) {
  if constexpr (IsOptional<T>::value || IsBox<T>::value)
    if (!v) return QStringLiteral("null");
  return kRedacted;
}

template <class T>
QString debugText(const T& v) {
  if constexpr (std::is_same_v<T, QString>) {
    return u'"' + v + u'"';
  } else if constexpr (std::is_same_v<T, qint64> || std::is_same_v<T, double> || std::is_same_v<T, bool> ||
                       std::is_same_v<T, Uuid> || std::is_same_v<T, Timestamp>) {
    return textOf(v);
  } else if constexpr (std::is_same_v<T, Duration>) {
    return QString::number(v.milliseconds()) + QStringLiteral("ms");
  } else if constexpr (std::is_same_v<T, QByteArray>) {
    return QStringLiteral("<%1 bytes>").arg(v.size());
  } else if constexpr (std::is_same_v<T, QUrl>) {
    return v.toString();
  } else if constexpr (std::is_same_v<T, BigInt>) {
    return v.decimal;
  } else if constexpr (std::is_same_v<T, Json>) {
    return QString::fromUtf8(dumpJson(v));
  } else if constexpr (ProtocolEnum<T>) {
    return textForm(v);
  } else if constexpr (requires { v.debugString(); }) {
    return v.debugString();
  } else if constexpr (IsOptional<T>::value || IsBox<T>::value) {
    return v ? debugText(*v) : QStringLiteral("null");
  } else if constexpr (IsVector<T>::value) {
    QStringList parts;
    for (const auto& e : v) parts << debugText(e);
    return u'[' + parts.join(QStringLiteral(", ")) + u']';
  } else if constexpr (IsOrderedMap<T>::value) {
    QStringList parts;
    for (const auto& [k, e] : v) parts << k + QStringLiteral(": ") + debugText(e);
    return u'{' + parts.join(QStringLiteral(", ")) + u'}';
  } else {
    static_assert(sizeof(T) == 0, "no debug text for this type");
  }
}

// qDebug() << record prints the redacted debug text.
template <class R>
requires requires(const R& r) {
  r.debugString();
}
QDebug operator<<(QDebug debug, const R& record) {
  QDebugStateSaver saver(debug);
  debug.noquote().nospace() << record.debugString();
  return debug;
}

}  // namespace vorlen

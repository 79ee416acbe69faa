#pragma once
// The refusal of a sync whose local copy is older than the server's edit version.
#include <QByteArray>
#include <QString>
#include <exception>

namespace vorlen {

class StaleLocalSnapshotException : public std::exception {
 public:
  explicit StaleLocalSnapshotException(qint64 serverVersion)
      : serverVersion_(serverVersion),
        message_(QStringLiteral("本地快照已过期（服务端版本: %1）").arg(serverVersion)),
        utf8_(message_.toUtf8()) {}

  qint64 serverVersion() const { return serverVersion_; }
  const QString& message() const { return message_; }
  const char* what() const noexcept override { return utf8_.constData(); }

 private:
  qint64 serverVersion_;
  QString message_;
  QByteArray utf8_;
};

}  // namespace vorlen

#pragma once
// A signed-in author against the stand-in and its object store, with a container whose pending media
// live in a folder of the test's own.
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThreadPool>

#include "../frame/app_state/signed_in_world.h"
#include "await_task.h"
#include "media/deferred_media_uploader.h"
#include "media_fixtures.h"
#include "stand_in_media.h"

namespace vorlen::test {

inline const Uuid kSomeoneElse = Uuid::fromText(u"7a2e9c10-4b3d-4f5e-9a8b-1c2d3e4f5a6b");

struct UploadWorld : SignedInWorld {
  QTemporaryDir dir;

  UploadWorld() {
    server.spectra()[1] = standin::SpectrumState{.id = 1, .owner = kMe};
    server.spectra()[2] = standin::SpectrumState{.id = 2, .owner = kSomeoneElse};
    reopen();
  }
  ~UploadWorld() {
    // The folder goes first otherwise: every write must be done before.
    run(media().whenWritten());
    container.reset();
    QThreadPool::globalInstance()->waitForDone();
  }
  // A new container over the same folder and session, as after a restart of the program.
  void reopen() {
    container.reset();
    makeContainer(std::nullopt, {media::pendingMediaCacheFileProvider.overrideWithValue(
                                    std::make_shared<media::PendingMediaCacheFile>(dir.path()))});
  }
  media::PendingMedia& media() { return container->notifier(media::pendingMediaProvider); }
  media::DeferredMediaUploader& uploader() { return *container->read(media::deferredMediaUploaderProvider); }
  standin::ObjectStore& objects() { return standin::objectStoreOf(server); }
  qint64 balance() { return social().balanceOf(kMe).balance; }
  std::optional<media::PendingMediaUpload> entry(const QString& key) { return media().entry(key); }

  // The bodies of the calls of one cos method, in order.
  std::vector<Json> callsOf(const QString& method) {
    std::vector<Json> out;
    for (const auto& call : server.calls()) {
      if (call.endpoint == u"cos" && call.method == method) out.push_back(parseJson(call.rawBody));
    }
    return out;
  }
  int requestsTo(const QByteArray& method) {
    return int(std::count_if(objects().requests.begin(), objects().requests.end(),
                             [&](const auto& r) { return r.method == method; }));
  }

  // GET of an address with an optional Range header: status and body.
  std::pair<int, QByteArray> fetch(const QString& address, const QByteArray& range = {}) {
    QNetworkAccessManager network;
    QNetworkRequest request{QUrl(address)};
    if (!range.isEmpty()) request.setRawHeader("Range", range);
    QNetworkReply* reply = network.get(request);
    QSignalSpy finished(reply, &QNetworkReply::finished);
    if (!finished.wait(10000)) return {0, {}};
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray body = reply->readAll();
    reply->deleteLater();
    return {status, body};
  }
};

// An image of a question that knows its server id, ready to go up.
inline media::PendingMediaUpload readyQuestion(const QString& key,
                                               QByteArray bytes = QByteArray(2 << 20, 'q')) {
  media::PendingMediaUpload u = upload(key, std::move(bytes));
  u.problemContentId = kProblemA;
  u.status = media::PendingMediaStatus::readyToUpload;
  return u;
}

// A video in a lecture body, ready to go up.
inline media::PendingMediaUpload readyLecture(const QString& key,
                                              QByteArray bytes = QByteArray(6 << 20, 'v')) {
  media::PendingMediaUpload u = upload(key, std::move(bytes));
  u.deltaType = DeltaType::introBody;
  u.problemContentTempId.reset();
  u.kind = media::PendingMediaKind::video;
  u.contentType = QStringLiteral("video/mp4");
  u.status = media::PendingMediaStatus::readyToUpload;
  return u;
}

inline bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 10000) {
  QDeadlineTimer deadline(timeoutMs);
  while (!condition() && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
  return condition();
}

}  // namespace vorlen::test

/*
 * Keeps uploaded media in memory and serves it over HTTP at addresses that carry their own
 * signature, next to the "cos" methods that hand those addresses out and charge for uploads. An
 * upload runs in three steps: a method checks the caller's rights and signs a PUT address, the
 * client sends the bytes to it, and a confirm call compares the stored size with the claimed one
 * and takes the fee. The PUT itself charges nothing, and it checks only the signature and its time
 * window, not who is calling. Both sides share one ObjectStore, a child of the server, which also
 * logs requests and confirmations.
 */
#include "stand_in_media.h"

#include <QDateTime>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUrlQuery>

#include "runtime/value_io.h"
#include "stand_in_args.h"
#include "stand_in_server.h"
#include "stand_in_social.h"

namespace vorlen::standin {

namespace {

// The route, the signed addresses and the parsing in handle() share this text. The closing slash
// matters, because handle() cuts off exactly this length and expects the spectrum id to come next.
constexpr char kPathPrefix[] = "/cos/";

qint64 nowSeconds() {
  return QDateTime::currentSecsSinceEpoch();
}

// Gathers the differences of all bytes instead of stopping at the first one, so for equal lengths
// the time taken does not tell how much of a signature matched.
bool sameBytes(const QByteArray& a, const QByteArray& b) {
  if (a.size() != b.size()) return false;
  char diff = 0;
  for (qsizetype i = 0; i < a.size(); ++i) diff |= char(a[i] ^ b[i]);
  return diff == 0;
}

QHttpServerResponder::StatusCode status(int code) {
  return QHttpServerResponder::StatusCode(code);
}

// These spellings go into the signed text and are compared with q-method, so they must match the
// method names the addresses were signed with.
QByteArray methodText(QHttpServerRequest::Method method) {
  switch (method) {
    case QHttpServerRequest::Method::Get:
      return "GET";
    case QHttpServerRequest::Method::Put:
      return "PUT";
    case QHttpServerRequest::Method::Delete:
      return "DELETE";
    case QHttpServerRequest::Method::Post:
      return "POST";
    case QHttpServerRequest::Method::Head:
      return "HEAD";
    default:
      return "OTHER";
  }
}

// The one range of "bytes=a-b", "bytes=a-" or "bytes=-n" within a body of `size` bytes.
std::optional<std::pair<qint64, qint64>> byteRange(const QByteArray& header, qint64 size) {
  // Only a single range matches; a list such as "bytes=0-1,4-5" gives nullopt, and so does
  // "bytes=-" with neither number.
  static const QRegularExpression form(QStringLiteral("^bytes=(\\d*)-(\\d*)$"));
  const QRegularExpressionMatch m = form.match(QString::fromLatin1(header.trimmed()));
  if (!m.hasMatch() || (m.captured(1).isEmpty() && m.captured(2).isEmpty())) return std::nullopt;
  qint64 first, last;
  if (m.captured(1).isEmpty()) {
    // A suffix counts from the end: with 10 bytes, "bytes=-3" gives 7 to 9. A suffix longer than
    // the body starts at 0.
    first = std::max<qint64>(0, size - m.captured(2).toLongLong());
    last = size - 1;
  } else {
    first = m.captured(1).toLongLong();
    // The last position is inclusive and cut to the body: with 10 bytes, "bytes=8-20" gives 8 to
    // 9.
    last = m.captured(2).isEmpty() ? size - 1 : std::min(m.captured(2).toLongLong(), size - 1);
  }
  // This also refuses every range of an empty body, where last is -1, and "bytes=-0", where first
  // equals the size.
  if (first > last || first >= size) return std::nullopt;
  return std::pair{first, last};
}

}  // namespace

// Looks the fee up by size, in points that confirm later scales to balance units. Upper bounds are
// inclusive: a video of exactly 5 MiB costs 3 points, one byte more costs 10.
qint64 uploadFeePoints(qint64 sizeBytes, bool video) {
  struct Tier {
    double upToMb;
    qint64 image, video;
  };
  // Must stay in rising order of size, since the first tier that fits wins.
  static constexpr Tier kTiers[] = {{1, 0, 0},     {5, 1, 3},     {20, 3, 10},   {50, 8, 20},
                                    {100, 15, 35}, {200, 20, 68}, {400, 20, 135}};
  const double mb = double(sizeBytes) / 1048576.0;
  for (const Tier& tier : kTiers) {
    if (mb <= tier.upToMb) return video ? tier.video : tier.image;
  }
  // Above 400 MiB the fee is flat, whatever the size.
  return video ? 260 : 20;
}

ObjectStore::ObjectStore(QObject* parent) : QObject(parent) {
  secret_.resize(32);
  // Eight 32-bit numbers fill the 32 bytes exactly, so the count and the resize above must change
  // together. Each store draws its own secret, so an address signed by one store is refused by
  // another.
  QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(secret_.data()), 8);
}

ObjectStore::~ObjectStore() {
  // A responder whose connection the client already closed must not touch it again.
  for (Held& held : held_) {
    // release() gives up the pointer without running the responder's destructor; the small leak is
    // the price of leaving the dead connection alone. Responders with a live socket are destroyed
    // with the list.
    if (!held.socket) (void)held.responder.release();
  }
}

// Answers every held PUT whose client is still connected with the given status. The bodies were
// never stored, so a later confirm does not find them, and the logged requests keep their status
// of -1.
void ObjectStore::failHeldPuts(int code) {
  // The list is emptied before any answer is written, so each responder is used once only.
  std::vector<Held> held = std::move(held_);
  held_.clear();
  for (Held& one : held) {
    if (one.socket)
      one.responder->write(QByteArray("transfer broken off"), "text/plain", status(code));
    else
      (void)one.responder.release();
  }
}

// Builds the key of the objects map from the decoded key, not the percent-encoded form in the
// address. handle(), seed() and confirm must all use it to meet at the same object.
QString ObjectStore::objectId(qint64 spectrumId, const QString& key) {
  return QString::number(spectrumId) + QLatin1Char('/') + key;
}

QByteArray ObjectStore::signature(const QByteArray& method, const QString& path,
                                  const QString& window) const {
  // The path must be in its percent-encoded form here, because signedAddress() signs it that way
  // and handle() reads it back that way. A key with a space would otherwise fail its check.
  const QByteArray text = method + '\n' + path.toUtf8() + '\n' + window.toUtf8();
  return QMessageAuthenticationCode::hash(text, secret_, QCryptographicHash::Sha256).toHex();
}

QString ObjectStore::signedAddress(const QString& baseUrl, const QByteArray& method, qint64 spectrumId,
                                   const QString& key,
                                   std::optional<std::pair<qint64, qint64>> window) const {
  // Without a window the address is valid from now for addressLifetimeSeconds. Passing one allows
  // an address that has already expired or is not valid yet.
  const auto [start, end] = window.value_or(std::pair{nowSeconds(), nowSeconds() + addressLifetimeSeconds});
  const QString path = QString::fromLatin1(kPathPrefix) + QString::number(spectrumId) + QLatin1Char('/') +
                       QString::fromLatin1(QUrl::toPercentEncoding(key));
  const QString signTime = QStringLiteral("%1;%2").arg(start).arg(end);
  // The path starts with a slash, so one at the end of the base is dropped to avoid a double
  // slash.
  QString base = baseUrl;
  if (base.endsWith(QLatin1Char('/'))) base.chop(1);
  return base + path + QStringLiteral("?q-sign-time=") + signTime + QStringLiteral("&q-method=") +
         QString::fromLatin1(method) + QStringLiteral("&q-signature=") +
         QString::fromLatin1(signature(method, path, signTime));
}

// Serves one request in a fixed order: log it, parse the path, check the signature, then touch the
// objects. With the signature checked before the lookup, an unsigned request gets 403 whether or
// not the object exists.
void ObjectStore::handle(QByteArray method, const QUrl& url, const QByteArray& body,
                         QList<QPair<QByteArray, QByteArray>> headers, QHttpServerResponder&& responder) {
  const QString path = url.path(QUrl::FullyEncoded);
  // Logged with status 0 before anything can fail, so refused requests show up too. Each way out
  // below then sets the status on requests.back(), which is still this entry.
  requests.push_back(Request{method, path, headers, 0});
  const auto answer = [this](QHttpServerResponder& r, int code, const QByteArray& data = {},
                             const QByteArray& type = "text/plain") {
    requests.back().status = code;
    r.write(data, type, status(code));
  };
  // Header names match in any case and the first match wins. A missing header gives an empty
  // array, the same as an empty one.
  const auto header = [&headers](const QByteArray& name) {
    for (const auto& [key, value] : headers)
      if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    return QByteArray();
  };

  // /cos/<spectrumId>/<key>, both parts present and the key one path segment.
  const QStringList parts = url.path().mid(int(qstrlen(kPathPrefix))).split(QLatin1Char('/'));
  bool idOk = false;
  // The size is tested before indexing, and idOk stays false for any other shape, so the next line
  // returns before it reads parts[1]. "/cos/7/a.png" gives 7 and "a.png"; "/cos/7" answers 404.
  const qint64 spectrumId = parts.size() == 2 ? parts[0].toLongLong(&idOk) : 0;
  if (!idOk || parts[1].isEmpty()) return answer(responder, 404);
  const QUrlQuery query(url);
  const QString window = query.queryItemValue(QStringLiteral("q-sign-time"), QUrl::FullyDecoded);
  const QByteArray signedMethod =
      query.queryItemValue(QStringLiteral("q-method"), QUrl::FullyDecoded).toLatin1();
  const QByteArray given = query.queryItemValue(QStringLiteral("q-signature"), QUrl::FullyDecoded).toLatin1();
  const QStringList bounds = window.split(QLatin1Char(';'));
  bool startOk = false, endOk = false;
  const qint64 start = bounds.size() == 2 ? bounds[0].toLongLong(&startOk) : 0;
  const qint64 end = bounds.size() == 2 ? bounds[1].toLongLong(&endOk) : 0;
  const qint64 now = nowSeconds();
  // The signature is computed anew from the method actually used, so an address signed for GET
  // cannot serve a PUT. Both ends of the window count as valid.
  if (!startOk || !endOk || signedMethod != method || !sameBytes(given, signature(method, path, window)) ||
      now < start || now > end) {
    return answer(responder, 403, "signature refused");
  }
  const QString id = objectId(spectrumId, parts[1]);
  if (method == "PUT") {
    if (holdPuts) {
      requests.back().status = -1;
      // Taken before the responder is moved away. The QPointer turns null when the socket is
      // deleted, which is how the destructor and failHeldPuts() notice a client that has gone.
      QPointer<QTcpSocket> socket = responder.socket();
      held_.push_back(Held{std::make_unique<QHttpServerResponder>(std::move(responder)), socket});
      return;
    }
    // A second PUT to the same key replaces the body and its type. The type comes from the
    // request's header, and confirm later uses it to pick the image or video fee.
    objects.insert(id, StoredObject{body, header("content-type")});
    return answer(responder, 200);
  }
  const auto found = objects.constFind(id);
  if (found == objects.constEnd()) return answer(responder, 404);
  if (method == "DELETE") {
    objects.remove(id);
    return answer(responder, 204);
  }
  const QByteArray range = header("range");
  if (range.isEmpty()) return answer(responder, 200, found->body, found->contentType);
  const qint64 size = found->body.size();
  const auto part = byteRange(range, size);
  // Unreadable ranges end here as well as those outside the body. The 416 answer names the full
  // size, so the client can ask again.
  if (!part) {
    requests.back().status = 416;
    responder.writeStatusLine(status(416));
    responder.writeHeader("Content-Range", "bytes */" + QByteArray::number(size));
    responder.writeHeader("Content-Length", "0");
    responder.writeBody(QByteArray());
    return;
  }
  // Both ends are inclusive, hence the 1: 4 to 9 is six bytes.
  const QByteArray slice = found->body.mid(part->first, part->second - part->first + 1);
  requests.back().status = 206;
  responder.writeStatusLine(status(206));
  responder.writeHeader("Content-Type", found->contentType);
  responder.writeHeader("Accept-Ranges", "bytes");
  responder.writeHeader("Content-Range", "bytes " + QByteArray::number(part->first) + '-' +
                                             QByteArray::number(part->second) + '/' +
                                             QByteArray::number(size));
  responder.writeHeader("Content-Length", QByteArray::number(slice.size()));
  responder.writeBody(slice);
}

void ObjectStore::seed(const Json& seed) {
  const auto items = seed.find("mediaObjects");
  if (items == seed.end()) return;
  for (const Json& item : *items) {
    const QString key = readString(item.at("key"));
    StoredObject object;
    object.contentType = readString(item.at("contentType")).toUtf8();
    object.body = QByteArray::fromBase64(readString(item.at("base64")).toLatin1());
    // Goes straight into the map, with no signature, fee or confirmation. Of two entries with the
    // same spectrum and key, the later one stays.
    objects.insert(objectId(readInt(item.at("spectrumId")), key), object);
  }
}

// Needs registerMediaEndpoints() to have run on this server, since that creates the store found
// here.
ObjectStore& objectStoreOf(Server& server) {
  return *server.findChild<ObjectStore*>();
}

void registerMediaEndpoints(Server& server) {
  // The server owns the store as its QObject parent, so the handlers below can keep a plain
  // pointer to it.
  auto* store = new ObjectStore(&server);
  server.onPathPrefix(QString::fromLatin1(kPathPrefix),
                      [store](const QHttpServerRequest& request, QHttpServerResponder&& responder) {
                        store->handle(methodText(request.method()), request.url(), request.body(),
                                      request.headers(), std::move(responder));
                      });

  // The spectrum, for its owner only unless anyone signed in may read.
  auto spectrumFor = [&server](const Call& call, bool ownerOnly) -> const SpectrumState& {
    const qint64 id = arg<qint64>(call, "spectrumId");
    const auto it = server.spectra().find(id);
    if (it == server.spectra().end()) {
      throw serverException(404, QStringLiteral("Spectrum %1 not found").arg(id), ErrorType::NotFoundError);
    }
    // For confirm this also settles who pays: the fee is taken from the caller's account, which
    // this check has made the owner's.
    if (ownerOnly && it->second.owner != call.authUserId) {
      throw serverException(403, QStringLiteral("Only the spectrum's owner may change its media"),
                            ErrorType::ForbiddenError);
    }
    return it->second;
  };
  auto keyOf = [](const Call& call) {
    const QString key = arg<QString>(call, "cosKey");
    // A slash would make a third path segment, and handle() answers such an address with 404.
    if (key.isEmpty() || key.contains(QLatin1Char('/'))) {
      throw serverException(400, QStringLiteral("cosKey must be one path segment"),
                            ErrorType::InvalidOperationError);
    }
    return key;
  };
  auto putAddress = [&server, store, spectrumFor, keyOf](const Call& call) {
    const SpectrumState& spectrum = spectrumFor(call, true);
    // Read but not used: the type is not part of the signature, and the store keeps whatever type
    // the PUT sends.
    arg<QString>(call, "contentType");
    return Json(toStdString(store->signedAddress(server.url(), "PUT", spectrum.id, keyOf(call))));
  };
  auto methodAddress = [&server, store, spectrumFor, keyOf](const Call& call) {
    const CosType type = arg<CosType>(call, "methodType");
    // Answered before the spectrum is looked up, so neither its existence nor its owner matters
    // for POST.
    if (type == CosType::POST) return Json();
    const SpectrumState& spectrum = spectrumFor(call, type != CosType::GET);
    if (type == CosType::GET) {
      // Switches for tests: a nonzero status makes read addresses fail, and a listed key gets an
      // empty answer instead of an address. Both act after the spectrum lookup and leave PUT and
      // DELETE addresses alone.
      if (store->readAddressFailureStatus) {
        throw serverException(store->readAddressFailureStatus, QStringLiteral("Signing is unavailable"),
                              ErrorType::InvalidOperationError);
      }
      if (store->keysWithoutReadAddress.contains(keyOf(call))) return Json();
    }
    const QByteArray method = QByteArray::fromStdString(std::string(wireName(type)));
    return Json(toStdString(store->signedAddress(server.url(), method, spectrum.id, keyOf(call))));
  };
  // Settles an upload after its PUT. A missing object, a wrong size, too large a file or too small
  // a balance come back as error codes in the result, while an unknown spectrum, a foreign owner
  // or a bad key throws.
  auto confirm = [&server, store, spectrumFor, keyOf](const Call& call) {
    const SpectrumState& spectrum = spectrumFor(call, true);
    const QString key = keyOf(call);
    const qint64 fileSize = arg<qint64>(call, "fileSize");
    const qint64 scale = arg<qint64>(call, "authorPointScale");
    Confirmation record{spectrum.id, key, fileSize, false, 0};
    ConfirmUploadResult result;
    const auto object = store->objects.constFind(ObjectStore::objectId(spectrum.id, key));
    // The claimed size must equal the stored one, so the fee below is worked out from a size the
    // store has seen.
    if (object == store->objects.constEnd() || object->body.size() != fileSize) {
      result.errorCode = SyncErrorCode::unknown;
    } else if (fileSize > store->uploadLimitBytes) {
      result.errorCode = SyncErrorCode::uploadTooLarge;
    } else {
      const bool video = object->contentType.startsWith("video/");
      // A point is `scale` units; the fee's points cost 20 hundredths each.
      const qint64 fee = uploadFeePoints(fileSize, video) * 20 * scale / 100;
      // Held by reference, so the subtraction below changes the account itself.
      AuthorBalance& balance = socialDataOf(server).balanceOfAccount(*call.authUserId);
      const qint64 available = balance.balance;
      // A balance equal to the fee is enough. requiredPoints is in the same scaled units as the
      // balance, not in the points of the tier table.
      if (fee > available) {
        result.errorCode = SyncErrorCode::insufficientBalance;
        result.requiredPoints = fee;
      } else {
        balance.balance -= fee;
        result.success = true;
        result.fee = fee;
        record.success = true;
        record.charged = fee;
      }
    }
    // Refused confirmations are recorded too, with success false and nothing charged; calls that
    // threw earlier leave no record.
    store->confirmations.push_back(record);
    return result.toJson();
  };
  const QString cos = QStringLiteral("cos");
  // The section and spectrum variants differ only in the id they read, nodeId or problemId. That
  // id does not reach the address or the fee, which depend on spectrumId and cosKey.
  server.on(cos, QStringLiteral("putSectionContentSignedUrl"), [putAddress](const Call& call) {
    arg<Uuid>(call, "nodeId");
    return putAddress(call);
  });
  server.on(cos, QStringLiteral("putSpectrumContentSignedUrl"), [putAddress](const Call& call) {
    arg<Uuid>(call, "problemId");
    return putAddress(call);
  });
  server.on(cos, QStringLiteral("getSectionContentSignedUrl"), [methodAddress](const Call& call) {
    arg<Uuid>(call, "nodeId");
    return methodAddress(call);
  });
  server.on(cos, QStringLiteral("getSpectrumContentSignedUrl"), [methodAddress](const Call& call) {
    arg<Uuid>(call, "problemId");
    return methodAddress(call);
  });
  server.on(cos, QStringLiteral("confirmSectionUpload"), [confirm](const Call& call) {
    arg<Uuid>(call, "nodeId");
    return confirm(call);
  });
  server.on(cos, QStringLiteral("confirmUpload"), [confirm](const Call& call) {
    arg<Uuid>(call, "problemId");
    return confirm(call);
  });
}

}  // namespace vorlen::standin

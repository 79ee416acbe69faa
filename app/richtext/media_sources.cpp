#include "media_sources.h"

#include <QMutex>
#include <QUrlQuery>

namespace vorlen::richtext {

namespace {

// The mutex guards both values. It is not recursive: code holding it must not call mediaBaseUrl or
// the setters, which lock it themselves.
struct MediaSettings {
  QMutex mutex;
  std::optional<QString> base;
  QString hostSuffix;
};

// Created on first use, which C++ makes thread-safe, so it also works from other static
// initialisers.
MediaSettings& settings() {
  static MediaSettings s;
  return s;
}

bool startsWithHttp(const QString& s) {
  return s.startsWith(u"http://") || s.startsWith(u"https://");
}

}  // namespace

MediaSourceMap localMediaSourceMap(const std::vector<MediaRecord>& records) {
  MediaSourceMap map;
  for (const MediaRecord& record : records) {
    if (!record.stringUrl) continue;
    // An address of nothing but spaces counts as missing.
    const QString url = record.stringUrl->trimmed();
    if (url.isEmpty()) continue;
    map.insert(record.stringUuidKey, url);
  }
  return map;
}

std::optional<QString> localSourceForCosUrl(const QString& source, const MediaSourceMap& map) {
  if (!source.startsWith(u"cos://")) return std::nullopt;
  const QStringView rest = QStringView(source).mid(6);
  const qsizetype slash = rest.indexOf(QLatin1Char('/'));
  if (slash <= 0 || slash == rest.size() - 1) return std::nullopt;
  const auto it = map.constFind(rest.mid(slash + 1).toString());
  if (it == map.constEnd()) return std::nullopt;
  return *it;
}

void setMediaBaseUrl(const QString& base) {
  MediaSettings& s = settings();
  QMutexLocker lock(&s.mutex);
  const QString trimmed = base.trimmed();
  s.base = trimmed.isEmpty() ? std::nullopt : std::optional(trimmed);
}

std::optional<QString> mediaBaseUrl() {
  MediaSettings& s = settings();
  QMutexLocker lock(&s.mutex);
  return s.base;
}

void setObjectStorageHostSuffix(const QString& suffix) {
  MediaSettings& s = settings();
  QMutexLocker lock(&s.mutex);
  // Stored in lower case, because isAppMediaSource compares it with the lowered host.
  s.hostSuffix = suffix.trimmed().toLower();
}

std::optional<QString> resolveMediaUrl(const QString& source) {
  const QString s = source.trimmed();
  if (s.isEmpty()) return std::nullopt;
  if (startsWithHttp(s)) return s;
  if (s.startsWith(u"/api/media/")) {
    const auto base = mediaBaseUrl();
    if (!base) return s;
    // The path starts with a slash, so it replaces any path of the base instead of being appended.
    // Without a base it is returned unchanged, still relative.
    return QUrl(*base).resolved(QUrl(s)).toString();
  }
  return std::nullopt;
}

ImageSource imageProviderForUrl(const QString& address) {
  const QUrl url(address.trimmed(), QUrl::TolerantMode);
  // Decoded in full: "ck=a%2Fb" gives the key "a/b". Without the parameter the key is empty.
  const QString cacheKey = QUrlQuery(url).queryItemValue(QStringLiteral("ck"), QUrl::FullyDecoded);
  return ImageSource{url, cacheKey};
}

std::optional<ImageSource> tableCellImageSource(const QString& source, const MediaSourceMap& map) {
  const QString s = localSourceForCosUrl(source, map).value_or(source);
  if (!startsWithHttp(s) && !s.startsWith(u"/api/media/")) return std::nullopt;
  return imageProviderForUrl(resolveMediaUrl(s).value_or(s));
}

bool isAppMediaSource(const QString& source) {
  const QString s = source.trimmed();
  if (s.isEmpty()) return false;
  if (s.startsWith(u"cos://") || s.startsWith(u"/api/media/")) return true;
  const QUrl url(s, QUrl::StrictMode);
  if (!url.isValid()) return false;
  // A full address with this path counts as application media whatever its host.
  if (!url.scheme().isEmpty() && url.path().startsWith(u"/api/media/")) return true;
  QString suffix;
  {
    MediaSettings& st = settings();
    QMutexLocker lock(&st.mutex);
    suffix = st.hostSuffix;
  }
  // The test for an empty suffix is needed, since every host ends with the empty text.
  return !suffix.isEmpty() && !url.host().isEmpty() && url.host().toLower().endsWith(suffix);
}

std::optional<QByteArray> decodeDataImageUri(const QString& text) {
  if (!text.startsWith(u"data:image/")) return std::nullopt;
  const qsizetype comma = text.indexOf(QLatin1Char(','));
  if (comma < 0 || comma + 1 >= text.size()) return std::nullopt;
  // Strict decoding: one illegal character rejects the whole text instead of being skipped.
  // "data:image/png;base64,AAEC" yields the bytes 0, 1, 2.
  auto decoded =
      QByteArray::fromBase64Encoding(text.mid(comma + 1).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded) return std::nullopt;
  return std::move(decoded.decoded);
}

EmbedMediaResolver EmbedMediaResolver::create(std::vector<MediaRecord> records, std::optional<QString> base,
                                              bool hideAppMedia) {
  // Changes the base for the whole process, not just for this resolver; without a base the current
  // one stays.
  if (base) setMediaBaseUrl(*base);
  EmbedMediaResolver resolver;
  resolver.map_ = localMediaSourceMap(records);
  resolver.hideAppMedia_ = hideAppMedia;
  return resolver;
}

EmbedMediaResolver EmbedMediaResolver::fromContext(const EmbedMediaContext& context) {
  return create(context.media, std::nullopt, true);
}

QString EmbedMediaResolver::plainDisplay(const QString& source) const {
  QString s = source;
  if (auto local = localSourceForCosUrl(s, map_); local && !local->isEmpty()) s = *local;
  return resolveMediaUrl(s).value_or(s);
}

QString EmbedMediaResolver::display(const QString& source) const {
  if (!hideAppMedia_) return plainDisplay(source);
  if (isAppMediaSource(source)) return QString();
  // The result is tested as well, so resolving cannot bring out an address that is to stay hidden.
  const QString result = plainDisplay(source);
  return isAppMediaSource(result) ? QString() : result;
}

// While hiding, a hidden source gives an empty text, not none; otherwise a blank source gives
// none. Paths starting with a slash are copied as they stand, where display would join them to the
// base.
std::optional<QString> EmbedMediaResolver::copy(const QString& source) const {
  if (hideAppMedia_) return display(source);
  const QString s = source.trimmed();
  if (s.isEmpty()) return std::nullopt;
  if (startsWithHttp(s) || s.startsWith(QLatin1Char('/'))) return s;
  return plainDisplay(s);
}

std::optional<ImageSource> EmbedMediaResolver::imageProvider(const QString& source) const {
  QString s = source;
  if (auto local = localSourceForCosUrl(s, map_); local && !local->isEmpty()) s = *local;
  const QString t = resolveMediaUrl(s).value_or(s);
  if (t.isEmpty()) return std::nullopt;
  if (!startsWithHttp(t) && !t.startsWith(u"/api/media/")) return std::nullopt;
  return imageProviderForUrl(resolveMediaUrl(t).value_or(t));
}

std::pair<std::function<QString(const QString&)>, std::function<std::optional<QString>(const QString&)>>
EmbedMediaContext::toEmbedResolvers() const {
  // Both functions share one resolver and keep it alive, so they may outlive this context.
  auto shared = std::make_shared<EmbedMediaResolver>(resolver());
  return {[shared](const QString& s) { return shared->display(s); },
          [shared](const QString& s) { return shared->copy(s); }};
}

}  // namespace vorlen::richtext

#include "spectrum/document/local_cache.h"

#include <fcntl.h>
#include <unistd.h>

#include <qcoro/qcorofuture.h>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrent>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "runtime/json.h"
#include "runtime/timestamp.h"

namespace vorlen::spectrum {

namespace {

std::mutex hookMutex;
std::function<void(CacheWriteStep)>& hookSlot() {
  static std::function<void(CacheWriteStep)> hook;
  return hook;
}

void reachStep(CacheWriteStep step) {
  std::function<void(CacheWriteStep)> hook;
  {
    std::lock_guard lock(hookMutex);
    hook = hookSlot();
  }
  if (hook) hook(step);
}

QString errnoText(const char* what, const QString& path) {
  return QStringLiteral("%1 %2: %3")
      .arg(QLatin1String(what), path, QString::fromLocal8Bit(std::strerror(errno)));
}

// Writes the text to the temporary file, flushes it to the disk and renames it over the target; the
// empty text on success, else what failed. The old file is never deleted first: rename replaces it
// in one step.
QString writeWhole(const QString& target, const QByteArray& text, bool reportSteps = true) {
  const QString temporary = target + QStringLiteral(".tmp");
  const QByteArray tmpPath = QFile::encodeName(temporary);
  const int fd = ::open(tmpPath.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return errnoText("cannot open", temporary);
  qint64 done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.constData() + done, size_t(text.size() - done));
    if (n < 0) {
      if (errno == EINTR) continue;
      const QString error = errnoText("cannot write", temporary);
      ::close(fd);
      return error;
    }
    done += n;
  }
  if (reportSteps) reachStep(CacheWriteStep::temporaryWritten);
  if (::fsync(fd) != 0) {
    const QString error = errnoText("cannot flush", temporary);
    ::close(fd);
    return error;
  }
  if (::close(fd) != 0) return errnoText("cannot close", temporary);
  if (reportSteps) reachStep(CacheWriteStep::temporaryFlushed);
  if (::rename(tmpPath.constData(), QFile::encodeName(target).constData()) != 0) {
    return errnoText("cannot rename", temporary);
  }
  // The rename itself reaches the disk with the folder.
  const int dir =
      ::open(QFile::encodeName(QFileInfo(target).absolutePath()).constData(), O_RDONLY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  if (reportSteps) reachStep(CacheWriteStep::renamed);
  return {};
}

struct FileText {
  bool exists = false;
  QByteArray text;
};

FileText readWhole(const QString& path) {
  QFile file(path);
  if (!file.exists()) return {};
  if (!file.open(QIODevice::ReadOnly)) return FileText{true, {}};
  return FileText{true, file.readAll()};
}

std::optional<EditSpectrum> readEditSpectrum(const Json& value) {
  try {
    if (!value.is_object()) return std::nullopt;
    return Protocol::deserialize<EditSpectrum>(value);
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace

bool MindmapLocalCacheEntry::hasUnsyncedChanges() const {
  if (!copy.pendingNodeIds.empty()) return true;
  if (!copy.remoteBaseline) return false;
  return !sameEditSpectrumContent(copy.editSpectrum, *copy.remoteBaseline);
}

MindmapLocalCache::MindmapLocalCache()
    : MindmapLocalCache(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
                        QStringLiteral("/mindmap_local_cache")) {}

MindmapLocalCache::MindmapLocalCache(QString directory)
    : directory_(std::move(directory)), writer_(std::make_unique<QThreadPool>()) {
  writer_->setMaxThreadCount(1);
}

MindmapLocalCache::~MindmapLocalCache() {
  writer_->waitForDone();
}

void MindmapLocalCache::setWriteStepHook(std::function<void(CacheWriteStep)> hook) {
  std::lock_guard lock(hookMutex);
  hookSlot() = std::move(hook);
}

QString MindmapLocalCache::directory() const {
  QDir().mkpath(directory_);
  return directory_;
}

QString MindmapLocalCache::fileFor(qint64 spectrumId) const {
  return directory() + QStringLiteral("/spectrum_%1.json").arg(spectrumId);
}

QByteArray MindmapLocalCache::encode(const EditSpectrum& workingCopy,
                                     const std::optional<EditSpectrum>& remoteBaseline, qint64 spectrumId,
                                     std::optional<qint64> spectrumVersion, const IdSet& pendingNodeIds) {
  Json pending = Json::array();
  // The set is ordered by the ids' texts: the list comes out sorted.
  for (const Uuid& id : pendingNodeIds) pending.push_back(toStdString(id.text()));
  Json object = Json::object();
  object["schemaVersion"] = 2;
  object["spectrumId"] = spectrumId;
  object["spectrumVersion"] = spectrumVersion ? Json(*spectrumVersion) : Json(nullptr);
  object["savedAt"] =
      toStdString(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")));
  object["pendingNodeIds"] = std::move(pending);
  object["editSpectrum"] = workingCopy.toJson();
  if (remoteBaseline) object["remoteBaseline"] = remoteBaseline->toJson();
  return dumpJson(object);
}

std::optional<IdSet> MindmapLocalCache::parsePendingNodeIds(const Json& value) {
  if (value.is_null()) return IdSet{};
  if (!value.is_array()) return std::nullopt;
  IdSet ids;
  for (const Json& item : value) {
    if (!item.is_string()) return std::nullopt;
    const std::optional<Uuid> id = Uuid::parse(toQString(item.get<std::string>()).toLower());
    if (!id) return std::nullopt;
    ids.insert(*id);
  }
  return ids;
}

std::optional<MindmapLocalCacheEntry> MindmapLocalCache::decode(const QByteArray& text, qint64 spectrumId) {
  try {
    if (text.isEmpty()) return std::nullopt;
    const Json object = parseJson(text);
    if (!object.is_object()) return std::nullopt;
    const auto member = [&](const char* key) -> const Json* {
      const auto it = object.find(key);
      return it == object.end() ? nullptr : &*it;
    };
    const Json* schema = member("schemaVersion");
    if (!schema || !schema->is_number_integer() || schema->get<qint64>() != 2) return std::nullopt;
    const Json* id = member("spectrumId");
    if (!id || !id->is_number_integer() || id->get<qint64>() != spectrumId) return std::nullopt;
    std::optional<qint64> version;
    if (const Json* v = member("spectrumVersion"); v && !v->is_null()) {
      if (!v->is_number_integer()) return std::nullopt;
      version = v->get<qint64>();
    }
    const Json* savedAt = member("savedAt");
    if (!savedAt || !savedAt->is_string()) return std::nullopt;
    const Json* working = member("editSpectrum");
    if (!working || !working->is_object()) return std::nullopt;
    Timestamp::parseIso(toQString(savedAt->get<std::string>()));
    std::optional<EditSpectrum> editSpectrum = readEditSpectrum(*working);
    if (!editSpectrum) return std::nullopt;
    const Json* pendingJson = member("pendingNodeIds");
    const std::optional<IdSet> pending = parsePendingNodeIds(pendingJson ? *pendingJson : Json(nullptr));
    if (!pending) return std::nullopt;
    MindmapLocalCacheEntry entry;
    entry.spectrumVersion = version;
    entry.copy.editSpectrum = std::move(*editSpectrum);
    entry.copy.pendingNodeIds = *pending;
    if (const Json* baseline = member("remoteBaseline"))
      entry.copy.remoteBaseline = readEditSpectrum(*baseline);
    return entry;
  } catch (...) {
    return std::nullopt;
  }
}

QCoro::Task<void> MindmapLocalCache::write(EditSpectrum workingCopy,
                                           std::optional<EditSpectrum> remoteBaseline, qint64 spectrumId,
                                           std::optional<qint64> spectrumVersion, IdSet pendingNodeIds) {
  const QByteArray text = encode(workingCopy, remoteBaseline, spectrumId, spectrumVersion, pendingNodeIds);
  const QString target = fileFor(spectrumId);
  QFuture<QString> done =
      QtConcurrent::run(writer_.get(), [target, text] { return writeWhole(target, text); });
  const QString error = co_await done;
  if (!error.isEmpty()) throw std::runtime_error(error.toStdString());
}

QCoro::Task<MindmapLocalCacheRead> MindmapLocalCache::readDetailed(qint64 spectrumId) {
  const QString path = fileFor(spectrumId);
  QFuture<MindmapLocalCacheRead> done = QtConcurrent::run([path, spectrumId] {
    const FileText file = readWhole(path);
    MindmapLocalCacheRead out;
    if (!file.exists) return out;
    out.entry = decode(file.text, spectrumId);
    out.rejectedFile = !out.entry && !file.text.isEmpty();
    return out;
  });
  MindmapLocalCacheRead result = co_await done;
  co_return result;
}

QCoro::Task<std::optional<MindmapLocalCacheEntry>> MindmapLocalCache::read(qint64 spectrumId) {
  MindmapLocalCacheRead result = co_await readDetailed(spectrumId);
  co_return std::move(result.entry);
}

QCoro::Task<std::optional<QString>> MindmapLocalCache::backUp(qint64 spectrumId) {
  const QString source = fileFor(spectrumId);
  const QString folder = directory() + QStringLiteral("/backup");
  const QString target =
      folder + QStringLiteral("/spectrum_%1_%2.json")
                   .arg(spectrumId)
                   .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")));
  QFuture<bool> done = QtConcurrent::run(writer_.get(), [source, folder, target] {
    if (!QFile::exists(source) || !QDir().mkpath(folder)) return false;
    const FileText file = readWhole(source);
    return writeWhole(target, file.text, false).isEmpty();
  });
  const bool copied = co_await done;
  if (!copied) co_return std::nullopt;
  co_return target;
}

const state::Holder<std::shared_ptr<MindmapLocalCache>> mindmapLocalCacheProvider(
    QStringLiteral("mindmapLocalCacheProvider"),
    [](state::Ref) { return std::make_shared<MindmapLocalCache>(); }, state::Life::keepAlive);

}  // namespace vorlen::spectrum

#include "spectrum/document/local_cache.h"

#include <fcntl.h>
#include <unistd.h>

#include <qcoro/qcorofuture.h>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrent>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "runtime/json.h"
#include "runtime/protocol_text.h"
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
  // Straight into one buffer: the spectra are most of the file.
  JsonTextWriter out;
  out.raw("{\"schemaVersion\":2,\"spectrumId\":");
  out.integer(spectrumId);
  out.raw(",\"spectrumVersion\":");
  if (spectrumVersion)
    out.integer(*spectrumVersion);
  else
    out.null();
  out.raw(",\"savedAt\":");
  out.string(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")));
  out.raw(",\"pendingNodeIds\":[");
  // The set is ordered by the ids' texts: the list comes out sorted.
  bool first = true;
  for (const Uuid& id : pendingNodeIds) {
    if (!first) out.raw(',');
    first = false;
    out.string(id.text());
  }
  out.raw("],\"editSpectrum\":");
  writeText(out, workingCopy);
  if (remoteBaseline) {
    out.raw(",\"remoteBaseline\":");
    writeText(out, *remoteBaseline);
  }
  out.raw('}');
  return out.take();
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

namespace {

// The members of a file, however it was read; the spectra are read already (none when absent or
// unreadable).
struct FileMembers {
  const Json* schema = nullptr;
  const Json* id = nullptr;
  const Json* version = nullptr;
  const Json* savedAt = nullptr;
  const Json* pending = nullptr;
  std::optional<EditSpectrum> working;
  std::optional<EditSpectrum> baseline;
};

// The entry the members make by the rules of the file.
std::optional<MindmapLocalCacheEntry> entryOf(FileMembers m, qint64 spectrumId) {
  if (!m.schema || !m.schema->is_number_integer() || m.schema->get<qint64>() != 2) return std::nullopt;
  if (!m.id || !m.id->is_number_integer() || m.id->get<qint64>() != spectrumId) return std::nullopt;
  std::optional<qint64> version;
  if (m.version && !m.version->is_null()) {
    if (!m.version->is_number_integer()) return std::nullopt;
    version = m.version->get<qint64>();
  }
  if (!m.savedAt || !m.savedAt->is_string()) return std::nullopt;
  Timestamp::parseIso(toQString(m.savedAt->get<std::string>()));
  if (!m.working) return std::nullopt;
  const std::optional<IdSet> pending =
      MindmapLocalCache::parsePendingNodeIds(m.pending ? *m.pending : Json(nullptr));
  if (!pending) return std::nullopt;
  MindmapLocalCacheEntry entry;
  entry.spectrumVersion = version;
  entry.copy.editSpectrum = std::move(*m.working);
  entry.copy.pendingNodeIds = *pending;
  entry.copy.remoteBaseline = std::move(m.baseline);
  return entry;
}

// One spectrum member's text read as a record; throws on what the fast reader cannot vouch for.
EditSpectrum readSpectrumText(std::string_view text) {
  JsonTextReader in(text);
  if (in.peek() != JsonTextReader::Kind::object) textFallback();
  EditSpectrum out = Protocol::readText<EditSpectrum>(in);
  in.finish();
  return out;
}

// Reads the file straight from its text; throws on whatever it cannot vouch for (a spectrum that does
// not read or is not an object, text the fast reader gives up on), for the careful reading to decide.
// Side by side, the working copy is read on the thread pool while this thread reads the rest, and a
// baseline of the same text is not read twice.
std::optional<MindmapLocalCacheEntry> decodeStraight(const QByteArray& text, qint64 spectrumId,
                                                     bool sideBySide = false) {
  static constexpr std::string_view kSmall[] = {"schemaVersion", "spectrumId", "spectrumVersion", "savedAt",
                                                "pendingNodeIds"};
  if (!detail::isUtf8(text)) textFallback();
  JsonTextReader in(std::string_view(text.constData(), size_t(text.size())));
  if (in.peek() != JsonTextReader::Kind::object) textFallback();
  in.beginObject();
  // A member given twice counts with its last value, as in the careful reading.
  std::optional<Json> small[std::size(kSmall)];
  FileMembers m;
  // The working copy read elsewhere, and whether that reading gave up.
  QFuture<std::optional<EditSpectrum>> working;
  std::string_view workingText;
  bool sameBaseline = false;
  // It reads this text: every way out waits for it.
  struct Join {
    QFuture<std::optional<EditSpectrum>>& future;
    ~Join() {
      if (future.isValid()) future.waitForFinished();
    }
  } join{working};
  std::string_view key;
  while (in.nextMember(key)) {
    const size_t member = size_t(std::find(std::begin(kSmall), std::end(kSmall), key) - std::begin(kSmall));
    if (member < std::size(kSmall)) {
      small[member] = readTextJson(in);
    } else if (key == "editSpectrum" && sideBySide) {
      if (in.peek() != JsonTextReader::Kind::object) textFallback();
      // A working copy given again after a baseline that equalled the first: the careful reading decides.
      if (sameBaseline) textFallback();
      if (working.isValid()) working.waitForFinished();
      workingText = in.skipSpan();
      working = QtConcurrent::run([span = workingText]() -> std::optional<EditSpectrum> {
        try {
          return readSpectrumText(span);
        } catch (...) {
          return std::nullopt;
        }
      });
    } else if (key == "remoteBaseline" && sideBySide) {
      if (in.peek() != JsonTextReader::Kind::object) textFallback();
      // A baseline the working copy equals (nothing unsynced) is that copy once more.
      const std::string_view baselineText = in.skipSpan();
      sameBaseline = baselineText == workingText;
      if (!sameBaseline) m.baseline = readSpectrumText(baselineText);
    } else if (key == "editSpectrum" || key == "remoteBaseline") {
      std::optional<EditSpectrum>& slot = key == "editSpectrum" ? m.working : m.baseline;
      if (in.peek() != JsonTextReader::Kind::object) textFallback();
      slot = Protocol::readText<EditSpectrum>(in);
    } else {
      in.skip();
    }
  }
  in.finish();
  if (working.isValid()) {
    m.working = working.result();
    if (!m.working) textFallback();
    if (sameBaseline) m.baseline = m.working;
  }
  const Json** members[] = {&m.schema, &m.id, &m.version, &m.savedAt, &m.pending};
  for (size_t i = 0; i < std::size(kSmall); ++i)
    if (small[i]) *members[i] = &*small[i];
  return entryOf(std::move(m), spectrumId);
}

// The same through a JSON value: exact for any text.
std::optional<MindmapLocalCacheEntry> decodeCarefully(const QByteArray& text, qint64 spectrumId) {
  const Json object = parseJson(text);
  if (!object.is_object()) return std::nullopt;
  const auto member = [&](const char* key) -> const Json* {
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
  };
  FileMembers m{.schema = member("schemaVersion"),
                .id = member("spectrumId"),
                .version = member("spectrumVersion"),
                .savedAt = member("savedAt"),
                .pending = member("pendingNodeIds")};
  if (const Json* working = member("editSpectrum")) m.working = readEditSpectrum(*working);
  if (const Json* baseline = member("remoteBaseline")) m.baseline = readEditSpectrum(*baseline);
  return entryOf(std::move(m), spectrumId);
}

}  // namespace

std::optional<MindmapLocalCacheEntry> MindmapLocalCache::decode(const QByteArray& text, qint64 spectrumId,
                                                                bool sideBySide) {
  if (text.isEmpty()) return std::nullopt;
  try {
    return decodeStraight(text, spectrumId, sideBySide);
  } catch (...) {
  }
  try {
    return decodeCarefully(text, spectrumId);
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
    MindmapLocalCacheRead out;
    QFile file(path);
    if (!file.exists()) return out;
    if (!file.open(QIODevice::ReadOnly)) return out;
    // Read where the file lies rather than from a copy of it: the decode copies out what it keeps.
    const qint64 size = file.size();
    if (uchar* mapped = size > 0 ? file.map(0, size) : nullptr) {
      const QByteArray text = QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), qsizetype(size));
      out.entry = decode(text, spectrumId, true);
      out.rejectedFile = !out.entry;
      file.unmap(mapped);
      return out;
    }
    const QByteArray text = file.readAll();
    out.entry = decode(text, spectrumId, true);
    out.rejectedFile = !out.entry && !text.isEmpty();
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

// How much a status change costs to persist next to the first persist of a store that holds a 50 MiB
// medium: the second write should leave the unchanged data file alone. Prints persist_ratio (second ÷
// first, median of a few rounds, same run).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>

#include "media/pending_media.h"

using namespace vorlen;
using namespace vorlen::media;

namespace {

// Runs a task to its end on the event loop; the benchmark has nothing else to do meanwhile.
void finish(QCoro::Task<void> task) {
  bool done = false;
  [](QCoro::Task<void> t, bool& d) -> QCoro::Task<void> {
    co_await std::move(t);
    d = true;
  }(std::move(task), done);
  while (!done) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  constexpr int kRounds = 5;
  const QByteArray bytes(50 << 20, 'm');
  std::vector<double> first, second;
  for (int round = 0; round < kRounds; ++round) {
    QTemporaryDir dir;
    state::StateContainer container({pendingMediaCacheFileProvider.overrideWithValue(
        std::make_shared<PendingMediaCacheFile>(dir.path()))});
    PendingMedia& media = container.notifier(pendingMediaProvider);
    PendingMediaUpload upload;
    upload.embedUuid = Uuid::generate().text();
    upload.node = Uuid::generate();
    upload.spectrumId = 1;
    upload.problemContentId = Uuid::generate();
    upload.contentType = QStringLiteral("video/mp4");
    upload.fileName = QStringLiteral("lesson.mp4");
    upload.kind = PendingMediaKind::video;
    upload.bytes = bytes;
    upload.status = PendingMediaStatus::readyToUpload;

    QElapsedTimer timer;
    timer.start();
    media.registerUpload(upload);
    finish(media.whenWritten());
    first.push_back(double(timer.nsecsElapsed()));

    timer.restart();
    media.markUploading(upload.embedUuid);
    finish(media.whenWritten());
    second.push_back(double(timer.nsecsElapsed()));
  }
  const double ratio = median(second) / median(first);
  QTextStream(stdout) << "first_persist_ms=" << median(first) / 1e6 << "\n"
                      << "status_change_persist_ms=" << median(second) / 1e6 << "\n"
                      << "persist_ratio=" << ratio << "\n";
  return ratio <= 0.1 ? 0 : 1;
}

// Writes spectrum 1's cache file twice, titled "旧" then "新", and stops the process dead at one step of
// the second write: what a kill there leaves on disk.
#include <unistd.h>

#include <QCoreApplication>
#include <QTimer>

#include "../client/await_task.h"
#include "spectrum/document/local_cache.h"

using namespace vorlen;
using namespace vorlen::spectrum;

namespace {

EditSpectrum titled(const QString& title) {
  ServerNode node;
  node.title = title;
  return EditSpectrum{.id = 1001,
                      .spectrumId = 1,
                      .spectrum = Spectrum{.id = 1, .nodes = {node}, .rootNodeOrder = {node.id}}};
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 3) return 2;
  const QString folder = QString::fromLocal8Bit(argv[1]);
  const QString step = QString::fromLatin1(argv[2]);
  MindmapLocalCache cache(folder);
  if (!test::run(cache.write(titled(QStringLiteral("旧")), std::nullopt, 1, 3))->done) return 3;
  MindmapLocalCache::setWriteStepHook([step](CacheWriteStep reached) {
    const char* names[] = {"temporaryWritten", "temporaryFlushed", "renamed"};
    if (step == QLatin1String(names[int(reached)])) _exit(0);
  });
  test::run(cache.write(titled(QStringLiteral("新")), std::nullopt, 1, 3));
  return 4;  // the kill did not come
}

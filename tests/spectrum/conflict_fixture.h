#pragma once
// A version conflict to settle: the author's cache holds unsynced edits of version 3 ("本地改过"),
// while another session synced the cloud copy to version 4 (a new root "云端新增").
#include <QtTest>

#include "spectrum_world.h"

namespace vorlen::test {

using namespace vorlen::spectrum;

inline const QString kLocalTitle = QStringLiteral("本地改过");
inline const QString kCloudTitle = QStringLiteral("云端新增");

// Another device opens spectrum 1, adds a root and syncs: the cloud moves to version 4.
inline void syncFromAnotherSession(StandInHost& host) {
  QTemporaryDir folder;
  AuthorApp other(host.server, folder.path());
  QVERIFY(other.open(1));
  other.mindmap().insertRootNode(blankNode(kCloudTitle), 1);
  QVERIFY(test::run(other.service().sync(nullptr))->done);
  QCOMPARE(host.server.spectra()[1].version, qint64(4));
  other.stop();
  // The lock goes with the other session.
  QTRY_VERIFY_WITH_TIMEOUT(!host.server.spectra()[1].lockHolder, 5000);
}

// The author's cache: version 3 with the second node renamed and marked pending, optionally with a
// flow layout that the topology check would drop.
inline void writeLocalEdit(AuthorApp& app, StandInHost& host, bool brokenFlow) {
  const auto& stored = host.stored(1);
  EditSpectrum copy{.id = 1001,
                    .spectrumId = 1,
                    .spectrum = Spectrum{.id = 1,
                                         .spectrumName = QStringLiteral("  测试题谱 "),
                                         .description = QStringLiteral("说明"),
                                         .nodes = stored.nodes,
                                         .rootNodeOrder = stored.rootNodeOrder,
                                         .spectrumVersion = 3,
                                         .problemPaths = std::vector<SolutionFlow>{}},
                    .ownerId = test::kMe};
  EditSpectrum baseline = copy;
  copy.spectrum->nodes[1].title = QStringLiteral("[{\"insert\":\"%1\\n\"}]").arg(kLocalTitle);
  if (brokenFlow) {
    SolutionFlow flow;
    flow.segments.resize(3);
    copy.spectrum->problemPaths->push_back(flow);
  }
  QVERIFY(test::run(app.cache().write(copy, baseline, 1, 3, {copy.spectrum->nodes[1].id}))->done);
}

struct Conflicted {
  StandInHost host;
  std::unique_ptr<AuthorApp> app;
  std::optional<MindmapVersionConflictInfo> info;
  // Opened by the test itself when `open` is false (a window does it).
  explicit Conflicted(bool brokenFlow = false, bool open = true) {
    app = std::make_unique<AuthorApp>(host.server, host.folder.path());
    app->stop();
    syncFromAnotherSession(host);
    app->start();
    writeLocalEdit(*app, host, brokenFlow);
    if (!open || !app->open(1)) return;
    info = app->container->read(mindmapVersionConflictProvider);
  }
  std::optional<MindmapLocalCacheEntry> entry() { return test::run(app->cache().read(1))->get(); }
  bool reloaded() { return app->waitForDocument() && !app->container->read(mindmapVersionConflictProvider); }
};

}  // namespace vorlen::test

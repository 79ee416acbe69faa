// Settling a version conflict: an author's unsynced edits of version 3 meet a cloud copy that another
// session synced to version 4. Each choice rewrites the cache as the author expects and reloads; a
// failed choice keeps the conflict; after keeping the local copy the next sync goes through.
#include <QtTest>

#include "conflict_fixture.h"
#include "frame/helpers/app_log.h"
#include "spectrum/document/version_conflict.h"
#include "spectrum/workspace/mindmap_tree_layout.h"
#include "stand_in_workspace.h"

using namespace vorlen;
using namespace vorlen::spectrum;
using vorlen::test::AuthorApp;
using vorlen::test::blankNode;
using vorlen::test::Conflicted;
using vorlen::test::kCloudTitle;
using vorlen::test::kLocalTitle;
using vorlen::test::nodeTitled;
using vorlen::test::StandInHost;

class TestVersionConflict : public QObject {
  Q_OBJECT

 private slots:
  void theLoadTellsTheConflict() {
    Conflicted c;
    QVERIFY(c.info);
    QCOMPARE(c.info->localVersion, std::optional<qint64>(3));
    QCOMPARE(c.info->cloudVersion, qint64(4));
    QCOMPARE(c.info->spectrumName, QStringLiteral("测试题谱"));
    QVERIFY(nodeTitled(c.app->state(), kLocalTitle));
  }

  void keepingTheLocalCopyRebasesItOnTheCloudVersion_data() {
    QTest::addColumn<bool>("brokenFlow");
    QTest::newRow("sound copy") << false;
    QTest::newRow("copy whose flow layout is broken") << true;
  }
  void keepingTheLocalCopyRebasesItOnTheCloudVersion() {
    QFETCH(bool, brokenFlow);
    Conflicted c(brokenFlow);
    QVERIFY(c.info);
    const IdSet pending = c.entry()->pendingNodeIds();
    QVERIFY(test::run(keepLocalOnCloudVersion(*c.app->container, *c.info))->done);
    QVERIFY(c.reloaded());
    const auto entry = c.entry();
    QCOMPARE(entry->spectrumVersion, std::optional<qint64>(4));
    QCOMPARE(entry->pendingNodeIds(), pending);
    bool baselineHasCloudRoot = false;
    for (const ServerNode& n : entry->copy.remoteBaseline->spectrum->nodes)
      baselineHasCloudRoot = baselineHasCloudRoot || n.title.contains(kCloudTitle);
    QVERIFY(baselineHasCloudRoot);
    // The chosen copy is what the author sees, also with a flow layout the load would otherwise drop.
    QVERIFY(nodeTitled(c.app->state(), kLocalTitle));
    // The next sync is not refused as stale, and the conflict does not come back.
    const auto synced = test::run(c.app->service().sync(nullptr));
    QVERIFY(synced->done && !synced->error);
    QCOMPARE(c.app->toasts->last(), QStringLiteral("同步成功"));
    QCOMPARE(host(c).spectra()[1].version, qint64(5));
    c.app->restart();
    QVERIFY(c.app->open(1));
    QVERIFY(!c.app->container->read(mindmapVersionConflictProvider));
  }

  void overwritingTakesTheCloudCopy() {
    Conflicted c;
    QVERIFY(c.info);
    QVERIFY(test::run(discardLocalUseCloud(*c.app->container, *c.info))->done);
    QVERIFY(c.reloaded());
    const auto entry = c.entry();
    QVERIFY(entry->pendingNodeIds().empty());
    QCOMPARE(entry->spectrumVersion, std::optional<qint64>(4));
    QVERIFY(!nodeTitled(c.app->state(), kLocalTitle));
    QVERIFY(nodeTitled(c.app->state(), kCloudTitle));
  }

  void keepingBothArchivesTheCloudCopy_data() {
    QTest::addColumn<bool>("answerHasIds");
    QTest::newRow("answer with the new id") << true;
    QTest::newRow("answer without ids") << false;
  }
  void keepingBothArchivesTheCloudCopy() {
    QFETCH(bool, answerHasIds);
    Conflicted c;
    QVERIFY(c.info);
    standin::WorkspaceData& data = standin::workspaceDataOf(c.host.server);
    data.copyAnswersWithoutIds = !answerHasIds;
    const auto archived = test::run(archiveCloudAndKeepLocal(*c.app->container, *c.info));
    QVERIFY(archived->done && !archived->error);
    QCOMPARE(data.copies.size(), size_t(1));
    const auto [copyId, name] = data.copies.front();
    QVERIFY2(QRegularExpression(QStringLiteral("^测试题谱 升版前备份 \\d{8}_\\d{6}$")).match(name).hasMatch(),
             qPrintable(name));
    QCOMPARE(c.host.stored(copyId).description, QStringLiteral("说明"));
    // The archive holds the cloud state, the working copy keeps the local edit.
    bool archiveHasCloudRoot = false;
    for (const ServerNode& n : c.host.stored(copyId).nodes)
      archiveHasCloudRoot |= n.title.contains(kCloudTitle);
    QVERIFY(archiveHasCloudRoot);
    QCOMPARE(*archived->value, answerHasIds ? QStringLiteral("%1（id=%2）").arg(name).arg(copyId) : name);
    QVERIFY(c.reloaded());
    QVERIFY(nodeTitled(c.app->state(), kLocalTitle));
    QCOMPARE(c.entry()->spectrumVersion, std::optional<qint64>(4));
  }

  void aFailedChoiceKeepsTheConflict() {
    Conflicted c;
    QVERIFY(c.info);
    c.host.documents().nullAnswers.insert(QStringLiteral("findEditSpectrumNodes"));
    const auto kept = test::run(keepLocalOnCloudVersion(*c.app->container, *c.info));
    QVERIFY(kept->error);
    QCOMPARE(errorText(kept->error), QStringLiteral("findEditSpectrumNodes returned null for spectrumId=1"));
    QCOMPARE(c.app->container->read(mindmapVersionConflictProvider), c.info);
    QCOMPARE(c.entry()->spectrumVersion, std::optional<qint64>(3));
    QVERIFY(QFile::remove(c.app->cache().fileFor(1)));
    const auto missing = test::run(archiveCloudAndKeepLocal(*c.app->container, *c.info));
    QCOMPARE(errorText(missing->error), QStringLiteral("local cache missing for spectrumId=1"));
    QVERIFY(standin::workspaceDataOf(c.host.server).copies.empty());
  }

  void archiveNames() {
    const QDateTime at(QDate(2024, 3, 5), QTime(9, 7, 3));
    QCOMPARE(backupTimestamp(at), QStringLiteral("20240305_090703"));
    EditSpectrum named{.spectrum = Spectrum{.spectrumName = QStringLiteral(" 力学 ")}};
    QCOMPARE(archiveNameFor(named, at), QStringLiteral("力学 升版前备份 20240305_090703"));
    QCOMPARE(archiveNameFor(EditSpectrum{}, at), QStringLiteral("题谱 升版前备份 20240305_090703"));
  }

 private:
  static standin::Server& host(Conflicted& c) { return c.host.server; }
};

QTEST_MAIN(TestVersionConflict)
#include "test_version_conflict.moc"

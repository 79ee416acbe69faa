// A process killed at any step of a cache write leaves a whole file: the old copy before the rename,
// the new one after it; a left-over temporary file is ignored and overwritten by the next write.
#include <QtTest>

#include "../client/await_task.h"
#include "spectrum/document/local_cache.h"

using namespace vorlen;
using namespace vorlen::spectrum;

class TestCacheKill : public QObject {
  Q_OBJECT

 private slots:
  void killedAtEachStep_data() {
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("title");
    QTest::newRow("after writing the temporary file") << "temporaryWritten"
                                                      << "旧";
    QTest::newRow("after flushing it to disk") << "temporaryFlushed"
                                               << "旧";
    QTest::newRow("after the rename") << "renamed"
                                      << "新";
  }
  void killedAtEachStep() {
    QFETCH(QString, step);
    QFETCH(QString, title);
    QTemporaryDir folder;
    QProcess writer;
    writer.start(QStringLiteral(VORLEN_CACHE_WRITER), {folder.path(), step});
    QVERIFY(writer.waitForFinished(20000));
    QCOMPARE(writer.exitCode(), 0);
    MindmapLocalCache cache(folder.path());
    const auto entry = test::run(cache.read(1))->get();
    QVERIFY(entry);
    QCOMPARE(entry->copy.editSpectrum.spectrum->nodes.front().title, title);
    // The next write goes through whatever the kill left behind.
    QVERIFY(!test::run(cache.write(entry->copy.editSpectrum, std::nullopt, 1, 4))->error);
    QCOMPARE(test::run(cache.read(1))->get()->spectrumVersion, std::optional<qint64>(4));
  }
};

QTEST_MAIN(TestCacheKill)
#include "test_cache_kill.moc"

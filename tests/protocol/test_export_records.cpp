// The export console's records: the exact JSON of the meta and failures that go into the batch
// export file, and the export options' flags that default to true.
#include <QtTest>

#include "records.h"

using namespace vorlen;

namespace {

// The expected JSON repeats both ids as literal text, so changing one here means changing the rows
// as well. They differ from each other, so a mix-up between requestedBy and rootNodeId would show.
const Uuid kAdmin = Uuid::fromText(u"5b2e3d4c-6a7b-4c8d-9e0f-a1b2c3d4e5f6");
const Uuid kNode = Uuid::fromText(u"6c3f4e5d-7b8c-4d9e-8f10-b2c3d4e5f6a7");

// The requested ids are deliberately unsorted in effect: 12, 7, 5 must be written in that order.
// The counts add up to the three ids, and 1767225600123 ms is 2026-01-01T00:00:00.123Z, the time
// in the expected text. One flag is false so that the output differs from the defaults.
AdminSpectrumExportMeta meta(std::optional<Uuid> rootNodeId) {
  return AdminSpectrumExportMeta{
      .requestedBy = kAdmin,
      .requestedSpectrumIds = {12, 7, 5},
      .options = AdminSpectrumExportOptions{.includeAuthorInfo = false, .rootNodeId = rootNodeId},
      .exportedAt = Timestamp::fromMilliseconds(1767225600123),
      .successCount = 2,
      .failureCount = 1};
}

}  // namespace

class ExportRecordsTest : public QObject {
  Q_OBJECT
 private slots:
  void metaAsTheBatchFileHoldsIt_data() {
    QTest::addColumn<bool>("subtree");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("whole spectrum")
        << false
        << QByteArray(
               R"({"__className__":"AdminSpectrumExportMeta",)"
               R"("requestedBy":"5b2e3d4c-6a7b-4c8d-9e0f-a1b2c3d4e5f6","requestedSpectrumIds":[12,7,5],)"
               R"("options":{"__className__":"AdminSpectrumExportOptions","includeProblemContents":true,)"
               R"("includeProductInfo":true,"includeAuthorInfo":false,"includeModeration":true},)"
               R"("exportedAt":"2026-01-01T00:00:00.123Z","successCount":2,"failureCount":1})");
    // Differs from the first row by rootNodeId alone, which is written last inside options;
    // without a root node the key is absent, not null.
    QTest::newRow("subtree")
        << true
        << QByteArray(
               R"({"__className__":"AdminSpectrumExportMeta",)"
               R"("requestedBy":"5b2e3d4c-6a7b-4c8d-9e0f-a1b2c3d4e5f6","requestedSpectrumIds":[12,7,5],)"
               R"("options":{"__className__":"AdminSpectrumExportOptions","includeProblemContents":true,)"
               R"("includeProductInfo":true,"includeAuthorInfo":false,"includeModeration":true,)"
               R"("rootNodeId":"6c3f4e5d-7b8c-4d9e-8f10-b2c3d4e5f6a7"},)"
               R"("exportedAt":"2026-01-01T00:00:00.123Z","successCount":2,"failureCount":1})");
  }
  void metaAsTheBatchFileHoldsIt() {
    QFETCH(bool, subtree);
    QFETCH(QByteArray, expected);
    // The explicit optional gives both branches of the conditional a common type, which Uuid and
    // std::nullopt do not have by themselves.
    const AdminSpectrumExportMeta m = meta(subtree ? std::optional<Uuid>(kNode) : std::nullopt);
    // Writing and reading are each held against the same literal. A round trip alone would pass if
    // both sides shared a wrong key name.
    QCOMPARE(dumpJson(m.toJson()), expected);
    QCOMPARE(Protocol::deserialize<AdminSpectrumExportMeta>(parseJson(expected)), m);
  }

  void failuresAsTheBatchFileHoldsThem() {
    const AdminSpectrumExportBatchResponse batch{
        .meta = meta(std::nullopt),
        .items = {},
        .failures = {
            AdminSpectrumExportFailure{.spectrumId = 5, .reasonCode = "notFound", .message = "无此谱"}}};
    const Json json = batch.toJson();
    QCOMPARE(dumpJson(json["failures"]),
             QByteArray(R"([{"__className__":"AdminSpectrumExportFailure","spectrumId":5,)"
                        R"("reasonCode":"notFound","message":"无此谱"}])"));
    // An export with no successful items still has the key, with an empty array.
    QCOMPARE(json["items"], Json::array());
    QCOMPARE(Protocol::deserialize<AdminSpectrumExportBatchResponse>(json), batch);
  }

  void optionFlags_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("written");
    const QByteArray allTrue =
        R"({"__className__":"AdminSpectrumExportOptions","includeProblemContents":true,)"
        R"("includeProductInfo":true,"includeAuthorInfo":true,"includeModeration":true})";
    QTest::newRow("only the class name")
        << QByteArray(R"({"__className__":"AdminSpectrumExportOptions"})") << allTrue;
    // Covers two ways of saying nothing: two flags are null, the other two are missing, and all
    // four must read as true.
    QTest::newRow("nulls") << QByteArray(R"({"includeProblemContents":null,"includeModeration":null})")
                           << allTrue;
    // A false flag must not be mistaken for an unset one. The number 0 reads as false too, and the
    // two flags not named stay true.
    QTest::newRow("false stays false")
        << QByteArray(R"({"includeProductInfo":false,"includeModeration":0})")
        << QByteArray(R"({"__className__":"AdminSpectrumExportOptions","includeProblemContents":true,)"
                      R"("includeProductInfo":false,"includeAuthorInfo":true,"includeModeration":false})");
  }
  void optionFlags() {
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, written);
    // Checked through the written text, which also shows that flags are written out when they hold
    // their default.
    QCOMPARE(dumpJson(Protocol::deserialize<AdminSpectrumExportOptions>(parseJson(input)).toJson()), written);
  }

  // Takes the defaults from C++ construction, with no JSON read involved. They have to agree with
  // what a missing key gives in optionFlags.
  void constructedOptionsDefaultToTrue() {
    const AdminSpectrumExportOptions o{};
    QVERIFY(o.includeProblemContents && o.includeProductInfo && o.includeAuthorInfo && o.includeModeration);
    QVERIFY(!o.rootNodeId);
  }
};

// Defines its own main, so this test is built as a program separate from other tests that do the
// same.
QTEST_GUILESS_MAIN(ExportRecordsTest)
#include "test_export_records.moc"

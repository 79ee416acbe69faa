// The consoles' own rules without a server: ids and id lists, failure texts, the export files and their
// names, crash times and fingerprints, the growth window and the calibration form.
#include <QTest>

#include "admin/admin_error_text.h"
#include "admin/admin_inputs.h"
#include "admin/crash_labels.h"
#include "admin/drill_calibration_form.h"
#include "admin/export_lock_controller.h"
#include "admin/growth_dashboard.h"
#include "admin/spectrum_export_files.h"
#include "client/client_errors.h"
#include "frame/prefs/preferences.h"
#include "runtime/value_io.h"

using namespace vorlen;
using namespace vorlen::admin;

// QTest::addColumn and QFETCH move values through Qt's metatype system, so the vector type is
// declared to it here. The macro has to stand at global scope, outside the anonymous namespace
// below.
Q_DECLARE_METATYPE(std::vector<qint64>)

namespace {

Timestamp at(const char* iso) {
  return Timestamp::parseIso(QString::fromLatin1(iso));
}

// An item with a payload counts as exported unless told otherwise. A std::nullopt payload and
// success = false are the two ways a test makes an item that the batch file leaves out.
AdminSpectrumExportItem item(qint64 id, std::optional<QString> payload, bool success = true) {
  return AdminSpectrumExportItem{.spectrumId = id,
                                 .fileName = QStringLiteral("spectrum_%1.json").arg(id),
                                 .exportedAt = at("2024-03-07T01:05:00Z"),
                                 .success = success,
                                 .jsonPayload = std::move(payload)};
}

// The meta figures and the single failure for id 9 are fixed and do not follow the items passed
// in. Even batch({}) therefore carries one failure, which the tests on an empty batch rely on.
AdminSpectrumExportBatchResponse batch(std::vector<AdminSpectrumExportItem> items,
                                       std::optional<Uuid> rootNodeId = std::nullopt) {
  AdminSpectrumExportBatchResponse answer;
  answer.meta =
      AdminSpectrumExportMeta{.requestedBy = Uuid::fromText(u"0c9d8e7f-6a5b-4c3d-8e2f-1a0b9c8d7e6f"),
                              .requestedSpectrumIds = {1, 2, 9},
                              .options = AdminSpectrumExportOptions{.rootNodeId = rootNodeId},
                              .exportedAt = at("2024-03-07T01:05:00Z"),
                              .successCount = 2,
                              .failureCount = 1};
  answer.items = std::move(items);
  answer.failures = {AdminSpectrumExportFailure{
      .spectrumId = 9, .reasonCode = QStringLiteral("notFound"), .message = QStringLiteral("题谱 9 不存在")}};
  return answer;
}

// Keys come back in iteration order, so comparing with a QStringList checks the order of the
// members as well as their presence. The expected lists are not alphabetical: Json has to keep
// insertion order for them to match.
QStringList keysOf(const Json& object) {
  QStringList keys;
  for (auto it = object.begin(); it != object.end(); ++it) keys << QString::fromStdString(it.key());
  return keys;
}

}  // namespace

// QtTest finds the private slots through the meta-object and runs each as a test. A slot named
// like a test plus "_data" runs first and fills the rows, and the test then runs once per row;
// renaming one of the pair without the other breaks the link.
class TestAdminRules : public QObject {
  Q_OBJECT

 private slots:
  void spectrumIdListKeepsOrderAndDropsTheRest_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::vector<qint64>>("ids");
    // Commas, semicolons, blanks and line breaks all separate. The second 12 is dropped as a
    // duplicate, 0 is not a valid id and x is no number, which leaves 12, 7, 5 in the order typed.
    QTest::newRow("mixed separators") << QStringLiteral("12, 7;12\n0 x 5") << std::vector<qint64>{12, 7, 5};
    // A piece is taken whole or not at all: -3 does not turn into 3, nor 4.5 into 4 or into 4 and
    // 5.
    QTest::newRow("only junk") << QStringLiteral(" ,;\n -3 4.5 abc") << std::vector<qint64>{};
    QTest::newRow("tabs and runs") << QStringLiteral("101,,102\t\t103") << std::vector<qint64>{101, 102, 103};
  }
  void spectrumIdListKeepsOrderAndDropsTheRest() {
    QFETCH(QString, text);
    QFETCH(std::vector<qint64>, ids);
    QCOMPARE(parseSpectrumIdList(text), ids);
  }

  void singleSpectrumId_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("id");  // 0: refused
    QTest::newRow("blanks around") << QStringLiteral("  42 ") << qint64(42);
    QTest::newRow("zero") << QStringLiteral("0") << qint64(0);
    QTest::newRow("negative") << QStringLiteral("-3") << qint64(0);
    QTest::newRow("fraction") << QStringLiteral("4.5") << qint64(0);
    QTest::newRow("empty") << QString() << qint64(0);
  }
  void singleSpectrumId() {
    QFETCH(QString, text);
    QFETCH(qint64, id);
    // The refusal arrives as an empty optional, and value_or folds it into the 0 that the rows
    // use.
    QCOMPARE(parseSpectrumId(text).value_or(0), id);
  }

  void uuidsAreStandardTextOnly() {
    // Upper-case hex digits are accepted but come back in lower case.
    QCOMPARE(standardUuidText(QStringLiteral("5D0C6A1E-2B3F-4C5D-9E8F-7A6B5C4D3E21")),
             QStringLiteral("5d0c6a1e-2b3f-4c5d-9e8f-7a6b5c4d3e21"));
    // Refused in turn: a plain word, the 32 digits without hyphens, a leading blank (there is no
    // trimming here, unlike for spectrum ids), a g among the hex digits, and empty text.
    for (const char* bad :
         {"issue-7", "5d0c6a1e2b3f4c5d9e8f7a6b5c4d3e21", " 5d0c6a1e-2b3f-4c5d-9e8f-7a6b5c4d3e21",
          "5d0c6a1e-2b3f-4c5d-9e8f-7a6b5c4d3e2g", ""})
      QVERIFY2(!standardUuidText(QString::fromLatin1(bad)), bad);
  }

  void adminErrorTextPrefersTheOperatorsMessage() {
    // The error is taken by value with its own type because make_exception_ptr stores the static
    // type of its argument. Passing a base reference would slice it and hide the type
    // adminErrorText chooses by.
    const auto of = [](auto error) {
      return adminErrorText(std::make_exception_ptr(error), QStringLiteral("兜底"));
    };
    QCOMPARE(of(AdminStateError(QStringLiteral("写入文件失败: 磁盘已满"))),
             QStringLiteral("写入文件失败: 磁盘已满"));
    // The "Exception: " prefix and the outer blanks are stripped. When nothing is left after that,
    // as in the next two cases, the fallback text is used.
    QCOMPARE(of(std::runtime_error("Exception: 题谱不存在 ")), QStringLiteral("题谱不存在"));
    QCOMPARE(of(std::runtime_error("Exception: ")), QStringLiteral("兜底"));
    QCOMPARE(of(std::runtime_error("   ")), QStringLiteral("兜底"));
    // This error type keeps its full text, class name and status code included, rather than the
    // bare message.
    QCOMPARE(of(ServerCallInternalError(QStringLiteral("boom"))),
             QStringLiteral("ServerCallException: boom, statusCode = 500"));
    std::exception_ptr wire;
    // The exception is obtained by feeding a wrapped ServerException through throwFromFailedAnswer
    // with status 400, so decoding the server's answer is covered along with the choice of text.
    try {
      const ServerException record{.message = QStringLiteral("锁不存在")};
      ServerCallException::throwFromFailedAnswer(
          QString::fromUtf8(dumpJson(Protocol::wrapTypedValue(record))), 400);
    } catch (...) {
      wire = std::current_exception();
    }
    QCOMPARE(adminErrorText(wire, QStringLiteral("兜底")), QStringLiteral("锁不存在"));
  }

  void batchFileGathersProblemContentsOnce() {
    // Four entries, of which two can be gathered: "a" and the numeric 7. One has no id and one has
    // an empty id.
    const QString first = QStringLiteral(
        R"({"spectrum":{"id":1},"problemContents":[{"id":"a","content":"x"},{"id":7,"content":"n"},{"content":"no id"},{"id":""}]})");
    const QString second =
        QStringLiteral(R"({"problemContents":[{"id":"a","content":"later copy"},{"id":"b"}]})");
    // Of the five items three are exported. Item 4 has no payload, and item 5 is marked
    // unsuccessful, which outweighs its readable payload.
    const Json file = buildSpectrumBatchExportFile(
        batch({item(1, first), item(2, second), item(3, QStringLiteral("not json")), item(4, std::nullopt),
               item(5, QStringLiteral("{}"), false)}));
    QCOMPARE(keysOf(file), (QStringList{"meta", "exports", "problemContents", "problemContentIds",
                                        "problemContentCount", "failures"}));
    const Json& exports = file.at("exports");
    QCOMPARE(exports.size(), size_t(3));
    QCOMPARE(keysOf(exports.at(0)), (QStringList{"spectrumId", "fileName", "exportedAt", "data"}));
    // The documents stay whole, their own problem contents included.
    QCOMPARE(exports.at(0).at("data").at("problemContents").size(), size_t(4));
    QCOMPARE(QString::fromStdString(exports.at(0).at("exportedAt").get<std::string>()),
             QStringLiteral("2024-03-07T01:05:00.000Z"));
    // A payload that does not parse is kept as a plain string under "data", so the item is not
    // lost.
    QCOMPARE(QString::fromStdString(exports.at(2).at("data").get<std::string>()), QStringLiteral("not json"));
    // Ids are listed as text in the order first met, so the number 7 becomes "7". The entries
    // without a usable id are skipped and the second "a" adds nothing.
    QVERIFY(file.at("problemContentIds") == Json::parse(R"(["a","7","b"])"));
    QCOMPARE(file.at("problemContentCount").get<qint64>(), 3);
    // The first copy of a repeated id wins: "a" keeps the content from item 1, not "later copy"
    // from item 2.
    QCOMPARE(QString::fromStdString(file.at("problemContents").at(0).at("content").get<std::string>()),
             QStringLiteral("x"));
    // Comparing the whole text pins the member order, the class name and the Chinese characters
    // being written unescaped.
    QCOMPARE(
        QString::fromUtf8(dumpJson(file.at("failures").at(0))),
        QStringLiteral(
            R"({"__className__":"AdminSpectrumExportFailure","spectrumId":9,"reasonCode":"notFound","message":"题谱 9 不存在"})"));
  }

  void batchMetaCarriesTheRootOnlyForASubtree() {
    const Json whole = buildSpectrumBatchExportFile(batch({}));
    QCOMPARE(keysOf(whole.at("meta")),
             (QStringList{"__className__", "requestedBy", "requestedSpectrumIds", "options", "exportedAt",
                          "successCount", "failureCount"}));
    // Without a root the key is left out altogether, not written as null.
    QCOMPARE(keysOf(whole.at("meta").at("options")),
             (QStringList{"__className__", "includeProblemContents", "includeProductInfo",
                          "includeAuthorInfo", "includeModeration"}));
    // at() throws on a missing key, so these checks also show that an empty batch still writes its
    // sections.
    QCOMPARE(whole.at("exports").size(), size_t(0));
    QCOMPARE(whole.at("problemContentCount").get<qint64>(), 0);
    QCOMPARE(whole.at("failures").size(), size_t(1));
    const Json subtree =
        buildSpectrumBatchExportFile(batch({}, Uuid::fromText(u"5d0c6a1e-2b3f-4c5d-9e8f-7a6b5c4d3e21")));
    QCOMPARE(QString::fromStdString(subtree.at("meta").at("options").at("rootNodeId").get<std::string>()),
             QStringLiteral("5d0c6a1e-2b3f-4c5d-9e8f-7a6b5c4d3e21"));
    // The file is indented by two spaces per level, with the class name first inside meta.
    QVERIFY(encodeExportFile(whole).contains("\n  \"meta\": {\n    \"__className__\""));
  }

  void exportFileNames() {
    QCOMPARE(spectrumBatchFileName(3, QDateTime(QDate(2024, 3, 7), QTime(9, 5, 2))),
             QStringLiteral("spectrum_batch_3_20240307_090502.json"));
    // The extension is recognised whatever its case, so .JSON does not gain a second one.
    QCOMPARE(ensureJsonExtension(QStringLiteral("/tmp/out.JSON")), QStringLiteral("/tmp/out.JSON"));
    QCOMPARE(ensureJsonExtension(QStringLiteral("/tmp/out")), QStringLiteral("/tmp/out.json"));
  }

  void serverFileNamesBecomeBareNames_data() {
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("bare");
    QTest::newRow("plain") << QStringLiteral("spectrum_1_函数.json")
                           << QStringLiteral("spectrum_1_函数.json");
    QTest::newRow("path") << QStringLiteral("../../home/user/.bashrc") << QStringLiteral(".bashrc");
    // A backslash ends a folder name on every platform, not just a forward slash.
    QTest::newRow("windows path") << QStringLiteral("C:\\Users\\a\\x.json") << QStringLiteral("x.json");
    // A run of dots shrinks to one, while a single leading dot, as in .bashrc above, stays.
    QTest::newRow("dots inside") << QStringLiteral("a..b.json") << QStringLiteral("a.b.json");
    // U+0007 is the bell character and U+202E the right-to-left override, which can make a name
    // display in a misleading order. Both are removed.
    QTest::newRow("control characters") << QStringLiteral("a\u0007b\u202e.json") << QStringLiteral("ab.json");
    // Nothing remains after the last slash, so the name is built from the id 8 that the test
    // passes in.
    QTest::newRow("ends in a slash") << QStringLiteral("dir/") << QStringLiteral("spectrum_8.json");
    QTest::newRow("only dots") << QStringLiteral("..") << QStringLiteral("spectrum_8.json");
    QTest::newRow("empty") << QString() << QStringLiteral("spectrum_8.json");
  }
  void serverFileNamesBecomeBareNames() {
    QFETCH(QString, given);
    QFETCH(QString, bare);
    QCOMPARE(bareExportFileName(given, 8), bare);
  }

  void nodeTableMatchesTitleThenId() {
    const std::vector<AdminSpectrumNodeSummary> rows{
        {.nodeId = Uuid::fromText(u"aaaaaaaa-0000-4000-8000-000000000001"),
         .title = QStringLiteral("Quadratic 函数"),
         .depth = 0},
        {.nodeId = Uuid::fromText(u"bbbbbbbb-0000-4000-8000-00000000abcd"),
         .title = QStringLiteral("位移"),
         .depth = 1}};
    QCOMPARE(matchNodeSummaries(rows, QStringLiteral(" quadratic ")).size(), size_t(1));
    // Neither title contains this text; it matches the end of the second node's id, again ignoring
    // case.
    QCOMPARE(matchNodeSummaries(rows, QStringLiteral("ABCD")).front().title, QStringLiteral("位移"));
    QCOMPARE(matchNodeSummaries(rows, QString()).size(), size_t(2));
    QVERIFY(matchNodeSummaries(rows, QStringLiteral("zzz")).empty());
  }

  void crashTimesAndFingerprints() {
    // The time is built as local time and formatted as local time, so the result does not depend
    // on the machine's time zone. Month and day are not padded, the hour is.
    const QDateTime local(QDate(2024, 3, 7), QTime(9, 5), Qt::LocalTime);
    QCOMPARE(formatCrashTime(Timestamp::fromQDateTime(local)), QStringLiteral("3-7 09:05"));
    // Sixteen characters is the longest fingerprint shown whole; the seventeenth is replaced by
    // three dots.
    QCOMPARE(shortFingerprint(QStringLiteral("0123456789abcdef")), QStringLiteral("0123456789abcdef"));
    QCOMPARE(shortFingerprint(QStringLiteral("0123456789abcdefX")), QStringLiteral("0123456789abcdef..."));
  }

  void customWindowDays_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("midnight");  // empty: none
    QTest::newRow("date") << QStringLiteral(" 2024-01-02 ") << QStringLiteral("2024-01-02T00:00:00.000Z");
    // Without an offset the date counts as written, and the time of day is dropped.
    QTest::newRow("local date-time") << QStringLiteral("2024-01-02T23:30:00")
                                     << QStringLiteral("2024-01-02T00:00:00.000Z");
    // With an offset the UTC day counts: 01:30 at +08:00 is 17:30 UTC on the day before, hence 1
    // January.
    QTest::newRow("with offset") << QStringLiteral("2024-01-02T01:30:00+08:00")
                                 << QStringLiteral("2024-01-01T00:00:00.000Z");
    QTest::newRow("blank") << QStringLiteral("  ") << QString();
    QTest::newRow("unreadable") << QStringLiteral("2024/01/02") << QString();
  }
  void customWindowDays() {
    QFETCH(QString, text);
    QFETCH(QString, midnight);
    const auto day = parseCustomWindowDay(text);
    QCOMPARE(day ? day->toIsoUtc() : QString(), midnight);
  }

  void growthWindowNamesShanghaiDays() {
    // Shanghai is eight hours ahead of UTC, so 16:00Z on 1 January is midnight on the 2nd there.
    // The end is exclusive: it falls at midnight on the 9th, and the last day named is the 8th.
    QCOMPARE(formatGrowthWindow(at("2024-01-01T16:00:00Z"), at("2024-01-08T16:00:00Z")),
             QStringLiteral("2024-01-02 ~ 2024-01-08"));
  }

  void aBlankStoredPinIsNone() {
    MemoryPreferences preferences;
    QVERIFY(!readGrowthPin(preferences));
    // The blank value is stored directly, bypassing writeGrowthPin, to show that reading treats it
    // as none by itself.
    preferences.setValue(QString::fromLatin1(kGrowthPinKey), QStringLiteral("   "));
    QVERIFY(!readGrowthPin(preferences));
    writeGrowthPin(preferences, QStringLiteral(" VORLEN2026 "));
    QCOMPARE(preferences.getString(QString::fromLatin1(kGrowthPinKey)), QStringLiteral("VORLEN2026"));
    // Writing no pin removes the key instead of storing empty text.
    writeGrowthPin(preferences, std::nullopt);
    QVERIFY(!preferences.contains(QString::fromLatin1(kGrowthPinKey)));
  }

  void calibrationDraftAndDirt_data() {
    QTest::addColumn<QString>("field");  // which field is typed into
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("dirty");
    // The form shows 14.0 for this value; typing 14 is no change because the numbers are compared,
    // not the texts.
    QTest::newRow("same half-life, written whole") << "halfLifeDays"
                                                   << "14" << false;
    QTest::newRow("another half-life") << "halfLifeDays"
                                       << "14.5" << true;
    // Text that is no number leaves the loaded value in the draft, so the form stays clean.
    QTest::newRow("n_eff not a number") << "minVerifiedSamples"
                                        << "abc" << false;
    QTest::newRow("n_eff not whole") << "minVerifiedSamples"
                                     << "5.0" << false;
    // 0.9 lies above the leak threshold of 0.35, yet the draft takes it over and counts as
    // changed.
    QTest::newRow("recover above leak") << "recoverThreshold"
                                        << "0.9" << true;
    QTest::newRow("mode") << "mode"
                          << "shadow" << true;
  }
  void calibrationDraftAndDirt() {
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(bool, dirty);
    const AdminDrillCalibrationConfigView loaded{.mode = QStringLiteral("enforce"),
                                                 .leakThreshold = 0.35,
                                                 .recoverThreshold = 0.25,
                                                 .minVerifiedSamples = 5,
                                                 .halfLifeDays = 14,
                                                 .verifyWindowDays = 21,
                                                 .seeded = true};
    DrillCalibrationFields fields = fieldsOf(loaded);
    // Fractional settings are shown with at least one decimal, whole-number settings with none.
    QCOMPARE(fields.halfLifeDays, QStringLiteral("14.0"));
    QCOMPARE(fields.leakThreshold, QStringLiteral("0.35"));
    QCOMPARE(fields.minVerifiedSamples, QStringLiteral("5"));
    // One field is overwritten per row and the others keep the text from fieldsOf. A clean row
    // therefore also proves that the untouched fields survive the trip to text and back.
    if (field == u"halfLifeDays") fields.halfLifeDays = typed;
    if (field == u"minVerifiedSamples") fields.minVerifiedSamples = typed;
    if (field == u"recoverThreshold") fields.recoverThreshold = typed;
    if (field == u"mode") fields.mode = typed;
    // The loaded configuration goes in beside the fields so that the draft can fall back on it for
    // unreadable input.
    const AdminDrillCalibrationConfigView draft = draftOf(fields, loaded);
    QCOMPARE(isDirty(loaded, draft), dirty);
    QCOMPARE(draft.seeded, loaded.seeded);
  }

  void calibrationFigures() {
    QCOMPARE(twoDecimals(0.123), QStringLiteral("0.12"));
    QCOMPARE(twoDecimals(std::nullopt), QStringLiteral("—"));
  }
};

// The guiless main creates a QCoreApplication, so no display is needed. The .moc include below it
// is required because a Q_OBJECT class is defined in this .cpp.
QTEST_GUILESS_MAIN(TestAdminRules)
#include "test_admin_rules.moc"

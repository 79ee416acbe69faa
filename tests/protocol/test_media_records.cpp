#include <QtTest>

#include "record_checks.h"
#include "records.h"

using namespace vorlen;
using vorlen::test::keysOf;
using vorlen::test::member;

namespace {

// A media that is only local, inside a node with a question.
CosIndex localMedia() {
  ServerNode node{.title = u"node"_qs, .problems = {Problem{.name = u"q"_qs}}};
  return CosIndex{
      .stringUuidKey = u"0d4c1b7e-3a52-4f0e-9c61-1f2b3c4d5e6f"_qs,
      .localCosIndex = LocalCosIndex{.node = node, .deltaType = DeltaType::problemAnswer, .offset = 7},
      .contentType = u"video/mp4"_qs,
      .fileSize = 1024,
      .uploadFee = 30,
      .uploadFeeCommercialUnits = 10,
      .uploadFeePromotionalUnits = 15,
      .uploadFeePoolUnits = 5,
  };
}

}  // namespace

class MediaRecordsTest : public QObject {
  Q_OBJECT
 private slots:
  void newMediaWritesOnlyItsKeyAndType() {
    const CosIndex media{.stringUuidKey = u"k"_qs, .contentType = u"image"_qs};
    const Json written = media.toJson();
    QCOMPARE(keysOf(written), (std::vector<std::string>{"__className__", "stringUuidKey", "contentType"}));
    QCOMPARE(member(written, "__className__"), Json("CosIndex"));
    const auto back = Protocol::deserialize<CosIndex>(written);
    QCOMPARE(back, media);
    QVERIFY(!back.stringUrl && !back.localCosIndex && !back.fileSize && !back.uploadFee);
    QVERIFY(!back.uploadFeeCommercialUnits && !back.uploadFeePromotionalUnits && !back.uploadFeePoolUnits);
  }

  void localMediaRoundTrips() {
    const CosIndex media = localMedia();
    const Json written = media.toJson();
    QCOMPARE(keysOf(written),
             (std::vector<std::string>{"__className__", "stringUuidKey", "localCosIndex", "contentType",
                                       "fileSize", "uploadFee", "uploadFeeCommercialUnits",
                                       "uploadFeePromotionalUnits", "uploadFeePoolUnits"}));
    QCOMPARE(member(member(written, "localCosIndex"), "deltaType"), Json("problemAnswer"));
    QCOMPARE(Protocol::deserialize<CosIndex>(parseJson(dumpJson(written))), media);
  }

  void copyWithReplacesItsFourFields() {
    static_assert(REPLACEABLE(CosIndexChanges, stringUrl));
    static_assert(REPLACEABLE(CosIndexChanges, localCosIndex));
    static_assert(!REPLACEABLE(CosIndexChanges, stringUuidKey));
    static_assert(!REPLACEABLE(CosIndexChanges, contentType));
    static_assert(!REPLACEABLE(CosIndexChanges, uploadFeePoolUnits));

    CosIndex media = localMedia();
    media.stringUrl = u"https://store/o"_qs;
    const auto cleared = media.copyWith({.stringUrl = kNull, .uploadFee = 40});
    QVERIFY(!cleared.stringUrl);
    QCOMPARE(cleared.uploadFee, std::optional<qint64>(40));
    QCOMPARE(cleared.fileSize, media.fileSize);
    QCOMPARE(cleared.uploadFeePoolUnits, media.uploadFeePoolUnits);

    // The local index that is not given is a deep copy, node included.
    auto copy = media.copyWith({.fileSize = 1});
    QCOMPARE(copy.localCosIndex, media.localCosIndex);
    copy.localCosIndex->node->problems.clear();
    copy.localCosIndex->node->title = u"changed"_qs;
    QCOMPARE(media.localCosIndex->node->problems.size(), size_t(1));
    QCOMPARE(media.localCosIndex->node->title, u"node"_qs);

    QVERIFY(!media.copyWith({.localCosIndex = kNull}).localCosIndex);
  }

  void emptyHeadersWriteAnEmptyObject() {
    const CosUploadConfig config{.uploadUrl = u"https://u"_qs, .method = u"PUT"_qs, .expires = 60};
    const Json written = config.toJson();
    QVERIFY(member(written, "headers").is_object());
    QVERIFY(member(written, "headers").empty());
    QVERIFY(!written.contains("bucketName"));
    const auto back = Protocol::deserialize<CosUploadConfig>(
        parseJson(R"({"uploadUrl":"u","headers":{"b":"2","a":"1"},"method":"GET","expires":5})"));
    QCOMPARE(back.headers.begin()->first, u"b"_qs);  // header order is kept
    QCOMPARE(*back.headers.find(u"a"_qs), u"1"_qs);
  }

  void strictEnumerationsRejectUnknownNames_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("message");
    QTest::newRow("cos type lower case")
        << u"CosType"_qs << QByteArray(R"("get")") << u"Value \"get\" cannot be converted to \"CosType\""_qs;
    QTest::newRow("delta type") << u"DeltaType"_qs << QByteArray(R"("content")")
                                << u"Value \"content\" cannot be converted to \"DeltaType\""_qs;
    QTest::newRow("local index with unknown delta type")
        << u"LocalCosIndex"_qs
        << QByteArray(
               R"({"node":{"childrenIds":[],"title":"t","problems":[]},"deltaType":"body","offset":0})")
        << u"Value \"body\" cannot be converted to \"DeltaType\""_qs;
    QTest::newRow("confirmation with unknown error code")
        << u"ConfirmUploadResult"_qs << QByteArray(R"({"success":false,"errorCode":"quotaExceeded"})")
        << u"Value \"quotaExceeded\" cannot be converted to \"SyncErrorCode\""_qs;
  }
  void strictEnumerationsRejectUnknownNames() {
    QFETCH(QString, type);
    QFETCH(QByteArray, json);
    QFETCH(QString, message);
    const Json j = parseJson(json);
    try {
      if (type == u"CosType") Protocol::deserialize<CosType>(j);
      if (type == u"DeltaType") Protocol::deserialize<DeltaType>(j);
      if (type == u"LocalCosIndex") Protocol::deserialize<LocalCosIndex>(j);
      if (type == u"ConfirmUploadResult") Protocol::deserialize<ConfirmUploadResult>(j);
      QFAIL("read succeeded");
    } catch (const ArgumentError& e) {
      QCOMPARE(e.message(), message);
    }
  }

  void cosTypeMembers() {
    QCOMPARE(Protocol::deserialize<CosType>(Json("GET")), CosType::GET);
    QCOMPARE(writeValue(CosType::DELETE), Json("DELETE"));
    QCOMPARE(textForm(CosType::PUT), u"CosType.PUT"_qs);
  }

  void confirmationReadsLeniently() {
    const auto accepted = Protocol::deserialize<ConfirmUploadResult>(parseJson(R"({"success":1})"));
    QVERIFY(accepted.success);
    QVERIFY(!accepted.fee && !accepted.errorCode && !accepted.requiredPoints);

    const auto refused = Protocol::deserialize<ConfirmUploadResult>(
        parseJson(R"({"success":false,"errorCode":"insufficientBalance","requiredPoints":250})"));
    QCOMPARE(refused.errorCode, SyncErrorCode::insufficientBalance);
    QCOMPARE(refused.requiredPoints, std::optional<qint64>(250));

    QVERIFY_THROWS_EXCEPTION(UnknownTypeError,
                             Protocol::deserialize<ConfirmUploadResult>(parseJson(R"({})")));
    QVERIFY_THROWS_EXCEPTION(UnknownTypeError,
                             Protocol::deserialize<ConfirmUploadResult>(parseJson(R"({"success":2})")));
  }

  void objectStoreRecordsRequireTheirFields() {
    const auto sts = Protocol::deserialize<CosStsResponse>(
        parseJson(R"({"accessKeyId":"a","accessKeySecret":"s","securityToken":"t","expiration":"e"})"));
    QCOMPARE(sts.securityToken, u"t"_qs);
    QVERIFY_THROWS_EXCEPTION(TypeError,
                             Protocol::deserialize<CosStsResponse>(
                                 parseJson(R"({"accessKeyId":"a","accessKeySecret":"s","expiration":"e"})")));
    const CosUploadRequest request{.fileKey = u"k"_qs, .fileSize = 3, .contentType = u"image/png"_qs};
    QCOMPARE(Protocol::deserialize<CosUploadRequest>(request.toJson()), request);
    QVERIFY_THROWS_EXCEPTION(TypeError, Protocol::deserialize<CosUploadRequest>(
                                            parseJson(R"({"fileKey":"k","contentType":"x"})")));
  }

  void mediaInsideNodesAndContents() {
    const CosIndex media{.stringUuidKey = u"k"_qs, .contentType = u"image"_qs};
    const ServerNode node{.title = u"n"_qs, .introBodyCosIndexes = std::vector<CosIndex>{media}};
    const Json written = node.toJson();
    QCOMPARE(keysOf(written), (std::vector<std::string>{"__className__", "id", "childrenIds", "title", "kind",
                                                        "introBodyCosIndexes", "problems"}));
    QCOMPARE(Protocol::deserialize<ServerNode>(written), node);

    const ProblemContent content{.content = u"[]"_qs, .answer = u"[]"_qs, .cosIndexes = {media, media}};
    const Json contentJson = content.toJson();
    QCOMPARE(keysOf(contentJson), (std::vector<std::string>{"__className__", "content", "answer",
                                                            "cosIndexes", "isPublishedSnapshot"}));
    QCOMPARE(Protocol::deserialize<ProblemContent>(contentJson), content);
    // A stored content always lists its media, even when there are none.
    QVERIFY_THROWS_EXCEPTION(
        TypeError, Protocol::deserialize<ProblemContent>(parseJson(R"({"content":"[]","answer":"[]"})")));
    auto copy = content.copyWith({.answer = u"a"_qs});
    QCOMPARE(copy.cosIndexes, content.cosIndexes);
    QCOMPARE(content.copyWith({.cosIndexes = std::vector<CosIndex>{}}).cosIndexes.size(), size_t(0));
  }

  void mediaListShapes() {
    const Json list = Json::array({CosIndex{.stringUuidKey = u"k"_qs, .contentType = u"image"_qs}.toJson()});
    QCOMPARE(Protocol::deserialize<std::vector<CosIndex>>(list).size(), size_t(1));
    QVERIFY(!Protocol::deserialize<std::optional<std::vector<CosIndex>>>(Json()));
  }
};

QTEST_GUILESS_MAIN(MediaRecordsTest)
#include "test_media_records.moc"

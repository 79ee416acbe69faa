// Products, publishing, access and seats, vouchers and subscriptions, moderation.
#include <QtTest>

#include "record_table.h"
#include "records.h"

using namespace vorlen;
using namespace vorlen::test;

namespace {

// The two ids differ, so a record that swapped author and viewer would not match its expected
// text.
const char* const kAuthor = "11111111-1111-4111-8111-111111111111";
const char* const kViewer = "22222222-2222-4222-9222-222222222222";

void row(const char* name, const char* className, const QByteArray& input, const QByteArray& expected) {
  QTest::newRow(name) << QString::fromLatin1(className) << input << expected;
}

// Takes the text by value because replace() edits in place. Rows with ids pass both input and
// expected text through it, so the two sides carry the same ids.
QByteArray withIds(QByteArray text) {
  return text.replace("$A", kAuthor).replace("$V", kViewer);
}

}  // namespace

// The first four tests are tables: a _data method fills the rows and its partner checks them one
// by one. The last three work on records directly, because copying, key order and exception text
// need more than one input and one output.
class ProductRecordsTest : public QObject {
  Q_OBJECT
 private slots:
  void products_data() {
    addRecordColumns();
    // The input has neither moderationStatus nor frozenByOwnerDeletion, yet both are written, as
    // "passed" and false. The price is a floating-point field, so 12 comes back as 12.0, while the
    // integer publishedDisplayOrder stays 3.
    row("product defaults are written", "SpectrumProduct",
        withIds(R"({"name":"P","price":12,"discribtion":"d","authorId":"$A","publishedDisplayOrder":3})"),
        withIds(R"({"__className__":"SpectrumProduct","name":"P","price":12.0,"discribtion":"d",
                 "moderationStatus":"passed","frozenByOwnerDeletion":false,"authorId":"$A",
                 "publishedDisplayOrder":3})"));
    // An explicit null acts like a missing key: fields with a default take it, and the optional
    // spectrum, author, viewerAccesses and accessRequests are left out of the output.
    row("product null defaults", "SpectrumProduct",
        withIds(R"({"name":"P","price":1.5,"discribtion":"d","moderationStatus":null,
                 "frozenByOwnerDeletion":null,"authorId":"$A","publishedDisplayOrder":0,"spectrum":null,
                 "author":null,"viewerAccesses":null,"accessRequests":null})"),
        withIds(R"({"__className__":"SpectrumProduct","name":"P","price":1.5,"discribtion":"d",
                 "moderationStatus":"passed","frozenByOwnerDeletion":false,"authorId":"$A",
                 "publishedDisplayOrder":0})"));
    // The wire key is spelled "discribtion" and is required. Input with "description" lacks that
    // key and fails, so correcting the spelling in the record would break reading.
    row("product key is discribtion", "SpectrumProduct",
        withIds(R"({"name":"P","price":1,"description":"d","authorId":"$A","publishedDisplayOrder":0})"),
        "TypeError");
    row("product status is case-sensitive", "SpectrumProduct",
        withIds(R"({"name":"P","price":1,"discribtion":"d","moderationStatus":"Passed","authorId":"$A",
                 "publishedDisplayOrder":0})"),
        R"(ArgumentError: Value "Passed" cannot be converted to "ModerationStatus")");
    // The input gives price before name, but the output follows the record's own order. The class
    // name comes first at all three levels: result, product and author. The author, last in the
    // input product, is written before publishedDisplayOrder.
    row("nested records write their class name first", "PublishResult",
        withIds(R"({"success":true,"spectrumProduct":{"price":2,"name":"P","discribtion":"d",
                 "authorId":"$A","publishedDisplayOrder":1,"author":{"id":"$A"}},"publishTaskStatus":"published"})"),
        withIds(R"({"__className__":"PublishResult","success":true,"spectrumProduct":{
                 "__className__":"SpectrumProduct","name":"P","price":2.0,"discribtion":"d",
                 "moderationStatus":"passed","frozenByOwnerDeletion":false,"authorId":"$A",
                 "author":{"__className__":"Author","id":"$A"},"publishedDisplayOrder":1},
                 "publishTaskStatus":"published"})"));
    // Unlike SpectrumProduct, a missing moderation status is not filled in as "passed" here; the
    // key stays out of the output. canSelfGrant does have a default and is written as false.
    row("search result has no status default", "SpectrumProductSearchResult",
        R"({"name":"n","description":"d"})",
        R"({"__className__":"SpectrumProductSearchResult","name":"n","description":"d","canSelfGrant":false})");
    // An empty list is a value of its own and is written as [], not left out like an absent field.
    row("empty product list", "SpectrumProducts", R"({"spectrumProducts":[]})",
        R"({"__className__":"SpectrumProducts","spectrumProducts":[]})");
    // Covers three time inputs: the number 0 becomes the epoch, whole seconds gain .000, and
    // .123456 keeps all six digits, so microseconds survive a read and a write. The missing
    // lockedUntil is not written.
    row("task without lockedUntil", "SpectrumPublishTask",
        withIds(R"({"spectrumId":4,"authorAuthUserId":"$A","kind":"errata","status":"canceled",
                 "occupancyKey":"k","attemptCount":0,"nextAttemptAt":0,"createdAt":"2026-01-02T03:04:05Z",
                 "updatedAt":"2026-01-02T03:04:05.123456Z"})"),
        withIds(R"({"__className__":"SpectrumPublishTask","spectrumId":4,"authorAuthUserId":"$A",
                 "kind":"errata","status":"canceled","occupancyKey":"k","attemptCount":0,
                 "nextAttemptAt":"1970-01-01T00:00:00.000Z","createdAt":"2026-01-02T03:04:05.000Z",
                 "updatedAt":"2026-01-02T03:04:05.123456Z"})"));
    row("canceled has one l", "SpectrumPublishTaskStatus", R"("cancelled")",
        R"(ArgumentError: Value "cancelled" cannot be converted to "SpectrumPublishTaskStatus")");
    // "unknown" is an ordinary member of this enum. The next row shows that it is no fallback: a
    // name outside the enum throws instead of turning into "unknown".
    row("publish error unknown is a member", "PublishErrorCode", R"("unknown")", R"("unknown")");
    row("publish error rejects new names", "PublishErrorCode", R"("quotaExceeded")",
        R"(ArgumentError: Value "quotaExceeded" cannot be converted to "PublishErrorCode")");
    // With only field present, the read fails instead of filling in an empty decision or keyword
    // list.
    row("violation needs decision and keywords", "PublishModerationViolation", R"({"field":"title"})",
        "TypeError");
    // The whole number 2 is accepted for a floating-point field and written as 2.0; spectrumId is
    // an integer and stays 3.
    row("enrolment memory factor is a float", "LearningSpectrum",
        withIds(R"({"authUserId":"$V","spectrumId":3,"userMemoryFactor":2})"),
        withIds(
            R"({"__className__":"LearningSpectrum","authUserId":"$V","spectrumId":3,"userMemoryFactor":2.0})"));
  }
  void products() { checkRecordRow(); }

  void access_data() {
    addRecordColumns();
    // Both flags are missing from the input and are still written, so a reader of the output need
    // not know the defaults.
    row("seat flags default to false", "ViewerSpectrumAccess",
        withIds(R"({"viewerId":"$V","spectrumProductId":7,"grantedById":"$A"})"),
        withIds(R"({"__className__":"ViewerSpectrumAccess","viewerId":"$V","spectrumProductId":7,
                 "grantedById":"$A","hasAccess":false,"seatFeePaid":false})"));
    // A failed result may carry the error code together with both amounts, and all of them are
    // written back unchanged.
    row("grant shortfall amounts", "GrantAccessResult",
        R"({"success":false,"errorCode":"insufficientCommercialBalance","requiredPoints":30000,
            "currentCommercialBalance":1250})",
        R"({"__className__":"GrantAccessResult","success":false,"errorCode":"insufficientCommercialBalance",
            "requiredPoints":30000,"currentCommercialBalance":1250})");
    // Booleans also accept the integers 0 and 1, so 1 is written back as true. The next row sets
    // the limit: 2 is an error and is not treated as true.
    row("success from 1", "GrantAccessResult", R"({"success":1})",
        R"({"__className__":"GrantAccessResult","success":true})");
    row("success from 2", "GrantAccessResult", R"({"success":2})",
        "UnknownTypeError: Expected int to be 0 or 1, but got 2");
    // As with PublishErrorCode, "unknown" can be read by name but does not stand in for names
    // outside the enum.
    row("grant error unknown is a member", "GrantAccessErrorCode", R"("unknown")", R"("unknown")");
    row("grant error rejects new names", "GrantAccessErrorCode", R"("seatLimit")",
        R"(ArgumentError: Value "seatLimit" cannot be converted to "GrantAccessErrorCode")");
    // The time is converted to UTC: 08:00 at +08:00 is 00:00 on the same day. The missing
    // reviewedAt is optional and stays out of the output.
    row("request without reviewedAt", "SpectrumAccessRequest",
        withIds(R"({"viewerId":"$V","spectrumProductId":1,"authorId":"$A","status":"pending",
                 "requestedAt":"2026-03-01T08:00:00+08:00"})"),
        withIds(R"({"__className__":"SpectrumAccessRequest","viewerId":"$V","spectrumProductId":1,
                 "authorId":"$A","status":"pending","requestedAt":"2026-03-01T00:00:00.000Z"})"));
    // Differs from the row above by one missing key: requestedAt has no default, so the read
    // fails.
    row("request without requestedAt", "SpectrumAccessRequest",
        withIds(R"({"viewerId":"$V","spectrumProductId":1,"authorId":"$A","status":"pending"})"),
        "TypeError");
    // Zero is a real quote and must be written; treating it as absent would drop these keys. The
    // seat fee row below checks the same for five fields.
    row("slot quote writes zeros", "ReaderAccessSlotQuoteResult", R"({"slotPoints":0,"durationDays":0})",
        R"({"__className__":"ReaderAccessSlotQuoteResult","slotPoints":0,"durationDays":0})");
    row("seat fee quote writes zeros", "SeatFeeQuoteResult",
        R"({"seatFeePoints":0,"nodeCount":0,"problemCount":0,"totalMediaBytes":0,"mediaSurcharge":0})",
        R"({"__className__":"SeatFeeQuoteResult","seatFeePoints":0,"nodeCount":0,"problemCount":0,
            "totalMediaBytes":0,"mediaSurcharge":0})");
  }
  void access() { checkRecordRow(); }

  void vouchers_data() {
    addRecordColumns();
    // The status is missing from the input and is written as "available", placed after kind in the
    // record's order.
    row("voucher status defaults to available", "AccountBenefitVoucher",
        withIds(R"({"authUserId":"$V","kind":"authorToolsSubscriptionDays7","sourceKind":"inviteeBindBonus",
                 "sourceRef":"r","createdAt":0,"updatedAt":0})"),
        withIds(
            R"({"__className__":"AccountBenefitVoucher","authUserId":"$V","kind":"authorToolsSubscriptionDays7",
                 "status":"available","sourceKind":"inviteeBindBonus","sourceRef":"r",
                 "createdAt":"1970-01-01T00:00:00.000Z","updatedAt":"1970-01-01T00:00:00.000Z"})"));
    // A missing featureSet becomes "authorTools" in a subscription. The plan quote in the next row
    // has no such default, so there the same omission is a TypeError.
    row("subscription feature set defaults", "AuthorServiceSubscription",
        withIds(R"({"authorId":"$A","startsAt":0,"expiresAt":0,"paidPoints":5,"status":"active",
                 "createdAt":0,"updatedAt":0})"),
        withIds(R"({"__className__":"AuthorServiceSubscription","authorId":"$A","featureSet":"authorTools",
                 "startsAt":"1970-01-01T00:00:00.000Z","expiresAt":"1970-01-01T00:00:00.000Z",
                 "paidPoints":5,"status":"active","createdAt":"1970-01-01T00:00:00.000Z",
                 "updatedAt":"1970-01-01T00:00:00.000Z"})"));
    row("plan quote feature set is required", "AuthorSubscriptionPlanQuote",
        R"({"plan":"monthly","subscriptionPoints":30000,"durationDays":30})", "TypeError");
    // The id is the number 5, not text, so the failure is a TypeError. Text that is no uuid gives
    // a FormatError instead, as the marker row in moderation_data() shows.
    row("ledger id is a uuid", "BenefitGrantLedger",
        R"({"id":5,"anchorKind":"phoneHash","anchorValue":"h","sourceKind":"newAuthorRegistration","grantedAt":0})",
        "TypeError");
    row("quote without plans", "AuthorSubscriptionQuoteResult",
        R"({"plans":[],"subscriptionPoints":30000,"subscriptionDurationDays":30})",
        R"({"__className__":"AuthorSubscriptionQuoteResult","plans":[],"subscriptionPoints":30000,
            "subscriptionDurationDays":30})");
    // The nested subscription names its own feature set and status, so "classSmall" is kept and
    // the default does not replace it. Result fields that are missing from the input are not
    // written.
    row("purchase writes only what it has", "PurchaseAuthorSubscriptionResult",
        withIds(R"({"success":true,"subscription":{"authorId":"$A","featureSet":"classSmall","startsAt":0,
                 "expiresAt":0,"paidPoints":1,"status":"pending","createdAt":0,"updatedAt":0}})"),
        withIds(R"({"__className__":"PurchaseAuthorSubscriptionResult","success":true,"subscription":{
                 "__className__":"AuthorServiceSubscription","authorId":"$A","featureSet":"classSmall",
                 "startsAt":"1970-01-01T00:00:00.000Z","expiresAt":"1970-01-01T00:00:00.000Z","paidPoints":1,
                 "status":"pending","createdAt":"1970-01-01T00:00:00.000Z",
                 "updatedAt":"1970-01-01T00:00:00.000Z"}})"));
  }
  void vouchers() { checkRecordRow(); }

  void moderation_data() {
    addRecordColumns();
    // Apart from field, the marker's members are optional and leave no trace in the output when
    // absent.
    row("marker with only field", "ViolationMarker", R"({"field":"tags"})",
        R"({"__className__":"ViolationMarker","field":"tags"})");
    row("marker needs field", "ViolationMarker", R"({"decision":"block"})", "TypeError");
    // The value has the right JSON type but is not a uuid, so it fails as a FormatError, not a
    // TypeError.
    row("marker node id must be a uuid", "ViolationMarker", R"({"field":"f","nodeId":"n1"})", "FormatError");
    // This row and the next keep two cases apart: absent violations stay absent, while an empty
    // list is written as []. Merging them would lose the difference on the wire.
    row("detail without violations", "ModerationStatusDetail",
        R"({"spectrumProductId":1,"moderationStatus":"rejected","totalTasks":3,"completedTasks":2,"rejectedTasks":1})",
        R"({"__className__":"ModerationStatusDetail","spectrumProductId":1,"moderationStatus":"rejected",
            "totalTasks":3,"completedTasks":2,"rejectedTasks":1})");
    row("detail with empty violations", "ModerationStatusDetail",
        R"({"spectrumProductId":1,"moderationStatus":"pending","totalTasks":0,"completedTasks":0,
            "rejectedTasks":0,"violations":[]})",
        R"({"__className__":"ModerationStatusDetail","spectrumProductId":1,"moderationStatus":"pending",
            "totalTasks":0,"completedTasks":0,"rejectedTasks":0,"violations":[]})");
    row("status in other case", "ModerationNotification",
        R"({"spectrumProductId":1,"spectrumName":"s","moderationStatus":"SuspiciousPass"})",
        R"(ArgumentError: Value "SuspiciousPass" cannot be converted to "ModerationStatus")");
  }
  void moderation() { checkRecordRow(); }

  // copyWith() has to tell three cases apart for an optional field: a new value, kNull to clear
  // it, and not mentioned, which keeps the old value.
  void markerCopyClearsOrKeepsNodeId() {
    const auto marker = Protocol::deserialize<ViolationMarker>(
        parseJson(R"({"field":"f","nodeId":"11111111-1111-4111-8111-111111111111","keywords":["a"]})"));
    // Clearing nodeId must leave the other fields alone, so the keywords are compared with the
    // original's.
    const ViolationMarker cleared = marker.copyWith({.nodeId = kNull});
    QVERIFY(!cleared.nodeId);
    QCOMPARE(cleared.keywords, marker.keywords);
    const ViolationMarker copy = marker.copyWith({});
    QCOMPARE(copy, marker);
    // The copy equals the original but holds its list in different memory, so changing one list
    // cannot change the other.
    QVERIFY(copy.keywords->data() != marker.keywords->data());
  }

  // The product and enrolments of a spectrum are written after its version and copied deeply.
  void spectrumCarriesProductAndEnrolments() {
    // product and learningSpectrums follow spectrumVersion in the input as well, so the order
    // check below is about what toJson() writes after a full read.
    const Json json = parseJson(withIds(R"({"spectrumName":"S","description":"","nodes":[],"rootNodeOrder":[],
        "spectrumVersion":2,"product":{"name":"P","price":0,"discribtion":"","authorId":"$A",
        "publishedDisplayOrder":0},"learningSpectrums":[{"authUserId":"$V","spectrumId":9,"userMemoryFactor":1.5}]})"));
    const auto spectrum = Protocol::deserialize<Spectrum>(json);
    // Checked before the product is dereferenced further down.
    QVERIFY(spectrum.product);
    QCOMPARE(spectrum.learningSpectrums->size(), size_t(1));
    const Json written = spectrum.toJson();
    QStringList keys;
    for (const auto& [key, value] : written.items()) keys << QString::fromStdString(key);
    // mid() takes the keys from spectrumVersion to the end, so the comparison fixes the order of
    // these three and also that nothing is written after them.
    QCOMPARE(keys.mid(keys.indexOf(QStringLiteral("spectrumVersion"))),
             QStringList({"spectrumVersion", "product", "learningSpectrums"}));

    // Only the name is passed, so the product and enrolments come from the original. Writing to
    // them through the copy and then reading the original shows whether they are shared: the name
    // must still be "P" and the factor 1.5, not 9.
    Spectrum copy = spectrum.copyWith({.spectrumName = QStringLiteral("T")});
    copy.product->name = QStringLiteral("changed");
    copy.learningSpectrums->front().userMemoryFactor = 9;
    QCOMPARE(spectrum.product->name, QStringLiteral("P"));
    QCOMPARE(spectrum.learningSpectrums->front().userMemoryFactor, 1.5);
  }

  void serverExceptionGrantCode() {
    const auto withCode = Protocol::deserialize<ServerException>(parseJson(
        R"({"message":"m","errorType":"InvalidOperationError","grantAccessErrorCode":"viewerNotBound"})"));
    QCOMPARE(withCode.grantAccessErrorCode, GrantAccessErrorCode::viewerNotBound);
    // The text form puts the enum's type before the member name, whereas the JSON holds the bare
    // name.
    QCOMPARE(withCode.toString(),
             QStringLiteral("ServerException(message: m, errorType: ErrorType.InvalidOperationError, "
                            "grantAccessErrorCode: GrantAccessErrorCode.viewerNotBound)"));
    // Built without a grant code, the two outputs differ: toJson() leaves the key out, while
    // toString() still shows it as null.
    const ServerException plain{.message = QStringLiteral("m"), .errorType = ErrorType::NotFoundError};
    QVERIFY(!plain.toJson().contains("grantAccessErrorCode"));
    QVERIFY(plain.toString().endsWith(QStringLiteral("grantAccessErrorCode: null)")));
    // The code may be absent, but once present it must be a known name; "other" makes the whole
    // read fail and does not become null.
    QVERIFY_THROWS_EXCEPTION(
        ArgumentError, Protocol::deserialize<ServerException>(parseJson(
                           R"({"message":"m","errorType":"UnknownError","grantAccessErrorCode":"other"})")));
  }
};

// The macro supplies main(), so this file builds into a test program of its own, without a GUI.
QTEST_GUILESS_MAIN(ProductRecordsTest)
#include "test_product_records.moc"

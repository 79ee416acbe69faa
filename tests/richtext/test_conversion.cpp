/*
 * Checks the passes that rewrite a stored document, held as a JSON array of ops: pending uploads
 * become media embeds, cos keys are repointed at a node, data images become a placeholder text,
 * table runs are rewritten and flow references are stripped. The helpers build single ops; a test
 * puts them in an array, lets a pass change it in place and compares the result, often along with
 * the returned bool that tells whether anything changed. The media passes are tested one by one
 * and then together through normalizeMediaEmbeds. The tests share constants only, so they can run
 * in any order.
 */
#include <QtTest>

#include "embed_conversion.h"
#include "embed_forms.h"
#include "table_embed.h"
#include "test_helpers.h"

using namespace vorlen;
using namespace vorlen::richtext;

namespace {

// The owner that the passes write into cos addresses. kOther is a valid uuid too, so an address
// that keeps it was left alone for another reason than its form.
const QString kNode = QStringLiteral("11111111-2222-4333-8444-555555555555");
const QString kOther = QStringLiteral("aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee");
const char* kKey = "0f8fad5b-d9cb-469f-a165-70867728950e";

// The type is JSON text stored as a string under the key, and wrapCustom puts the whole object
// into a custom insert. The style is there to show that attributes survive the conversion.
Json pendingOp(const char* key, const char* typeText) {
  Json inner = Json::object();
  inner[key] = typeText;
  Json op = Json::object();
  op["insert"] = wrapCustom(inner);
  op["attributes"] = jq("{'style':'width: 10px'}");
  return op;
}

Json mediaOp(const char* kind, const QString& source) {
  Json insert = Json::object();
  insert[kind] = source.toStdString();
  Json op = Json::object();
  op["insert"] = insert;
  return op;
}

// Joins without checking, so that rows can build addresses with an empty key or an owner that is
// no uuid.
QString cos(const QString& owner, const QString& key) {
  return u"cos://"_qs + owner + u'/' + key;
}

// A table embed keeps its table as JSON text, not as an object. To look at a run, a test must
// parse that text again.
Json tableOp(const char* runs) {
  Json table = jq("{'id':'t','rows':[{'cells':[{'runs':[]}]}]}");
  table["rows"][0]["cells"][0]["runs"] = jq(runs);
  Json op = Json::object();
  Json insert = Json::object();
  insert["table"] = compact(table).toStdString();
  op["insert"] = insert;
  return op;
}

}  // namespace

class ConversionTest : public QObject {
  Q_OBJECT
 private slots:
  void pendingUploadsBecomeMediaEmbeds_data() {
    QTest::addColumn<Json>("op");
    QTest::addColumn<QString>("kind");  // empty: kept
    const std::vector<MediaRecord> none;
    QTest::newRow("typed image, unlisted") << pendingOp(kKey, "{\"type\":\"image\"}") << "image";
    // The op calls itself an image, but its key is listed among the videos: the list wins over the
    // type in the op.
    QTest::newRow("listed video says image") << pendingOp(kKey, "{\"type\":\"image\"}") << "video-listed";
    QTest::newRow("untyped listed image") << pendingOp(kKey, "") << "image-listed";
    // With neither a type nor a listing the kind is unknown, and the op stays as it is.
    QTest::newRow("untyped unlisted") << pendingOp(kKey, "{}") << "";
    QTest::newRow("key not a uuid") << pendingOp("not-a-uuid", "{\"type\":\"image\"}") << "";
  }
  void pendingUploadsBecomeMediaEmbeds() {
    QFETCH(Json, op);
    QFETCH(QString, kind);
    QSet<QString> images, videos;
    // The suffix "-listed" puts the key into the set of that kind. Plain "image" leaves both sets
    // empty, so the type in the op has to decide.
    if (kind == u"video-listed") videos.insert(QString::fromLatin1(kKey));
    if (kind == u"image-listed") images.insert(QString::fromLatin1(kKey));
    Json ops = Json::array({op});
    const bool changed = convertLegacyMediaCustomEmbeds(ops, images, videos, kNode);
    QCOMPARE(changed, !kind.isEmpty());
    if (kind.isEmpty()) {
      QCOMPARE(ops[0], op);
      return;
    }
    const std::string field = kind.startsWith(u"video") ? "video" : "image";
    QCOMPARE(QString::fromStdString(ops[0]["insert"][field].get<std::string>()),
             cos(kNode, QString::fromLatin1(kKey)));
    QCOMPARE(ops[0]["attributes"], op["attributes"]);
  }

  void mediaIsRepointedAtItsNode_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("expected");
    const QString key = QString::fromLatin1(kKey);
    QTest::newRow("other node, listed key") << cos(kOther, key) << cos(kNode, key);
    // The owner ends at the first slash and the rest is the key, so "dir/" belongs to the key and
    // must be listed with it.
    QTest::newRow("key with slashes") << cos(kOther, u"dir/"_qs + key) << cos(kNode, u"dir/"_qs + key);
    // A key outside the records keeps its owner, since nothing shows that this node has the media.
    QTest::newRow("unlisted key") << cos(kOther, u"zzz"_qs) << cos(kOther, u"zzz"_qs);
    QTest::newRow("owner not a uuid") << cos(u"owner"_qs, key) << cos(u"owner"_qs, key);
    QTest::newRow("already here") << cos(kNode, key) << cos(kNode, key);
    QTest::newRow("empty object key") << cos(kOther, QString()) << cos(kOther, QString());
    QTest::newRow("https address") << u"https://h/x"_qs << u"https://h/x"_qs;
  }
  void mediaIsRepointedAtItsNode() {
    QFETCH(QString, source);
    QFETCH(QString, expected);
    // The kinds differ on purpose. Both keys are tried in an image and in a video embed with the
    // same expected address, so the lookup goes by key and ignores the kind.
    const std::vector<MediaRecord> records{{QString::fromLatin1(kKey), {}, u"image"_qs},
                                           {u"dir/"_qs + QString::fromLatin1(kKey), {}, u"video"_qs}};
    Json ops = Json::array({mediaOp("image", source), mediaOp("video", source)});
    relocateCosMediaKeys(ops, records, kNode);
    QCOMPARE(QString::fromStdString(ops[0]["insert"]["image"].get<std::string>()), expected);
    QCOMPARE(QString::fromStdString(ops[1]["insert"]["video"].get<std::string>()), expected);
  }

  void splitCosKeyRules() {
    // Only the first slash splits. The following checks demand a non-empty owner, a non-empty key,
    // a slash between them and the cos scheme.
    QCOMPARE(splitCosKey(u"cos://a/b/c"_qs), std::optional(std::pair(u"a"_qs, u"b/c"_qs)));
    QCOMPARE(splitCosKey(u"cos://a/"_qs), std::nullopt);
    QCOMPARE(splitCosKey(u"cos:///b"_qs), std::nullopt);
    QCOMPARE(splitCosKey(u"cos://ab"_qs), std::nullopt);
    QCOMPARE(splitCosKey(u"http://a/b"_qs), std::nullopt);
  }

  void dataImagesBecomePlaceholders() {
    Json ops =
        Json::array({mediaOp("image", u"data:text/plain;base64,eA=="_qs),
                     tableOp("[{'type':'image','source':'data:image/png;base64,eA=='},"
                             "{'type':'image','source':'data:text/plain;base64,eA=='},"
                             "{'type':'image','source':'http://h/x','dataUri':'data:image/gif;base64,eA=='},"
                             "{'type':'text','text':'keep'}]")});
    // The attributes are set so that the comparison below proves that the placeholder drops them.
    ops[0]["attributes"] = jq("{'bold':true}");
    QVERIFY(replaceDataUriImagesWithPlaceholder(ops));
    // An image embed is replaced for a data address of any type, here text/plain. In a table run
    // the same address stays, as the second run shows: there the data must be an image.
    QCOMPARE(compact(ops[0]), sq("{'insert':'[图片无法导入]'}"));
    const Json table = j(QString::fromStdString(ops[1]["insert"]["table"].get<std::string>()));
    // The third run is replaced because of its dataUri, although its source is an http address.
    QCOMPARE(
        compact(table["rows"][0]["cells"][0]["runs"]),
        sq("[{'type':'text','text':'[图片无法导入]'},{'type':'image','source':'data:text/plain;base64,eA=='},"
           "{'type':'text','text':'[图片无法导入]'},{'type':'text','text':'keep'}]"));
  }

  void tableRunsInCustomForms() {
    Json bare = tableOp("[{'type':'text','text':'a'}]");
    Json wrapped = Json::object();
    wrapped["insert"] = wrapCustom(bare["insert"]);
    Json object = Json::object();
    object["insert"] = Json::object();
    object["insert"]["custom"] = bare["insert"];
    // The table's text is not valid JSON. Such an op must be passed over unchanged and must not
    // stop the others.
    Json broken = jq("{'insert':{'table':'{oops'}}");
    Json ops = Json::array({wrapped, object, broken});
    // Returning a run replaces the old one; an empty optional leaves it alone, which the last
    // check uses to get false.
    const auto upper = [](const Json& run) -> std::optional<Json> {
      Json out = run;
      out["text"] = "A";
      return out;
    };
    QVERIFY(rewriteTableRuns(ops, upper));
    for (int i = 0; i < 2; ++i) {
      const Json table = j(*tableJsonFromInsert(ops[i]["insert"]));
      QCOMPARE(table["rows"][0]["cells"][0]["runs"][0]["text"], Json("A"));
    }
    // The rewritten table goes back in the form it came in: a custom value that was text is text
    // again.
    QVERIFY(ops[0]["insert"]["custom"].is_string());
    QCOMPARE(ops[2], broken);
    QVERIFY(!rewriteTableRuns(ops, [](const Json&) { return std::optional<Json>(); }));
  }

  void mediaPassRunsAllSteps() {
    // One record, listed as a video, drives two steps: it gives the untyped upload its kind and
    // allows the cos address to be repointed. The image embed with the same key remains an image.
    const std::vector<MediaRecord> records{{QString::fromLatin1(kKey), u"https://signed"_qs, u"video"_qs}};
    Json ops =
        Json::array({pendingOp(kKey, ""), mediaOp("image", cos(kOther, QString::fromLatin1(kKey))),
                     mediaOp("image", u"data:image/png;base64,eA=="_qs), mediaOp("image", u"https://x"_qs)});
    QVERIFY(normalizeMediaEmbeds(ops, records, kNode));
    QCOMPARE(QString::fromStdString(ops[0]["insert"]["video"].get<std::string>()),
             cos(kNode, QString::fromLatin1(kKey)));
    QCOMPARE(QString::fromStdString(ops[1]["insert"]["image"].get<std::string>()),
             cos(kNode, QString::fromLatin1(kKey)));
    QCOMPARE(ops[2]["insert"], Json("[图片无法导入]"));
    // Having records does not count as a change; without an op to convert the result is false.
    Json clean = Json::array({mediaOp("image", u"https://x"_qs)});
    QVERIFY(!normalizeMediaEmbeds(clean, records, kNode));
  }

  void flowReferencesAreStripped_data() {
    QTest::addColumn<Json>("ops");
    QTest::addColumn<Json>("expected");
    Json inner = Json::object();
    inner["problem_path"] = compact(jq("{'scopeKind':'section','scopeRefId':'x'}")).toStdString();
    // The empty insert in the middle is filled in below. Once its only reference is stripped
    // nothing is left, so the whole op goes and not just its content.
    Json onlyReference = jq("[{'insert':'a'},{'insert':{}},{'insert':'\\n'}]");
    onlyReference[1]["insert"] = wrapCustom(inner);
    QTest::newRow("custom with only the reference")
        << onlyReference << jq("[{'insert':'a'},{'insert':'\\n'}]");
    // The other key keeps the op alive. A scope id with spaces around it still counts as one.
    QTest::newRow("bare reference beside another key")
        << jq("[{'insert':{'solution_flow':{'scopeKind':'s','scopeRefId':' 1 '},'x':1}}]")
        << jq("[{'insert':{'x':1}}]");
    // Without a scopeRefId the object is not taken for a reference.
    QTest::newRow("reference without scope id stays")
        << jq("[{'insert':{'problem_path':{'scopeKind':'s'}}}]")
        << jq("[{'insert':{'problem_path':{'scopeKind':'s'}}}]");
    // What remains of a custom object is written back as JSON text, even though it came in as an
    // object. The row also shows that a scope id may be a number.
    Json keptAsText = jq("[{'insert':{'custom':''}}]");
    keptAsText[0]["insert"]["custom"] = compact(jq("{'y':1}")).toStdString();
    QTest::newRow("custom object keeps other keys as text")
        << jq("[{'insert':{'custom':{'problem_path':{'scopeKind':'s','scopeRefId':2},'y':1}}}]")
        << keptAsText;
  }
  void flowReferencesAreStripped() {
    QFETCH(Json, ops);
    QFETCH(Json, expected);
    // Must be worked out before the call, which changes ops in place. Only the row whose input
    // equals its expected value should return false.
    const bool alreadyClean = ops == expected;
    QCOMPARE(stripFlowReferenceEmbeds(ops), !alreadyClean);
    QCOMPARE(compact(ops), compact(expected));
  }

  void flowReferencesInStoredText() {
    QCOMPARE(stripFlowReferenceEmbedsFromJson(std::nullopt), QString());
    QCOMPARE(stripFlowReferenceEmbedsFromJson(u"  "_qs), u"  "_qs);
    QCOMPARE(stripFlowReferenceEmbedsFromJson(u"not json"_qs), u"not json"_qs);
    // The spaces inside the brackets would be lost if the text were parsed and written again, so
    // equality proves that unchanged input is returned as it came.
    const QString untouched = sq("[ {'insert':'a'} ]");
    QCOMPARE(stripFlowReferenceEmbedsFromJson(untouched), untouched);
    // The ops may also sit inside an object. Its other entries are kept, and an emptied list stays
    // as [].
    QCOMPARE(stripFlowReferenceEmbedsFromJson(
                 sq("{'ops':[{'insert':{'problem_path':{'scopeKind':'s','scopeRefId':'r'}}}],'v':1}")),
             sq("{'ops':[],'v':1}"));
  }

  void uuidHelpers() {
    QVERIFY(isUuidString(u"0F8FAD5B-D9CB-469F-A165-70867728950E"_qs));
    // Only the form is checked: the nil uuid passes although it has no version. The next two lines
    // fail for a missing digit and for a wrong separator.
    QVERIFY(isUuidString(u"00000000-0000-0000-0000-000000000000"_qs));
    QVERIFY(!isUuidString(u"0f8fad5b-d9cb-469f-a165-70867728950"_qs));
    QVERIFY(!isUuidString(u"0f8fad5bxd9cb-469f-a165-70867728950e"_qs));
    // Accepts upper case but returns lower case, so that one uuid has one spelling.
    QCOMPARE(uuidValueOrNull(u"0F8FAD5B-D9CB-469F-A165-70867728950E"_qs),
             std::optional(u"0f8fad5b-d9cb-469f-a165-70867728950e"_qs));
    QCOMPARE(uuidValueOrNull(u"x"_qs), std::nullopt);
  }
};

// Starts a QCoreApplication only, so a test that needs widgets cannot be added here.
QTEST_GUILESS_MAIN(ConversionTest)
#include "test_conversion.moc"

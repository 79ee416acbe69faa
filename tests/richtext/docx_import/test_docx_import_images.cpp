// Taking over a converted document's data images: numbering, the upload and record of each, the forms
// written back, the limit, and the embed ids a field's document refers to.
#include <QtTest>

#include "embed_conversion.h"
#include "embed_forms.h"
#include "json_util.h"
#include "richtext/docx_import/docx_import_images.h"

using namespace vorlen;
using namespace vorlen::docx_import;

namespace {

// Fixed ids that materialize() passes in; the first test expects them back unchanged in each
// upload.
const Uuid kNode = Uuid::fromText(u"11111111-2222-4333-8444-555555555555");
const Uuid kContent = Uuid::fromText(u"66666666-7777-4888-9999-aaaaaaaaaaaa");
const QString kTempId = QStringLiteral("temp-7");
constexpr qint64 kSpectrum = 9;

// Three bytes 00 10 83 and four bytes 00 00 00 00.
const char kThreeBytes[] = "data:image/png;base64,ABCD";
// One byte longer than the other image, so a limit of 3 accepts that one and refuses this one.
const char kFourBytes[] = "data:image/jpeg;base64,AAAAAA==";

// Without attributes the key is left out altogether rather than set to null, so the result can be
// compared for equality with an op that came back untouched.
Json imageOp(const char* source, Json attributes = nullptr) {
  Json op = {{"insert", {{"image", source}}}};
  if (!attributes.is_null()) op["attributes"] = attributes;
  return op;
}

// Builds a table of one row and one cell. The table is stored as JSON text, not as nested JSON;
// the custom form wraps it in an object that is turned into text once more, so reading it takes
// two parses.
Json tableOp(const Json& runs, bool custom = false) {
  // Json::array is spelled out because a bare brace list of pairs can be taken for an object.
  const Json table = {{"rows", Json::array({Json{{"cells", Json::array({Json{{"runs", runs}}})}}})}};
  if (!custom) return Json{{"insert", Json{{"table", table.dump()}}}};
  return Json{{"insert", Json{{"custom", Json{{"table", table.dump()}}.dump()}}}};
}

QString text(const Json& value) {
  return QString::fromStdString(value.dump());
}

// Fills in the arguments that are the same for all tests; the limit is given only where the size
// itself is tested.
DocxMaterializedImport materialize(const QString& deltaJson,
                                   qint64 limit = richtext::kDocxImportImageByteLimit) {
  return materializeDocImportImages(deltaJson, DeltaType::problemAnswer, kNode, kContent, kTempId, kSpectrum,
                                    limit);
}

// The decoded value is dereferenced without a check, so this is for text known to be JSON. The
// test with malformed input compares plain strings instead.
Json parsed(const QString& deltaJson) {
  return *richtext::decodeJson(deltaJson);
}

// The runs of the one cell of the table inserted by `op`.
Json cellRuns(const Json& op) {
  const Json& insert = op.at("insert");
  std::string tableText;
  // A plain table needs one parse, made at the end; the custom form needs another before it to
  // reach the table's text.
  if (insert.contains("table")) {
    tableText = insert.at("table").get<std::string>();
  } else {
    tableText = Json::parse(insert.at("custom").get<std::string>()).at("table").get<std::string>();
  }
  return Json::parse(tableText).at("rows").at(0).at("cells").at(0).at("runs");
}

// The ops have to form a valid delta, since the result is dereferenced directly.
richtext::Delta documentOf(const Json& ops) {
  return *richtext::Delta::fromJson(ops);
}

}  // namespace

class DocxImportImagesTest : public QObject {
  Q_OBJECT
 private slots:
  // Uploads 0 and 1 belong to ops 1 and 3, and upload 2 to the table in op 0; the comparisons
  // below follow that mapping.
  void topLevelImagesAreNumberedBeforeTableImages() {
    // The table comes first in the document, but its image is the third.
    const Json runs = Json::array({Json{{"type", "image"},
                                        {"source", kThreeBytes},
                                        {"alt", "图 3"},
                                        {"sourcePath", "media/image3.png"},
                                        {"width", 40}}});
    const QString input = text(Json::array({tableOp(runs), imageOp(kThreeBytes, {{"width", "120"}}),
                                            Json{{"insert", "中间\n"}}, imageOp(kFourBytes)}));
    const DocxMaterializedImport result = materialize(input);

    // The sizes come first because the lines below index both lists.
    QCOMPARE(result.uploads.size(), size_t(3));
    QCOMPARE(result.records.size(), size_t(3));
    const QStringList names{result.uploads[0].fileName, result.uploads[1].fileName,
                            result.uploads[2].fileName};
    // The number follows the order of taking over and the ending follows the media type, so
    // image/jpeg gives .jpg.
    QCOMPARE(names, (QStringList{"docx-import-1.png", "docx-import-2.jpg", "docx-import-3.png"}));
    QCOMPARE(result.uploads[1].contentType, u"image/jpeg"_qs);
    // The length is given because the data starts with a zero byte; read as a C string it would be
    // empty.
    QCOMPARE(*result.uploads[0].bytes, QByteArray("\x00\x10\x83", 3));
    QCOMPARE(*result.uploads[1].bytes, QByteArray(4, '\0'));
    for (size_t i = 0; i < 3; ++i) {
      const media::PendingMediaUpload& u = result.uploads[i];
      QVERIFY(richtext::isUuidString(u.embedUuid));
      QCOMPARE(u.embedUuid, u.embedUuid.toLower());
      QCOMPARE(u.node, kNode);
      QCOMPARE(u.spectrumId, kSpectrum);
      QCOMPARE(u.problemContentId, std::optional<Uuid>(kContent));
      QCOMPARE(u.problemContentTempId, std::optional<QString>(kTempId));
      QCOMPARE(u.deltaType, DeltaType::problemAnswer);
      QCOMPARE(u.kind, media::PendingMediaKind::image);
      QCOMPARE(u.status, media::PendingMediaStatus::awaitingSync);
      // Records run parallel to uploads and share the embed id at the same index. A record's type
      // is the general word image, while the upload keeps the full media type.
      QCOMPARE(result.records[i].stringUuidKey, u.embedUuid);
      QCOMPARE(result.records[i].contentType, u"image"_qs);
    }
    // The id is what ties an embed in the document to its upload, so two images must not share
    // one.
    QVERIFY(result.uploads[0].embedUuid != result.uploads[1].embedUuid);

    const Json ops = parsed(result.deltaJson);
    QVERIFY(ops.is_array());
    // Four ops go in. The last one is an image, so a closing line break is added and five come
    // out.
    QCOMPARE(ops.size(), size_t(5));
    const Json run = cellRuns(ops[0]).at(0);
    // Equality of the whole run also proves what is gone: the source data and the width. The id
    // and media type are new, the alt text and path are kept.
    QCOMPARE(run, (Json{{"type", "image"},
                        {"embedUuid", result.uploads[2].embedUuid.toStdString()},
                        {"mimeType", "image/png"},
                        {"alt", "图 3"},
                        {"sourcePath", "media/image3.png"}}));
    QCOMPARE(ops[1].at("insert"),
             richtext::pendingMediaEmbed(result.uploads[0].embedUuid, media::PendingMediaKind::image));
    // Unlike the width of an image run in a table, the attributes of a top-level image survive.
    QCOMPARE(ops[1].at("attributes"), (Json{{"width", "120"}}));
    QCOMPARE(ops[3].at("insert"),
             richtext::pendingMediaEmbed(result.uploads[1].embedUuid, media::PendingMediaKind::image));
    QCOMPARE(ops[4], (Json{{"insert", "\n"}}));
  }

  // The limit is inclusive; what cannot be taken over becomes the placeholder and keeps its attributes.
  void imagesOverTheLimitOrOfAnotherTypeBecomePlaceholders() {
    // The data stands under dataUri here and under source in the test above; both are recognised
    // as image data.
    const Json runs = Json::array({Json{{"type", "image"}, {"dataUri", kFourBytes}}});
    // In order: an image that just fits, one a byte too long, a type that is no image, base64 too
    // short for a single byte (one character carries 6 bits), a remote address, a custom table
    // with an oversized image, and closing text.
    const QString input = text(
        Json::array({imageOp(kThreeBytes), imageOp(kFourBytes, {{"align", "center"}}),
                     imageOp("data:text/plain;base64,AAAA"), imageOp("data:image/png;base64,A"),
                     imageOp("https://cdn.example/a.png"), tableOp(runs, true), Json{{"insert", "尾\n"}}}));
    // The limit equals the size of the first image, which is therefore still accepted.
    const DocxMaterializedImport result = materialize(input, 3);

    QCOMPARE(result.uploads.size(), size_t(1));
    QCOMPARE(result.uploads[0].fileName, u"docx-import-1.png"_qs);
    const Json ops = parsed(result.deltaJson);
    const Json placeholder = richtext::kUnimportableImageText;
    QCOMPARE(ops[1], (Json{{"insert", placeholder}, {"attributes", {{"align", "center"}}}}));
    QCOMPARE(ops[2].at("insert"), placeholder);
    QCOMPARE(ops[3].at("insert"), placeholder);
    // A remote image is neither uploaded nor replaced; its op stays as it was.
    QCOMPARE(ops[4], imageOp("https://cdn.example/a.png"));
    // A table inside a custom embed is written back inside one.
    QVERIFY(ops[5].at("insert").contains("custom"));
    // The refused run turns from an image run into a text run, with nothing of the image data left
    // in it.
    QCOMPARE(cellRuns(ops[5]).at(0), (Json{{"type", "text"}, {"text", placeholder}}));
    // Seven ops in and seven out: images are replaced in place, and the closing text already ends
    // in a line break.
    QCOMPARE(ops.size(), size_t(7));
  }

  // The outer shape is kept: an object with ops comes back as an object, a bare list as a list.
  void aWrappedDeltaIsWrittenBackWrapped() {
    const QString input = text(Json{{"ops", Json::array({Json{{"insert", "题目"}}, imageOp(kThreeBytes)})}});
    const DocxMaterializedImport result = materialize(input);
    const Json out = parsed(result.deltaJson);
    QVERIFY(out.is_object());
    // Text and image, plus the line break added after the image.
    QCOMPARE(out.at("ops").size(), size_t(3));
    QCOMPARE(out.at("ops").back(), (Json{{"insert", "\n"}}));
    // A list that already ends in a line break gets none more.
    const DocxMaterializedImport ended =
        materialize(text(Json::array({imageOp(kThreeBytes), Json{{"insert", "完\n"}}})));
    QCOMPARE(parsed(ended.deltaJson).size(), size_t(2));
  }

  void inputWithoutDataImagesComesBackUnchanged_data() {
    QTest::addColumn<QString>("input");
    QTest::newRow("not JSON") << u"nope"_qs;
    QTest::newRow("an object without ops") << u"{\"insert\":\"x\"}"_qs;
    QTest::newRow("ops that are no list") << u"{\"ops\":3}"_qs;
    // This text has no closing line break and still gets none: the list is only completed when
    // there was image data to handle.
    QTest::newRow("no images") << u"[{\"insert\":\"x\"}]"_qs;
    QTest::newRow("only a remote image") << text(Json::array({imageOp("https://cdn.example/a.png")}));
    QTest::newRow("an empty list") << u"[]"_qs;
  }
  void inputWithoutDataImagesComesBackUnchanged() {
    QFETCH(QString, input);
    const DocxMaterializedImport result = materialize(input);
    // Compared as text, not as parsed JSON, so even a change of spacing or key order would fail.
    QCOMPARE(result.deltaJson, input);
    QVERIFY(result.uploads.empty());
    QVERIFY(result.records.empty());
  }

  void aPercentEncodedImageKeepsItsType() {
    // There is no base64 marker, so the data is percent-decoded: %3C, %2F and %3E become <, / and
    // >, which gives the six bytes of <svg/>. The type has no ending of its own and gets .img.
    const DocxMaterializedImport result =
        materialize(text(Json::array({imageOp("data:image/svg+xml,%3Csvg%2F%3E")})));
    QCOMPARE(result.uploads.size(), size_t(1));
    QCOMPARE(result.uploads[0].contentType, u"image/svg+xml"_qs);
    QCOMPARE(result.uploads[0].fileName, u"docx-import-1.img"_qs);
    QCOMPARE(*result.uploads[0].bytes, QByteArray("<svg/>"));
  }

  void extensionsByMediaType_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("extension");
    QTest::newRow("png") << "image/png"
                         << ".png";
    // Media types are matched without regard to case.
    QTest::newRow("jpeg in capitals") << "IMAGE/JPEG"
                                      << ".jpg";
    QTest::newRow("jpg") << "image/jpg"
                         << ".jpg";
    QTest::newRow("gif") << "image/gif"
                         << ".gif";
    QTest::newRow("webp") << "image/webp"
                          << ".webp";
    QTest::newRow("bmp") << "image/bmp"
                         << ".bmp";
    QTest::newRow("ms bmp") << "image/x-ms-bmp"
                            << ".bmp";
    // An image type outside the known ones falls back to .img instead of being refused.
    QTest::newRow("tiff") << "image/tiff"
                          << ".img";
  }
  void extensionsByMediaType() {
    QFETCH(QString, type);
    QFETCH(QString, extension);
    QCOMPARE(importImageExtension(type), extension);
  }

  void customEmbedIdsOfADocument() {
    const QString pending = u"0f1e2d3c-4b5a-4968-8776-a5b4c3d2e1f0"_qs;
    // Placed between blanks below and expected back trimmed but still in capitals: collecting does
    // not change the case.
    const QString upper = u"ABCDEF01-2345-4678-9ABC-DEF012345678"_qs;
    const QString bare = u"12345678-90ab-4cde-8f01-234567890abc"_qs;
    const QString inTable = u"fedcba98-7654-4321-8fed-cba987654321"_qs;
    const QString inCustomTable = u"00000000-1111-4222-8333-444444444444"_qs;
    // Here the custom value is a JSON object, where the others are strings.
    const QString asMap = u"99999999-8888-4777-8666-555555555555"_qs;
    // Ids are found as the key of a custom object, as a bare custom string and in image runs of
    // both table forms. The math key, the string not-a-uuid and the run id 12 are not UUIDs and
    // add nothing.
    const Json ops = Json::array(
        {Json{{"insert", richtext::pendingMediaEmbed(pending, media::PendingMediaKind::image)}},
         Json{{"insert",
               {{"custom", Json{{(" " + upper + " ").toStdString(), "{\"type\":\"video\"}"}}.dump()}}}},
         Json{{"insert", {{"custom", ("  " + bare + " ").toStdString()}}}},
         Json{{"insert", {{"custom", "{\"math\":\"x\"}"}}}}, Json{{"insert", {{"custom", "not-a-uuid"}}}},
         Json{{"insert", {{"custom", Json{{asMap.toStdString(), "{\"type\":\"image\"}"}}}}}},
         tableOp(Json::array({Json{{"type", "image"}, {"embedUuid", inTable.toStdString()}},
                              Json{{"type", "image"}, {"embedUuid", "12"}},
                              Json{{"type", "text"}, {"embedUuid", bare.toStdString()}}})),
         tableOp(Json::array({Json{{"type", "image"}, {"embedUuid", inCustomTable.toStdString()}}}), true),
         Json{{"insert", (pending + "\n").toStdString()}}});
    const QSet<QString> ids = collectCustomEmbedIds(documentOf(ops));
    // Set equality fails on an extra id as well as on a missing one; order and repeats do not
    // count.
    QCOMPARE(ids, (QSet<QString>{pending, upper, bare, inTable, inCustomTable, asMap}));
  }
};

// Nothing here uses widgets, so a QCoreApplication is enough and no display is needed.
QTEST_GUILESS_MAIN(DocxImportImagesTest)
#include "test_docx_import_images.moc"

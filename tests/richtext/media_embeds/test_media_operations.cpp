// The operations a tap on an image offers, on a real controller: finding the tapped embed, removing it,
// sizing it, copying and saving it, and the names it saves under; each outcome as the page's snack bar.
#include <QtTest>

#include "../editor/fake_clipboard.h"
#include "await_task.h"
#include "frame_core/run_task.h"
#include "media_embed_fixtures.h"
#include "richtext/media_embeds/media_embed_size.h"
#include "richtext/media_embeds/media_operations.h"

using namespace vorlen;
using namespace vorlen::richtext::media_embeds;
using richtext::Delta;
using test::imageInsert;
using test::MessagePage;

namespace {

// This address stands twice in the test document, so a lookup by source alone is ambiguous. The
// rows of insertsMatchTheirEmbedInEitherForm_data spell it out inside their JSON, so a change here
// must be made there too.
const QString kPhoto = QStringLiteral("https://media.test/p/photo.jpeg");
// Stands once in the test document, which is what lets a lookup without a leaf succeed for it.
const QString kCos = QStringLiteral("cos://node/0a0a0a0a-0000-4000-8000-00000000000a");

// "a", the photo, "b", the photo again, "c", the cos image.
Delta twoPhotosAndAKey() {
  // An embed takes one position, so the offsets are "a" 0, photo 1, "b" 2, photo 3, "c" 4, cos
  // image 5 and the newline 6. The tests below use 1, 3 and 5 as plain numbers; adding text before
  // an embed shifts them.
  return Delta()
      .insert(QStringLiteral("a"))
      .insertEmbed(imageInsert(kPhoto))
      .insert(QStringLiteral("b"))
      .insertEmbed(imageInsert(kPhoto))
      .insert(QStringLiteral("c"))
      .insertEmbed(imageInsert(kCos))
      .insert(QStringLiteral("\n"));
}

// The leaf is used without a check, so the offset must lie inside the document. A missing style
// gives a null QString, which compares equal to an empty one.
QString styleAt(richtext::editor::RichTextController& controller, qint64 offset) {
  const Json attributes = controller.leafAt(offset).leaf->attributes();
  if (!attributes.is_object() || !attributes.contains("style")) return {};
  return toQString(attributes.at("style").get<std::string>());
}

// The bytes are taken by value, so the coroutine's frame owns them. The lambdas handed to copy and
// save only call this function and are no coroutines themselves, so nothing reads their captures
// after they return.
QCoro::Task<std::optional<QByteArray>> bytesOf(std::optional<QByteArray> bytes) {
  co_return bytes;
}

}  // namespace

// QtTest runs each private slot as a test, once for each row where a slot of the same name with
// _data exists. There are no members: each test builds its own page and controller, and the
// bridge, where one is installed, is declared first so that it is uninstalled last.
class MediaOperationsTest : public QObject {
  Q_OBJECT
 private slots:
  void sizesReadFromAttributesThenStyle_data() {
    QTest::addColumn<QString>("attributes");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    // The same attributes are read twice, by imageEmbedSize and by recordImageSize. The first row
    // gives the latter no width although a width attribute of 320 is there: it takes the width
    // from the style.
    QTest::addColumn<double>("recordWidth");
    // 0 stands for no value.
    QTest::newRow("numbers as attributes") << R"({"width":320,"height":"180"})" << 320.0 << 180.0 << 0.0;
    // The style overrides the attribute: 80 is read, not 50.
    QTest::newRow("style wins over attributes")
        << R"({"width":50,"style":"width: 80; height: 40;"})" << 80.0 << 40.0 << 80.0;
    // Each declaration is judged by itself: "320px" is dropped for the stored image while the 180
    // beside it is still read, even without a closing semicolon. A record's image accepts the unit
    // and gets 320.
    QTest::newRow("a unit does not parse in the stored image")
        << R"({"style":"width: 320px; height: 180"})" << 0.0 << 180.0 << 320.0;
    QTest::newRow("later declaration wins") << R"({"style":"width: 1; width: 2"})" << 2.0 << 0.0 << 2.0;
    // "1:2" is not cut down to 1; the whole declaration is ignored. "auto" is no number and gives
    // no height.
    QTest::newRow("parts with more colons are dropped")
        << R"({"style":"width: 1:2; height: auto"})" << 0.0 << 0.0 << 0.0;
    QTest::newRow("no size") << R"({"bold":true})" << 0.0 << 0.0 << 0.0;
  }
  void sizesReadFromAttributesThenStyle() {
    QFETCH(QString, attributes);
    QFETCH(double, width);
    QFETCH(double, height);
    QFETCH(double, recordWidth);
    const Json parsed = parseJson(attributes.toUtf8());
    // Maps the table's 0 to an empty optional, so a row cannot expect a real size of zero.
    const auto orNone = [](double v) { return v == 0 ? std::nullopt : std::optional(v); };
    // The outer parentheses are needed: the macro would otherwise take the comma between the
    // braces as the start of another argument.
    QCOMPARE(imageEmbedSize(parsed), (MediaSize{orNone(width), orNone(height)}));
    QCOMPARE(recordImageSize(parsed).width, orNone(recordWidth));
  }

  void insertsMatchTheirEmbedInEitherForm_data() {
    QTest::addColumn<QString>("insert");
    QTest::addColumn<bool>("matches");
    QTest::newRow("bare") << R"({"image":"https://media.test/p/photo.jpeg"})" << true;
    // In the wrapped form the value of "custom" is a string that holds the JSON of the bare
    // insert, so it must be parsed a second time before comparing.
    QTest::newRow("wrapped") << "{\"custom\":\"{\\\"image\\\":\\\"https://media.test/p/photo.jpeg\\\"}\"}"
                             << true;
    QTest::newRow("other source") << R"({"image":"https://media.test/other.png"})" << false;
    // The right image is not enough: an insert with a further entry is not this embed. The next
    // row asks the same of the object inside the wrapper.
    QTest::newRow("two entries") << R"({"image":"https://media.test/p/photo.jpeg","x":1})" << false;
    QTest::newRow("wrapper of two")
        << "{\"custom\":\"{\\\"image\\\":\\\"https://media.test/p/photo.jpeg\\\",\\\"y\\\":1}\"}" << false;
  }
  void insertsMatchTheirEmbedInEitherForm() {
    QFETCH(QString, insert);
    QFETCH(bool, matches);
    // The node is made from the insert alone, with no attributes or leaf passed, so the match
    // rests on the embed's data.
    const auto node = richtext::editor::EmbedNode::of(imageInsert(kPhoto));
    QCOMPARE(mediaInsertMatchesEmbed(parseJson(insert.toUtf8()), node), matches);
  }

  // Two copies of one image: removing the tapped one keeps the media; removing the last drops it.
  void removalDeletesTheTappedCopyAndReportsTheLast() {
    MessagePage page;
    richtext::editor::RichTextController controller(twoPhotosAndAKey());
    int removed = 0;
    const auto onRemoved = [&removed] { ++removed; };
    // Offset 3 is the second photo. The two photos have equal inserts, so only the leaf in the
    // context tells which one was tapped.
    removeMediaEmbed(page.context(controller, 3, onRemoved));
    // With the embed between them gone, "b" and "c" join into one insert "bc".
    QCOMPARE(controller.document(), Delta()
                                        .insert(QStringLiteral("a"))
                                        .insertEmbed(imageInsert(kPhoto))
                                        .insert(QStringLiteral("bc"))
                                        .insertEmbed(imageInsert(kCos))
                                        .insert(QStringLiteral("\n")));
    // The caret lands where the embed stood, between "b" and "c".
    QCOMPARE(controller.selection(), richtext::editor::TextSelection::collapsed(3));
    // The photo at offset 1 still uses the media, so the callback must not run yet.
    QCOMPARE(removed, 0);
    QCOMPARE(page.message(), QStringLiteral("已移除图片"));
    // The context is built anew from the changed document. Offset 1 still holds the first photo,
    // because the removal happened behind it.
    removeMediaEmbed(page.context(controller, 1, onRemoved));
    QCOMPARE(removed, 1);
    // Undo brings the image back.
    QVERIFY(controller.undo());
    // Before the undo the text had joined into "abc" and op 1 was the cos image; the photo is back
    // at op 1 only if the undo split the text again.
    QCOMPARE(controller.document().ops()[1].embed(), imageInsert(kPhoto));
  }

  // Without its leaf, an embed is found only when exactly one insert matches it.
  void embedsWithoutTheirLeafNeedOneMatch() {
    MessagePage page;
    richtext::editor::RichTextController controller(twoPhotosAndAKey());
    MediaActionContext photo = page.context(controller, 1);
    photo.node.leaf = nullptr;
    // Both photos match, so no offset is returned rather than the first one.
    QCOMPARE(locateMediaEmbedOffset(photo), std::nullopt);
    const Delta before = controller.document();
    removeMediaEmbed(photo);
    QCOMPARE(controller.document(), before);
    QCOMPARE(page.message(), QStringLiteral("无法定位要操作的媒体"));
    // The size operations report the failed lookup by returning false and leave the document as it
    // was.
    QVERIFY(!applyMediaSize(photo, 100, 100));
    QVERIFY(!resetMediaSize(photo));
    QCOMPARE(controller.document(), before);

    MediaActionContext key = page.context(controller, 5);
    key.node.leaf = nullptr;
    // The only insert with this key is at offset 5, so the match is certain without a leaf.
    QCOMPARE(locateMediaEmbedOffset(key), std::optional<qint64>(5));
  }

  void readOnlyRemovalChangesNothing() {
    MessagePage page;
    richtext::editor::RichTextController controller(twoPhotosAndAKey());
    const Delta before = controller.document();
    // The read-only flag comes from the context, not from the controller. The refusal is silent:
    // no snack bar appears.
    removeMediaEmbed(page.context(controller, 1, {}, true));
    QCOMPARE(controller.document(), before);
    QCOMPARE(page.message(), QString());
  }

  void sizesAreStoredRoundedAndReset() {
    MessagePage page;
    richtext::editor::RichTextController controller(twoPhotosAndAKey());
    // One context serves both calls. The reset must still find this copy after its attributes have
    // changed, although its twin at offset 1 rules out a search by source.
    const MediaActionContext photo = page.context(controller, 3);
    // Rounds to the nearest whole number and does not truncate: 320.4 becomes 320 and 180.6
    // becomes 181.
    QVERIFY(applyMediaSize(photo, 320.4, 180.6));
    QCOMPARE(styleAt(controller, 3), QStringLiteral("width: 320; height: 181;"));
    // The other copy keeps its own size.
    QCOMPARE(styleAt(controller, 1), QString());
    QCOMPARE(imageEmbedSize(controller.leafAt(3).leaf->attributes()), (MediaSize{320.0, 181.0}));
    QVERIFY(resetMediaSize(photo));
    QCOMPARE(styleAt(controller, 3), QString());
    // One undo takes back the reset alone, so setting and resetting a size are separate steps in
    // the history.
    QVERIFY(controller.undo());
    QCOMPARE(styleAt(controller, 3), QStringLiteral("width: 320; height: 181;"));
  }

  // What copy does by what the platform can and what the bytes are.
  void copyReportsByBytesAndPlatform_data() {
    QTest::addColumn<bool>("canCopy");
    QTest::addColumn<bool>("hasBytes");
    // An empty failure means the bridge accepts the image; other text is what it throws. An empty
    // fileName means that none is passed.
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("clipboardText");
    QTest::newRow("bytes") << true << true << ""
                           << ""
                           << "已复制图片"
                           << "";
    QTest::newRow("no bytes") << true << false << ""
                              << ""
                              << "复制失败：图片数据不可用"
                              << "";
    // With a file name at hand, a copy that cannot deliver the image puts the name on the
    // clipboard as text and reports that instead of the error. The same fallback covers a refusal
    // and a platform that cannot copy images.
    QTest::newRow("no bytes, a file name") << true << false << ""
                                           << "a.png"
                                           << "已复制文件名"
                                           << "a.png";
    QTest::newRow("refused") << true << true << "busy"
                             << ""
                             << "复制失败: busy"
                             << "";
    QTest::newRow("refused, a file name") << true << true << "busy"
                                          << "a.png"
                                          << "已复制文件名"
                                          << "a.png";
    QTest::newRow("no image clipboard") << false << true << ""
                                        << ""
                                        << "当前运行环境不支持复制图片"
                                        << "";
    QTest::newRow("no image clipboard, a file name") << false << true << ""
                                                     << "a.png"
                                                     << "已复制文件名"
                                                     << "a.png";
  }
  void copyReportsByBytesAndPlatform() {
    QFETCH(bool, canCopy);
    QFETCH(bool, hasBytes);
    QFETCH(QString, failure);
    QFETCH(QString, fileName);
    QFETCH(QString, message);
    QFETCH(QString, clipboardText);
    test::InstalledImageBridge bridge;
    bridge->copies = canCopy;
    if (!failure.isEmpty()) bridge->copyFailure = failure;
    test::FakeClipboard clipboard;
    MessagePage page;
    richtext::editor::RichTextController controller(twoPhotosAndAKey());
    const std::optional<QByteArray> bytes = hasBytes ? std::optional(QByteArray("png")) : std::nullopt;
    test::runTask(copyMediaImage(
        page.context(controller, 1), [bytes] { return bytesOf(bytes); }, std::nullopt,
        fileName.isEmpty() ? std::nullopt : std::optional(fileName)));
    QCOMPARE(page.message(), message);
    QCOMPARE(clipboard.text.value_or(QString()), clipboardText);
    // The image reaches the bridge only in the row that reports success. In the refused rows the
    // fake throws before it records the bytes, so the count stays 0.
    QCOMPARE(bridge->copied.size(), size_t(message == QStringLiteral("已复制图片") ? 1 : 0));
  }

  // A copied source waits in the controller with the embed's size for the next paste.
  void copiedSourceWaitsForThePasteWithItsSize() {
    test::InstalledImageBridge bridge;
    test::FakeClipboard clipboard;
    // Old text is put there first, so that the last check proves that the copy cleared it.
    clipboard.text = QStringLiteral("old");
    MessagePage page;
    richtext::editor::RichTextController controller(twoPhotosAndAKey());
    // The context is made before the size is set, yet the copied source must carry the new style.
    const MediaActionContext photo = page.context(controller, 1);
    QVERIFY(applyMediaSize(photo, 200, 100));
    test::runTask(copyMediaImage(
        photo, [] { return bytesOf(QByteArray("png")); }, kPhoto, std::nullopt));
    QCOMPARE(controller.copiedImage(), std::optional(richtext::editor::CopiedImage{
                                           kPhoto, QStringLiteral("width: 200; height: 100;")}));
    QCOMPARE(clipboard.text.value_or(QString()), QString());
  }

  void saveNamesAreBareFileNames_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("extension");
    QTest::newRow("an extension") << "https://media.test/a/photo.jpeg?x=1"
                                  << "photo"
                                  << "jpeg";
    // A dot at the start begins the name and not an extension, so the default "png" is used.
    QTest::newRow("only a leading dot") << "https://media.test/.hidden"
                                        << ".hidden"
                                        << "png";
    QTest::newRow("a trailing dot") << "https://media.test/photo."
                                    << "photo"
                                    << "png";
    // A path that ends in a slash has no name to offer. The name is then built from the number
    // passed in, here 42.
    QTest::newRow("no segment") << "https://media.test/a/"
                                << "IMG_42"
                                << "png";
    // Decoded, the segment holds two backslashes and a control character. None of them survives,
    // and of the four dots before "evil" one is left, so the name cannot climb out of a folder.
    QTest::newRow("separators and dots inside") << "https://media.test/a/..%5C..%5Cevil%01.png"
                                                << ".evil"
                                                << "png";
  }
  void saveNamesAreBareFileNames() {
    QFETCH(QString, source);
    QFETCH(QString, base);
    QFETCH(QString, extension);
    QCOMPARE(splitSaveName(saveNameFromSource(source, 42), 42), (SaveName{base, extension}));
  }

  void longSaveNamesAreCut() {
    // The segment of 300 characters has no extension; the limit of 100 applies to the name before
    // it is split.
    const QString name =
        saveNameFromSource(QStringLiteral("https://media.test/") + QString(300, QLatin1Char('x')), 1);
    QCOMPARE(name.size(), 100);
  }

  void saveReportsByBytesAndPlatform_data() {
    QTest::addColumn<bool>("hasBytes");
    QTest::addColumn<bool>("canSave");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("message");
    QTest::newRow("saved") << true << true << ""
                           << "已保存图片";
    QTest::newRow("no bytes") << false << true << ""
                              << "图片数据不可用";
    QTest::newRow("no place to save") << true << false << ""
                                      << "当前运行环境不支持保存图片";
    QTest::newRow("writing fails") << true << true << "disk full"
                                   << "保存失败: disk full";
  }
  void saveReportsByBytesAndPlatform() {
    QFETCH(bool, hasBytes);
    QFETCH(bool, canSave);
    QFETCH(QString, failure);
    QFETCH(QString, message);
    test::InstalledImageBridge bridge;
    bridge->saves = canSave;
    if (!failure.isEmpty()) bridge->saveFailure = failure;
    MessagePage page;
    richtext::editor::RichTextController controller(twoPhotosAndAKey());
    const std::optional<QByteArray> bytes = hasBytes ? std::optional(QByteArray("png")) : std::nullopt;
    test::runTask(saveMediaImage(
        page.context(controller, 1), [bytes] { return bytesOf(bytes); }, QStringLiteral("photo.jpeg")));
    QCOMPARE(page.message(), message);
    // The bridge gets the name already split: "photo.jpeg" arrives as "photo" and "jpeg", without
    // the dot.
    if (message == QStringLiteral("已保存图片"))
      QCOMPARE(
          bridge->saved,
          (std::vector{std::make_tuple(QByteArray("png"), QStringLiteral("photo"), QStringLiteral("jpeg"))}));
  }

  // A save the user declines in the dialog says nothing.
  void declinedSaveSaysNothing() {
    test::InstalledImageBridge bridge;
    // The fake then returns false without throwing. False means declined, which is kept apart from
    // a failure, which arrives as an exception.
    bridge->declineSave = true;
    MessagePage page;
    richtext::editor::RichTextController controller(twoPhotosAndAKey());
    test::runTask(saveMediaImage(
        page.context(controller, 1), [] { return bytesOf(QByteArray("png")); }, QStringLiteral("a.png")));
    QCOMPARE(page.message(), QString());
  }

  // A report outlives the tapped view while the page stays.
  void reportsOutliveTheTappedView() {
    MessagePage page;
    richtext::editor::RichTextController controller(twoPhotosAndAKey());
    const MediaActionContext photo = page.context(controller, 1);
    // The view is a child of the page; deleting it takes it off the parent's list, so the page
    // does not delete it again. The context still refers to the tapped view and must cope with its
    // end.
    delete page.view;
    showMediaActionMessage(photo, QStringLiteral("已移除图片"));
    QCOMPARE(page.message(), QStringLiteral("已移除图片"));
  }
};

// Creates a QApplication, which the widgets of MessagePage need. The moc include below must stay,
// because the Q_OBJECT class is declared in a .cpp.
QTEST_MAIN(MediaOperationsTest)
#include "test_media_operations.moc"

// The builder lists of the surfaces, in their order, the plain text each builder answers, and the
// controllers of read-only views.
#include <QtTest>

#include "../test_helpers.h"
#include "embed_forms.h"
#include "richtext/builders/embed_builder_lists.h"
#include "richtext/editor/readonly_controller.h"
#include "richtext/embed_views/todo_viewer.h"
#include "table_embed.h"

using namespace vorlen;
using namespace vorlen::richtext;
using namespace vorlen::richtext::builders;
using namespace vorlen::richtext::editor;

namespace {

// Checks which embed builders each surface gets and in what order, what plain text they give for
// an embed, and how controllers of read-only views are made and disposed of. `keysOf` reduces a
// builder list to its keys so that order can be compared as a string list. `records` supplies the
// two media records that the list and plain-text tests share. The author id set in `initTestCase`
// has to be in place before the to-do row is evaluated.
QStringList keysOf(const EmbedBuilders& builders) {
  QStringList keys;
  for (const auto& builder : builders) keys << builder->key();
  return keys;
}

const char* const kRecordKey = "0b8e4f7a-1c2d-4e3f-8a9b-0c1d2e3f4a5b";

// The second record has no address, only a key and a type; the lists below still expect a builder
// for it.
std::vector<MediaRecord> records() {
  return {
      {QString::fromLatin1(kRecordKey), QStringLiteral("https://cos.test/a.png"), QStringLiteral("image")},
      {QStringLiteral("c1d2e3f4-a5b6-4c7d-8e9f-a0b1c2d3e4f5"), std::nullopt, QStringLiteral("video")}};
}

}  // namespace

class EmbedBuilderListsTest : public QObject {
  Q_OBJECT
 private slots:
  // To-dos are shown, and copied, only for a signed-in author.
  void initTestCase() {
    currentTodoViewer().setAuthorId(QStringLiteral("6f1c2a3e-0000-4000-8000-000000000001"));
  }

  void listsInTheirOrder() {
    QCOMPARE(keysOf(readonlyEmbedBuilders()),
             QStringList({"image", "video", "nodes", "math", "table", "author_todo"}));
    const EmbedBuilders media = mediaEmbedBuilders(7, records(), {}, {});
    // The two general media builders come first, then one builder per record, keyed by the
    // record's key and in record order.
    QCOMPARE(keysOf(media), QStringList({"image", "video", QString::fromLatin1(kRecordKey),
                                         "c1d2e3f4-a5b6-4c7d-8e9f-a0b1c2d3e4f5"}));
    const EmbedBuilders pending{std::make_shared<KeyedEmbedBuilder>(QStringLiteral("pending-key"), nullptr)};
    // Pending builders lead, ahead of the media ones. The records are passed in again here, yet
    // each record key is expected only once.
    QCOMPARE(keysOf(editableProblemEmbedBuilders(pending, media, records(), {})),
             QStringList({"pending-key", "image", "video", QString::fromLatin1(kRecordKey),
                          "c1d2e3f4-a5b6-4c7d-8e9f-a0b1c2d3e4f5", "math", "table", "author_todo"}));
    QCOMPARE(keysOf(descriptionAndTitleEmbedBuilders()), QStringList({"math", "author_todo"}));
    QCOMPARE(keysOf(readonlyDeltaViewEmbedBuilders()), QStringList({"math"}));
    // The leading groups are flattened in the order given, then come the media list and the rest,
    // with nothing sorted or dropped.
    QCOMPARE(keysOf(concatEmbedBuilders({flowScopeReferenceEmbedBuilders(), pending}, media,
                                        descriptionAndTitleEmbedBuilders())),
             QStringList({"solution_flow", "problem_path", "pending-key", "image", "video",
                          QString::fromLatin1(kRecordKey), "c1d2e3f4-a5b6-4c7d-8e9f-a0b1c2d3e4f5", "math",
                          "author_todo"}));
  }

  void eachBuilderAnswersItsPlainText_data() {
    QTest::addColumn<QString>("insert");
    QTest::addColumn<QString>("plain");
    // The formula is percent-encoded inside the brackets: ^ becomes %5E, so x^2 reads x%5E2.
    QTest::newRow("formula, wrapped") << compact(wrapCustom(jq("{'math':'x^2'}"))) << "[[math:x%5E2]]";
    QTest::newRow("image") << sq("{'image':'cos://a/b'}") << "[图片]";
    QTest::newRow("video") << sq("{'video':'https://v.test/v.mp4'}") << "[视频]";
    TableEmbedData table = TableEmbedData::createNew();
    table.caption = QStringLiteral("价格");
    QTest::newRow("table with a caption") << compact(table.toEmbedInsert(false)) << "[表格: 价格]";
    QTest::newRow("to-do") << compact(wrapCustom(Json::object({{"author_todo", "{\"content\":\"复核\"}"}})))
                           << "[TODO: 复核]";
    // The title has a space on both sides, and the expected text shows that they are trimmed.
    QTest::newRow("node reference") << compact(wrapCustom(Json::object(
                                           {{"nodes", "{\"id\":\"n\",\"title\":\" 二次函数 \"}"}})))
                                    << "[二次函数]";
    // JSON nested as text at two levels: `custom` holds a string with an object under the record's
    // key, whose value is again a string holding {"type":"image"}. Each level escapes the quotes
    // and backslashes of the one inside it.
    QTest::newRow("media record")
        << QStringLiteral(
               "{\"custom\":\"{\\\"%1\\\":\\\"{\\\\\\\"type\\\\\\\":\\\\\\\"image\\\\\\\"}\\\"}\"}")
               .arg(QString::fromLatin1(kRecordKey))
        << "[图片]";
    // No builder in the list has this key, so the fallback passed to `builderFor` answers with
    // U+FFFC, the object replacement character.
    QTest::newRow("no builder of its own") << sq("{'proposition':'{}'}") << "\uFFFC";
  }
  void eachBuilderAnswersItsPlainText() {
    QFETCH(QString, insert);
    QFETCH(QString, plain);
    const EmbedBuilders list =
        concatEmbedBuilders({}, mediaEmbedBuilders(std::nullopt, records(), {}, {}), readonlyEmbedBuilders());
    const EmbedNode node = EmbedNode::of(j(insert));
    QCOMPARE(builderFor(list, node, *unknownEmbedBuilder()).plainText(node), plain);
  }

  void readOnlyControllersOfStoredText() {
    // The stored text mixes what a read-only view keeps, bold, with what it drops: the colour and
    // the image embed.
    const auto controller =
        readonlyControllerFromStoredText(sq("[{'insert':'a','attributes':{'bold':true,'color':'#ff0000'}},{'"
                                            "insert':{'image':'p'}},{'insert':'\\n'}]"));
    QVERIFY(controller);
    QVERIFY(controller->isReadOnly());
    QCOMPARE(controller->selection(), TextSelection::collapsed(0));
    // Read-only views show text in the four inline formats and formulas.
    QCOMPARE(controller->document(), dq("[{'insert':'a','attributes':{'bold':true}},{'insert':'\\n'}]"));
    // Text that is not JSON still yields a controller, holding the empty document, so the view has
    // something to show.
    const auto unreadable = readonlyControllerFromStoredText(QStringLiteral("{not json"));
    QVERIFY(unreadable);
    QCOMPARE(unreadable->document(), emptyDocument());
  }

  void aViewKeepsOneControllerPerStoredText() {
    // Counts are compared with this starting value, because controllers from elsewhere in the
    // process may still be alive.
    const int before = RichTextController::liveCount();
    {
      ReadonlyControllerMemo memo;
      const auto first = memo.controllerFor(sq("[{'insert':'one\\n'}]"));
      // Asking again with equal text must return the very same controller, not an equal one.
      QCOMPARE(memo.controllerFor(sq("[{'insert':'one\\n'}]")), first);
      const auto second = memo.controllerFor(sq("[{'insert':'two\\n'}]"));
      QVERIFY(second != first);
      // Asking for a different text disposes of the controller handed out before, so a caller must
      // not go on using the old one.
      QVERIFY(first->isDisposed());
      QVERIFY(!second->isDisposed());
      QCOMPARE(RichTextController::liveCount() - before, 1);
    }
    // Leaving the block destroyed the memo, which must take its last controller with it and bring
    // the count back to the start.
    QCOMPARE(RichTextController::liveCount(), before);
  }
};

QTEST_MAIN(EmbedBuilderListsTest)
#include "test_embed_builder_lists.moc"

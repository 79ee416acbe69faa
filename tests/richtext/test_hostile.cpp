/*
 * Feeds malformed or oddly shaped texts to the readers, normalisers and exporters and fails if an
 * exception escapes. Each text first goes to the functions that take text, then the two deltas
 * made from it go to the exporters, and finally, if it decodes as JSON, the decoded value goes
 * through the passes that work on ops. Return values are mostly ignored, so this shows that calls
 * return, not that their results are right.
 */
#include <QtTest>

#include "delta_json.h"
#include "embed_conversion.h"
#include "math_embed.h"
#include "normalisation.h"
#include "plain_text.h"
#include "rich_export.h"
#include "table_embed.h"
#include "table_grid.h"
#include "test_helpers.h"
#include "todo_embed.h"

using namespace vorlen;
using namespace vorlen::richtext;

// Stored text comes from the network and from files: no input may throw out of a reader or a pass.
class HostileTest : public QObject {
  Q_OBJECT
 private slots:
  void everyEntryPointAbsorbsBadInput_data() {
    QTest::addColumn<QString>("text");
    // Recursion without a depth limit could exhaust the stack here, which would crash the test
    // program instead of reaching the catch below.
    QTest::newRow("deep nesting") << QString(2000, u'[') + QString(2000, u']');
    // The replace expands each of the 600 braces to {"a":, giving 600 nested objects around the
    // number 1.
    QTest::newRow("deep objects in an insert") << u"[{\"insert\":{\"custom\":"_qs +
                                                      QString(600, u'{').replace(u"{"_qs, u"{\"a\":"_qs) +
                                                      u"1"_qs + QString(600, u'}') + u"}}]"_qs;
    QTest::newRow("truncated") << sq("[{'insert':{'table':'{\\'id\\':\\'t\\',\\'rows\\':[{'}}]");
    // The escape is half of a surrogate pair and stands for no character by itself.
    QTest::newRow("lone surrogate escape") << sq("[{'insert':'\\ud800'}]");
    QTest::newRow("numbers everywhere")
        << sq("[{'insert':1e999},{'insert':{'math':1,'custom':2}},{'insert':{}}]");
    QTest::newRow("wrong kinds") << sq(
        "[{'insert':{'image':[],'video':{},'custom':[1],'author_todo':true}},"
        "{'insert':'x','attributes':[1]},{'insert':null},{'retain':'x'}]");
    QTest::newRow("custom texts of other kinds")
        << sq("[{'insert':{'custom':'[1,2]'}},{'insert':{'custom':'null'}},{'insert':{'custom':'\\\"x\\\"'}},"
              "{'insert':{'table':'[]'}},{'insert':{'table':'{\\'id\\':\\'t\\',\\'rows\\':7}'}}]");
    QTest::newRow("huge spans") << sq(
        "[{'insert':{'table':'{\\'id\\':\\'t\\',\\'rows\\':[{\\'cells\\':[{\\'runs\\':[],"
        "\\'colspan\\':99999999999999999999,\\'rowspan\\':1e300}]}]}'}}]");
    QTest::newRow("ops object with junk") << sq("{'ops':[1,[2],{'insert':{'nodes':5}}]}");
    QTest::newRow("not json") << "\\frac{1}{2} [[math:%ZZ]] [[math:]]";
  }
  void everyEntryPointAbsorbsBadInput() {
    QFETCH(QString, text);
    try {
      looksLikeDeltaJson(text);
      deltaJsonHasContent(text);
      deltaJsonIsBlank(text);
      appendTextToDeltaField(text, u"!"_qs);
      const Delta lenient = deltaFromJsonLenient(text);
      coerceDeltaJson(text);
      readonlyDocumentOps(text);
      const Delta document = documentFromStoredText(text);
      // The one result checked: even unusable text must yield a document with some content.
      QVERIFY(!document.isEmpty());
      SnapshotDeltaNormalizer::normalizeDeltaJsonField(text);
      SnapshotDeltaNormalizer::normalizeTitle(text);
      deltaPlainTextWithPlaceholders(text);
      stripFlowReferenceEmbedsFromJson(text);
      MathEmbedData::parse(text);
      MathEmbedData::toNormalizedMap(text);
      TableEmbedData::tryParse(text);
      for (const Delta& delta : {lenient, document}) {
        deltaToClipboardHtml(delta, ExportOptions{});
        deltaToExportPlainText(delta, ExportOptions{});
        documentPlainText(delta);
        flattenDeltaToSingleLine(delta);
        countOpenTodoEmbeds(delta);
      }
      if (auto decoded = decodeJson(text)) {
        // The passes run in turn on this one value, so a later pass meets whatever an earlier one
        // left in it.
        Json ops = *decoded;
        normalizeMediaEmbeds(ops, {{u"k"_qs, u"u"_qs, u"image"_qs}}, u"n"_qs);
        stripFlowReferenceEmbeds(ops);
        collectTodoEmbeds(ops);
        normalizeDeltaOps(ops);
        if (ops.is_array()) {
          for (const Json& item : ops) {
            if (const Json* insert = member(item, "insert")) {
              // The whole insert value is passed on whatever its kind, so tableEmbedHtml also gets
              // strings and embeds that are not tables.
              embedPlainText(*insert);
              tableEmbedHtml(*insert);
              renderCustomEmbedHtml(item, false);
              TodoEmbedData::fromEmbedValue(*insert);
              if (auto table = tableJsonFromInsert(*insert)) {
                if (auto parsed = TableEmbedData::tryParse(*table)) tableGridError(*parsed);
              }
            }
          }
        }
      }
    } catch (const std::exception& e) {
      QFAIL(e.what());
    }
  }
};

QTEST_GUILESS_MAIN(HostileTest)
#include "test_hostile.moc"

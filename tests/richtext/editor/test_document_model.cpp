// The controller's document model: changes applied in place agree with Delta composition, their inverses
// take them back, untouched embeds keep their identity, and changes that would break the document are
// refused.
#include <QRandomGenerator>
#include <QtTest>

#include "../test_helpers.h"
#include "delta.h"
#include "richtext/editor/document_model.h"

using namespace vorlen;
using namespace vorlen::richtext;
using namespace vorlen::richtext::editor;

namespace {

// Produces valid documents and changes to them from one seeded generator. Every call draws from
// the same sequence, so adding or moving a draw alters all the documents that follow it.
class RandomDocuments {
 public:
  explicit RandomDocuments(quint32 seed) : random_(seed) {}

  // Gives 0 to n - 1. Callers pass at least 1, which is why change() checks the room left before
  // asking for a length.
  int below(int n) { return int(random_.bounded(quint32(n))); }

  // Null stands for no attributes and comes up in four of six draws, so plain neighbours that have
  // to merge are common.
  Json attributes() {
    switch (below(6)) {
      case 0:
        return Json::object({{"bold", true}});
      case 1:
        return Json::object({{"italic", true}, {"color", "#ff0000"}});
      default:
        return nullptr;
    }
  }
  Json lineAttributes() {
    switch (below(5)) {
      case 0:
        return Json::object({{"list", "bullet"}});
      case 1:
        return Json::object({{"header", 2}});
      default:
        return nullptr;
    }
  }
  // The value of "custom" is itself JSON written as a string, hence the double escaping.
  Json embed() {
    static const char* const kinds[] = {"{\"image\":\"https://a.test/x.png\"}",
                                        "{\"custom\":\"{\\\"math\\\":\\\"x^2\\\"}\"}",
                                        "{\"custom\":\"{\\\"author_todo\\\":\\\"{}\\\"}\"}"};
    return j(kinds[below(3)]);
  }
  QString text() {
    // Holds no line break, so lines end only where a caller inserts one. Each character is a
    // single UTF-16 unit, so a string index is also a document position.
    static const QString alphabet = QStringLiteral("ab 中文\t");
    QString out;
    const int n = 1 + below(5);
    for (int i = 0; i < n; ++i) out += alphabet[below(int(alphabet.size()))];
    return out;
  }

  Delta document() {
    Delta doc;
    const int lines = 1 + below(4);
    for (int l = 0; l < lines; ++l) {
      // May be 0, which gives an empty line: a line break with no leaf before it.
      const int leaves = below(4);
      for (int i = 0; i < leaves; ++i) {
        if (below(3) == 0) {
          doc.insertEmbed(embed(), below(4) == 0 ? Json::object({{"style", "width: 40"}}) : Json(nullptr));
        } else {
          doc.insert(text(), attributes());
        }
      }
      // Every line is closed here, the last one included, so the result is a document that
      // fromDocument() accepts.
      doc.insert(QStringLiteral("\n"), lineAttributes());
    }
    return doc;
  }

  // A change that stays inside the document; it may still break it (its last "\n" deleted).
  Delta change(qint64 length) {
    Delta change;
    // Counts positions of the old document. Retains and deletes move it, inserts do not, and that
    // keeps the lengths drawn below within the document.
    qint64 pos = 0;
    const int steps = 1 + below(4);
    for (int s = 0; s < steps && pos <= length; ++s) {
      const qint64 room = length - pos;
      switch (below(5)) {
        case 0:
          // At the end of the document there is nothing left to retain, so the step is passed
          // over.
          if (room > 0) {
            const qint64 n = 1 + below(int(std::min<qint64>(room, 6)));
            // Half of the retains are plain, a quarter set bold and a quarter take it away with
            // null.
            change.retain(n, below(2) ? Json(nullptr)
                                      : (below(2) ? Json::object({{"bold", true}})
                                                  : Json::object({{"bold", nullptr}})));
            pos += n;
          }
          break;
        case 1:
          if (room > 0) {
            const qint64 n = 1 + below(int(std::min<qint64>(room, 4)));
            change.remove(n);
            pos += n;
          }
          break;
        case 2:
          change.insertEmbed(embed());
          break;
        case 3:
          // Text with a line break in the middle splits a line within one single insert op.
          change.insert(below(2) ? text() + QStringLiteral("\n") + text() : text(), attributes());
          break;
        default:
          change.insert(QStringLiteral("\n"), lineAttributes());
          break;
      }
    }
    return change.chop();
  }

 private:
  QRandomGenerator random_;
};

// Where each embed of the document starts, by its leaf (held, so that no new leaf takes its address).
std::vector<std::pair<LeafRef, qint64>> embedsOf(const DocumentModel& model) {
  std::vector<std::pair<LeafRef, qint64>> out;
  qint64 pos = 0;
  for (const auto& line : model.lines()) {
    for (const auto& leaf : line.leaves) {
      if (leaf->isEmbed()) out.emplace_back(leaf, pos);
      pos += leaf->length();
    }
    // The line break takes up one position but is not among the line's leaves.
    ++pos;
  }
  return out;
}

// Where an old position goes; nothing when the change deletes it.
std::optional<qint64> survivingPosition(qint64 position, const Delta& change) {
  // Walks the change with one offset in each document. For position 4 and the change retain 1,
  // delete 2, insert "x", the offsets end at 3 in the old and 2 in the new, so the answer is 2 +
  // (4 - 3) = 3.
  qint64 oldPos = 0;
  qint64 newPos = 0;
  for (const DeltaOp& op : change.ops()) {
    // Handled before the position is compared, so an insert right at the position pushes it on: an
    // insert of "x" at 0 moves 0 to 1.
    if (op.isInsert()) {
      newPos += op.length();
      continue;
    }
    if (position < oldPos + op.count()) {
      if (op.isDelete()) return std::nullopt;
      return newPos + (position - oldPos);
    }
    oldPos += op.count();
    if (op.isRetain()) newPos += op.count();
  }
  // What lies behind the last op is kept as it is, shifted by the difference of the two offsets.
  return newPos + (position - oldPos);
}

bool endsWithNewline(const Delta& doc) {
  // The op's kind is checked before its text is read, since the last op may be an embed.
  return !doc.isEmpty() && doc.ops().back().isTextInsert() &&
         doc.ops().back().text().endsWith(QLatin1Char('\n'));
}

}  // namespace

class DocumentModelTest : public QObject {
  Q_OBJECT
 private slots:
  // Delta::compose serves as the reference: the model must accept just the changes whose composed
  // result is still a document, and then reach that same result in place.
  void changesAgreeWithCompositionAndInvert() {
    RandomDocuments random(20240531);
    int applied = 0;
    for (int round = 0; round < 3000; ++round) {
      const Delta doc = random.document();
      auto model = DocumentModel::fromDocument(doc);
      QVERIFY(model);
      // Loading and reading back without a change must already give the same ops, or the later
      // comparisons would mean nothing.
      QCOMPARE(model->toDelta(), doc);
      const Delta change = random.change(doc.length());
      const Delta expected = doc.compose(change);
      const bool fits = endsWithNewline(expected) && expected.isInsertOnly();
      QCOMPARE(model->accepts(change), fits);
      if (!fits) continue;
      ++applied;
      const auto embedsBefore = embedsOf(*model);
      // Alters the model itself and returns the change that leads back, so the embeds' places have
      // to be collected before this line.
      const Delta inverse = model->apply(change);
      const Delta after = model->toDelta();
      QVERIFY2(after == expected, qPrintable(after.toJsonText() + " != " + expected.toJsonText() + " for " +
                                             doc.toJsonText() + " with " + change.toJsonText()));
      QCOMPARE(model->length(), expected.length());
      QVERIFY2(after.compose(inverse) == doc, qPrintable(change.toJsonText() + " / " + inverse.toJsonText()));
      // Looks up the very leaf objects held from before. An equal embed built anew at the right
      // place would not be found, and a deleted one must give no offset, as survivingPosition()
      // does.
      for (const auto& [leaf, offset] : embedsBefore) {
        QVERIFY2(
            model->offsetOf(leaf.get()) == survivingPosition(offset, change),
            qPrintable(QString::number(offset) + " in " + doc.toJsonText() + " with " + change.toJsonText()));
      }
    }
    // Keeps the test from passing on nothing: were most changes refused, the comparisons above
    // would hardly run.
    QVERIFY(applied > 1000);
  }

  void refusesChangesThatBreakTheDocument_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("accepted");
    // The document is "ab\n".
    QTest::newRow("deleting the final line break") << sq("[{'retain':2},{'delete':1}]") << false;
    QTest::newRow("deleting everything") << sq("[{'delete':3}]") << false;
    QTest::newRow("retaining past the end") << sq("[{'retain':4,'attributes':{'bold':true}}]") << false;
    QTest::newRow("deleting past the end") << sq("[{'retain':2},{'delete':2}]") << false;
    // Would leave "ab\nc", whose last line has no end.
    QTest::newRow("text after the last line break") << sq("[{'retain':3},{'insert':'c'}]") << false;
    QTest::newRow("a line after the last line break") << sq("[{'retain':3},{'insert':'c\\n'}]") << true;
    // At the end the document is "ab\n" again, so deleting the old final break is fine as long as
    // another takes its place.
    QTest::newRow("the final line break replaced")
        << sq("[{'retain':2},{'insert':'\\n'},{'delete':1}]") << true;
    QTest::newRow("everything replaced by a line") << sq("[{'insert':'x\\n'},{'delete':3}]") << true;
    // An embed needs a line break after it just as text does.
    QTest::newRow("an embed at the very end") << sq("[{'retain':3},{'insert':{'image':'a'}}]") << false;
  }
  void refusesChangesThatBreakTheDocument() {
    QFETCH(QString, change);
    QFETCH(bool, accepted);
    auto model = DocumentModel::fromDocument(dq("[{'insert':'ab\\n'}]"));
    QCOMPARE(model->accepts(Delta::fromJson(j(change)).value()), accepted);
  }

  // A change written with a delete before an insert (not in the merged order) still lands right.
  void deleteBeforeInsertAtTheEnd() {
    auto model = DocumentModel::fromDocument(dq("[{'insert':'ab\\n'}]"));
    // Built from a list of ops to keep this order. After the delete the text is "ab" with no line
    // end, so accepts() has to judge the finished result and not the steps between.
    const Delta change(std::vector<DeltaOp>{DeltaOp::retain(2), DeltaOp::remove(1),
                                            DeltaOp::insertText(QStringLiteral("\n"), jq("{'header':1}"))});
    QVERIFY(model->accepts(change));
    const Delta inverse = model->apply(change);
    QCOMPARE(model->toDelta(), dq("[{'insert':'ab'},{'insert':'\\n','attributes':{'header':1}}]"));
    // The inverse must also take the header away, not only put a line break back.
    QCOMPARE(model->toDelta().compose(inverse), dq("[{'insert':'ab\\n'}]"));
  }

  void readersOfPositions() {
    // Positions: "ab" at 0 and 1, the image at 2, "c" at 3, its line break at 4, and at 5 the
    // break of an empty bullet line.
    auto model = DocumentModel::fromDocument(
        dq("[{'insert':'ab','attributes':{'bold':true}},{'insert':{'image':'x'}},{"
           "'insert':'c\\n','attributes':{}},"
           "{'insert':'\\n','attributes':{'list':'bullet'}}]"));
    QVERIFY(model);
    QCOMPARE(model->length(), 6);
    // The offset is where the leaf starts, not the position asked for.
    QCOMPARE(model->leafAt(1).offset, 0);
    QCOMPARE(model->leafAt(1).leaf->text(), QStringLiteral("ab"));
    QVERIFY(model->leafAt(2).leaf->isEmbed());
    QVERIFY(!model->leafAt(4));  // a line break is no leaf
    QCOMPARE(model->attributesAt(0), jq("{'bold':true}"));
    // On a line break the attributes are those of its line.
    QCOMPARE(model->attributesAt(5), jq("{'list':'bullet'}"));
    QVERIFY(model->isNewlineAt(4) && !model->isNewlineAt(3));
    // The end is exclusive, so positions 1 to 4 are taken. The empty attributes given to "c\n"
    // count as none.
    QCOMPARE(model->slice(1, 5),
             dq("[{'insert':'b','attributes':{'bold':true}},{'insert':{'image':'x'}},{'insert':'c\\n'}]"));
    // Line index 1, and the position where that line starts.
    QCOMPARE(model->lineAt(5), std::make_pair(1, qint64(5)));
  }

  void refusesDocumentsItCannotHold_data() {
    QTest::addColumn<QString>("ops");
    QTest::newRow("empty") << QStringLiteral("[]");
    QTest::newRow("no final line break") << sq("[{'insert':'a'}]");
    QTest::newRow("a change") << sq("[{'retain':1},{'insert':'\\n'}]");
  }
  void refusesDocumentsItCannotHold() {
    QFETCH(QString, ops);
    // Each row parses as a Delta, so it is the model that refuses it.
    QVERIFY(!DocumentModel::fromDocument(Delta::fromJson(j(ops)).value()));
  }
};

// Only plain data is tested, so no application object is created.
QTEST_APPLESS_MAIN(DocumentModelTest)
#include "test_document_model.moc"

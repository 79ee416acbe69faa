// The question editor's helpers: the first change marks the working copy once and gives the focus back
// to a field that lost it; the answer replacement keeps the caret (clamped) and flags itself until the
// microtask.
#include <QLineEdit>
#include <QtTest>

#include "frame/phase/frame_phase.h"
#include "node/fields/problem_editor_helpers.h"

using namespace vorlen;
using node_fields::AnswerDocumentReplacer;
using node_fields::FirstChangeMarker;
using richtext::editor::RichTextController;
using richtext::editor::TextSelection;

class ProblemEditorHelpersTest : public QObject {
  Q_OBJECT
 private slots:
  void theFirstChangeMarksOnceAndKeepsTheFocus() {
    QWidget window;
    auto* field = new QLineEdit(&window);
    auto* other = new QLineEdit(&window);
    other->move(0, 40);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    field->setFocus();
    int marks = 0;
    FirstChangeMarker marker([&] { ++marks; });
    marker.mark(field);
    // Something takes the focus in the same frame; it comes back after it.
    other->setFocus();
    frame::FramePhase::instance().pump();
    QVERIFY(field->hasFocus());
    marker.mark(field);
    marker.mark();
    QCOMPARE(marks, 1);
    QVERIFY(marker.isMarked());
  }

  void answerReplacementKeepsTheCaret_data() {
    QTest::addColumn<qint64>("oldCaret");
    QTest::addColumn<qint64>("newCaret");
    QTest::newRow("inside") << qint64(2) << qint64(2);
    QTest::newRow("past the new end") << qint64(9) << qint64(3);
  }
  void answerReplacementKeepsTheCaret() {
    QFETCH(qint64, oldCaret);
    QFETCH(qint64, newCaret);
    RichTextController answer(richtext::Delta().insert(QStringLiteral("abcdefghij\n")));
    answer.updateSelection(TextSelection{oldCaret, oldCaret});
    AnswerDocumentReplacer replacer;
    QList<bool> seenReplacing;
    connect(&answer, &RichTextController::changed, &replacer,
            [&] { seenReplacing << replacer.isReplacing(); });
    replacer.replace(answer, QStringLiteral(R"([{"insert":"x=1\n"}])"));
    QCOMPARE(answer.plainTextOf(answer.document()), QStringLiteral("x=1\n"));
    QCOMPARE(answer.selection(), TextSelection::collapsed(newCaret));
    QVERIFY(!seenReplacing.isEmpty() && !seenReplacing.contains(false));
    QVERIFY(replacer.isReplacing());
    frame::FramePhase::instance().pump();
    QVERIFY(!replacer.isReplacing());
  }
};

QTEST_MAIN(ProblemEditorHelpersTest)
#include "test_problem_editor_helpers.moc"

// The small shared views: stored rich text shown read-only (its controller kept per text, copying, an
// unreadable text left blank) and flattened into one paragraph (formulas at their size, other embeds,
// trimming, wrapping), the node reference button and the hover tint; screenshots light and dark.
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

#include "fake_clipboard.h"
#include "richtext/editors/views/delta_text_button.h"
#include "richtext/editors/views/hover_highlight_box.h"
#include "richtext/editors/views/inline_delta_text.h"
#include "richtext/editors/views/node_kind_marker.h"
#include "richtext/editors/views/readonly_delta_view.h"
#include "test_helpers.h"
#include "themed_host.h"
#include "view_checks.h"

using namespace vorlen;
using namespace vorlen::editor_views;
using richtext::editor::RichTextController;
using richtext::editor::TextSelection;

namespace {

// Single quotes keep the literal readable but are not JSON, so each use passes it through sq().
// The doubled backslash leaves the escape \n for the JSON parser. The first line is six characters
// long, which the copying test relies on.
const char* kTwoLines =
    "[{'insert':'牛顿第二定律','attributes':{'bold':true}},{'insert':'\\n'},"
    "{'insert':'F = ma，力等于质量乘以加速度。\\n'}]";

// A stored text of the operations, as the records keep it.
QString stored(std::initializer_list<Json> ops) {
  return QString::fromStdString(Json(ops).dump());
}
Json text(const char* insert) {
  return Json{{"insert", insert}};
}
Json embed(Json value) {
  return Json{{"insert", std::move(value)}};
}

// A title with a formula in its custom form.
QString titleWithFormula() {
  // The custom form nests JSON as text: the value of "custom" is a string that itself holds
  // {"math": ...}, hence the inner dump().
  return stored(
      {text("匀加速直线运动 "), embed(Json{{"custom", Json{{"math", "v = v_0 + at"}}.dump()}}), text("\n")});
}

QFont pixelFont(int size) {
  QFont font;
  // Pixels instead of points, so that the measured widths do not depend on the screen's
  // resolution.
  font.setPixelSize(size);
  return font;
}

}  // namespace

class EditorViewsTest : public QObject {
  Q_OBJECT
 private slots:
  void theControllerLivesAsLongAsItsText() {
    test::ThemedHost host;
    auto* view = host.add(new ReadonlyDeltaView(sq(kTwoLines)));
    host.show();
    // A QPointer turns null when its object is destroyed, so it can still be asked about the old
    // controller after the text has changed.
    QPointer<RichTextController> first = view->controller();
    QVERIFY(first && first->isReadOnly());
    QCOMPARE(first->selection(), TextSelection::collapsed(0));
    // This selection serves as a mark: a controller built anew for the same text would start at 0
    // again.
    first->updateSelection({2, 4});
    view->setStoredDelta(sq(kTwoLines));
    QCOMPARE(view->controller(), first.data());
    QCOMPARE(first->selection(), (TextSelection{2, 4}));

    view->setStoredDelta(sq("[{'insert':'另一段\\n'}]"));
    QVERIFY(view->controller() != first.data());
    // Either outcome is accepted: the old controller is already deleted, or it still exists but is
    // disposed.
    QVERIFY(!first || first->isDisposed());
    // The editor has to move to the new controller together with the view, or it would go on
    // showing the old one.
    QCOMPARE(view->editor()->controller(), view->controller());
    QCOMPARE(view->editor()->toPlainText(), QStringLiteral("另一段"));
  }

  // Every line shows at once: the view grows with its text and never scrolls.
  void theViewIsAsTallAsItsText() {
    test::ThemedHost host(false, {360, 400});
    auto* one = host.add(new ReadonlyDeltaView(sq("[{'insert':'一行\\n'}]")));
    auto* three = host.add(new ReadonlyDeltaView(sq("[{'insert':'一\\n二\\n三\\n'}]")));
    host.show();
    // Heights settle only once the layout has run, so the check is retried while events are
    // processed. A factor of two instead of three leaves room for spacing that does not grow with
    // the lines.
    QTRY_VERIFY(three->height() > 2 * one->height());
    QVERIFY(one->height() > 0);
    QVERIFY(!three->editor()->verticalScrollBar()->isVisible());
    // A hidden scroll bar could still have a range; a maximum of 0 shows that there is nothing to
    // scroll to.
    QCOMPARE(three->editor()->verticalScrollBar()->maximum(), 0);
  }

  void copyingTakesTheSelectedText() {
    test::FakeClipboard clipboard;
    test::ThemedHost host;
    auto* view = host.add(new ReadonlyDeltaView(sq(kTwoLines)));
    host.show();
    view->editor()->setFocus();
    // Positions 0 to 6 cover the first line's six characters but not its line break, so the copied
    // text ends without one.
    view->controller()->updateSelection({0, 6});
    QTest::keyClick(view->editor(), Qt::Key_C, Qt::ControlModifier);
    // The check is retried, so the copy need not have arrived by the time the key press returns.
    QTRY_COMPARE(clipboard.text, std::optional<QString>(QStringLiteral("牛顿第二定律")));
    // Nothing a key does changes a read-only text.
    QTest::keyClicks(view->editor(), QStringLiteral("x"));
    QTest::keyClick(view->editor(), Qt::Key_Backspace);
    // In an editable text a typed letter or Backspace would replace or delete the selected title,
    // so the first six characters are the ones to look at.
    QCOMPARE(view->editor()->toPlainText().left(6), QStringLiteral("牛顿第二定律"));
  }

  void anUnreadableTextShowsNothing_data() {
    QTest::addColumn<QString>("stored");
    QTest::newRow("empty") << QString();
    QTest::newRow("broken JSON list") << QStringLiteral("[{\"insert\":");
    // This parses as JSON, but retain and delete describe a change to a text, not a text.
    QTest::newRow("no insert operations") << QStringLiteral("[{\"retain\":3},{\"delete\":1}]");
  }
  void anUnreadableTextShowsNothing() {
    QFETCH(QString, stored);
    test::ThemedHost host;
    auto* view = host.add(new ReadonlyDeltaView(stored));
    host.show();
    // Even then there is a controller, so code that uses the view needs no separate path for
    // unreadable texts.
    QVERIFY(view->controller());
    QCOMPARE(view->editor()->toPlainText(), QString());
    // The view stays blank instead of putting up an error label.
    QCOMPARE(view->findChildren<QLabel*>().size(), 0);
  }

  void looksInBothThemes_data() { test::lightAndDarkRows(); }
  void looksInBothThemes() {
    QFETCH(bool, dark);
    test::ThemedHost host(dark, {520, 220});
    host.add(new ReadonlyDeltaView(sq(kTwoLines)));
    auto* buttons = new QWidget;
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new editor_views::DeltaTextButton(titleWithFormula(), ServerNodeKind::problem, [] {}));
    row->addWidget(new editor_views::DeltaTextButton(u"精讲：受力分析"_qs, ServerNodeKind::section, [] {}));
    row->addStretch();
    host.add(buttons);
    auto* label = new QLabel(QStringLiteral("悬停时着色"));
    auto* box = host.add(new HoverHighlightBox(label));
    box->setContentsMargins(8, 8, 8, 8);
    host.show();
    // Sending the event by hand makes the hover independent of where the real pointer is.
    QEnterEvent enter(QPointF(4, 4), QPointF(4, 4), box->mapToGlobal(QPointF(4, 4)));
    QCoreApplication::sendEvent(box, &enter);
    // The tint fades in over time; waiting for its end keeps a half-faded colour out of the
    // screenshot.
    QTRY_COMPARE(box->tint(), 1.0);
    VORLEN_CHECK_VIEW(host.scope.get(), QStringLiteral("readonly-delta-view-") + (dark ? "dark" : "light"));
  }

  // Texts as they are, formulas as their LaTeX, other embeds as "[embed]"; only the last span loses its
  // line breaks.
  void inlineTextFlattensTheStoredText_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::newRow("text, formula, final line break")
        << stored({text("速度 "), embed(Json{{"math", "v = at"}}), text("\n")}) << u"速度 v = at"_qs;
    // Every trailing line break of the last span goes, not just one.
    QTest::newRow("one text with two line breaks") << stored({text("abc\n\n")}) << u"abc"_qs;
    QTest::newRow("only the last span is trimmed") << stored({text("abc\n"), text("\n")}) << u"abc\n"_qs;
    QTest::newRow("an image") << stored({text("图 "), embed(Json{{"image", "https://example.org/a.png"}}),
                                         text("\n")})
                              << u"图 [embed]"_qs;
    // A custom embed is opened to see what it holds. This one is not a formula, so it gets the
    // same placeholder as the image.
    QTest::newRow("a to-do") << stored(
                                    {embed(Json{{"custom", Json{{"author_todo", "{}"}}.dump()}}), text("\n")})
                             << u"[embed]"_qs;
    // The brace is never closed. The user sees an error text in place of the formula, not its raw
    // LaTeX.
    QTest::newRow("a rejected formula")
        << stored({embed(Json{{"math", "\\frac{"}}), text("\n")}) << u"公式渲染错误"_qs;
    // A title need not be a Delta at all: text that is not JSON is shown unchanged.
    QTest::newRow("plain text") << u"不是 JSON 的标题"_qs << u"不是 JSON 的标题"_qs;
    QTest::newRow("nothing") << QString() << QString();
  }
  void inlineTextFlattensTheStoredText() {
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    // From here on the name text means this variable and hides the helper function text().
    editor_views::InlineDeltaText text(stored);
    QCOMPARE(text.shownText(), shown);
  }

  // A formula's own size wins over the surrounding text's; without one it follows the text.
  void inlineFormulasTakeTheirPayloadsSize() {
    // The size sits two levels deep: the LaTeX and its size are dumped into the "math" string, and
    // that object again into the "custom" string.
    const QString sized = stored(
        {embed(Json{{"custom", Json{{"math", Json{{"latex", "x^2"}, {"fontSize", 20}}.dump()}}.dump()}}),
         text("\n")});
    const QString bare = stored({embed(Json{{"math", "x^2"}}), text("\n")});
    const auto widthOf = [](const QString& stored, int fontSize) {
      editor_views::InlineDeltaText text(stored);
      text.setFont(pixelFont(fontSize));
      return text.sizeHint().width();
    };
    // Without this check two empty widths would also pass the comparison that follows.
    QVERIFY(widthOf(sized, 12) > 0);
    // The payload's 20 applies in both cases, so raising the surrounding font from 12 to 40 must
    // not change the width.
    QCOMPARE(widthOf(sized, 12), widthOf(sized, 40));
    QVERIFY(widthOf(bare, 40) > widthOf(bare, 12));
    // The same formula at 12 has to be narrower than at its own size of 20, which shows that the
    // stored size really is used.
    QVERIFY(widthOf(bare, 12) < widthOf(sized, 12));
  }

  void oneLineNeverWraps_data() {
    QTest::addColumn<std::optional<int>>("maxLines");
    QTest::addColumn<bool>("wraps");
    QTest::newRow("one line") << std::optional<int>(1) << false;
    QTest::newRow("two lines") << std::optional<int>(2) << true;
    QTest::newRow("no limit") << std::optional<int>() << true;
  }
  void oneLineNeverWraps() {
    QFETCH(std::optional<int>, maxLines);
    QFETCH(bool, wraps);
    editor_views::InlineDeltaText text(u"一段足够长的文字，窄处放不下一行"_qs, maxLines);
    // Only the width is tight. The height leaves room for more lines, so the line limit alone
    // decides whether the text wraps.
    text.resize(80, 200);
    QCOMPARE(text.wraps(), wraps);
    QCOMPARE(text.lineCount() > 1, wraps);
    // On a single line the part that does not fit is replaced by an ellipsis.
    if (!wraps) QVERIFY(text.shownText().endsWith(u"…"_qs));
  }

  void theNodeButtonShowsItsTitleOnOneLine_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("shown");
    QTest::newRow("a formula inside") << titleWithFormula() << u"匀加速直线运动 v = v_0 + at"_qs;
    // The title is cut at its inner line break, and the ellipsis marks the cut although the host
    // is wide enough for more text.
    QTest::newRow("a second line") << stored({text("第一行\n第二行\n")}) << u"第一行…"_qs;
    QTest::newRow("an image") << stored({text("示意"), embed(Json{{"image", "a.png"}}), text("\n")})
                              << u"示意[embed]"_qs;
  }
  void theNodeButtonShowsItsTitleOnOneLine() {
    QFETCH(QString, title);
    QFETCH(QString, shown);
    test::ThemedHost host(false, {600, 80});
    int pressed = 0;
    auto* button = host.add(
        new editor_views::DeltaTextButton(title, ServerNodeKind::section, [&pressed] { ++pressed; }));
    host.show();
    QCOMPARE(button->label()->lineCount(), 1);
    QCOMPARE(button->label()->shownText(), shown);
    QCOMPARE(button->marker()->sizeHint(), QSize(10, 10));
    // The click goes to the inner button, and the count of 1 below shows that one click runs the
    // callback once.
    QTest::mouseClick(button->button(), Qt::LeftButton);
    QCOMPARE(pressed, 1);
  }

  // Limited to the width at hand, the title ends with an ellipsis.
  void aLongTitleEndsWithAnEllipsis() {
    test::ThemedHost host(false, {200, 80});
    auto* button = host.add(new editor_views::DeltaTextButton(u"牛顿第二定律在斜面上的应用与受力分析"_qs,
                                                              ServerNodeKind::problem, [] {}));
    host.show();
    // The button has to give way to the host: at most 176 of its 200 pixels, even though the title
    // would need more.
    QVERIFY(button->width() <= 200 - 24);
    QCOMPARE(button->label()->lineCount(), 1);
    QVERIFY(button->label()->shownText().endsWith(u"…"_qs));
  }

  void theHoverTintFadesInAndOut() {
    test::ThemedHost host;
    auto* box = host.add(new HoverHighlightBox(new QLabel(QStringLiteral("结果"))));
    host.show();
    QCOMPARE(box->tint(), 0.0);
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), box->mapToGlobal(QPointF(2, 2)));
    QCoreApplication::sendEvent(box, &enter);
    QVERIFY(box->isHovered());
    QCOMPARE(box->fade().duration(), 140);
    // Ease-out: more than half way at half the time.
    QVERIFY(box->fade().easingCurve().valueForProgress(0.5) > 0.6);
    // The fade has already begun, but it advances only while events are processed, so a spy
    // attached now still sees the end.
    QSignalSpy finished(&box->fade(), &QAbstractAnimation::finished);
    QVERIFY(finished.wait(1000));
    QCOMPARE(box->tint(), 1.0);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(box, &leave);
    QVERIFY(!box->isHovered());
    // The same spy waits for a further signal, this time from the fade back to no tint.
    QVERIFY(finished.wait(1000));
    QCOMPARE(box->tint(), 0.0);
  }
};

// The views are widgets and need a full QApplication, which this main creates.
QTEST_MAIN(EditorViewsTest)
#include "test_editor_views.moc"

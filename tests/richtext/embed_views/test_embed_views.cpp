// The embed views in an editor and a read-only view: formulas and their errors and empty slots, the
// formula a tap edits, to-dos for their author only (also in what a copy takes), clue cards that trace,
// node chips that drill down or say why not; and how they look, light and dark.
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QtTest>

#include "embed_forms.h"
#include "flow_fixtures.h"
#include "frame/errors/error_views.h"
#include "frame/theme/theme_scope.h"
#include "richtext/builders/keyed_embed_builders.h"
#include "richtext/editor/rich_text_editor.h"
#include "richtext/embed_views/clue_embed_view.h"
#include "richtext/embed_views/math_embed_view.h"
#include "richtext/embed_views/node_embed_views.h"
#include "richtext/embed_views/todo_embed_view.h"
#include "screenshots.h"
#include "test_helpers.h"
#include "todo_embed.h"

using namespace vorlen;
using namespace vorlen::richtext;
using editor::RichTextController;
using editor::RichTextEditor;
using namespace flow_fixtures;

namespace {

// init() makes kMe the viewer before each test; to-dos written by kOther must stay hidden and out
// of copies.
const QString kMe = u"6f1c2a3e-0000-4000-8000-000000000001"_qs;
const QString kOther = u"6f1c2a3e-0000-4000-8000-000000000002"_qs;

// The record goes in as JSON text inside the custom embed, so the view has to parse twice. Without
// an author the author_id field is left out.
Json todo(const char* content, std::optional<QString> author, bool resolved = false, int type = 0) {
  Json record = Json::object();
  record["id"] = "t";
  record["type_id"] = type;
  record["content"] = content;
  record["is_resolved"] = resolved;
  if (author) record["author_id"] = todoAuthorKey(*author);
  return wrapCustom(Json::object({{"author_todo", record.dump()}}));
}

// Text that is no JSON, such as "oops", is passed on as it is and gives a reference that cannot be
// read.
Json nodes(const char* record) {
  return wrapCustom(Json::object({{"nodes", sq(record).toStdString()}}));
}

Json bareFormula(const char* latex) {
  return Json::object({{"math", latex}});
}

// A node chip, a reference that does not read, a to-do.
Json chipOfKind(int kind) {
  if (kind == 0) return nodes("{'token':'k1','title':'配方法','kind':'problem'}");
  return kind == 1 ? nodes("oops") : todo("复核", kMe);
}

// Every embed kind of these views, each after a label.
Delta showcase() {
  Delta d;
  // The four formulas are one that typesets, one with an empty slot, one with an unclosed brace
  // and one whose value is a number instead of a formula.
  d.insert("公式 ")
      .insertEmbed(createMathEmbed(uR"(\frac{a}{b})"_qs))
      .insert(" 空位 ")
      .insertEmbed(createMathEmbed(uR"(\sqrt{\;})"_qs))
      .insert(" 错误 ")
      .insertEmbed(createMathEmbed(uR"(\frac{1}{)"_qs))
      .insert(" 未知 ")
      .insertEmbed(Json::object({{"math", 5}}))
      .insert("\n");
  d.insert("待办 ")
      .insertEmbed(todo("复核第二问", kMe))
      .insert(" ")
      .insertEmbed(todo("别人的", kOther))
      .insert(" ")
      .insertEmbed(todo("已完成", kMe, true))
      .insert("\n");
  // Window puts only clue a into the ledger, so the second card shows a clue the flow does not
  // know.
  d.insert("线索 ").insertEmbed(clueEmbedOf(u'a')).insert(" ").insertEmbed(clueEmbedOf(u'z')).insert("\n");
  // The first chip can drill down, the second is locked without giving a reason, and the third
  // cannot be read and takes no tap.
  d.insert("节点 ")
      .insertEmbed(nodes("{'token':'k1','title':'二次函数','kind':'problem'}"))
      .insert(" ")
      .insertEmbed(nodes("{'title':'加锁','drillAction':'locked','kind':'section'}"))
      .insert(" ")
      .insertEmbed(nodes("oops"))
      .insert("\n");
  return d;
}

// Holds one shown editor with everything its embeds refer to, and records their taps. The builders
// capture `this` and the clue settings point to `trace`, so a Window must stay where it was built.
// Theme scope and editor belong to the widget tree under `window`, and the raw pointers only give
// access to them.
struct Window {
  QWidget window;
  theme::ThemeScope* themed;
  std::unique_ptr<RichTextController> controller;
  RichTextEditor* editor;
  flow::PropositionTraceController trace;
  std::shared_ptr<const SolutionFlow> flow;
  QList<LocatedMathEmbed> formulaTaps;
  QStringList drills;
  int todoTaps = 0;

  Window(const Delta& document, bool readOnly, bool dark = false) {
    window.resize(900, 420);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    // Light or dark is asked for explicitly, so the fixed brightness in the last argument does not
    // decide the look.
    themed = new theme::ThemeScope(
        theme::themeFor({theme::AppThemePalette::blue,
                         dark ? theme::AppThemeModeOption::dark : theme::AppThemeModeOption::light},
                        theme::Brightness::light));
    layout->addWidget(themed);
    auto* page = new QVBoxLayout(themed);
    SolutionFlow f = flowFrom("A");
    f.propositionLedger = std::vector{clueFrom(u'a', u"已知 a>0"_qs)};
    flow = std::make_shared<const SolutionFlow>(f);
    controller = std::make_unique<RichTextController>(document);
    // Read-only is set twice, here for the text and below in the clue settings. Both must agree,
    // or the clue cards would act as in an editor inside a read-only view.
    controller->setReadOnly(readOnly);
    PropositionEmbedSettings clue;
    clue.readOnly = readOnly;
    clue.trace = &trace;
    clue.flow = flow;
    clue.segmentId = idOf(u'A');
    // Each callback only records its tap in a member, so the tests can read what was tapped
    // without opening a form or another page.
    editor::EmbedBuilders builders{
        makeMathEmbedBuilder(
            [this](QWidget*, RichTextController*, const LocatedMathEmbed& f) { formulaTaps << f; }),
        makeAuthorTodoEmbedBuilder(
            [this](QWidget*, RichTextController*, const editor::EmbedContext&) { ++todoTaps; }),
        makePropositionEmbedBuilder(clue),
        std::make_shared<ChildNodeEmbedBuilder>(true,
                                                [this](QWidget*, const QString& token) { drills << token; })};
    editor = new RichTextEditor(controller.get(), {builders, std::nullopt, {}});
    QFont font = editor->font();
    // The size is given in pixels and so does not follow the screen's resolution. The baseline
    // test adds fixed pixel offsets that rely on it.
    font.setPixelSize(16);
    editor->setFont(font);
    page->addWidget(editor);
    window.show();
    // The result is stored for the tests to check, as a QVERIFY here would leave only the
    // constructor and let the test run on.
    exposed = QTest::qWaitForWindowExposed(&window);
  }
  bool exposed = false;

  // Leaves out hidden widgets, so chips that wait for their deferred delete are not taken for live
  // ones.
  QList<QWidget*> named(const QString& name) const {
    QList<QWidget*> shown;
    for (QWidget* w : editor->findChildren<QWidget*>(name)) {
      if (w->isVisible()) shown << w;
    }
    return shown;
  }
};

// The lowest row inside `area` holding ink: a pixel that stands out 2:1 from the area's most common colour.
int lowestInk(const QImage& image, const QRect& area) {
  QHash<QRgb, int> counts;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) ++counts[image.pixel(x, y)];
  // Pixels of an RGB32 image read as opaque, so 0 is never among the counted colours. Its count is
  // 0, and the first real colour replaces it.
  QRgb fill = 0;
  for (auto it = counts.cbegin(); it != counts.cend(); ++it)
    if (it.value() > counts.value(fill)) fill = it.key();
  // This is the relative luminance of WCAG: each channel is made linear first, then weighted by
  // how bright it looks.
  const auto luminance = [](QRgb c) {
    const auto ch = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * ch(qRed(c) / 255.0) + 0.7152 * ch(qGreen(c) / 255.0) + 0.0722 * ch(qBlue(c) / 255.0);
  };
  const double lf = luminance(fill);
  for (int y = area.bottom(); y >= area.top(); --y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      const double l = luminance(image.pixel(x, y));
      // The contrast ratio does not depend on which colour is lighter, so the test works in both
      // looks. On white, ink must have a luminance of 0.475 or less, as 1.05 / 0.525 is 2; fainter
      // edges of smoothed glyphs are passed over.
      if ((std::max(l, lf) + 0.05) / (std::min(l, lf) + 0.05) >= 2.0) return y;
    }
  }
  // No pixel stood out, or the area was empty. Callers must rule this out before they compare
  // rows.
  return -1;
}

void click(QWidget* widget) {
  QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

}  // namespace

class EmbedViewsTest : public QObject {
  Q_OBJECT
 private slots:
  // The viewer is shared by all tests and one of them signs out, so without this reset the to-dos
  // would be missing from the tests after it.
  void init() { currentTodoViewer().setAuthorId(kMe); }

  void formulaLooks_data() {
    QTest::addColumn<Json>("value");
    QTest::addColumn<bool>("editable");
    QTest::addColumn<bool>("typeset");
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("framed");
    QTest::addColumn<double>("size");
    QTest::newRow("typeset") << bareFormula("x^2") << true << true << "" << false << 16.0;
    // The formula's value is itself JSON text here, and the size in it wins over the 16 of the
    // style.
    QTest::newRow("own size") << Json::object({{"math", R"({"latex":"x","fontSize":30})"}}) << false << true
                              << "" << false << 30.0;
    // The frame marks slots the user can fill, so the same kind of formula gets none in the
    // read-only row below.
    QTest::newRow("empty slots, editable") << bareFormula(R"(\square)") << true << true << "" << true << 16.0;
    QTest::newRow("empty slots, read-only")
        << bareFormula(R"(\phantom{x})") << false << true << "" << false << 16.0;
    QTest::newRow("refused") << bareFormula(R"(\frac{1}{)") << true << false << R"(公式渲染错误: \frac{1}{)"
                             << false << 16.0;
    // Without a readable formula the size is the general default of 18, not the 16 of the style,
    // and the message names no source.
    QTest::newRow("no formula") << Json::object({{"math", 5}}) << true << false
                                << "公式渲染错误: 未识别的公式类型" << false << 18.0;
  }
  void formulaLooks() {
    QFETCH(Json, value);
    QFETCH(bool, editable);
    QFETCH(bool, typeset);
    QFETCH(QString, error);
    QFETCH(bool, framed);
    QFETCH(double, size);
    editor::EmbedStyle style;
    style.font.setPixelSize(16);
    style.color = Qt::black;
    style.colors = theme::paletteColors(theme::AppThemePalette::blue, false);
    const FormulaLook look = formulaLookOf(value, style, editable);
    QCOMPARE(look.typeset, typeset);
    QCOMPARE(look.errorText, error);
    QCOMPARE(look.framed, framed);
    QCOMPARE(look.fontSize, size);
    // A framed formula keeps a least size that is easy to hit: at 16 pixels it is 24 wide and 19.2
    // high.
    if (framed) QVERIFY(look.size.width() >= 1.5 * size && look.size.height() >= 1.2 * size);
  }

  void aTapEditsTheFormulaItMeant() {
    // Both formulas read "x", so the LaTeX alone cannot tell them apart. The embeds stand at 0 and
    // 3 with "ab" between them, and a tap on the right one must report 3.
    Window w(Delta().insertEmbed(bareFormula("x")).insert("ab").insertEmbed(bareFormula("x")).insert("\n"),
             false);
    QVERIFY(w.exposed);
    QList<QWidget*> formulas;
    // The assignment is inside the macro so that each retry looks again; the widgets may appear
    // only after some events.
    QTRY_COMPARE((formulas = w.named(u"math-embed"_qs)).size(), 2);
    // The search does not promise an order from left to right. Sorting by x is enough, as both
    // formulas stand on one line.
    std::sort(formulas.begin(), formulas.end(), [](QWidget* a, QWidget* b) { return a->x() < b->x(); });
    click(formulas[1]);
    QCOMPARE(w.formulaTaps.size(), 1);
    QCOMPARE(w.formulaTaps[0].offset, 3);
    QCOMPARE(w.formulaTaps[0].latex, u"x"_qs);
  }

  void readOnlyFormulasTakeNoTaps() {
    Window w(showcase(), true);
    QVERIFY(w.exposed);
    // Lets pending events run first; otherwise the empty lists could just mean that the widgets
    // had not been made yet.
    QCoreApplication::processEvents();
    QVERIFY(w.named(u"math-embed"_qs).isEmpty());
    QVERIFY(w.named(u"author-todo-embed"_qs).isEmpty());
  }

  void todosForTheirAuthorOnly() {
    Window w(showcase(), false);
    QVERIFY(w.exposed);
    // The whole document is copied as plain text. The resolved to-do is still part of it, while
    // the one written by kOther leaves no trace.
    const QString copied = w.controller->plainTextOf(w.controller->slice(0, w.controller->length()));
    QVERIFY(copied.contains(u"[TODO: 复核第二问]"_qs));
    QVERIFY(copied.contains(u"[TODO: 已完成]"_qs));
    QVERIFY(!copied.contains(u"别人的"_qs));
    QList<QWidget*> chips;
    QTRY_VERIFY((chips = w.named(u"author-todo-embed"_qs)).size() >= 2);
    for (QWidget* chip : chips) {
      // A widget without width offers no place to click, so the first one with a width is used.
      // The break keeps it to a single tap, which the count below expects.
      if (chip->width() > 0) {
        click(chip);
        break;
      }
    }
    QCOMPARE(w.todoTaps, 1);
    // Signed out, nothing shows and nothing is copied.
    currentTodoViewer().setAuthorId(std::nullopt);
    // The document and the window are unchanged since the first copy, so the viewer has to be
    // looked up at the time of copying.
    QVERIFY(!w.controller->plainTextOf(w.controller->slice(0, w.controller->length())).contains(u"TODO"_qs));
  }

  void cluesTraceAndNodesDrill() {
    Window w(showcase(), true);
    QVERIFY(w.exposed);
    QList<QWidget*> clues;
    QTRY_COMPARE((clues = w.named(u"proposition-embed"_qs)).size(), 2);
    std::sort(clues.begin(), clues.end(), [](QWidget* a, QWidget* b) { return a->x() < b->x(); });
    click(clues[0]);
    // Clue a stands left of the unknown clue on the same line, so after sorting the first card
    // must start the trace of a, even in a read-only view.
    QCOMPARE(w.trace.activeClueId(), std::optional(clueIdOf(u'a').text()));
    QList<QWidget*> chips = w.named(u"child-node-embed"_qs);
    QCOMPARE(chips.size(), 2);  // the unreadable one takes no tap
    std::sort(chips.begin(), chips.end(), [](QWidget* a, QWidget* b) { return a->x() < b->x(); });
    click(chips[0]);
    QCOMPARE(w.drills, QStringList{"k1"});
    click(chips[1]);
    // The toast is waited for because it may be built only after the click returns. Its text is
    // the title and, on a new line, the standard reason, since the record gives none.
    QTRY_VERIFY(w.window.findChild<errors::ErrorToast*>());
    QCOMPARE(w.window.findChild<errors::ErrorToast*>()->text(), u"暂不可下钻\n该节点尚未解锁"_qs);
  }

  // Views built anew take their old chips off the screen at once: until its deferred delete a chip drew
  // the face of a view that was gone.
  void rebuiltViewsTakeTheirOldChipsAway() {
    Window w(showcase(), true);
    QVERIFY(w.exposed);
    QTRY_COMPARE(w.named(u"child-node-embed"_qs).size(), 2);
    // A QPointer turns null when its widget is deleted. The check below can thus tell a chip that
    // is hidden but still alive from one already gone.
    QList<QPointer<QWidget>> old;
    for (QWidget* chip : w.named(u"child-node-embed"_qs)) old << chip;
    // Setting the same builders again is enough to build all views anew. No events run between
    // this and the next check, so the old chips must be hidden by the call itself.
    w.editor->setBuilders(w.editor->builders());
    for (const QPointer<QWidget>& chip : old) QVERIFY(chip && !chip->isVisible());
    // A paint before the deferred deletes draws only the new views.
    w.window.repaint();
    QTRY_COMPARE(w.named(u"child-node-embed"_qs).size(), 2);
    // Deleted chips are null in the list by now, so a new chip that happens to get an old address
    // is not mistaken for an old one.
    for (QWidget* chip : w.named(u"child-node-embed"_qs)) QVERIFY(!old.contains(chip));
    QList<QWidget*> chips = w.named(u"child-node-embed"_qs);
    std::sort(chips.begin(), chips.end(), [](QWidget* a, QWidget* b) { return a->x() < b->x(); });
    // The new chips must also be wired up: a tap on the first one still reaches the drill
    // callback, and only once.
    click(chips[0]);
    QCOMPARE(w.drills, QStringList{"k1"});
  }

  // A chip's own label stands on the line's baseline beside the text before it: the lowest ink of both
  // lies on one row (the same glyphs, or the to-do's smaller ones), in both looks.
  void chipsStandOnTheTextsBaseline_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("kind");  // a node chip, a reference that does not read, a to-do
    QTest::addColumn<int>("skip");  // the chip's marker or icon before its label
    QTest::addColumn<bool>("dark");
    // Each kind of chip is measured in both looks. The skip values are pixels for the 16 pixel
    // font of Window: the label starts 18 after the chip's left edge for a node, 28 for a to-do
    // and at the edge for a failed reference.
    for (bool dark : {false, true}) {
      const char* look = dark ? " dark" : " light";
      QTest::addRow("node chip%s", look) << u"配方法"_qs << 0 << 18 << dark;
      QTest::addRow("failed reference%s", look) << u"[节点]"_qs << 1 << 0 << dark;
      QTest::addRow("to-do%s", look) << u"复核"_qs << 2 << 28 << dark;
    }
  }
  void chipsStandOnTheTextsBaseline() {
    QFETCH(QString, text);
    QFETCH(int, kind);
    QFETCH(int, skip);
    const Json embed = chipOfKind(kind);
    QFETCH(bool, dark);
    Delta d;
    d.insert(text + u' ').insertEmbed(embed).insert("\n");
    Window w(d, true, dark);
    QVERIFY(w.exposed);
    QCoreApplication::processEvents();
    // The rectangle is in viewport coordinates, the same as those of the picture grabbed from the
    // viewport below.
    const auto caretAt = [&w](int position) {
      QTextCursor cursor(w.editor->document());
      cursor.setPosition(position);
      return w.editor->cursorRect(cursor);
    };
    // The embed follows the text and one space. For a text of three characters the space is at 3
    // and the embed at 4, so the carets at 4 and 5 give the chip's left and right edge.
    const int at = int(text.size()) + 1;
    const QRect line = caretAt(0);
    // The area starts after the marker or icon, whose ink could lie lower than the label's. It
    // ends 4 pixels before the right edge and reaches 8 below the line so that no low ink is cut
    // off.
    const QRect chip(QPoint(caretAt(at).x() + skip, line.top()),
                     QPoint(caretAt(at + 1).x() - 4, line.bottom() + 8));
    const QRect words(QPoint(line.x(), line.top()), QPoint(caretAt(at - 1).x() - 1, line.bottom() + 8));
    const QImage picture = w.editor->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    test::screenshot(&w.window, QStringLiteral("embed_views_baseline_") + QTest::currentDataTag());
    const int textBottom = lowestInk(picture, words);
    const int chipBottom = lowestInk(picture, chip);
    // lowestInk gives -1 when it finds nothing, and two such results would otherwise agree and
    // pass the comparison.
    QVERIFY(textBottom > 0 && chipBottom > 0);
    QVERIFY2(
        qAbs(chipBottom - textBottom) <= 1,
        qPrintable(
            QStringLiteral("the text's ink ends at %1, the chip's at %2").arg(textBottom).arg(chipBottom)));
  }

  // A clue title too long for its card ends in "…" inside the card, drawn in the size it was measured in
  // whatever the font of the device it lands on: the font a document's format gives leaves its size to be
  // resolved, as on the flow canvas.
  void aLongClueTitleEndsInsideItsCard() {
    QTextDocument document;
    QFont base;
    base.setPixelSize(13);
    document.setDefaultFont(base);
    const QFont font = QTextCharFormat().font().resolve(document.defaultFont());
    const theme::AppTheme theme = theme::themeFor({}, theme::Brightness::light);
    const ClueCardContent content{
        propositionCardColors(theme.colors, false, PropositionCardTone::fallback),
        u"这是一个非常非常长的线索标题，长到一张线索卡片里放不下，需要在结尾处截断显示"_qs, QString()};
    // The title is wider than 200 pixels, so the card must take exactly the width it was given.
    const ClueCardFace face = clueCardFace(content, font, theme.colors, 200);
    QCOMPARE(face.size.width(), 200.0);
    const QFont appFont = QGuiApplication::font();
    QFont large = appFont;
    // The application font grows between measuring and painting. A face that took its size from
    // the device would now draw wider than it measured.
    large.setPixelSize(20);
    QGuiApplication::setFont(large);
    QImage image(400, 60, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
      // The inner block ends the painter before the pixels of the image are read.
      QPainter painter(&image);
      face.paint(painter, QRectF(QPointF(0, 10), face.size));
    }
    // The font is put back before the checks, as a failing one returns at once and would leave the
    // large font to the tests that follow.
    QGuiApplication::setFont(appFont);
    int inkRight = -1;
    // Columns are visited from left to right, so the last one with a pixel that is not white
    // remains, and -1 means that nothing was drawn.
    for (int x = 0; x < image.width(); ++x)
      for (int y = 0; y < image.height(); ++y)
        if (image.pixelColor(x, y) != QColor(Qt::white)) inkRight = x;
    QVERIFY(inkRight >= 0);
    // The card covers columns 0 to 199, so column 200 allows for one pixel of smoothing at its
    // edge.
    QVERIFY2(inkRight <= 200, qPrintable(QString::number(inkRight)));
  }

  void looks_data() {
    QTest::addColumn<bool>("dark");
    QTest::addColumn<bool>("readOnly");
    QTest::newRow("light editable") << false << false;
    QTest::newRow("dark editable") << true << false;
    QTest::newRow("light read-only") << false << true;
    QTest::newRow("dark read-only") << true << true;
  }
  void looks() {
    QFETCH(bool, dark);
    QFETCH(bool, readOnly);
    Window w(showcase(), readOnly, dark);
    QVERIFY(w.exposed);
    // Pending layout and embed updates run before the picture is taken, so it shows the finished
    // view.
    QCoreApplication::processEvents();
    // The name holds both flags, for example embed_views_readonly_dark, so the four rows do not
    // share a picture.
    VORLEN_CHECK_VIEW(
        &w.window,
        QStringLiteral("embed_views_%1_%2").arg(readOnly ? "readonly" : "editable", dark ? "dark" : "light"));
  }
};

// Widgets, fonts and themes need a full application object, which this macro creates before the
// tests run.
QTEST_MAIN(EmbedViewsTest)
#include "test_embed_views.moc"

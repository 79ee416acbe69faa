// How formulas are laid out: spacing, styles, sizes, colours, the cache, and renders against reference PNGs.
#include <QPainter>
#include <QtTest>

#include "tex/tex.h"

using namespace vorlen::tex;

namespace {

// Most measurements are taken at this size, so a tolerance written as 0.3 * kSize means 6 units.
constexpr double kSize = 20;
// TeX's mu is an eighteenth of an em: at size 20 about 1.11 units.
constexpr double kMu = kSize / 18;

// A refusal is logged with its message here, as the calling tests see only the box.
TexBox box(const QString& latex, MathStyle style = MathStyle::text, double size = kSize) {
  const TexResult r = typeset(latex, size, Qt::black, style);
  if (!r.ok()) qWarning() << latex << r.error().message();
  return r.box();
}

double width(const QString& latex, MathStyle style = MathStyle::text) {
  return box(latex, style).width();
}

// Pixels drawn in a colour close to `color`.
int pixelsOf(const QImage& image, QColor color) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      // A fully transparent pixel can read as 0, 0, 0 and would count as black without the alpha
      // test. For Qt::red a pixel counts when red is above 215 and green and blue are below 40.
      if (c.alpha() > 200 && std::abs(c.red() - color.red()) < 40 &&
          std::abs(c.green() - color.green()) < 40 && std::abs(c.blue() - color.blue()) < 40)
        ++n;
    }
  return n;
}

struct Reference {
  // Names both the test row and the PNG, so it must be unique, and renaming an entry means
  // renaming its file.
  const char* name;
  const char* latex;
  MathStyle style;
};

const Reference kReferences[] = {
    {"fraction", R"(\frac{a+b}{c})", MathStyle::text},
    {"nested_root", R"(\sqrt{1+\sqrt[3]{x}})", MathStyle::text},
    {"sum_with_limits", R"(\sum_{i=1}^{n} i^2)", MathStyle::display},
    {"cases", R"(\begin{cases} x, & x>0 \\ -x, & x<0 \end{cases})", MathStyle::text},
};

QImage render(const Reference& ref) {
  return typeset(QString::fromUtf8(ref.latex), 32, Qt::black, ref.style).box().toImage(4);
}

}  // namespace

// Most slots compare two boxes instead of checking fixed numbers, so they hold as long as the
// proportions do. The typeset cache and the text font are shared by all slots: the cache tests
// clear the cache first, and a font set in one slot stays set for those declared after it.
class TexLayoutTest : public QObject {
  Q_OBJECT
 private slots:
  // When this fails, Qt Test runs none of the other slots.
  void initTestCase() { QVERIFY(mathFontAvailable()); }

  void rendersMatchTheirReferences_data() {
    QTest::addColumn<int>("index");
    for (int i = 0; i < int(std::size(kReferences)); ++i) QTest::newRow(kReferences[i].name) << i;
  }
  void rendersMatchTheirReferences() {
    QFETCH(int, index);
    const Reference& ref = kReferences[index];
    const QString path = QStringLiteral(TEX_REFERENCE_DIR "/%1.png").arg(QLatin1String(ref.name));
    const QImage actual = render(ref).convertToFormat(QImage::Format_ARGB32);
    // With the variable set, the PNG is overwritten first and then read back below, so such a run
    // compares the render with itself. Look at the new images before keeping them.
    if (qEnvironmentVariableIsSet("VORLEN_WRITE_TEX_REFERENCES")) QVERIFY(actual.save(path));
    // A missing PNG gives a null image, which stays null through the conversion and fails the next
    // check with its path.
    const QImage expected = QImage(path).convertToFormat(QImage::Format_ARGB32);
    QVERIFY2(!expected.isNull(), qPrintable(path));
    QVERIFY(std::abs(actual.width() - expected.width()) <= 1);
    QVERIFY(std::abs(actual.height() - expected.height()) <= 1);
    // Glyph rasterisation may differ a little between font engines; layout faults move whole glyphs.
    int differing = 0, inked = 0;
    // The sizes may differ by one pixel, so only the shared area is walked; pixel() must not be
    // asked outside either image.
    for (int y = 0; y < std::min(actual.height(), expected.height()); ++y)
      for (int x = 0; x < std::min(actual.width(), expected.width()); ++x) {
        const int a = qAlpha(actual.pixel(x, y)), e = qAlpha(expected.pixel(x, y));
        // Ink in either image counts, so a glyph missing from one of them still weighs in.
        if (std::max(a, e) > 64) ++inked;
        if (std::abs(a - e) > 96) ++differing;
      }
    // Two blank images would otherwise pass, with 0 differing out of 0.
    QVERIFY(inked > 100);
    // Two percent in whole numbers: 5000 inked pixels allow 100 to differ.
    QVERIFY2(differing <= inked / 50,
             qPrintable(QString("%1 of %2 inked pixels differ").arg(differing).arg(inked)));
  }

  void sizesScaleTheWholeLayout() {
    for (const char* latex : {R"(\frac{a}{b})", R"(\sum_{i=1}^{n} x_i^2)", R"(\sqrt[3]{\left(x\right)})",
                              R"(\begin{cases} 1, & x \\ 2, & y \end{cases})"}) {
      const TexBox small = box(latex, MathStyle::display, 16), large = box(latex, MathStyle::display, 48);
      // 48 / 16 is 3, with 1% leeway. A length that did not follow the font size would pull the
      // ratio away from 3.
      QVERIFY2(std::abs(large.width() / small.width() - 3) < 0.03, latex);
      QVERIFY2(std::abs(large.height() / small.height() - 3) < 0.03, latex);
    }
  }

  // Braces turn a symbol into an ordinary atom, so "plain" has the same glyphs without the class
  // spacing, and "mu" is the width that spacing should add. A relation gets 5 mu on each side,
  // hence 10.
  void atomClassesDecideTheSpacing_data() {
    QTest::addColumn<QString>("spaced");
    QTest::addColumn<QString>("plain");
    QTest::addColumn<double>("mu");
    QTest::newRow("relation: thick on both sides") << "a=b"
                                                   << "a{=}b" << 10.0;
    QTest::newRow("binary: medium on both sides") << "a+b"
                                                  << "a{+}b" << 8.0;
    QTest::newRow("unary minus at the start") << "-b"
                                              << "{-}b" << 0.0;
    // After a relation the minus has no left operand and is spaced as a sign; the relation's own
    // space is in both formulas and cancels out.
    QTest::newRow("binary after a relation is unary") << "a=-b"
                                                      << "a={-}b" << 0.0;
    QTest::newRow("punctuation: thin after") << "a,b"
                                             << "a{,}b" << 3.0;
    QTest::newRow("operator name: thin before a letter") << R"(\sin x)"
                                                         << R"({\sin}x)" << 3.0;
    QTest::newRow("no medium or thick space in scripts") << "x^{a+b=c}"
                                                         << "x^{a{+}b{=}c}" << 0.0;
    // The 3 mu are measured at the script's size, 0.75 of the base: 2.25 mu, or 2.5 units at size
    // 20.
    QTest::newRow("thin space survives in scripts") << R"(x^{a\,b})"
                                                    << "x^{ab}" << 3 * 0.75;
    // The & leaves the relation first in its cell; it must keep the space on both sides, and the
    // column boundary must add none.
    QTest::newRow("aligned keeps the relation's space") << R"(\begin{aligned} a &= b \end{aligned})"
                                                        << "a{=}b" << 10.0;
  }
  void atomClassesDecideTheSpacing() {
    QFETCH(QString, spaced);
    QFETCH(QString, plain);
    QFETCH(double, mu);
    // For "a=b" the difference should be 10 * 1.11 = 11.1 units. The tolerance is under a third of
    // a mu, so spacing wrong by a single mu fails.
    QVERIFY2(std::abs(width(spaced) - width(plain) - mu * kMu) < 0.3,
             qPrintable(QString("%1 vs %2").arg(width(spaced)).arg(width(plain))));
  }

  void displayStyleStacksLimitsAndEnlargesOperators() {
    const TexBox textSum = box(R"(\sum_{i=1}^{n})"),
                 displaySum = box(R"(\sum_{i=1}^{n})", MathStyle::display);
    QVERIFY(displaySum.ascent() > textSum.ascent() + 0.5 * kSize);
    QVERIFY(displaySum.descent() > textSum.descent() + 0.5 * kSize);
    QVERIFY(displaySum.width() < textSum.width());  // limits over and under, not beside
    const TexBox textLim = box(R"(\lim_{x \to 0} x)"),
                 displayLim = box(R"(\lim_{x \to 0} x)", MathStyle::display);
    QVERIFY(displayLim.descent() > textLim.descent() + 0.3 * kSize);
    // Integrals keep their limits beside them, also in display style.
    const TexBox displayInt = box(R"(\int_0^1)", MathStyle::display),
                 bareInt = box(R"(\int)", MathStyle::display);
    QVERIFY(displayInt.width() > bareInt.width() + 0.3 * kSize);
    QVERIFY(bareInt.height() > box(R"(\int)").height() * 1.5);
  }

  void fractionsRootsAndDelimitersEncloseTheirContent() {
    const TexBox letter = box("a"), fraction = box(R"(\frac{a}{b})");
    QVERIFY(fraction.ascent() > letter.ascent() + 0.2 * kSize);
    QVERIFY(fraction.descent() > 0.4 * kSize);
    QVERIFY(box(R"(\frac{a}{b})", MathStyle::display).height() > fraction.height());

    const TexBox tall = box(R"(\frac{\frac{a}{b}}{\frac{c}{d}})");
    const TexBox root = box(R"(\sqrt{\frac{\frac{a}{b}}{\frac{c}{d}}})");
    // The bar lies above the content, so the ascent must grow; below, the root may end level with
    // it.
    QVERIFY(root.ascent() > tall.ascent());
    QVERIFY(root.descent() >= tall.descent());
    const TexBox parens = box(R"(\left(\frac{\frac{a}{b}}{\frac{c}{d}}\right))");
    QVERIFY(parens.height() >= tall.height());
    QVERIFY(parens.height() > box(R"(\left( a \right))").height() * 2);
    const TexBox cases = box(R"(\begin{cases} a \\ b \\ c \\ d \end{cases})");
    // Four rows, each more than 1.2 times the size: above 96 units.
    QVERIFY(cases.height() > 4 * 1.2 * kSize);
  }

  void scriptsAreSmallerAndPrimesStayLow() {
    const double two = width("2");
    // Subtracting the bare "x" leaves the script's width, which must lie between half and all of a
    // full-size digit.
    QVERIFY(width("x^{2}") - width("x") < two);
    QVERIFY(width("x^{2}") - width("x") > 0.5 * two);
    QVERIFY(box("f'").ascent() < box("f").ascent() + 0.3 * kSize);
    // A superscript may follow a prime; the subset test has the reverse order, "x^2'", refused.
    QVERIFY(box("f'^2").width() > box("f'").width());
  }

  void textAndChineseUseTheTextFont() {
    const double chinese = width("面积");
    // Two full-width characters of about one em each: 40 units expected, 34 to 46 accepted.
    QVERIFY2(chinese > 1.7 * kSize && chinese < 2.3 * kSize, qPrintable(QString::number(chinese)));
    // Math mode ignores spaces, \text keeps them.
    QVERIFY(width(R"(\text{a b})") > width(R"(\text{ab})"));
    QVERIFY(width(R"(\text{ab})") > 0);
  }

  void coloursApplyAsSwitchAndAsGroup() {
    const QImage grouped = typeset(R"(\color{#ff0000}{x} y)", 32, Qt::black).box().toImage();
    QVERIFY(pixelsOf(grouped, Qt::red) > 20);
    QVERIFY(pixelsOf(grouped, Qt::black) > 20);
    // Without a brace after the colour, it holds to the end, also inside the later group: x and z
    // are red, only y stays black.
    const QImage switched = typeset(R"(y \color{#ff0000} x {z})", 32, Qt::black).box().toImage();
    QVERIFY(pixelsOf(switched, Qt::red) > pixelsOf(switched, Qt::black));
    QVERIFY(pixelsOf(switched, Qt::black) > 20);
    const QImage named = typeset("x", 32, QColor("blue")).box().toImage();
    QVERIFY(pixelsOf(named, Qt::blue) > 20);
  }

  void resultsAreCachedPerLatexSizeColourAndStyle() {
    clearTypesetCache();
    typeset("x^2", 20, Qt::black);
    typeset("x^2", 20, Qt::black);
    QCOMPARE(typesetCacheSize(), 1);
    typeset("x^2", 20, Qt::red);
    typeset("x^2", 21, Qt::black);
    typeset("x^2", 20, Qt::black, MathStyle::display);
    // A refusal is cached too: it makes the fifth entry, and its repeat adds none.
    typeset(R"(\foo)", 20, Qt::black);
    typeset(R"(\foo)", 20, Qt::black);
    QCOMPARE(typesetCacheSize(), 5);
    // Boxes laid out with the earlier font would be stale, so changing it empties the cache.
    setTextFontFamilies({"Noto Sans CJK SC"});
    QCOMPARE(typesetCacheSize(), 0);
  }

  void aFullCacheDropsWhatWasUsedLongestAgo() {
    clearTypesetCache();
    // Exactly fills the cache, with nothing dropped yet.
    for (int i = 0; i < 2048; ++i) typeset(QString::number(i), 10, Qt::black);
    typeset("0", 10, Qt::black);  // used again: now the newest
    typeset("x", 10, Qt::black);  // one more: the oldest eighth goes
    // 2048 - 256 + 1 = 1793: "1" to "256" went, and "x" came in.
    QCOMPARE(typesetCacheSize(), 2048 - 256 + 1);
    // The count tells a hit from a miss: a dropped formula would be laid out again and add an
    // entry.
    typeset("0", 10, Qt::black);
    typeset("2047", 10, Qt::black);
    QCOMPARE(typesetCacheSize(), 2048 - 256 + 1);  // both were kept
    typeset("1", 10, Qt::black);
    QCOMPARE(typesetCacheSize(), 2048 - 256 + 2);  // it was dropped
  }
};

// Fonts and images need a GUI application object, which the guiless main would not create.
QTEST_MAIN(TexLayoutTest)
#include "test_tex_layout.moc"

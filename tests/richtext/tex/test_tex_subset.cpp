// What the typesetter accepts and what it refuses, and that no input crashes or hangs it.
#include <QRandomGenerator>
#include <QtTest>

#include "template_formulas.h"
#include "tex/tex.h"

using namespace vorlen::tex;

namespace {

// The size is fixed at an accepted value, so a refusal comes from the formula itself.
TexResult set(const QString& latex, MathStyle style = MathStyle::text) {
  return typeset(latex, 20, Qt::black, style);
}

// Builds the nesting as text: repeated("{", "}", 2) gives "{{x}}". An empty `close` serves
// commands that take the next item without braces.
QString repeated(const QString& open, const QString& close, int depth, const QString& core = "x") {
  QString s;
  for (int i = 0; i < depth; ++i) s += open;
  s += core;
  for (int i = 0; i < depth; ++i) s += close;
  return s;
}

}  // namespace

// Covers both sides of the typesetter's contract: formulas that must give a box, and input that
// must give an error with the piece, its position and a reason. The limits on nesting, length and
// size are tested from both sides, by a value that passes and one that is refused. Random input
// then checks that either outcome is well formed; a crash or hang shows by the run not finishing.
class TexSubsetTest : public QObject {
  Q_OBJECT
 private slots:
  // Without the font accepted formulas could not be measured, so the run ends here with the
  // package to install instead of failing row by row.
  void initTestCase() { QVERIFY2(mathFontAvailable(), "STIX Math (fonts-stix) must be installed"); }

  void freshTemplatesAndExamplesTypeset_data() {
    QTest::addColumn<QString>("latex");
    int i = 0;
    // Template rows are numbered in the order of the list, so a failing row's number leads back to
    // its formula.
    for (const QString& latex : freshTemplateFormulas()) QTest::addRow("template %d", i++) << latex;
    const char* examples[] = {
        R"(\begin{cases} x, & x>0 \\ -x, & x<0 \end{cases})",
        R"(\operatorname{cos}\left(x\right))",
        R"(\sin\left(x\right))",
        R"(\color{red}{f}\left(x\right))",
        R"(\color{#FF8800}f\left(x\right))",
        R"(\begin{aligned} a &= b & c &= d \\ e &= f & g &= h \end{aligned})",
        R"(\begin{matrix} 1 & 2 & 3 \\ 4 & 5 & 6 \end{matrix})",
        R"(\frac{\square}{\phantom{x}} + \square)",
        R"(\tan x \cot x \sec x \csc x \arcsin x \arccos x \arctan x \exp x \max_{i} x \min_{i} x)",
        R"(\partial \to \infty \pm \times \div \cdot \neq \leq \geq \approx \in \notin \subset \supset)",
        R"(\subseteq \supseteq \cap \cup \emptyset \nabla \rightarrow \leftarrow \leftrightarrow)",
        R"(\Rightarrow \Leftarrow \Leftrightarrow \alpha\beta\Gamma\Delta\varepsilon\varphi\Omega)",
        R"(a\,b\:c\;d\!e\quad f\qquad g)",
        R"(\left[ x \right] \left\{ y \right\} \left. z \right| \left\lceil w \right\rceil)",
        R"(x'' + f'(x)^2 + y_1')",
        R"(\text{速度 } v = \frac{s}{t} \text{（米/秒）}, 面积)",
        "αβγδεζηθικλμνξοπρστυφχψω ΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡΣΤΥΦΧΨΩ",
        "± × ÷ √ ∞ ≠ ≤ ≥ ≈ ∑ ∏ ∫ ∂ ∇ ∈ ∉ ∅ ∩ ∪ ⊂ ⊃ ⊆ ⊇ → ← ↔ ⇒ ⇐ ⇔",
        R"(#$%~@!?.,;:<>=+-*/|)",
    };
    // The formula is its own row name, so a failure shows it directly. It is decoded as UTF-8
    // because some rows hold Greek, Chinese or math symbols.
    for (const char* e : examples) QTest::newRow(e) << QString::fromUtf8(e);
  }
  void freshTemplatesAndExamplesTypeset() {
    QFETCH(QString, latex);
    // Both styles are tried because they take different layouts, such as limits beside an operator
    // or above and below it.
    for (MathStyle style : {MathStyle::text, MathStyle::display}) {
      const TexResult r = set(latex, style);
      QVERIFY2(r.ok(), qPrintable(r.error().message()));
      QVERIFY(r.box().width() > 0);
      QVERIFY(r.box().height() >= 0);
    }
  }

  // "position" is the zero-based index in the QString at which the error is reported. In "a+\foo
  // b" the command starts at 2. An unclosed construct is reported where it opens, not at the end
  // of the input where the lack is noticed.
  void refusedPiecesAreNamed_data() {
    QTest::addColumn<QString>("latex");
    QTest::addColumn<QString>("piece");
    QTest::addColumn<int>("position");
    QTest::newRow("unknown command") << R"(a+\foo b)"
                                     << R"(\foo)" << 2;
    // \alpha takes indices 0 to 5, so the refused command starts at 6: accepted commands before it
    // must not shift the count.
    QTest::newRow("unknown after a known one") << R"(\alpha\le b)"
                                               << R"(\le)" << 6;
    QTest::newRow("unclosed group") << "x+{y"
                                    << "{" << 2;
    QTest::newRow("stray close") << "x}"
                                 << "}" << 1;
    // The command that lacks the argument is named, as there is no piece to show for what is
    // absent.
    QTest::newRow("missing argument") << R"(\frac{a})"
                                      << R"(\frac)" << 0;
    QTest::newRow("missing argument at the end") << R"(x^)"
                                                 << "^" << 1;
    QTest::newRow("left without right") << R"(\left( x)"
                                        << R"(\left)" << 0;
    QTest::newRow("right without left") << R"(x \right))"
                                        << R"(\right)" << 2;
    QTest::newRow("left without delimiter") << R"(\left)"
                                            << R"(\left)" << 0;
    // The delimiter is at fault and not \left, so the position is 5, just past the command.
    QTest::newRow("not a delimiter") << R"(\left< x \right>)"
                                     << "<" << 5;
    QTest::newRow("align outside an array") << "a & b"
                                            << "&" << 2;
    QTest::newRow("line break outside an array") << R"(a \\ b)"
                                                 << R"(\\)" << 2;
    QTest::newRow("double superscript") << "x^2^3"
                                        << "^" << 3;
    QTest::newRow("double subscript") << "x_1_2"
                                      << "_" << 3;
    // A prime is a superscript itself, so after "^2" it counts as a second one.
    QTest::newRow("prime after superscript") << "x^2'"
                                             << "'" << 3;
    // An unknown environment is named with its whole \begin{...}, since \begin alone is a known
    // command.
    QTest::newRow("unknown environment") << R"(\begin{pmatrix} a \end{pmatrix})"
                                         << R"(\begin{pmatrix})" << 0;
    // \begin{matrix} is 14 characters long and " a " three more, so \end starts at 17. The end
    // that does not match is named, not the begin.
    QTest::newRow("mismatched end") << R"(\begin{matrix} a \end{cases})"
                                    << R"(\end{cases})" << 17;
    QTest::newRow("unclosed environment") << R"(\begin{cases} a & b)"
                                          << R"(\begin{cases})" << 0;
    // With no environment open the name does not matter, so only \end is reported.
    QTest::newRow("end without begin") << R"(a \end{matrix})"
                                       << R"(\end)" << 2;
    QTest::newRow("unclosed root degree") << R"(\sqrt[3 x)"
                                          << "[" << 5;
    QTest::newRow("unknown colour") << R"(\color{notacolour} x)"
                                    << R"(\color{notacolour})" << 0;
    // Only the six-digit form is taken. QColor itself also reads #f00, so handing the text
    // straight to it would accept too much.
    QTest::newRow("colour with a short hex") << R"(\color{#f00} x)"
                                             << R"(\color{#f00})" << 0;
    // The piece is the inner command, but the position is that of the enclosing \text: 0, although
    // \foo stands at 8.
    QTest::newRow("command inside text") << R"(\text{a \foo})"
                                         << R"(\foo)" << 0;
    // An ordinary literal, unlike the raw ones around it: the formula is x and one backslash.
    QTest::newRow("lone backslash") << "x\\"
                                    << "\\" << 1;
    QTest::newRow("text without argument") << R"(\text)"
                                           << R"(\text)" << 0;
    QTest::newRow("unclosed text") << R"(\text{ab)"
                                   << "{" << 5;
    QTest::newRow("limits command") << R"(\sum\limits_0)"
                                    << R"(\limits)" << 4;
  }
  void refusedPiecesAreNamed() {
    QFETCH(QString, latex);
    QFETCH(QString, piece);
    QFETCH(int, position);
    const TexResult r = set(latex);
    QVERIFY(!r.ok());
    QCOMPARE(r.error().piece, piece);
    QCOMPARE(r.error().position, position);
    // The message opens with the piece, so the reader sees first what was refused.
    QVERIFY(r.error().message().startsWith(piece + ": "));
  }

  // Each row nests through a different construct, because a depth limit that one of them bypassed
  // would let long input exhaust the stack. A new construct that can hold a formula needs a row
  // here.
  void deepNestingIsBoundedForEveryConstruct_data() {
    QTest::addColumn<QString>("open");
    QTest::addColumn<QString>("close");
    QTest::addColumn<QString>("around");  // the nesting sits inside this, at "@"
    QTest::newRow("groups") << "{"
                            << "}"
                            << "@";
    QTest::newRow("fractions") << R"(\frac{1}{)"
                               << "}"
                               << "@";
    QTest::newRow("roots") << R"(\sqrt{)"
                           << "}"
                           << "@";
    // Nests inside the degree, not under the root: two levels give \sqrt[\sqrt[x]{x}]{x}.
    QTest::newRow("root degrees") << R"(\sqrt[)"
                                  << "]{x}"
                                  << "@";
    QTest::newRow("delimiters") << R"(\left()"
                                << R"(\right))"
                                << "@";
    QTest::newRow("superscripts") << "x^{"
                                  << "}"
                                  << "@";
    // No braces and nothing to close: two levels give "\vec \vec x". The space keeps the command
    // name from running into the x.
    QTest::newRow("single-item arguments") << R"(\vec )"
                                           << ""
                                           << "@";
    QTest::newRow("arrays") << R"(\begin{matrix})"
                            << R"(\end{matrix})"
                            << "@";
    // Plain braces within \text, where the content is text and not a formula; the depth must be
    // bounded there as well.
    QTest::newRow("braces inside text") << "{"
                                        << "}"
                                        << R"(\text{@})";
    QTest::newRow("colour groups") << R"(\color{red}{)"
                                   << "}"
                                   << "@";
  }
  void deepNestingIsBoundedForEveryConstruct() {
    QFETCH(QString, open);
    QFETCH(QString, close);
    QFETCH(QString, around);
    // QString::replace changes the string in place, so a copy is taken: `around` must still hold
    // its "@" for the deep case. Twenty levels must pass, which keeps the limit from being set too
    // low for real formulas.
    const TexResult shallow = set(QString(around).replace("@", repeated(open, close, 20)));
    QVERIFY2(shallow.ok(), qPrintable(shallow.error().message()));
    const TexResult deep = set(QString(around).replace("@", repeated(open, close, 200)));
    QVERIFY(!deep.ok());
    // Checks the reason so that no other refusal passes for the depth limit. The length limit
    // stays out of the way: 200 matrix levels are 200 * 26 + 1 = 5201 characters, far below 20000.
    QCOMPARE(deep.error().reason, QStringLiteral("nested too deeply"));
  }

  void lengthIsBounded() {
    QString longest;
    while (longest.size() < 20000) longest += "x+";
    // The loop already ends at exactly 20000, as it adds two characters at a time; the cut keeps
    // that true for a filler of another length.
    longest.truncate(20000);
    QVERIFY(set(longest).ok());
    // One character over the limit is refused, and the position is that of the first character too
    // many.
    const TexResult tooLong = set(longest + "y");
    QVERIFY(!tooLong.ok());
    QCOMPARE(tooLong.error().position, 20000);
  }

  void sizesOutsideTheRangeAreRefused() {
    // NaN compares false with everything, so a range check that only asks "too small or too large"
    // would let it through.
    for (double size : {0.0, -3.0, 2000.0, qQNaN(), qInf()}) QVERIFY(!typeset("x", size, Qt::black).ok());
    QVERIFY(typeset("x", 0.5, Qt::black).ok());
  }

  // Token soup from the subset and beyond: every input ends in a box or an error.
  void arbitraryInputNeverCrashes() {
    // The pieces are chosen to break pairs: "\text{" and "\color{" open without closing, ends come
    // without begins, and a lone backslash merges with whatever follows, so that "\" before "{"
    // becomes an escaped brace. The four-byte character takes two QChars, which tests code that
    // steps by one.
    const QStringList pieces = {"{",
                                "}",
                                "^",
                                "_",
                                "'",
                                "&",
                                R"(\\)",
                                R"(\frac)",
                                R"(\sqrt)",
                                "[",
                                "]",
                                R"(\left)",
                                R"(\right)",
                                "(",
                                ")",
                                "|",
                                ".",
                                R"(\{)",
                                R"(\|)",
                                R"(\begin{matrix})",
                                R"(\begin{cases})",
                                R"(\end{matrix})",
                                R"(\end{aligned})",
                                R"(\begin{aligned})",
                                R"(\text{)",
                                R"(\color{red})",
                                R"(\color{)",
                                "#ff0000",
                                R"(\vec)",
                                R"(\phantom)",
                                R"(\binom)",
                                R"(\sum)",
                                R"(\int)",
                                R"(\lim)",
                                R"(\operatorname)",
                                "x",
                                "2",
                                "面",
                                " ",
                                R"(\;)",
                                R"(\!)",
                                R"(\quad)",
                                R"(\)",
                                R"(\alpha)",
                                R"(\to)",
                                "\xF0\x9D\x91\xA5",
                                "\x7F",
                                "\t",
                                R"(\square)"};
    // The fixed seed gives the same 3000 formulas in every run, so a failure can be repeated.
    // Adding, removing or moving a piece changes them.
    QRandomGenerator random(1849);
    for (int i = 0; i < 3000; ++i) {
      QString latex;
      // The upper bound is exclusive: 1 to 23 pieces.
      const int n = int(random.bounded(1, 24));
      for (int k = 0; k < n; ++k) latex += pieces[int(random.bounded(int(pieces.size())))];
      const TexResult r = set(latex, random.bounded(2) ? MathStyle::display : MathStyle::text);
      if (r.ok()) {
        // An accepted formula may have an odd size, but NaN or infinity would spread into every
        // box built around it.
        QVERIFY(std::isfinite(r.box().width()));
        QVERIFY(std::isfinite(r.box().height()));
      } else {
        // A refusal without a reason would leave the user with nothing to act on.
        QVERIFY(!r.error().reason.isEmpty());
      }
    }
    // Lone surrogates and control characters are characters like any other.
    QVERIFY(set(QString(QChar(0xD835)) + "x" + QChar(0xDC00)).ok());
  }
};

// Measuring text needs the font system, which exists only with a GUI application object.
QTEST_MAIN(TexSubsetTest)
#include "test_tex_subset.moc"

// Reading a font's MATH table from its bytes, whole and cut short.
#include <QtTest>

#include "tex/math_table.h"

using namespace vorlen::tex;

namespace {

class Writer {
 public:
  void u16(int v) {
    bytes.append(char((v >> 8) & 0xFF));
    bytes.append(char(v & 0xFF));
  }
  int at() const { return int(bytes.size()); }
  void patch(int at, int v) {
    bytes[at] = char((v >> 8) & 0xFF);
    bytes[at + 1] = char(v & 0xFF);
  }
  QByteArray bytes;
};

// A small table: every constant i holds 100 + i; glyphs 5 and 9 have italic corrections 30 and -40
// (coverage format 1); glyph 7 (coverage format 2) grows vertically through two variants and a
// three-part assembly whose middle part repeats.
QByteArray sampleTable() {
  Writer w;
  w.u16(1);
  w.u16(0);
  w.u16(10);  // constants
  const int glyphInfoAt = w.at();
  w.u16(0);
  const int variantsAt = w.at();
  w.u16(0);
  w.u16(80);    // script percent
  w.u16(55);    // script-script percent
  w.u16(1300);  // delimited sub-formula min height
  w.u16(1400);  // display operator min height
  for (int i = 0; i < int(MathConstant::count); ++i) {
    w.u16(100 + i);
    w.u16(0);
  }
  w.u16(65);  // degree bottom raise percent

  const int glyphInfo = w.at();
  w.patch(glyphInfoAt, glyphInfo);
  w.u16(8);  // italics correction info, right after these four offsets
  w.u16(0);
  w.u16(0);
  w.u16(0);
  w.u16(12);  // its coverage, after the two value records
  w.u16(2);
  w.u16(30);
  w.u16(0);
  w.u16(quint16(-40));
  w.u16(0);
  w.u16(1);  // coverage format 1
  w.u16(2);
  w.u16(5);
  w.u16(9);

  const int variants = w.at();
  w.patch(variantsAt, variants);
  w.u16(20);  // min connector overlap
  const int vertCoverageAt = w.at();
  w.u16(0);
  w.u16(0);  // no horizontal coverage
  w.u16(1);
  w.u16(0);
  const int constructionOffsetAt = w.at();
  w.u16(0);
  w.patch(vertCoverageAt, w.at() - variants);
  w.u16(2);  // coverage format 2: the range 7..7
  w.u16(1);
  w.u16(7);
  w.u16(7);
  w.u16(0);
  const int construction = w.at();
  w.patch(constructionOffsetAt, construction - variants);
  const int assemblyOffsetAt = w.at();
  w.u16(0);
  w.u16(2);
  w.u16(7);
  w.u16(500);
  w.u16(8);
  w.u16(900);
  w.patch(assemblyOffsetAt, w.at() - construction);
  w.u16(0);  // italic correction of the assembly
  w.u16(0);
  w.u16(3);
  for (auto [glyph, start, end, full, flags] :
       {std::array{11, 0, 150, 600, 0}, std::array{12, 300, 300, 400, 1}, std::array{13, 150, 0, 600, 0}}) {
    w.u16(glyph);
    w.u16(start);
    w.u16(end);
    w.u16(full);
    w.u16(flags);
  }
  return w.bytes;
}

}  // namespace

class MathTableTest : public QObject {
  Q_OBJECT
 private slots:
  void readsConstantsCorrectionsAndConstructions() {
    const MathTable t = MathTable::read(sampleTable());
    QVERIFY(t.valid);
    QCOMPARE(t.scriptPercentScaleDown, 80);
    QCOMPARE(t.displayOperatorMinHeight, 1400);
    QCOMPARE(t[MathConstant::mathLeading], 100);
    QCOMPARE(t[MathConstant::axisHeight], 101);
    QCOMPARE(t[MathConstant::radicalKernAfterDegree], 100 + int(MathConstant::count) - 1);
    QCOMPARE(t.radicalDegreeBottomRaisePercent, 65);
    QCOMPARE(t.italicsCorrection.value(5), 30);
    QCOMPARE(t.italicsCorrection.value(9), -40);
    QCOMPARE(t.minConnectorOverlap, 20);
    QVERIFY(t.vertical.contains(7));
    const GlyphConstruction& c = t.vertical[7];
    QCOMPARE(c.variants.size(), size_t(2));
    QCOMPARE(c.variants[1].glyph, 8u);
    QCOMPARE(c.variants[1].advance, 900);
    QCOMPARE(c.assembly.size(), size_t(3));
    QVERIFY(c.assembly[1].extender);
    QVERIFY(!c.assembly[0].extender);
    QCOMPARE(c.assembly[2].startConnector, 150);
    QVERIFY(t.horizontal.isEmpty());
  }

  // Every cut is read without reading past the end; constants are all or nothing.
  void truncatedTablesReadSafely() {
    const QByteArray whole = sampleTable();
    const int constantsEnd = 10 + 8 + 4 * int(MathConstant::count) + 2;
    for (int n = 0; n < whole.size(); ++n) {
      const QByteArray cut = whole.left(n);  // a copy, so the sanitizer sees reads past its end
      const MathTable t = MathTable::read(cut);
      QCOMPARE(t.valid, n >= constantsEnd);
      for (const auto& c : t.vertical) QVERIFY(c.assembly.empty() || c.assembly.size() == 3);
    }
    QByteArray otherVersion = whole;
    otherVersion[1] = 2;
    QVERIFY(!MathTable::read(otherVersion).valid);
  }
};

QTEST_MAIN(MathTableTest)
#include "test_math_table.moc"

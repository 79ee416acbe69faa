// The `font` attribute's look: the five font groups with their fallbacks, quoted and listed values, the
// empty style for "Clear", blanks and other attributes, and that on this system the groups' families
// resolve to installed fonts through the fallbacks.
#include <QFontDatabase>
#include <QFontInfo>
#include <QtTest>

#include "richtext/editor/font_attribute_style.h"
#include "richtext/editor/text_formats.h"

using namespace vorlen;
using richtext::editor::FontAttributeStyle;
using richtext::editor::fontAttributeStyle;

// Lets the type be a test data column. It has to stand in the global namespace and before the
// first use in addColumn or QFETCH.
Q_DECLARE_METATYPE(FontAttributeStyle)

namespace {
FontAttributeStyle style(const char* family, QStringList fallbacks = {}) {
  return {QString::fromUtf8(family), fallbacks};
}
}  // namespace

class FontAttributeStyleTest : public QObject {
  Q_OBJECT
 private slots:
  void valuesMapToTheirGroups_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<FontAttributeStyle>("expected");
    // The quotes are ignored when looking for the group. The group's own family leads, the name as
    // written moves to the fallbacks, and Arial drops out.
    QTest::newRow("quoted Windows name first")
        << u"\"Microsoft YaHei\", Arial"_qs
        << style("PingFang SC",
                 {u"Microsoft YaHei"_qs, u"Noto Sans CJK SC"_qs, u"Noto Sans SC"_qs, u"sans-serif"_qs});
    QTest::newRow("Kaiti") << u"Kaiti SC"_qs << style("Kaiti SC", {u"KaiTi"_qs, u"serif"_qs});
    // The Kaiti group falls back to serif as well, so the generic name alone must not lead there.
    QTest::newRow("generic serif is the first serif group")
        << u"'serif'"_qs
        << style("Songti SC", {u"SimSun"_qs, u"Noto Serif CJK SC"_qs, u"Noto Serif SC"_qs, u"serif"_qs});
    // Arial belongs to no group, so the search goes on to Menlo, whose group then replaces the
    // whole list.
    QTest::newRow("a later part decides")
        << u"Arial, Menlo"_qs
        << style("Menlo", {u"Consolas"_qs, u"monospace"_qs, u"Noto Sans Mono CJK SC"_qs});
    // With no group found the list stands as written: the first part is the family, the rest are
    // fallbacks.
    QTest::newRow("unknown list") << u"Arial, Helvetica"_qs << style("Arial", {u"Helvetica"_qs});
    QTest::newRow("unknown alone") << u"Arial"_qs << style("Arial");
    QTest::newRow("Clear") << u"Clear"_qs << FontAttributeStyle{};
    QTest::newRow("empty") << QString() << FontAttributeStyle{};
    QTest::newRow("commas only") << u" , ,, "_qs << FontAttributeStyle{};
  }
  void valuesMapToTheirGroups() {
    QFETCH(QString, value);
    QFETCH(FontAttributeStyle, expected);
    QCOMPARE(fontAttributeStyle(value), expected);
    // The overload that takes an attribute's key and JSON value must agree with the plain one.
    QCOMPARE(fontAttributeStyle(u"font"_qs, Json(value.toStdString())), expected);
  }

  void otherAttributesAndNonTextValuesGiveTheEmptyStyle() {
    // The value would be known under "font", so here the key alone decides.
    QVERIFY(fontAttributeStyle(u"size"_qs, Json("Kaiti SC")).isEmpty());
    QVERIFY(fontAttributeStyle(u"font"_qs, Json(12)).isEmpty());
    QVERIFY(fontAttributeStyle(u"font"_qs, Json()).isEmpty());
  }

  void theEditorsTextFindsAnInstalledFamily_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("installed");
    QTest::newRow("black") << u"PingFang SC"_qs << u"Noto Sans CJK SC"_qs;
    QTest::newRow("song") << u"Songti SC"_qs << u"Noto Serif CJK SC"_qs;
  }
  void theEditorsTextFindsAnInstalledFamily() {
    QFETCH(QString, value);
    QFETCH(QString, installed);
    if (!QFontDatabase::families().contains(installed)) QSKIP("the Noto CJK fonts are not installed here");
    const QTextCharFormat format =
        richtext::editor::charFormatFor(Json{{"font", value.toStdString()}}, nullptr, {});
    // The name from the document stays first in the format; only the lookup below goes on to a
    // fallback.
    QCOMPARE(format.fontFamilies().toStringList().front(), value);
    QFont font;
    font.setFamilies(format.fontFamilies().toStringList());
    // QFontInfo tells the family really matched, where QFont would repeat the one requested.
    QCOMPARE(QFontInfo(font).family(), installed);
  }
};

// The font database needs a GUI application, so a guiless main would not do.
QTEST_MAIN(FontAttributeStyleTest)
#include "test_font_attribute_style.moc"

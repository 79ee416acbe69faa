// The icons come from the packaged icon fonts: every row of the toolkit table names the packaged glyph of
// the same icon, the kit's line font numbers its glyphs as the designs do, and every icon of the shared
// views is a glyph that its font holds, drawn in the colour asked for.
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QtTest>

#include "frame/views/icons.h"
#include "frame/views/toolkit_glyphs.h"

using namespace vorlen;
using namespace vorlen::views;

namespace {

// The packaged fonts' own name lists: Material icons by name, the line icons by name.
QHash<QString, char32_t> materialNames() {
  QHash<QString, char32_t> names;
  QFile file(QStringLiteral("/usr/share/fonts-material-design-icons-iconfont/scss/_variables.scss"));
  if (!file.open(QIODevice::ReadOnly)) return names;
  static const QRegularExpression row(QStringLiteral("^\\s*\"([a-z0-9_]+)\": ([0-9a-f]+),"));
  for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
    if (const auto m = row.match(line); m.hasMatch())
      names.insert(m.captured(1), m.captured(2).toUInt(nullptr, 16));
  }
  return names;
}
QHash<QString, char32_t> lineNames() {
  QHash<QString, char32_t> names;
  QFile file(QStringLiteral("/usr/local/share/fonts/lucide-static/info.json"));
  if (!file.open(QIODevice::ReadOnly)) return names;
  const QJsonObject all = QJsonDocument::fromJson(file.readAll()).object();
  for (auto it = all.begin(); it != all.end(); ++it)
    names.insert(it.key(), it.value().toObject().value(u"encodedCode").toString().mid(1).toUInt(nullptr, 16));
  return names;
}

// The colours a pixmap draws with, and whether it draws at all.
QSet<QRgb> inkOf(const QPixmap& pixmap) {
  QSet<QRgb> colours;
  const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(image.pixel(x, y)) == 255) colours.insert(image.pixel(x, y) & 0xffffff);
  return colours;
}

}  // namespace

class IconFontsTest : public QObject {
  Q_OBJECT
 private slots:
  void theToolkitTableNamesThePackagedGlyphs() {
    const QHash<QString, char32_t> names = materialNames();
    QVERIFY2(!names.isEmpty(), "the Material icons font's name list is not installed");
    QSet<char32_t> seen;
    for (const ToolkitGlyphRow& row : toolkitGlyphTable()) {
      const QString name = QString::fromLatin1(row.name);
      QVERIFY2(!seen.contains(row.toolkit), qPrintable(name));
      seen.insert(row.toolkit);
      QCOMPARE(row.packaged.font, IconFont::material);
      QVERIFY2(names.contains(name), qPrintable(name));
      QCOMPARE(uint(row.packaged.codePoint), uint(names.value(name)));
      QVERIFY2(fontHoldsGlyph(row.packaged), qPrintable(name));
    }
    QVERIFY(!toolkitGlyph(0xE000).has_value());
  }

  // A sample of the kit's numbers against what the designs say they show.
  void theLineFontNumbersItsGlyphsAsTheKit_data() {
    QTest::addColumn<uint>("codePoint");
    QTest::addColumn<QString>("name");
    QTest::newRow("flag on a card") << 0xE0D1u << "flag";
    QTest::newRow("a blocking issue") << 0xE193u << "triangle-alert";
    QTest::newRow("an unsaved draft") << 0xE130u << "pen-line";
    QTest::newRow("the to-do badge") << 0xE1D0u << "list-checks";
    QTest::newRow("the syncing spinner") << 0xE10Au << "loader-circle";
    QTest::newRow("find a spectrum") << 0xE151u << "search";
    QTest::newRow("a chosen option") << 0xE345u << "circle-dot";
    QTest::newRow("an option not chosen") << 0xE076u << "circle";
    QTest::newRow("an empty state") << 0xE0F7u << "inbox";
    QTest::newRow("an avatar without picture") << 0xE19Fu << "user";
    QTest::newRow("insert a formula") << 0xE201u << "sigma";
    QTest::newRow("collapse a panel") << 0xE070u << "chevron-up";
    QTest::newRow("the eraser") << 0xE28Fu << "eraser";
    QTest::newRow("a cover that failed") << 0xE1C0u << "image-off";
  }
  void theLineFontNumbersItsGlyphsAsTheKit() {
    QFETCH(uint, codePoint);
    QFETCH(QString, name);
    static const QHash<QString, char32_t> names = lineNames();
    QVERIFY2(!names.isEmpty(), "the line icons font's name list is not installed");
    QCOMPARE(uint(names.value(name)), codePoint);
    QVERIFY(fontHoldsGlyph(lineGlyph(codePoint)));
  }

  void everySharedIconIsAGlyphInTheColourAsked() {
    const QColor colour(0x12, 0x80, 0xC0);
    QSet<QString> drawn;
    for (int i = 0; i <= int(AppIcon::trophy); ++i) {
      const auto icon = AppIcon(i);
      const FontGlyph glyph = appIconGlyph(icon);
      QVERIFY2(fontHoldsGlyph(glyph), qPrintable(QString::number(i)));
      const QSet<QRgb> ink = inkOf(iconPixmap(icon, 24, colour, 2.0));
      QVERIFY2(ink == QSet<QRgb>{colour.rgb() & 0xffffff}, qPrintable(QString::number(i)));
      // No two icons look the same.
      const QImage image = iconPixmap(icon, 24, colour).toImage();
      const QString key = QString::fromLatin1(
          QByteArray(reinterpret_cast<const char*>(image.constBits()), int(image.sizeInBytes())).toBase64());
      QVERIFY2(!drawn.contains(key), qPrintable(QString::number(i)));
      drawn.insert(key);
    }
  }

  // The Material Design icons font is there; it numbers in its 4-digit form.
  void theMaterialDesignFontLoads() {
    QVERIFY(fontHoldsGlyph(materialDesignGlyph(0xF004)));  // account
    QVERIFY(!fontHoldsGlyph(materialDesignGlyph(0xF0004)));
  }
};

QTEST_MAIN(IconFontsTest)
#include "test_icon_fonts.moc"

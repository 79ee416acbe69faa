// The gate that decides whether an imported document's inline image can become a pending upload.
#include <QtTest>

#include "docx_image_gate.h"

using namespace vorlen::richtext;
using Outcome = DocxImportDataImageGateOutcome;

// Lets the enum serve as a column type for addColumn and QFETCH. The macro has to stand at global
// scope, outside any namespace.
Q_DECLARE_METATYPE(Outcome)

class DocxImageGateTest : public QObject {
  Q_OBJECT
 private slots:
  void outcomes_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<Outcome>("outcome");
    QTest::newRow("web address") << "https://a/b.png" << Outcome::notDataUrl;
    QTest::newRow("empty") << "" << Outcome::notDataUrl;
    // The scheme is matched with its case, so "DATA:" is not seen as a data URL at all. The base64
    // marker is looser, as the BASE64 row below shows.
    QTest::newRow("upper-case scheme") << "DATA:image/png;base64,AAAA" << Outcome::notDataUrl;
    QTest::newRow("padded") << "data:image/png;base64,iVBORw==" << Outcome::materializable;
    // Padding may be left out: six letters are one full group and a rest of two, which still gives
    // a whole byte.
    QTest::newRow("unpadded") << "data:image/jpeg;base64,iVBORw" << Outcome::materializable;
    QTest::newRow("url-safe letters") << "data:image/png;base64,a-b_" << Outcome::materializable;
    QTest::newRow("parameters before base64")
        << "data:image/png;name=a.png;BASE64,AAAA" << Outcome::materializable;
    QTest::newRow("percent-encoded") << "data:image/svg+xml,%3Csvg%3E" << Outcome::materializable;
    QTest::newRow("not an image") << "data:text/plain;base64,QUJD" << Outcome::failedFormat;
    QTest::newRow("no comma") << "data:image/png;base64" << Outcome::failedFormat;
    QTest::newRow("no content") << "data:image/png;base64," << Outcome::failedFormat;
    // Five letters leave a rest of one. Its 6 bits cannot fill a byte, so no valid encoding has
    // this length.
    QTest::newRow("one letter too many") << "data:image/png;base64,AAAAA" << Outcome::failedFormat;
    QTest::newRow("padding inside") << "data:image/png;base64,AA=A" << Outcome::failedFormat;
    // Once padding is used, the length must be a multiple of four, and "AA=" has only three
    // characters.
    QTest::newRow("short padded group") << "data:image/png;base64,AA=" << Outcome::failedFormat;
    QTest::newRow("space in base64") << "data:image/png;base64,AA AA" << Outcome::failedFormat;
    // An escape needs two hex digits after the percent sign, and the text ends after one.
    QTest::newRow("broken escape") << "data:image/svg+xml,%3" << Outcome::failedFormat;
    QTest::newRow("escape not hex") << "data:image/svg+xml,%G0" << Outcome::failedFormat;
  }
  void outcomes() {
    QFETCH(QString, source);
    QFETCH(Outcome, outcome);
    QCOMPARE(docxDataImageGateOutcome(source), outcome);
  }

  // The decoded size is counted exactly: at the limit an image passes, one byte over it fails.
  void theLimitIsInclusive_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<qint64>("bytes");
    QTest::newRow("4 letters") << "data:image/png;base64,AAAA" << qint64(3);
    QTest::newRow("one pad") << "data:image/png;base64,AAA=" << qint64(2);
    QTest::newRow("two pads") << "data:image/png;base64,AA==" << qint64(1);
    // Six letters carry 36 bits, which hold 4 whole bytes.
    QTest::newRow("unpadded 6") << "data:image/png;base64,AAAAAA" << qint64(4);
    // Each escape stands for one byte and the plain "b" for another, 3 in all, although the text
    // is seven characters long.
    QTest::newRow("escapes and letters") << "data:image/svg+xml,%41b%43" << qint64(3);
    // The character is a single UTF-16 unit but is counted by its 3 bytes in UTF-8.
    QTest::newRow("non-ASCII text") << u"data:image/svg+xml,图"_qs << qint64(3);
  }
  void theLimitIsInclusive() {
    QFETCH(QString, source);
    QFETCH(qint64, bytes);
    QCOMPARE(docxDataImageGateOutcome(source, bytes), Outcome::materializable);
    // In the "two pads" row this limit is 0. It must still refuse the image, so zero is a real
    // limit and does not mean "unlimited".
    QCOMPARE(docxDataImageGateOutcome(source, bytes - 1), Outcome::failedSize);
  }

  void textForms() {
    QCOMPARE(textForm(Outcome::notDataUrl), u"DocxImportDataImageGateOutcome.notDataUrl"_qs);
    QCOMPARE(textForm(Outcome::failedSize), u"DocxImportDataImageGateOutcome.failedSize"_qs);
  }
};

QTEST_GUILESS_MAIN(DocxImageGateTest)
#include "test_docx_image_gate.moc"

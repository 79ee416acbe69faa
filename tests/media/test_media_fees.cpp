// The fee tiers at their bounds, and the texts of fees, sizes and the monthly quota.
#include <QtTest>

#include "media/media_fees.h"

using namespace vorlen::media;

class MediaFeesTest : public QObject {
  Q_OBJECT
 private slots:
  void feesFollowTheTiersInclusively_data() {
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<int>("image");
    QTest::addColumn<int>("video");
    const qint64 mb = kBytesPerMegabyte;
    QTest::newRow("nothing") << qint64(0) << 0 << 0;
    QTest::newRow("exactly 1 MB") << mb << 0 << 0;
    QTest::newRow("one byte over 1 MB") << mb + 1 << 1 << 3;
    QTest::newRow("exactly 5 MB") << 5 * mb << 1 << 3;
    QTest::newRow("3 MB") << 3 * mb << 1 << 3;
    QTest::newRow("30 MB") << 30 * mb << 8 << 20;
    QTest::newRow("60 MB") << 60 * mb << 15 << 35;
    QTest::newRow("120 MB") << 120 * mb << 20 << 68;
    QTest::newRow("150 MB") << 150 * mb << 20 << 68;
    QTest::newRow("exactly 400 MB") << 400 * mb << 20 << 135;
    QTest::newRow("the upload limit") << kMediaUploadLimitBytes << 20 << 260;
  }
  void feesFollowTheTiersInclusively() {
    QFETCH(qint64, bytes);
    QFETCH(int, image);
    QFETCH(int, video);
    QCOMPARE(mediaUploadFeePoints(bytes, false), image);
    QCOMPARE(mediaUploadFeePoints(bytes, true), video);
  }

  void textsOfFeesSizesAndQuota_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no fee") << formatFeePoints(0) << "免费";
    QTest::newRow("a negative fee") << formatFeePoints(-3) << "免费";
    QTest::newRow("fee 3") << formatFeePoints(3) << "0.60 积分";
    QTest::newRow("fee 20") << formatFeePoints(20) << "4.00 积分";
    QTest::newRow("1 MB") << formatFileSize(1'048'576) << "1.00MB";
    QTest::newRow("the limit") << formatFileSize(kMediaUploadLimitBytes) << "800.00MB";
    QTest::newRow("1023 B") << formatFileSize(1023) << "1023B";
    QTest::newRow("1 KB") << formatFileSize(1024) << "1.00KB";
    QTest::newRow("1.5 KB") << formatFileSize(1536) << "1.50KB";
    QTest::newRow("quota") << monthlyQuotaUsageText(10000, 1250) << "每月制作额度：已用 12.50 / 100.00。";
  }
  void textsOfFeesSizesAndQuota() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(text, expected);
  }
};

QTEST_MAIN(MediaFeesTest)
#include "test_media_fees.moc"

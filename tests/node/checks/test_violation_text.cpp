// The one-line text of a moderation finding: its title, the hit or the media file, and their cuts.
#include <QtTest>

#include "node/checks/violation_text.h"

using namespace vorlen;
using vorlen::node_checks::describeViolation;

// The test table stores its values by metatype, which addColumn and QFETCH need for this type. The
// macro belongs outside any namespace, hence the full name.
Q_DECLARE_METATYPE(vorlen::ViolationMarker)

namespace {

// The characters used here take one UTF-16 unit each, so n is also the length of the result and
// can be set right at a limit.
QString repeat(const char* c, int n) {
  return QString::fromUtf8(c).repeated(n);
}

ViolationMarker marker(std::optional<QString> label, std::optional<QString> subLabel = {}) {
  ViolationMarker m;
  m.field = QStringLiteral("content");
  m.label = std::move(label);
  m.subLabel = std::move(subLabel);
  return m;
}

}  // namespace

// Each row compares the complete text, so separators, trimming and cuts are checked together.
class TestViolationText : public QObject {
  Q_OBJECT
 private slots:
  void describes_data() {
    // The values of each row must follow in the order of these columns.
    QTest::addColumn<ViolationMarker>("marker");
    QTest::addColumn<bool>("forPublishing");
    QTest::addColumn<QString>("text");

    QTest::newRow("no title, no hit") << marker({}) << false << QStringLiteral("内容存在违规");
    // Blank and empty labels count as absent, so the general title is used. With no hit to show,
    // the publishing form adds the request to check.
    QTest::newRow("blank parts, for publishing") << marker(QStringLiteral("  "), QStringLiteral("")) << true
                                                 << QStringLiteral("内容存在违规，请检查后重新发布。");
    QTest::newRow("label and sub-label trimmed") << marker(QStringLiteral(" 广告 "), QStringLiteral(" 引流 "))
                                                 << false << QStringLiteral("广告 - 引流");
    QTest::newRow("40 characters stay whole") << marker(repeat("违", 40)) << false << repeat("违", 40);
    // The three dots come on top of the limit: 41 characters become 40 + 3 = 43.
    QTest::newRow("41 characters are cut")
        << marker(repeat("违", 41)) << false << repeat("违", 40) + QStringLiteral("...");

    // Quote, keywords and snippet are all set, and only the quote appears, trimmed.
    ViolationMarker quoted = marker(QStringLiteral("广告"));
    quoted.quote = QStringLiteral("  加我微信  ");
    quoted.keywords = std::vector<QString>{QStringLiteral("微信")};
    quoted.snippet = QStringLiteral("片段");
    QTest::newRow("quote first") << quoted << false << QStringLiteral("广告；命中：加我微信");

    // A blank quote gives way to the keywords; the blank first one is skipped, the second is used,
    // and neither "QQ" nor the snippet appears.
    ViolationMarker keyword = marker(QStringLiteral("广告"));
    keyword.quote = QStringLiteral(" ");
    keyword.keywords =
        std::vector<QString>{QStringLiteral("  "), QStringLiteral(" 微信 "), QStringLiteral("QQ")};
    keyword.snippet = QStringLiteral("片段");
    QTest::newRow("first non-blank keyword") << keyword << false << QStringLiteral("广告；命中：微信");

    ViolationMarker longQuote = marker({});
    longQuote.quote = repeat("字", 81);
    QTest::newRow("quote cut at 80") << longQuote << false
                                     << QStringLiteral("内容存在违规；命中：") + repeat("字", 80) +
                                            QStringLiteral("...");

    // An empty keyword list falls through to the snippet, which has a limit of 120 instead of 80.
    // Although this row is for publishing, a text with a hit gets no request to check.
    ViolationMarker snippet = marker({});
    snippet.keywords = std::vector<QString>{};
    snippet.snippet = repeat("段", 121);
    QTest::newRow("snippet cut at 120")
        << snippet << true
        << QStringLiteral("内容存在违规；命中：") + repeat("段", 120) + QStringLiteral("...");

    // Unescaped, the key has one backslash and then two in a row, between outer spaces. Both count
    // as separators and the empty part is dropped, leaving cover.png.
    ViolationMarker image = marker(QStringLiteral("色情"));
    image.assetKey = QStringLiteral(" spectra\\12\\\\cover.png ");
    image.contentKind = QStringLiteral("image");
    image.mediaType = QStringLiteral("video");
    QTest::newRow("backslashed key, content kind first")
        << image << true << QStringLiteral("色情；图片：cover.png");

    // The closing slash leaves an empty last part, so the name is the last part that is not empty.
    ViolationMarker video = marker(QStringLiteral("暴力"));
    video.assetKey = QStringLiteral("a/b/clip.mp4/");
    video.mediaType = QStringLiteral("video");
    QTest::newRow("media type without content kind")
        << video << false << QStringLiteral("暴力；视频：clip.mp4");

    // 44 + 4 = 48 characters, just within the limit. With neither a content kind nor a media type
    // the general word 媒体 is used.
    ViolationMarker name48 = marker(QStringLiteral("违规"));
    name48.assetKey = QStringLiteral("x/") + repeat("a", 44) + QStringLiteral(".png");
    QTest::newRow("name of 48 stays whole")
        << name48 << false << QStringLiteral("违规；媒体：") + repeat("a", 44) + QStringLiteral(".png");

    // 1 + 44 + 4 = 49 characters, one too many: the first 20 (b and 19 a) and the last 20 (16 a
    // and .png) stay around three dots, 43 in all, so the extension survives.
    ViolationMarker name49 = marker(QStringLiteral("违规"));
    name49.assetKey = QStringLiteral("x/") + QStringLiteral("b") + repeat("a", 44) + QStringLiteral(".png");
    QTest::newRow("name of 49 becomes 43")
        << name49 << false
        << QStringLiteral("违规；媒体：") + QStringLiteral("b") + repeat("a", 19) + QStringLiteral("...") +
               repeat("a", 16) + QStringLiteral(".png");

    // Nothing but separators and spaces gives no file name, so the text ends as it does without a
    // hit.
    ViolationMarker slashes = marker(QStringLiteral("违规"));
    slashes.assetKey = QStringLiteral(" /\\/ ");
    QTest::newRow("key without parts") << slashes << true << QStringLiteral("违规，请检查后重新发布。");
  }
  void describes() {
    // From here on the fetched value hides the helper function of the same name.
    QFETCH(ViolationMarker, marker);
    QFETCH(bool, forPublishing);
    QFETCH(QString, text);
    QCOMPARE(describeViolation(marker, forPublishing), text);
  }
};

QTEST_MAIN(TestViolationText)
#include "test_violation_text.moc"

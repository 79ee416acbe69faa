// Where a table cell's image comes from, rule by rule, and the texts that stand in for it.
#include <QTest>

#include "media/image_sources.h"
#include "media_fixtures.h"

using namespace vorlen;
using namespace vorlen::media;
using namespace vorlen::test;
using richtext::TableImageRun;
using State = TableEmbedImageRenderState;

Q_DECLARE_METATYPE(TableImageRun)
Q_DECLARE_METATYPE(std::optional<PendingMediaUpload>)

namespace {
TableImageRun run(std::optional<QString> source, std::optional<QString> dataUri = std::nullopt,
                  std::optional<QString> embedUuid = std::nullopt,
                  std::optional<QString> alt = std::nullopt) {
  TableImageRun r;
  r.source = std::move(source);
  r.dataUri = std::move(dataUri);
  r.embedUuid = std::move(embedUuid);
  r.alt = std::move(alt);
  return r;
}
const QString kKey = uuidText(7);
const QString kPng =
    QStringLiteral("data:image/png;base64,") + QString::fromLatin1(QByteArray("png").toBase64());
}  // namespace

class ImageSourcesTest : public QObject {
  Q_OBJECT

 private slots:
  void rulesApplyInOrder_data() {
    QTest::addColumn<TableImageRun>("cell");
    QTest::addColumn<std::optional<PendingMediaUpload>>("pending");
    QTest::addColumn<bool>("withResolver");
    QTest::addColumn<QString>("expected");  // "bytes:<text>", "net:<address>", "none"
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("label");

    PendingMediaUpload image = upload(kKey, "pending");
    PendingMediaUpload video = upload(uuidText(9), "clip");
    video.kind = PendingMediaKind::video;
    const std::optional<PendingMediaUpload> none;
    QTest::newRow("pending image bytes first")
        << run(u"https://x/a.png"_qs, std::nullopt, kKey) << std::optional(image) << true << "bytes:pending"
        << int(State::ready) << "";
    QTest::newRow("a pending video is no image")
        << run(u"https://x/a.png"_qs, std::nullopt, uuidText(9)) << std::optional(video) << false
        << "net:https://x/a.png" << int(State::ready) << "";
    QTest::newRow("local source of the medium")
        << run(u"cos://n/other"_qs, std::nullopt, kKey) << none << true << "net:https://signed/" + kKey
        << int(State::ready) << "";
    QTest::newRow("nothing to show names the pending file")
        << run(std::nullopt, std::nullopt, uuidText(8)) << std::optional(upload(uuidText(8), QByteArray()))
        << false << "none" << int(State::unavailable) << "a.png";
    QTest::newRow("data address before source")
        << run(u"https://x/a.png"_qs, kPng) << none << true << "bytes:png" << int(State::ready) << "";
    QTest::newRow("data address without data") << run(std::nullopt, u"data:image/png;base64,"_qs) << none
                                               << false << "none" << int(State::unavailable) << "";
    QTest::newRow("resolver before cos")
        << run(u"cos://n/k"_qs) << none << true << "bytes:resolved" << int(State::ready) << "";
    QTest::newRow("cos key without local source")
        << run(u"cos://n/k"_qs) << none << false << "none" << int(State::waitingForCos) << "";
    QTest::newRow("cos key with local source") << run(u"cos://n/"_qs + kKey) << none << false
                                               << "net:https://signed/" + kKey << int(State::ready) << "";
    QTest::newRow("http address") << run(u"http://x/a.png"_qs) << none << false << "net:http://x/a.png"
                                  << int(State::ready) << "";
    QTest::newRow("other scheme") << run(u"file:///etc/passwd"_qs) << none << false << "none"
                                  << int(State::unavailable) << "";
  }

  void rulesApplyInOrder() {
    QFETCH(TableImageRun, cell);
    QFETCH(std::optional<PendingMediaUpload>, pending);
    QFETCH(bool, withResolver);
    QFETCH(QString, expected);
    QFETCH(int, state);
    QFETCH(QString, label);
    richtext::MediaSourceMap local;
    local.insert(kKey, u"https://signed/"_qs + kKey);
    CellImageResolver resolver;
    if (withResolver) {
      resolver = [](QWidget*, const QString& src) -> std::optional<ImageToDraw> {
        if (src.startsWith(u"cos://n/k")) return ImageToDraw::inMemory("resolved");
        return std::nullopt;
      };
    }
    const ResolvedCellImage result = resolveImageEmbedSource(nullptr, resolver, pending, cell, local);
    QCOMPARE(int(result.state), state);
    QCOMPARE(result.label.value_or(QString()), label);
    QString got = u"none"_qs;
    if (result.image && result.image->bytes) got = u"bytes:"_qs + QString::fromLatin1(*result.image->bytes);
    if (result.image && result.image->network) got = u"net:"_qs + result.image->network->url.toString();
    QCOMPARE(got, expected);
  }

  void placeholderTexts_data() {
    QTest::addColumn<TableImageRun>("cell");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("text");
    QTest::newRow("load failed") << run(u"https://x"_qs, std::nullopt, std::nullopt, u"图"_qs)
                                 << int(State::loadFailed) << ""
                                 << "图片加载失败";
    QTest::newRow("label first") << run(u"https://x"_qs, std::nullopt, std::nullopt, u"图"_qs)
                                 << int(State::unavailable) << "a.png"
                                 << "[图片: a.png]";
    QTest::newRow("alt") << run(u"ftp://x"_qs, std::nullopt, std::nullopt, u"电路图"_qs)
                         << int(State::unavailable) << ""
                         << "[图片: 电路图]";
    QTest::newRow("unresolvable source") << run(u"ftp://x"_qs) << int(State::unavailable) << ""
                                         << "[图片无法显示]";
    QTest::newRow("data address with nothing after its comma")
        << run(std::nullopt, u"data:image/png;base64,"_qs) << int(State::unavailable) << ""
        << "[图片无法显示]";
    QTest::newRow("only an embed key")
        << run(std::nullopt, std::nullopt, kKey) << int(State::unavailable) << ""
        << "[图片待同步]";
    QTest::newRow("nothing") << run(std::nullopt) << int(State::unavailable) << ""
                             << "[图片]";
  }

  void placeholderTexts() {
    QFETCH(TableImageRun, cell);
    QFETCH(int, state);
    QFETCH(QString, label);
    QFETCH(QString, text);
    QCOMPARE(imagePlaceholderText(cell, State(state), label.isEmpty() ? std::nullopt : std::optional(label)),
             text);
  }

  void stateNames() {
    QCOMPARE(textForm(State::waitingForCos), u"TableEmbedImageRenderState.waitingForCos"_qs);
  }
};

QTEST_GUILESS_MAIN(ImageSourcesTest)
#include "test_image_sources.moc"

// A picture in the question's stem on the canvas's stem card, in the editor and in the node's flow
// preview card: drawn as the picture, never as the text of an unknown embed.
#include <QBuffer>
#include <QImage>

#include "flow/canvas/segment_card_painter.h"
#include "flow/canvas/solution_flow_canvas.h"
#include "flow/editor/views/scoped_flow_view.h"
#include "flow_page_fixture.h"

using namespace flow_page;
using namespace flow_fixtures;

namespace {

const QColor kPicture(200, 40, 160);

QString stemWithPicture() {
  QImage image(QSize(60, 40), QImage::Format_RGB32);
  image.fill(kPicture);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  Json picture = Json::object();
  picture["image"] = "data:image/png;base64," + png.toBase64().toStdString();
  const Json ops = Json::array(
      {Json{{"insert", "如图，小车在斜面上\n"}}, Json{{"insert", picture}}, Json{{"insert", "\n"}}});
  return QString::fromUtf8(dumpJson(ops));
}

// The share of the stem card's pixels in the picture's colour.
double pictureShare(flow_canvas::SolutionFlowCanvas* canvas) {
  const std::optional<QRectF> stem = canvas->rectOfKey(QString::fromLatin1(flow_canvas::kStemCardKey));
  if (!stem) return 0;
  const QImage shot = canvas->surface()->grab().toImage();
  const qreal ratio = shot.devicePixelRatio();
  const QRect area = QRectF(stem->topLeft() * ratio, stem->size() * ratio).toAlignedRect() & shot.rect();
  int hits = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (QColor(shot.pixel(x, y)) == kPicture) ++hits;
  return area.isEmpty() ? 0 : double(hits) / (area.width() * area.height());
}

}  // namespace

class TestStemPictures : public QObject {
  Q_OBJECT
 private slots:
  void theEditorsStemCardDrawsThePicture() {
    PageWindow w;
    QVERIFY(w.exposed);
    SolutionFlowEditorLaunch launch = w.launch(questionFlow());
    launch.services.stemDocument = stemWithPicture();
    SolutionFlowEditorPage* page = w.open(std::move(launch));
    QVERIFY(page);
    QVERIFY(waitFor([&] {
      settle();
      return pictureShare(page->canvas()) > 0.05;
    }));
  }

  void theFlowPreviewCardDrawsThePicture() {
    PageWindow w;
    QVERIFY(w.exposed);
    flow_editor::ScopedFlowViewInputs inputs;
    inputs.scopeRefId = QStringLiteral("scope");
    inputs.flow = questionFlow();
    inputs.stemDocument = stemWithPicture();
    // Inside the window's theme, as the node page holds it.
    auto* view = new flow_editor::ScopedSolutionFlowView(std::move(inputs));
    view->setParent(w.base);
    view->resize(900, 560);
    view->show();
    flow_canvas::SolutionFlowCanvas* canvas = nullptr;
    QVERIFY(waitFor([&] {
      settle();
      canvas = qobject_cast<flow_canvas::SolutionFlowCanvas*>(view->inlineCanvas());
      return canvas && pictureShare(canvas) > 0.05;
    }));
  }
};

QTEST_MAIN(TestStemPictures)
#include "test_stem_pictures.moc"

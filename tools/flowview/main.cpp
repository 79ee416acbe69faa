// flowview [--generate N | FLOW.json] [--presentation] [--dark] [--editable] [--select K] [--size WxH]
//          [--scroll Y] [--zoom N] OUT.png
// Shows a solution flow on the flow canvas (a flow JSON file, or a generated flow of N segments) in the
// tiled or the presentation profile, light or dark, read-only or editable (the K-th segment selected),
// scrolled Y pixels down, in presentation with its zoom controls and zoomed in N steps (out for a negative
// N), and saves the picture (exit 0); a file that cannot be read is named (exit 1).
#include <QApplication>
#include <QFile>
#include <QTextStream>
#include <QVBoxLayout>

#include "flow/canvas/canvas_zoom_controls.h"
#include "flow/canvas/canvas_zoom_controls_style.h"
#include "flow/canvas/read_only_flow_inputs.h"
#include "flow/canvas/solution_flow_canvas.h"
#include "frame/phase/frame_phase.h"
#include "frame/theme/theme_scope.h"
#include "generated_flow.h"
#include "runtime/protocol.h"

using namespace vorlen;
using namespace vorlen::flow_canvas;

namespace {

int usage() {
  QTextStream(stderr) << "usage: flowview [--generate N | FLOW.json] [--presentation] [--dark] [--editable] "
                         "[--select K] [--size WxH] [--scroll Y] [--zoom N] OUT.png\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  std::optional<int> generate;
  bool presentation = false;
  bool dark = false;
  bool editable = false;
  std::optional<int> select;
  QSize size(1000, 700);
  double scroll = 0;
  int zoom = 0;
  QStringList files;
  while (!args.isEmpty()) {
    const QString arg = args.takeFirst();
    bool ok = true;
    if (arg == QLatin1String("--generate") && !args.isEmpty()) {
      generate = args.takeFirst().toInt(&ok);
      ok = ok && *generate > 0;
    } else if (arg == QLatin1String("--presentation")) {
      presentation = true;
    } else if (arg == QLatin1String("--dark")) {
      dark = true;
    } else if (arg == QLatin1String("--editable")) {
      editable = true;
    } else if (arg == QLatin1String("--select") && !args.isEmpty()) {
      select = args.takeFirst().toInt(&ok);
    } else if (arg == QLatin1String("--size") && !args.isEmpty()) {
      const QStringList parts = args.takeFirst().split(u'x');
      ok = parts.size() == 2;
      if (ok) size = QSize(parts[0].toInt(&ok), parts[1].toInt());
      ok = ok && size.width() > 0 && size.height() > 0;
    } else if (arg == QLatin1String("--scroll") && !args.isEmpty()) {
      scroll = args.takeFirst().toDouble(&ok);
    } else if (arg == QLatin1String("--zoom") && !args.isEmpty()) {
      zoom = args.takeFirst().toInt(&ok);
    } else if (arg.startsWith(QLatin1String("--"))) {
      ok = false;
    } else {
      files << arg;
    }
    if (!ok) return usage();
  }
  if (files.size() != (generate ? 1 : 2)) return usage();
  const QString out = files.back();

  SolutionFlow flow;
  if (generate) {
    flow = bench::makeCanvasFlow(*generate);
  } else {
    QFile file(files.front());
    if (!file.open(QIODevice::ReadOnly)) {
      QTextStream(stderr) << "cannot read " << files.front() << "\n";
      return 1;
    }
    try {
      flow = Protocol::deserializeText<SolutionFlow>(file.readAll());
    } catch (const std::exception& error) {
      QTextStream(stderr) << files.front() << " is no solution flow: " << error.what() << "\n";
      return 1;
    }
  }

  theme::ThemeScope scope(
      theme::themeFor({.mode = dark ? theme::AppThemeModeOption::dark : theme::AppThemeModeOption::light},
                      theme::Brightness::light));
  auto* layout = new QVBoxLayout(&scope);
  layout->setContentsMargins(0, 0, 0, 0);
  SolutionFlowCanvasInputs inputs = readOnlyFlowInputs(flow, nullptr);
  inputs.readOnly = !editable;
  if (select && *select >= 0 && *select < int(flow.segments.size()))
    inputs.selectedSegmentKey = flow.segments[size_t(*select)].id;
  // Presentation shows its zoom controls over the canvas, bound to the actions the canvas hands over.
  CanvasZoomControls* controls = nullptr;
  std::optional<FlowZoomActions> actions;
  if (presentation) {
    inputs.viewportProfile = flow::FlowViewportProfile::presentationFree;
    inputs.extraInset = 80;
    inputs.trustLayoutSizes = true;
    inputs.onZoomControls = [&](const FlowZoomActions& given) {
      actions = given;
      if (controls) controls->setInputs(zoomControlsFor(given));
    };
  }
  auto* canvas = new SolutionFlowCanvas(std::move(inputs));
  layout->addWidget(canvas);
  if (presentation) controls = new CanvasZoomControls({}, canvas);
  scope.resize(size);
  scope.show();
  for (int i = 0; i < 8; ++i) {
    QApplication::processEvents();
    frame::FramePhase::instance().pump();
  }
  if (controls) {
    if (actions) controls->setInputs(zoomControlsFor(*actions));
    controls->show();
    controls->placeInParent(zoom_controls_style::kHostRightInset, zoom_controls_style::kHostBottomInset);
  }
  for (int step = 0; actions && step < std::abs(zoom); ++step) {
    (zoom > 0 ? actions->zoomIn : actions->zoomOut)();
    for (int i = 0; i < 4; ++i) {
      QApplication::processEvents();
      frame::FramePhase::instance().pump();
    }
  }
  if (scroll != 0) {
    canvas->viewport().scrollVertically(scroll, QSizeF(canvas->surface()->size()),
                                        canvas->layout().canvasRect);
    QApplication::processEvents();
  }
  if (!scope.grab().save(out, "PNG")) {
    QTextStream(stderr) << "cannot write " << out << "\n";
    return 1;
  }
  return 0;
}

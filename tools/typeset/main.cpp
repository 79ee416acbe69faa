// typeset [--display] [--size N] 'LATEX' OUT.png
// Typesets one formula into a PNG with a transparent margin (exit 0), or prints why it cannot (exit 1).
#include <QGuiApplication>
#include <QTextStream>
#include <cstdio>
#include <cstdlib>

#include "tex/tex.h"

namespace {

constexpr double kMargin = 8;
// Limit for each side of the picture, margins included: a box may be at most 16384 - 2 * 8 = 16368
// wide or high.
constexpr int kMaxImageSide = 16384;

int usage() {
  QTextStream(stderr) << "usage: typeset [--display] [--size N] 'LATEX' OUT.png\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // Must come before the application object, which picks its platform when constructed. A platform
  // set by the user is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  bool display = false;
  double size = 24;
  // Options count only ahead of the formula; after it, even "--display" is taken as a positional
  // argument. A "--size" with nothing behind it ends in the usage text.
  while (!args.isEmpty() && args.front().startsWith(QLatin1String("--"))) {
    const QString option = args.takeFirst();
    if (option == QLatin1String("--display")) {
      display = true;
    } else if (option == QLatin1String("--size") && !args.isEmpty()) {
      bool ok = false;
      size = args.takeFirst().toDouble(&ok);
      if (!ok) return usage();
    } else {
      return usage();
    }
  }
  if (args.size() != 2) return usage();

  const auto result = vorlen::tex::typeset(
      args[0], size, Qt::black, display ? vorlen::tex::MathStyle::display : vorlen::tex::MathStyle::text);
  QTextStream err(stderr);
  if (!result) {
    err << "cannot set " << result.error().message() << "\n";
    return 1;
  }
  const auto& box = result.box();
  // Checked before toImage, so that an oversized formula gets a message with its measurements
  // instead of a huge allocation.
  if (box.width() + 2 * kMargin > kMaxImageSide || box.height() + 2 * kMargin > kMaxImageSide) {
    err << "the formula is too large to draw (" << box.width() << " x " << box.height() << " pixels)\n";
    return 1;
  }
  if (!box.toImage(kMargin).save(args[1], "PNG")) {
    err << "cannot write " << args[1] << "\n";
    return 1;
  }
  return 0;
}

// Prints tex_cached_ratio: the time to paint 1,000 template formulas again from the cache, divided by the
// time to typeset and paint them the first time, in the same run (the best of five rounds each).
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QTextStream>
#include <algorithm>

#include "template_formulas.h"
#include "tex/tex.h"

using namespace vorlen::tex;

namespace {

// Each filling leads one call to templateFormulas, with two others from the same list beside it,
// so the mix is the same on every run and its size grows with the list.
QStringList formulas() {
  const QStringList fillings = {"x",
                                "x^2",
                                R"(\alpha+1)",
                                R"(\frac{1}{n})",
                                "i=1",
                                "n",
                                R"(\infty)",
                                "a_{n}",
                                R"(\sqrt{2})",
                                "2x+1",
                                R"(\theta)",
                                R"(\pi r^2)",
                                "k",
                                R"(x \to 0)",
                                "f(x)",
                                R"(\vec{v})",
                                R"(e^{x})",
                                R"(\beta_1)",
                                "3",
                                R"(\lambda)",
                                "y",
                                R"(\ln x)",
                                R"(\Delta t)",
                                "m",
                                R"(\sin x)",
                                "t^{2}",
                                R"(\omega t)",
                                "p+q",
                                R"(\mu)",
                                "z_0",
                                "10",
                                R"(\sigma^2)",
                                R"(\left(a\right))",
                                "b-c",
                                R"(\phi)",
                                R"(\gamma)",
                                "u_n",
                                R"(\frac{a}{b})",
                                "N",
                                R"(\epsilon)"};
  QStringList out;
  // The offsets 7 and 13 wrap round the 40 fillings, so a call gets three different entries: i = 0
  // takes 0, 7 and 13, and i = 35 takes 35, 2 and 8.
  for (int i = 0; i < fillings.size(); ++i)
    out += templateFormulas(fillings[i], fillings[(i + 7) % fillings.size()],
                            fillings[(i + 13) % fillings.size()]);
  return out;
}

// Whether this measures typesetting or repainting depends on the cache the caller leaves: the code
// is the same for both, and so is the cost of setting up the painter.
qint64 paintAll(const QStringList& all, QImage& target) {
  QElapsedTimer timer;
  timer.start();
  QPainter painter(&target);
  painter.setRenderHint(QPainter::Antialiasing);
  for (const QString& latex : all) {
    const TexResult r = typeset(latex, 18, Qt::black, MathStyle::display);
    // The formulas land on top of one another, as only the time counts. One that gives no result
    // is not painted, but the attempt stays in the time.
    if (r) r.box().paint(painter, {8, 8});
  }
  // Ended before the clock is read, so that finishing the painting is timed too.
  painter.end();
  return timer.nsecsElapsed();
}

}  // namespace

int main(int argc, char** argv) {
  // Qt picks its platform plugin while the application object is built, so this has to come first.
  // A platform already set in the environment wins.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QStringList all = formulas();
  QImage target(1200, 300, QImage::Format_ARGB32_Premultiplied);
  qint64 first = std::numeric_limits<qint64>::max(), again = first;
  for (int round = 0; round < 5; ++round) {
    // Without this, later rounds would find the formulas cached, the minimum would pick such a
    // round as the first time, and the ratio would drift towards 1.
    clearTypesetCache();
    first = std::min(first, paintAll(all, target));
    again = std::min(again, paintAll(all, target));
  }
  QTextStream out(stdout);
  out << "formulas " << all.size() << "\n";
  out << "first_typesetting_ms " << double(first) / 1e6 << "\n";
  out << "repaint_ms " << double(again) / 1e6 << "\n";
  // Lower means the cache saves more: 10 ms again after 200 ms at first prints 0.05.
  out << "tex_cached_ratio " << double(again) / double(first) << "\n";
  return 0;
}

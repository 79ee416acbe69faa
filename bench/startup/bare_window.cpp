// The floor bench_startup measures the app against: a bare Qt Widgets window that paints one label.
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QLabel label(QStringLiteral("Vorlen"));
  label.resize(800, 600);
  label.show();
  return app.exec();
}

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.setMinimumSize(800, 600);
  window.setWindowTitle(QStringLiteral("Vorlen"));
  window.show();
  return app.exec();
}

/*
 * Checks that exceptions thrown in Qt event handlers, or handed over as lost, reach the recorder
 * given to ErrorHooks::install. Event errors are also printed as warnings, in full the first time
 * and in one line after that.
 */
#include <QTest>
#include <QWidget>

#include "frame/startup/error_hooks.h"
#include "frame/startup/vorlen_application.h"

using namespace vorlen;

namespace {

// Throws from its event handler, as a failing paint or layout would.
class ThrowingWidget : public QWidget {
 protected:
  bool event(QEvent* e) override {
    if (e->type() == QEvent::User) throw std::runtime_error("layout failed");
    return QWidget::event(e);
  }
};

// Static because a Qt message handler is a plain function and cannot capture a local list.
QStringList& warnings() {
  static QStringList lines;
  return lines;
}

void collectWarnings(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtWarningMsg) warnings() << message;
}

}  // namespace

class TestErrorHooks : public QObject {
  Q_OBJECT

 private slots:
  void eventHandlerErrorsAreReportedAndRecorded() {
    QStringList recorded;
    ErrorHooks::install([&](const QString& error, const std::optional<QString>&) { recorded << error; });
    const auto previous = qInstallMessageHandler(collectWarnings);
    ThrowingWidget widget;
    QEvent first(QEvent::User);
    QEvent second(QEvent::User);
    // Delivery is synchronous, so both lists are filled on return. The exception must not leave
    // this call.
    QCoreApplication::sendEvent(&widget, &first);
    QCoreApplication::sendEvent(&widget, &second);
    // Restored before the checks, so QtTest's own messages take their usual way.
    qInstallMessageHandler(previous);
    QCOMPARE(recorded, (QStringList{"layout failed", "layout failed"}));
    QCOMPARE(warnings().size(), 2);
    QVERIFY(warnings()[0].contains(QStringLiteral("layout failed")) && warnings()[0].count(u'\n') >= 2);
    QCOMPARE(warnings()[1], QStringLiteral("Another exception was thrown: layout failed"));
  }

  void uncaughtErrorsAreRecorded() {
    QStringList recorded;
    ErrorHooks::install([&](const QString& error, const std::optional<QString>&) { recorded << error; });
    ErrorHooks::reportUncaughtError(std::make_exception_ptr(std::logic_error("lost task")));
    QCOMPARE(recorded, QStringList{"lost task"});
  }
};

// Written out because the generated main would not create a VorlenApplication, which must exist
// before any widget.
int main(int argc, char** argv) {
  VorlenApplication app(argc, argv);
  TestErrorHooks test;
  return QTest::qExec(&test, argc, argv);
}
#include "test_error_hooks.moc"

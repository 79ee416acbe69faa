/*
 * Starts a real QApplication and checks the main window, the plugin registry and the update
 * channel through their public calls. The tests share no members: what they need is built on the
 * stack, so they can run in any order. The channel tests hand finishLaunching a window and an
 * empty channel table, then call a channel by name and look at the answer or the error type.
 */
#include <QApplication>
#include <QTest>
#include <QVBoxLayout>

#include "frame/config/asset_bundle.h"
#include "host/method_channel.h"
#include "host/platform_plugins.h"
#include "main_window.h"
#include "plugin_registration.h"
#include "update_channel.h"

using namespace vorlen;
using namespace vorlen::runner;

class TestRunner : public QObject {
  Q_OBJECT

 private slots:
  // The window comes up only with the app's view in it, so a start that stops first shows none.
  void theWindowShowsOnlyOnceFilled() {
    MainWindow window;
    window.showWhenFilled();
    // Lets a show that was only queued take effect, so the check below would notice it.
    QCoreApplication::processEvents();
    QVERIFY(!window.isVisible());
    // An empty layout does not count as content; the window has to stay hidden until a widget is
    // in it.
    auto* layout = new QVBoxLayout(window.hostView());
    QCoreApplication::processEvents();
    QVERIFY(!window.isVisible());
    // The layout reparents the widget to the host view, which then owns it.
    layout->addWidget(new QWidget);
    QTRY_VERIFY_WITH_TIMEOUT(window.isVisible(), 5000);
  }

  void windowCannotShrinkBelowTheMinimum() {
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Both sides lie below the minimum, 300 under 800 and 200 under 600, so width and height must
    // each be held back.
    window.resize(300, 200);
    QTRY_VERIFY_WITH_TIMEOUT(window.width() >= 800 && window.height() >= 600, 2000);
    QCOMPARE(window.minimumSize(), QSize(800, 600));
    QVERIFY(window.hostView() != nullptr);
    QCOMPARE(window.windowTitle(), QStringLiteral("Vorlen"));
  }

  void registersTheNineteenPluginsInOrder() {
    PluginRegistry registry;
    registerPlugins(registry);
    registerPlugins(registry);  // registering again replaces, never duplicates
    const QStringList names = registry.registeredClassNames();
    QCOMPARE(names.size(), 19);
    QCOMPARE(names.first(), QStringLiteral("ConnectivityPlugin"));
    // Indexes count from zero, so 12 is the thirteenth of the 19 names.
    QCOMPARE(names.indexOf(QStringLiteral("PreferencesPlugin")), 12);
    QCOMPARE(names.last(), QStringLiteral("WindowToFrontPlugin"));
    QVERIFY(registry.isAvailable(QStringLiteral("SecureStoragePlugin")));
    QVERIFY(!registry.isAvailable(QStringLiteral("AppleSignInPlugin")));
    QVERIFY(!registry.isAvailable(QStringLiteral("NoSuchPlugin")));
  }

  void updateChannelAnswers_data() {
    QTest::addColumn<QString>("method");
    QTest::addColumn<bool>("withFeedUrl");
    QTest::addColumn<bool>("implemented");
    QTest::newRow("check with feed") << "checkForUpdates" << true << true;
    QTest::newRow("check without feed") << "checkForUpdates" << false << true;
    QTest::newRow("installApk") << "installApk" << true << false;
    QTest::newRow("other") << "somethingElse" << false << false;
  }
  void updateChannelAnswers() {
    QFETCH(QString, method);
    QFETCH(bool, withFeedUrl);
    QFETCH(bool, implemented);
    MethodChannels channels;
    MainWindow window;
    finishLaunching(window, channels);
    const QString channel = QString::fromLatin1(kUpdateChannel);
    // Without a feed address the arguments are JSON null, not an empty object.
    Json args = withFeedUrl ? Json{{"feedUrl", "https://updates.example/appcast.xml"}} : Json(nullptr);
    if (implemented) {
      // A known method answers false with or without a feed address; only an unknown name is an
      // error.
      QVERIFY(channels.invokeMethod(channel, method, args) == Json(false));
    } else {
      QVERIFY_THROWS_EXCEPTION(MethodNotImplementedError, channels.invokeMethod(channel, method, args));
    }
  }

  void apkChannelHasNoHandler() {
    MethodChannels channels;
    MainWindow window;
    finishLaunching(window, channels);
    // This error means that nobody listens on the channel, unlike MethodNotImplementedError, where
    // a handler exists but refuses the method.
    QVERIFY_THROWS_EXCEPTION(MissingPluginError,
                             channels.invokeMethod(QStringLiteral("com.mardeko.vorlen/apk_install"),
                                                   QStringLiteral("installApk")));
  }

  void windowWithoutTheHostViewLeavesTheChannelUnset() {
    MethodChannels channels;
    MainWindow window;
    // QMainWindow deletes its earlier central widget when it is given a new one.
    window.setCentralWidget(new QWidget);
    finishLaunching(window, channels);
    QVERIFY(!channels.hasHandler(QString::fromLatin1(kUpdateChannel)));
  }

  void libraryCarriesTheConfigurationAsset() {
    const QString text = rootAssetBundle().loadString(QStringLiteral("assets/config.json"));
    QVERIFY(text.contains(QStringLiteral("\"apiUrl\"")));
  }

  void closingTheWindowQuits() {
    MainWindow window;
    // Qt needs both settings to quit on the last close: the application flag and the attribute of
    // the window. Nothing is closed here.
    QVERIFY(QApplication::quitOnLastWindowClosed());
    QVERIFY(window.testAttribute(Qt::WA_QuitOnClose));
  }
};

QTEST_MAIN(TestRunner)
#include "test_runner.moc"

/*
 * Exercises the stores for preferences: SettingsPreferences on an INI file, MemoryPreferences, and
 * the JSON fallback store for OHOS. The file tests write through one object and read through
 * another, so what they compare has passed through the disk. The fallback tests plant a JSON file
 * in candidate folders and check which one is picked, which entries are taken over and which
 * failures are logged. main runs the two suites one after the other in the same process.
 */
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "frame/prefs/ohos_fallback_store.h"
#include "frame/prefs/preferences.h"
#include "frame/prefs/settings_preferences.h"
#include "log_capture.h"

using namespace vorlen;

class TestPreferences : public QObject {
  Q_OBJECT

  QString iniPath() const { return dir_.path() + QStringLiteral("/preferences.ini"); }
  QTemporaryDir dir_;

 private slots:
  // The directory is shared by the whole suite, so the file is removed before each test and data
  // row.
  void init() { QFile::remove(iniPath()); }

  // These keys collide with QSettings' INI conventions, where a slash separates groups, a percent
  // sign starts an escape and General names the default section. "x%2Fy" must come back as written
  // and not turn into "x/y".
  void keysAreStoredVerbatim_data() {
    QTest::addColumn<QString>("key");
    QTest::newRow("slash") << QStringLiteral("phone_acct:138/0000:remember");
    QTest::newRow("backslash") << QStringLiteral("a\\b");
    QTest::newRow("escape look-alike") << QStringLiteral("x%2Fy");
    QTest::newRow("percent") << QStringLiteral("100%");
    QTest::newRow("leading slash") << QStringLiteral("/lead");
    QTest::newRow("unicode and spaces") << QStringLiteral("\u7528\u6237 name=v;x");
    QTest::newRow("General") << QStringLiteral("General");
  }
  void keysAreStoredVerbatim() {
    QFETCH(QString, key);
    {
      // The inner scope destroys this store, so the next one has to find the values in the file.
      SettingsPreferences prefs(iniPath());
      prefs.setValue(key, QStringLiteral("v"));
      prefs.setValue(QStringLiteral("other"), true);
    }
    SettingsPreferences reopened(iniPath());
    QCOMPARE(reopened.getString(key), QStringLiteral("v"));
    QVERIFY(reopened.keys().contains(key));
    // Exactly two keys, so an escaped key must not show up a second time in its stored form.
    QCOMPARE(reopened.keys().size(), 2);
    reopened.remove(key);
    QCOMPARE(reopened.contains(key), false);
    QCOMPARE(reopened.getBool(QStringLiteral("other")), true);
  }

  void valuesKeepTheirKind() {
    {
      SettingsPreferences prefs(iniPath());
      prefs.setValue(QStringLiteral("s"), QStringLiteral("12"));
      // This is 2^53 + 1, which a double cannot hold; a detour through one would give
      // 9007199254740992.
      prefs.setValue(QStringLiteral("i"), qint64(9007199254740993));
      prefs.setValue(QStringLiteral("d"), 12.0);
      prefs.setValue(QStringLiteral("b"), false);
      // The empty entry and the comma inside an entry would be lost or split if the list were
      // simply joined with commas.
      prefs.setValue(QStringLiteral("l"), QStringList{QStringLiteral("a"), QString(), QStringLiteral("c,d")});
    }
    SettingsPreferences prefs(iniPath());
    QCOMPARE(prefs.getString(QStringLiteral("s")), QStringLiteral("12"));
    // Getters do not convert: text that looks like a number is no integer, and neither is the
    // double 12.0 below.
    QCOMPARE(prefs.getInt(QStringLiteral("s")), std::nullopt);
    QCOMPARE(prefs.getInt(QStringLiteral("i")), qint64(9007199254740993));
    QCOMPARE(prefs.getDouble(QStringLiteral("d")), 12.0);
    QCOMPARE(prefs.getInt(QStringLiteral("d")), std::nullopt);
    QCOMPARE(prefs.getBool(QStringLiteral("b")), false);
    QCOMPARE(prefs.getStringList(QStringLiteral("l")),
             (QStringList{QStringLiteral("a"), QString(), QStringLiteral("c,d")}));
  }

  void missingFoldersAreMade() {
    const QString path = dir_.path() + QStringLiteral("/not/yet/there/preferences.ini");
    // The temporary store is destroyed at the end of this statement, so the file has to exist by
    // the next line.
    SettingsPreferences(path).setValue(QStringLiteral("k"), qint64(5));
    QVERIFY(QFile::exists(path));
    QCOMPARE(SettingsPreferences(path).getInt(QStringLiteral("k")), qint64(5));
  }

  // QSettings::remove() with an empty key removes every entry. An empty key must therefore do
  // nothing here, and emptying the store is left to clear().
  void emptyKeyNeverClearsTheFile() {
    SettingsPreferences prefs(iniPath());
    prefs.setValue(QStringLiteral("keep"), QStringLiteral("me"));
    prefs.setValue(QString(), QStringLiteral("x"));
    prefs.remove(QString());
    QCOMPARE(prefs.getString(QStringLiteral("keep")), QStringLiteral("me"));
    prefs.clear();
    QVERIFY(prefs.keys().isEmpty());
  }

  void memoryStoreKeepsOrderAndReplaces() {
    MemoryPreferences prefs;
    prefs.setValue(QStringLiteral("b"), qint64(1));
    prefs.setValue(QStringLiteral("a/x"), qint64(2));
    // Replacing a value keeps the key's place, so "b" stays ahead of "a/x", but takes on the new
    // kind: the integer can no longer be read.
    prefs.setValue(QStringLiteral("b"), QStringLiteral("now text"));
    QCOMPARE(prefs.keys(), (QStringList{QStringLiteral("b"), QStringLiteral("a/x")}));
    QCOMPARE(prefs.getInt(QStringLiteral("b")), std::nullopt);
    QCOMPARE(prefs.getString(QStringLiteral("b")), QStringLiteral("now text"));
  }
};

class TestOhosFallbackStore : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;

  // Takes the file name from the store itself, so the helper writes where the store looks. Returns
  // a null string if the file cannot be opened.
  QString writeFallback(const QString& folder, const QByteArray& content) {
    QDir().mkpath(folder);
    QFile file(folder + QLatin1Char('/') + OhosPreferencesFallbackStore::fileName());
    if (!file.open(QIODevice::WriteOnly)) return QString();
    file.write(content);
    return file.fileName();
  }

 private slots:
  void firstExistingFolderHoldsTheFile() {
    const QString first = dir_.path() + QStringLiteral("/first");
    const QString second = dir_.path() + QStringLiteral("/second");
    QDir().mkpath(second);
    OhosPreferencesFallbackStore store({first, second}, dir_.path() + QStringLiteral("/data"));
    QCOMPARE(store.resolveFile(), second + QStringLiteral("/vorlen_preferences_ohos_fallback.json"));
    QDir().mkpath(first);
    // The first folder exists by now, yet the answer stays the same: a store settles on a file
    // once and keeps it, so reads cannot switch files midway.
    QCOMPARE(store.resolveFile(), second + QStringLiteral("/vorlen_preferences_ohos_fallback.json"));

    // With no candidate folder present the path falls back to the second argument, although that
    // folder does not exist either.
    OhosPreferencesFallbackStore noFolders({dir_.path() + QStringLiteral("/none")}, dir_.path() + "/data");
    QCOMPARE(noFolders.resolveFile(),
             dir_.path() + QStringLiteral("/data/vorlen_preferences_ohos_fallback.json"));
    // Without a folder of the platform the file is the app's own, never one in the shared temporary folder.
    OhosPreferencesFallbackStore appOwn({dir_.path() + QStringLiteral("/none")});
    QCOMPARE(appOwn.resolveFile(), QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
                                       QStringLiteral("/vorlen_preferences_ohos_fallback.json"));
    QVERIFY(QFileInfo(appOwn.resolveFile()).absolutePath() != QFileInfo(QDir::tempPath()).absoluteFilePath());
  }

  void seedsFromTheFile() {
    const QString folder = dir_.path() + QStringLiteral("/seed");
    writeFallback(folder,
                  "{\"vorlenp.a\": \"x\", \"vorlenp.gone\": null, \"vorlenp.list\": [\"p\", 3, \"q\"],"
                  " \"vorlenp.n\": 2.5, \"other.b\": true, \"vorlenp.map\": {\"k\": 1}}");
    OhosPreferencesFallbackStore store({folder});
    const OrderedMap<Json> values = store.readByPrefix(QStringLiteral("vorlenp."));
    // Of six entries four remain: "gone" is null and "other.b" lacks the prefix. The list loses
    // its number 3 but is kept, and the map passes through as an object.
    QCOMPARE(values.size(), size_t(4));
    QCOMPARE(values.find(QStringLiteral("vorlenp.a"))->get<std::string>(), std::string("x"));
    QVERIFY(!values.contains(QStringLiteral("vorlenp.gone")));
    QVERIFY(*values.find(QStringLiteral("vorlenp.list")) == Json::parse("[\"p\", \"q\"]"));
    QCOMPARE(values.find(QStringLiteral("vorlenp.n"))->get<double>(), 2.5);
    QVERIFY(values.find(QStringLiteral("vorlenp.map"))->is_object());
    QVERIFY(!values.contains(QStringLiteral("other.b")));
  }

  void fileIsReadOnce() {
    const QString folder = dir_.path() + QStringLiteral("/once");
    const QString path = writeFallback(folder, "{\"vorlenp.a\": 1}");
    OhosPreferencesFallbackStore store({folder});
    store.readByPrefix(QStringLiteral("vorlenp."));
    // The file now says 2, but the second read must answer 1 from what was loaded first, with the
    // read count still at one.
    writeFallback(folder, "{\"vorlenp.a\": 2}");
    const auto again = store.readByPrefix(QStringLiteral("vorlenp."));
    QCOMPARE(store.fileReads(), 1);
    QCOMPARE(again.find(QStringLiteral("vorlenp.a"))->get<int>(), 1);
  }

  // Blank text and a valid document that is no object count as having no entries, without a log
  // line; malformed JSON is reported. None of them raises an error.
  void quietAndLoggedFailures_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("write");
    QTest::addColumn<bool>("logged");
    QTest::newRow("no file") << QByteArray() << false << false;
    QTest::newRow("white space") << QByteArray("  \n\t") << true << false;
    QTest::newRow("array") << QByteArray("[1]") << true << false;
    QTest::newRow("malformed") << QByteArray("{\"vorlenp.a\": ") << true << true;
  }
  void quietAndLoggedFailures() {
    QFETCH(QByteArray, content);
    QFETCH(bool, write);
    QFETCH(bool, logged);
    // Each row uses a folder named after itself, so the "no file" row cannot find a file left by
    // another.
    const QString folder = dir_.path() + QStringLiteral("/") + QString::fromLatin1(QTest::currentDataTag());
    QDir().mkpath(folder);
    if (write) writeFallback(folder, content);
    vorlen::test::LogCapture log;
    OhosPreferencesFallbackStore store({folder});
    QVERIFY(store.readByPrefix(QStringLiteral("vorlenp.")).empty());
    QCOMPARE(log.lines.size(), logged ? 1 : 0);
    if (logged)
      QVERIFY(log.lines[0].startsWith(QStringLiteral("⚠️ vorlen_preferences fallback load failed: ")));
  }
};

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  int status = 0;
  {
    TestPreferences t;
    // qExec returns the number of failures; combining the results with |= keeps a failure of the
    // first suite from being hidden by the second.
    status |= QTest::qExec(&t, argc, argv);
  }
  {
    TestOhosFallbackStore t;
    status |= QTest::qExec(&t, argc, argv);
  }
  return status;
}
#include "test_preferences.moc"

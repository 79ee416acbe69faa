// Theme settings: stored names, loading and saving through the store seam, themeFor and fallbacks.
#include <QCoreApplication>
#include <QtTest>
#include <cmath>

#include "frame/theme/app_theme.h"
#include "frame/theme/contrast_roles.h"
#include "frame/theme/theme_settings_controller.h"
#include "frame/theme/theme_settings_store.h"

using namespace vorlen::theme;
using vorlen::state::StateContainer;

// These registrations let QTest::addColumn and QFETCH carry the optionals inside a QVariant. The
// macro specialises a Qt template, so it has to stand at global scope, before the unnamed
// namespace opens.
Q_DECLARE_METATYPE(std::optional<AppThemePalette>)
Q_DECLARE_METATYPE(std::optional<AppThemeModeOption>)

namespace {
// One in-memory store and one container that reads from it. The store is held separately so that
// it survives a replaced container and can be seeded and inspected directly. Tests call stored()
// first, then startAndLoad(), then newWrites().
struct Fixture {
  std::shared_ptr<MemoryThemeSettingsStore> store = std::make_shared<MemoryThemeSettingsStore>();
  std::unique_ptr<StateContainer> container;

  // With withStore false the store still exists here, but the container is never told about it, so
  // nothing seeded into it could reach the settings.
  explicit Fixture(bool withStore = true) {
    std::vector<vorlen::state::Override> overrides;
    if (withStore) overrides.push_back(themeSettingsStoreProvider.overrideWithValue(store));
    container = std::make_unique<StateContainer>(overrides);
  }
  // A null string means that the key is absent and nothing is written for it. An empty but
  // non-null string would be stored as a value. Call this before the first read of the settings,
  // because that read starts the load.
  void stored(const QString& palette, const QString& mode) {
    if (!palette.isNull()) store->writeText(kThemePaletteKey, palette);
    if (!mode.isNull()) store->writeText(kThemeModeKey, mode);
    // Writes made after this point have to succeed: the write-back row of loadStoredSettings
    // expects two of them in the log.
    store->failWritesAfter(-1);
  }
  // Length of the store's write log when startAndLoad() began. newWrites() skips that many
  // entries, so values seeded by stored() are not mistaken for writes of the controller.
  int writesBefore = 0;
  // The first read builds the controller; the load runs after the current work.
  AppThemeSettings startAndLoad() {
    // Taken before the first read, so that anything the load writes back already counts as new.
    writesBefore = static_cast<int>(store->writes().size());
    const AppThemeSettings first = container->read(themeSettingsProvider);
    // On failure QCOMPARE executes a bare return, which does not compile in a function that
    // returns a value, so it sits in a lambda returning void. A mismatch is recorded as a failure,
    // but startAndLoad() itself carries on.
    [&] { QCOMPARE(first, AppThemeSettings{}); }();
    // Delivers the queued load at once, without an event loop. Without this line the second read
    // would still give the defaults.
    QCoreApplication::sendPostedEvents();
    return container->read(themeSettingsProvider);
  }
  QStringList newWrites() const { return store->writes().mid(writesBefore); }
};
}  // namespace

// QTest runs the private slots in order of declaration. A slot ending in _data is not a test
// itself but fills the rows for the slot of the same name. Tests that need a store or container
// build their own Fixture, so no settings carry over from one to the next.
class TestTheme : public QObject {
  Q_OBJECT
 private slots:
  // Three outcomes are covered: a current name gives its member, a retired name gives blue, and
  // any other text gives no value, which leaves the choice of a fallback to the caller.
  void paletteNames_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<AppThemePalette>>("palette");
    QTest::newRow("member") << "violet" << std::optional(AppThemePalette::violet);
    QTest::newRow("legacy zinc") << "zinc" << std::optional(AppThemePalette::blue);
    QTest::newRow("legacy slate") << "slate" << std::optional(AppThemePalette::blue);
    QTest::newRow("legacy red") << "red" << std::optional(AppThemePalette::blue);
    // Matching is case-sensitive. The empty optional is spelled with its full type because the
    // streamed type must equal the column's type, which std::nullopt would not.
    QTest::newRow("capital letter") << "Blue" << std::optional<AppThemePalette>();
    QTest::newRow("unknown") << "teal" << std::optional<AppThemePalette>();
    QTest::newRow("empty") << "" << std::optional<AppThemePalette>();
  }
  void paletteNames() {
    QFETCH(QString, text);
    QFETCH(std::optional<AppThemePalette>, palette);
    QCOMPARE(themePaletteName(text), palette);
  }

  void modeNames_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<AppThemeModeOption>>("mode");
    QTest::newRow("system") << "system" << std::optional(AppThemeModeOption::system);
    QTest::newRow("light") << "light" << std::optional(AppThemeModeOption::light);
    QTest::newRow("capital letter") << "Dark" << std::optional<AppThemeModeOption>();
    QTest::newRow("empty") << "" << std::optional<AppThemeModeOption>();
  }
  void modeNames() {
    QFETCH(QString, text);
    QFETCH(std::optional<AppThemeModeOption>, mode);
    QCOMPARE(themeModeName(text), mode);
  }

  // textForm puts the type name before the member, while the store holds the bare member name,
  // such as "light". The two forms are not interchangeable: a textForm result is not what the load
  // tests keep under the keys.
  void textForms() {
    QCOMPARE(textForm(AppThemePalette::rose), QStringLiteral("AppThemePalette.rose"));
    QCOMPARE(textForm(AppThemeModeOption::system), QStringLiteral("AppThemeModeOption.system"));
    QCOMPARE(label(AppThemeModeOption::system), QStringLiteral("跟随系统"));
    QCOMPARE(description(AppThemePalette::blue), QStringLiteral("标准蓝，信息感强"));
  }

  // The palette and mode columns are what the store holds beforehand, with a null string for a
  // missing key. The writes column lists only what the load itself writes, in order.
  void loadStoredSettings_data() {
    QTest::addColumn<QString>("palette");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("expectedPalette");
    QTest::addColumn<int>("expectedMode");
    QTest::addColumn<QStringList>("writes");
    auto p = [](AppThemePalette v) { return static_cast<int>(v); };
    auto m = [](AppThemeModeOption v) { return static_cast<int>(v); };
    // "slate" is a retired name and resolves to blue. The load then stores the current name, and
    // it stores the pair, so the mode is written again although "light" had not changed.
    QTest::newRow("legacy palette written back")
        << "slate"
        << "light" << p(AppThemePalette::blue) << m(AppThemeModeOption::light)
        << QStringList{"app_theme_palette_v1=blue", "app_theme_mode_v1=light"};
    // The two keys are resolved independently: "teal" falls back to the default blue, yet "system"
    // is still taken. Nothing is written, so the unknown name stays in the store.
    QTest::newRow("unknown palette keeps default")
        << "teal"
        << "system" << p(AppThemePalette::blue) << m(AppThemeModeOption::system) << QStringList{};
    QTest::newRow("both stored") << "rose"
                                 << "light" << p(AppThemePalette::rose) << m(AppThemeModeOption::light)
                                 << QStringList{};
    // This row pins the defaults, blue and dark, and shows that a load with nothing to read does
    // not write them to the store.
    QTest::newRow("nothing stored") << QString() << QString() << p(AppThemePalette::blue)
                                    << m(AppThemeModeOption::dark) << QStringList{};
    // Blue here is the default, not a reading of "Blue", which this column alone cannot show. The
    // mode proves it: "Light" would have given light, but the result is dark.
    QTest::newRow("capital letters ignored")
        << "Blue"
        << "Light" << p(AppThemePalette::blue) << m(AppThemeModeOption::dark) << QStringList{};
  }
  void loadStoredSettings() {
    QFETCH(QString, palette);
    QFETCH(QString, mode);
    QFETCH(int, expectedPalette);
    QFETCH(int, expectedMode);
    QFETCH(QStringList, writes);
    Fixture f;
    f.stored(palette, mode);
    const AppThemeSettings loaded = f.startAndLoad();
    QCOMPARE(static_cast<int>(loaded.palette), expectedPalette);
    QCOMPARE(static_cast<int>(loaded.mode), expectedMode);
    QCOMPARE(f.newWrites(), writes);
  }

  // With no store provided the load must leave the defaults alone, and a later change must still
  // reach the state even though it cannot be saved.
  void missingStoreKeepsDefaultsAndChangesStillApply() {
    Fixture f(false);
    QCOMPARE(f.startAndLoad(), AppThemeSettings{});
    f.container->notifier(themeSettingsProvider).setMode(AppThemeModeOption::light);
    QCOMPARE(f.container->read(themeSettingsProvider).mode, AppThemeModeOption::light);
  }

  void setPaletteStoresBothKeysInOrder() {
    Fixture f;
    // Lets the pending load finish first, so that it cannot mix with the changes below, and sets
    // the mark that newWrites() counts from.
    f.startAndLoad();
    auto& controller = f.container->notifier(themeSettingsProvider);
    controller.setPalette(AppThemePalette::green);
    controller.setMode(AppThemeModeOption::system);
    controller.setMode(AppThemeModeOption::system);  // unchanged: nothing stored
    // Each real change stores both values, palette first. setPalette(green) therefore writes the
    // untouched default mode dark too, and setMode(system) writes green again. The repeated
    // setMode adds nothing, which leaves four entries and not six.
    QCOMPARE(f.newWrites(), (QStringList{"app_theme_palette_v1=green", "app_theme_mode_v1=dark",
                                         "app_theme_palette_v1=green", "app_theme_mode_v1=system"}));
    QCOMPARE(f.container->read(themeSettingsProvider),
             (AppThemeSettings{AppThemePalette::green, AppThemeModeOption::system}));
  }

  void failedFirstWriteSkipsSecondAndKeepsState() {
    Fixture f;
    f.startAndLoad();
    // With 0 the very next write fails. The load before it found nothing stored and wrote nothing,
    // so the whole log can be checked for emptiness below.
    f.store->failWritesAfter(0);
    f.container->notifier(themeSettingsProvider).setPalette(AppThemePalette::orange);
    // The choice applies to the running program even when it could not be stored.
    QCOMPARE(f.container->read(themeSettingsProvider).palette, AppThemePalette::orange);
    QVERIFY(f.store->writes().isEmpty());
  }

  void choiceBeforeLoadIsKept() {
    Fixture f;
    f.stored("rose", "light");
    // This read creates the controller and queues its load. The palette is then chosen before the
    // queue is delivered, so the load arrives after the user's choice.
    f.container->read(themeSettingsProvider);
    f.container->notifier(themeSettingsProvider).setPalette(AppThemePalette::violet);
    QCoreApplication::sendPostedEvents();
    // The stored mode arrives; the palette the user picked stays.
    QCOMPARE(f.container->read(themeSettingsProvider),
             (AppThemeSettings{AppThemePalette::violet, AppThemeModeOption::light}));
    // A change stores both keys, and at the time of the choice the mode was still the default
    // dark. The store must nevertheless end with "light", or the saved mode would be lost at the
    // next start.
    QCOMPARE(f.store->values().value(kThemeModeKey), QStringLiteral("light"));
    QCOMPARE(f.store->values().value(kThemePaletteKey), QStringLiteral("violet"));
  }

  void newContainerLoadsAgain() {
    Fixture f;
    f.stored("green", "light");
    QCOMPARE(f.startAndLoad().palette, AppThemePalette::green);
    // The new container is built on the same store before the assignment destroys the old one, so
    // only stored values can pass between them.
    f.container = std::make_unique<StateContainer>(std::vector{
        themeSettingsStoreProvider.overrideWithValue(std::static_pointer_cast<ThemeSettingsStore>(f.store))});
    // Written straight into the store, before the new container's first read. startAndLoad() also
    // checks that this first read gives the defaults, not the green of the previous container.
    f.store->writeText(kThemePaletteKey, "yellow");
    QCOMPARE(f.startAndLoad().palette, AppThemePalette::yellow);
  }

  // A fixed mode is paired with the opposite platform brightness, so a theme that followed the
  // platform by mistake would fail. Only system takes the platform's side.
  void themeForFollowsMode_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("platform");
    QTest::addColumn<bool>("dark");
    const int dark = static_cast<int>(AppThemeModeOption::dark),
              light = static_cast<int>(AppThemeModeOption::light),
              system = static_cast<int>(AppThemeModeOption::system);
    const int pLight = static_cast<int>(Brightness::light), pDark = static_cast<int>(Brightness::dark);
    QTest::newRow("dark on light platform") << dark << pLight << true;
    QTest::newRow("light on dark platform") << light << pDark << false;
    QTest::newRow("system dark") << system << pDark << true;
    QTest::newRow("system light") << system << pLight << false;
  }
  void themeForFollowsMode() {
    QFETCH(int, mode);
    QFETCH(int, platform);
    QFETCH(bool, dark);
    const AppThemeSettings settings{AppThemePalette::violet, static_cast<AppThemeModeOption>(mode)};
    const AppTheme theme = themeFor(settings, static_cast<Brightness>(platform));
    QCOMPARE(theme.dark, dark);
    const ThemeColors expected = paletteColors(AppThemePalette::violet, dark);
    QCOMPARE(theme.colors.primary, expected.primary);
    QCOMPARE(theme.colors.background, expected.background);
    QCOMPARE(theme.qtPalette().color(QPalette::Window), expected.background);
  }

  void darkAndLightDiffer() {
    for (AppThemePalette palette : kAllPalettes) {
      const ThemeColors light = paletteColors(palette, false), dark = paletteColors(palette, true);
      QVERIFY(light.background.lightness() > dark.background.lightness());
      QVERIFY(light.foreground.lightness() < dark.foreground.lightness());
    }
    // The loop compares the two looks within one palette and would pass if all palettes shared the
    // same colours. This check tells two of them apart.
    QVERIFY(paletteColors(AppThemePalette::rose, false).primary !=
            paletteColors(AppThemePalette::blue, false).primary);
  }

  // Every palette in both looks: texts read at 4.5:1, outlines, icons and fills stand out at 3:1.
  void everyPaletteReads() {
    // The WCAG contrast ratio. It does not depend on the order of its arguments and runs from 1
    // for equal colours to 21: black and white give (1 + 0.05) / (0 + 0.05). Alpha is not read, so
    // a translucent colour is measured as if it were opaque.
    const auto ratio = [](const QColor& a, const QColor& b) {
      const auto lum = [](const QColor& c) {
        // Turns an sRGB channel between 0 and 1 into linear light, with a straight line near
        // black. For example, 0.5 becomes (0.555 / 1.055)^2.4, about 0.21.
        const auto ch = [](double v) {
          return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * ch(c.redF()) + 0.7152 * ch(c.greenF()) + 0.0722 * ch(c.blueF());
      };
      const double la = lum(a), lb = lum(b);
      return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
    };
    for (AppThemePalette palette : kAllPalettes) {
      for (bool dark : {false, true}) {
        const ThemeColors c = paletteColors(palette, dark);
        // Texts at 4.5:1, also the fill colours where they are text; outlines and fills at 3:1.
        const std::pair<const char*, double> texts[] = {
            {"foreground on background", ratio(c.foreground, c.background)},
            {"muted text on background", ratio(c.mutedForeground, c.background)},
            {"muted text on card", ratio(c.mutedForeground, c.card)},
            {"muted text on muted", ratio(c.mutedForeground, c.muted)},
            {"primary text", ratio(readableOn(c.primary, c.background), c.background)},
            {"destructive text", ratio(readableOn(c.destructive, c.background), c.background)},
        };
        for (const auto& [what, value] : texts) {
          // The first arg call fills the three texts and leaves %4 for the number, shown with two
          // decimals. A failure returns from the slot, so only the first pair below its limit is
          // reported.
          QVERIFY2(value >= 4.5, qPrintable(QStringLiteral("%1 %2: %3 %4:1")
                                                .arg(memberName(palette), dark ? "dark" : "light",
                                                     QString::fromLatin1(what))
                                                .arg(value, 0, 'f', 2)));
        }
        // The plain primary and destructive colours need only 3:1 here. Where they serve as text,
        // readableOn has to supply a shade that reaches 4.5:1, as checked above.
        const std::pair<const char*, double> pairs[] = {
            {"field outline on background", ratio(fieldOutline(c), c.background)},
            {"field outline on card", ratio(fieldOutline(c), c.card)},
            {"primary on background", ratio(c.primary, c.background)},
            {"primary on card", ratio(c.primary, c.card)},
            {"label on primary", ratio(c.primaryForeground, c.primary)},
            {"destructive on background", ratio(c.destructive, c.background)},
            {"label on destructive", ratio(c.destructiveForeground, c.destructive)},
        };
        for (const auto& [what, value] : pairs) {
          QVERIFY2(value >= 3.0, qPrintable(QStringLiteral("%1 %2: %3 %4:1")
                                                .arg(memberName(palette), dark ? "dark" : "light",
                                                     QString::fromLatin1(what))
                                                .arg(value, 0, 'f', 2)));
        }
      }
    }
  }

  // The style's own names are trimmed, the empty one is dropped and "menlo" counts as a repeat of
  // "Menlo". The generic "monospace" moves behind the platform's named fonts, so that the Chinese
  // fonts are tried before it.
  void fontFallbackMerge() {
    const TextStyle style{14, 400, QStringLiteral("Geist Mono"), {" Menlo ", "monospace", "", "menlo"}};
    const TextStyle merged = applyFontFallback(style, platformFontFallback(FontPlatform::macOS));
    QCOMPARE(merged.family, std::optional<QString>(QStringLiteral("Geist Mono")));
    QCOMPARE(merged.fallback, (QStringList{"Menlo", "PingFang SC", "Microsoft YaHei", "Noto Sans CJK SC",
                                           "Noto Sans SC", "monospace", "sans-serif"}));
    // A style without a family gets one from the Windows fallback, whereas "Geist Mono" above was
    // kept.
    const TextStyle windows = applyFontFallback(TextStyle{}, platformFontFallback(FontPlatform::windows));
    QCOMPARE(windows.family, std::optional<QString>(QStringLiteral("Noto Sans SC")));
    QVERIFY(applyFontFallback(TextStyle{}, platformFontFallback(FontPlatform::other)).fallback.isEmpty());
  }

  void themeFontsRenderChinese() {
    const AppTheme theme = themeFor(AppThemeSettings{}, Brightness::light);
    QVERIFY(theme.typography.title.fallback.contains(QStringLiteral("Noto Sans CJK SC")));
    const QFont font = theme.font(theme.typography.body);
    QCOMPARE(font.pixelSize(), 14);
    QFontMetrics metrics(font);
    // Asks whether the font has this glyph, so the result depends on the fonts installed where the
    // test runs.
    QVERIFY(metrics.inFont(QChar(0x9898)));  // 题
  }

  // Index 9 comes round to index 1, as in a cycle of eight whose last entry is index 7. A chart
  // may therefore have more series than there are colours.
  void chartColoursWrap() {
    const ChartPalette chart = themeFor(AppThemeSettings{}, Brightness::dark).chart;
    QCOMPARE(chart.colorAt(0), QColor(0x4C, 0x6F, 0xFF));
    QCOMPARE(chart.colorAt(7), QColor(0xF0, 0x93, 0x2B));
    QCOMPARE(chart.colorAt(9), chart.colorAt(1));
    QCOMPARE(chart.colorAt(0).alpha(), 255);
  }
};

QTEST_MAIN(TestTheme)
#include "test_theme.moc"

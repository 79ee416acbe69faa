#pragma once
// The user's choice of look: a colour palette and a display mode, with their stored names and the
// texts the settings page shows for them.
#include <QString>
#include <array>
#include <optional>

namespace vorlen::theme {

enum class AppThemePalette { rose, orange, green, blue, yellow, violet };
enum class AppThemeModeOption { dark, light, system };

inline constexpr std::array<AppThemePalette, 6> kAllPalettes{
    AppThemePalette::rose, AppThemePalette::orange, AppThemePalette::green,
    AppThemePalette::blue, AppThemePalette::yellow, AppThemePalette::violet};
inline constexpr std::array<AppThemeModeOption, 3> kAllModes{
    AppThemeModeOption::dark, AppThemeModeOption::light, AppThemeModeOption::system};

// The member name, which is also the stored text ("blue", "system").
QString memberName(AppThemePalette palette);
QString memberName(AppThemeModeOption mode);
// "AppThemePalette.blue", "AppThemeModeOption.dark".
QString textForm(AppThemePalette palette);
QString textForm(AppThemeModeOption mode);
// What the settings page shows: a label and a one-line description.
QString label(AppThemePalette palette);
QString description(AppThemePalette palette);
QString label(AppThemeModeOption mode);
QString description(AppThemeModeOption mode);

// The palette of a stored text: exact member names only (letter case counts); the palettes of an
// earlier release ("zinc", "slate", "red") read as blue; none for empty or unknown text.
std::optional<AppThemePalette> themePaletteName(const QString& text);
// The mode of a stored text: exact member names only; none otherwise.
std::optional<AppThemeModeOption> themeModeName(const QString& text);
// Whether the text names a palette of the earlier release, which is written back as its new name.
bool isLegacyPaletteName(const QString& text);

struct AppThemeSettings {
  AppThemePalette palette = AppThemePalette::blue;
  AppThemeModeOption mode = AppThemeModeOption::dark;

  AppThemeSettings copyWith(std::optional<AppThemePalette> newPalette,
                            std::optional<AppThemeModeOption> newMode = std::nullopt) const {
    return {newPalette.value_or(palette), newMode.value_or(mode)};
  }
  bool operator==(const AppThemeSettings&) const = default;
};

}  // namespace vorlen::theme

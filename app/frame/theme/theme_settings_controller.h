#pragma once
// The app-wide theme settings. The first build yields the defaults and loads the stored settings
// after the current work. A choice made before that loads first, so that the choice wins and its save
// does not overwrite the other stored key with a default. Loading and saving never fail: a missing
// store or a failed read or write leaves the state as it is.
#include <QObject>
#include <memory>

#include "frame/state/state.h"
#include "frame/theme/theme_settings.h"

namespace vorlen::theme {

class ThemeSettingsController : public state::Notifier<AppThemeSettings> {
 public:
  AppThemeSettings build(state::Ref ref) override;

  // Each stores the new setting before it returns; an unchanged value does nothing.
  void setPalette(AppThemePalette palette);
  void setMode(AppThemeModeOption mode);

  // Reads the stored settings once; writes "blue" back over a palette name of the earlier release.
  void load();
  // Writes the palette, then the mode; a failed first write skips the second.
  void save();

 private:
  std::unique_ptr<QObject> context_;  // ends a pending load with the controller
  bool loaded_ = false;
};

extern const state::NotifierHolder<ThemeSettingsController> themeSettingsProvider;

}  // namespace vorlen::theme

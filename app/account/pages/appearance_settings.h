#pragma once
// The appearance card (colour palette and display mode, stored through the theme settings) and the
// version entry (the running version and the manual update check) of the settings page.
#include <QColor>
#include <QWidget>

#include "account/account_context.h"
#include "frame/state/state.h"
#include "frame/theme/theme_settings.h"

namespace vorlen::account {

// The primary colour of the palette's light theme.
QColor paletteSwatchColour(theme::AppThemePalette palette);
// The palettes in the card's order: blue, rose, orange, yellow, green, violet.
const std::array<theme::AppThemePalette, 6>& appearancePaletteOrder();

class AppearanceCard : public QWidget {
  Q_OBJECT
 public:
  explicit AppearanceCard(state::StateContainer& container, QWidget* parent = nullptr);

 private:
  void rebuild();
  QPointer<state::StateContainer> container_;
  QWidget* body_ = nullptr;
};

class VersionEntry : public QWidget {
  Q_OBJECT
 public:
  VersionEntry(AccountContext* account, state::StateContainer& container, QWidget* parent = nullptr);

 private:
  void rebuild();
  void checkForUpdate();
  AccountContext* account_;
  QPointer<state::StateContainer> container_;
  QWidget* body_ = nullptr;
};

}  // namespace vorlen::account

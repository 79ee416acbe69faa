#pragma once
// The frame's own pages of the three home tabs, until the data, spectra and social features bring
// theirs. The data and spectra tabs carry the header the real pages will have: the tab's title and, for
// a user with an author id, the role switch bound to isAuthorProvider.
#include <QWidget>
#include <functional>

#include "frame/state/state.h"

class QLabel;
class QToolButton;

namespace vorlen::hub {

class RoleSwitch;

// Opens the account menu from the button that was pressed.
using OpenAccountMenu = std::function<void(QWidget* button)>;

// Whether the signed-in user has an author id (a user still loading has none).
bool signedInUserIsAuthor(state::StateContainer& container);

// The account button at the leading end of a home page's header ("account-menu-button").
QToolButton* createAccountButton(OpenAccountMenu open, QWidget* parent = nullptr);

class RoleTabHeader : public QWidget {
  Q_OBJECT
 public:
  // afterChange runs once isAuthorProvider holds the side the user chose.
  RoleTabHeader(state::StateContainer& container, const QString& title,
                std::function<void(bool isAuthor)> afterChange = {}, QWidget* parent = nullptr);

  // Null while the user has no author id.
  RoleSwitch* roleSwitch() const;
  // Puts the account button before the title.
  void addAccountButton(OpenAccountMenu open);
  // Puts a header action before the role switch.
  void addAction(QWidget* action);
  QLabel* titleLabel() const { return title_; }

 private:
  void rebuild();

  QPointer<state::StateContainer> container_;
  QLabel* title_;
  RoleSwitch* switch_;
};

// The spectra tab: the author's workspace, the published spectra (the authorTab link) or the reader's
// spectra, by side and location.
class SpectraTabPlaceholder : public QWidget {
  Q_OBJECT
 public:
  explicit SpectraTabPlaceholder(state::StateContainer& container, QWidget* parent = nullptr);

  RoleTabHeader* header() const { return header_; }
  QString contentText() const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void rebuild();

  QPointer<state::StateContainer> container_;
  RoleTabHeader* header_;
  QLabel* content_;
};

// The page of a tab by index (data, spectra, social); with an account menu, each header starts with the
// account button.
QWidget* defaultHomeTabPage(state::StateContainer& container, int index, OpenAccountMenu openAccount = {});

}  // namespace vorlen::hub

#pragma once
// The home hub's spectra tab "我的题谱": for a user with an author id a switch between the reader's
// spectra and the author's library; "找题谱" on the reader side.
#include <QPointer>
#include <QWidget>
#include <functional>

#include "frame/state/state.h"

class QStackedWidget;

namespace vorlen::hub {
class RoleTabHeader;
}

namespace vorlen::workspace {

class HomeSpectraTab : public QWidget {
  Q_OBJECT
 public:
  HomeSpectraTab(state::StateContainer& container, std::function<void(QWidget*)> openAccountMenu = {},
                 QWidget* parent = nullptr);

  hub::RoleTabHeader* header() const { return header_; }
  bool authorMode() const;
  QWidget* currentBody() const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void rebuild();

  QPointer<state::StateContainer> container_;
  hub::RoleTabHeader* header_;
  QWidget* findSpectra_;
  QStackedWidget* body_;
  QWidget* reader_ = nullptr;
  QWidget* library_ = nullptr;
};

}  // namespace vorlen::workspace

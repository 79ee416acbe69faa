#pragma once
// The home hub's data tab. An author sees the balance (a tap opens the transactions), the seats, the
// readers' activity with its chart and the published products (a tap opens a product's data page); a
// reader sees the learning spectra (a tap opens one's data page). Each section loads on its own and
// shows its own failure with a retry.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include "frame/state/state.h"

class QVBoxLayout;

namespace vorlen::hub {
class RoleTabHeader;
}

namespace vorlen::teacher {

class DataTabPage : public QWidget {
  Q_OBJECT
 public:
  DataTabPage(state::StateContainer& container, std::function<void(QWidget*)> openAccount = {},
              QWidget* parent = nullptr);

  hub::RoleTabHeader* header() const { return header_; }
  // The side shown: the author's dashboards or the reader's learning spectra.
  bool showsAuthorSide() const { return author_; }

 private:
  void rebuild();
  void addAuthorSections();
  void addReaderSections();
  void go(const QString& location);
  // The seat figures are counted once; the live access requests tell when a decision (or a new request)
  // has made their pending count old: then they load again, once per live count.
  void reloadSeatsWhenRequestsMoved(qint64 counted);

  QPointer<state::StateContainer> container_;
  hub::RoleTabHeader* header_;
  QVBoxLayout* column_;
  bool author_ = false;
  bool rebuildQueued_ = false;
  std::optional<qint64> seatsReloadedFor_;
};

}  // namespace vorlen::teacher

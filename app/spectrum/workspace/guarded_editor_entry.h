#pragma once
// The editor route reached without the guarded opening (a location given on the command line, a link):
// the page checks the edit lock first under a fresh session id. Granted, the editor route takes its
// place with that id; refused, the author goes back (home when there is nowhere to go back to) and hears
// why there, as when opening from the list.
#include <QPointer>
#include <QWidget>

#include "frame/state/state.h"

namespace vorlen::workspace {

class GuardedEditorEntry : public QWidget {
  Q_OBJECT
 public:
  GuardedEditorEntry(state::StateContainer& container, qint64 spectrumId, QWidget* parent = nullptr);

 private:
  void start();

  QPointer<state::StateContainer> container_;
  qint64 spectrumId_;
  bool started_ = false;
};

}  // namespace vorlen::workspace

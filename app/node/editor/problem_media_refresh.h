#pragma once
// Keeps the signed media addresses of one open question fresh: renewed in a microtask once the
// question's ids, its pending uploads or its loading change (a sent upload's record gets its address
// this way), and on an interval for addresses that run out while the question stays open. One run at a
// time; failures are only logged.
#include <QObject>
#include <QPointer>
#include <chrono>
#include <optional>

#include "frame/state/state.h"
#include "node/sessions/problem_editor.h"
#include "node/sessions/signed_media_addresses.h"

class QTimer;
class QWidget;

namespace vorlen::node_editor {

class ProblemMediaRefresh : public QObject {
  Q_OBJECT
 public:
  // Failures are reported silently over `view`, which owns the follower.
  ProblemMediaRefresh(state::StateContainer& container, QWidget* view);

  // The question shown; none (or a read-only owner) stops following.
  void follow(const std::optional<node_sessions::ProblemEditorArgs>& args);
  // Renews the question's addresses now, with the server id the mapping holds for an unsynced question.
  void refresh();

  // How often an open question renews the addresses that are about to expire.
  static void setInterval(std::chrono::milliseconds interval);

 private:
  void followKey();

  state::StateContainer& container_;
  std::optional<node_sessions::ProblemEditorArgs> args_;
  QPointer<state::Subscription> questionState_;
  QTimer* interval_ = nullptr;
  std::optional<node_sessions::ProblemMediaRefreshKey> key_;
};

}  // namespace vorlen::node_editor

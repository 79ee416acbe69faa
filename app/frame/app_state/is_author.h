#pragma once
// Which side of the app a user with both roles is looking at: the author side (true) or the reader side.
// Kept while the container lives, so the side survives leaving the home hub and coming back.
#include "frame/state/state.h"

namespace vorlen::app_state {

class IsAuthor : public state::Notifier<bool> {
 public:
  bool build(state::Ref) override { return true; }
  void set(bool isAuthor) { setState(isAuthor); }
};
extern const state::NotifierHolder<IsAuthor> isAuthorProvider;

}  // namespace vorlen::app_state

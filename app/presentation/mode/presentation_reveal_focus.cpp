/*
 * Tracks whether a reveal step or the clue trace may move the canvas. A revealed step sets a
 * focus, `focusApplied` turns it into the anchor, and `anchorCheck` tells when a changed request
 * key should release that anchor.
 */
#include "presentation/mode/presentation_reveal_focus.h"

namespace vorlen::presentation {

void RevealFocus::reset() {
  focus_.reset();
  pending_ = false;
  anchor_.reset();
  anchorTraceKey_.reset();
  firstRequestKey_.reset();
}

void RevealFocus::stepRevealed(const std::optional<Uuid>& lastRevealed) {
  reset();
  focus_ = lastRevealed;
  pending_ = lastRevealed.has_value();
}

// Several steps back in a row keep the first anchor. A focus not yet applied is preferred to
// `lastRevealed`.
void RevealFocus::stepTakenBack(const std::optional<Uuid>& lastRevealed,
                                const std::optional<QString>& appliedTraceKey) {
  if (!anchor_) {
    anchor_ = focus_ ? focus_ : lastRevealed;
    if (anchor_) {
      anchorTraceKey_ = appliedTraceKey.value_or(QString());
      firstRequestKey_.reset();
    }
  }
  focus_.reset();
  pending_ = true;
}

bool RevealFocus::focusApplied(const std::optional<QString>& appliedTraceKey) {
  if (!focus_) return false;
  anchor_ = focus_;
  anchorTraceKey_ = appliedTraceKey.value_or(QString());
  firstRequestKey_.reset();
  focus_.reset();
  pending_ = false;
  return true;
}

// Changes nothing itself; the caller acts on the answer. With anchor key "a", request "a" gives
// none and "b" gives clear. An empty anchor key means no trace was applied, so the first request
// becomes the one to compare with.
RevealFocus::AnchorStep RevealFocus::anchorCheck(const std::optional<QString>& requestKey) const {
  if (!anchor_ || !requestKey || !anchorTraceKey_) return AnchorStep::none;
  if (anchorTraceKey_->isEmpty()) {
    if (!firstRequestKey_) return AnchorStep::takeFirstKey;
    return *requestKey != *firstRequestKey_ ? AnchorStep::clear : AnchorStep::none;
  }
  return *requestKey != *anchorTraceKey_ ? AnchorStep::clear : AnchorStep::none;
}

void RevealFocus::takeFirstRequestKey(const QString& key) {
  // This runs after the frame, when the anchor may be gone or a key already taken.
  if (anchor_ && !firstRequestKey_) firstRequestKey_ = key;
}

void RevealFocus::clearAnchor() {
  if (!anchor_) return;
  anchor_.reset();
  anchorTraceKey_.reset();
  firstRequestKey_.reset();
  pending_ = false;
}

}  // namespace vorlen::presentation

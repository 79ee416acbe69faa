#pragma once
// Who moves the presented canvas: a step just revealed (or taken back) wins over the clue trace until
// the presenter moves the trace on. The segment last brought into view by a step is the anchor; while
// it stands, or while a step's focus is under way, trace focus does not move the canvas.
#include <QString>
#include <optional>

#include "records.h"

namespace vorlen::presentation {

class RevealFocus {
 public:
  // What the anchor check asks for after the frame.
  enum class AnchorStep { none, takeFirstKey, clear };

  const std::optional<Uuid>& focusSegment() const { return focus_; }
  bool pending() const { return pending_; }
  const std::optional<Uuid>& anchor() const { return anchor_; }
  const std::optional<QString>& anchorTraceKey() const { return anchorTraceKey_; }
  const std::optional<QString>& firstRequestKey() const { return firstRequestKey_; }
  bool traceFocusAllowed() const { return !pending_ && !anchor_; }

  // Another node or question, or another flow: nothing is under way.
  void reset();
  // The count went up: the new last revealed segment is brought into view.
  void stepRevealed(const std::optional<Uuid>& lastRevealed);
  // The count went down: the anchor stays on the segment stepped back from.
  void stepTakenBack(const std::optional<Uuid>& lastRevealed, const std::optional<QString>& appliedTraceKey);
  // The canvas brought the focus segment into view; false when none was asked.
  bool focusApplied(const std::optional<QString>& appliedTraceKey);
  // Run on every build of the canvas host with the trace plan's request key.
  AnchorStep anchorCheck(const std::optional<QString>& requestKey) const;
  // After the frame: the first request key seen under an anchor without a trace key.
  void takeFirstRequestKey(const QString& key);
  // The presenter moved the trace on: it may move the canvas again.
  void clearAnchor();

 private:
  std::optional<Uuid> focus_;
  bool pending_ = false;
  std::optional<Uuid> anchor_;
  std::optional<QString> anchorTraceKey_;
  std::optional<QString> firstRequestKey_;
};

}  // namespace vorlen::presentation

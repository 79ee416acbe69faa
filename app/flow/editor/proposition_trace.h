#pragma once
// The clue trace: the traced clue, its occurrences in scan order and the cursor among them. Shared by
// the canvas hosts and the clue cards of rich text, which start a trace when tapped. A host turns the
// trace position into one focus request of its canvas (planTraceFocus, scheduleTraceFocus): the canvas
// moves once per position, not on every rebuild.
#include <QObject>
#include <QSet>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "flow/editor/flow_viewport_profile.h"
#include "records.h"

namespace vorlen::flow {

// Non-empty and shaped 8-4-4-4-12 in hexadecimal digits of either case.
bool isUuidText(const QString& text);

enum class OccurrenceSource { segment, condition, segmentEmbed, ledger, premiseEmbed };
// "OccurrenceSource.segmentEmbed".
QString textForm(OccurrenceSource source);

struct PropositionOccurrence {
  std::optional<Uuid> segmentId;
  QString stepKey;
  OccurrenceSource source = OccurrenceSource::segmentEmbed;
  std::optional<Uuid> hostClueId;
  bool operator==(const PropositionOccurrence&) const = default;
};

// The clue's embeds in the segments' texts (but not in their current conditions) and in other clues'
// content, each place once; empty for an id that is no UUID.
std::vector<PropositionOccurrence> buildPropositionOccurrences(const QString& clueId,
                                                               const SolutionFlow& flow);

// Where the cursor goes after the list was rebuilt: the preferred segment's first occurrence; else the
// same place as before (segment, source and step key), else the same segment; else 0.
int traceCursorAfterRebuild(const std::vector<PropositionOccurrence>& occurrences, int oldCursor,
                            const std::vector<PropositionOccurrence>& oldOccurrences, bool sameClue,
                            const std::optional<Uuid>& preferredSegmentId = std::nullopt);

// The editor traces a ledger clue only when it shows some text.
bool hasPropositionDisplayText(const SolutionProposition& clue);

class PropositionTraceController;

// A request to bring a segment's card into view; the canvas acts once per key.
struct FlowFocusRequest {
  // None for an occurrence outside the segments (a ledger clue's content): no card to move to.
  std::optional<Uuid> segmentId;
  FlowFocusViewportMode mode = FlowFocusViewportMode::centerPreserveScale;
  QString key;
  bool operator==(const FlowFocusRequest&) const = default;
};

// The empty plan has no request, clue or key.
struct TraceFocusPlan {
  std::optional<FlowFocusRequest> request;
  std::optional<QString> clueId;
  std::optional<QString> key;
  bool operator==(const TraceFocusPlan&) const = default;
};

// Which trace position a host's canvas was last moved to; one per canvas host. The update after the
// frame goes through a weak link, so a memo may go away with its host while one is pending.
class TraceFocusMemo {
 public:
  TraceFocusMemo();
  const std::optional<QString>& clueId() const { return state_->clueId; }
  const std::optional<QString>& key() const { return state_->key; }
  int generation() const { return state_->generation; }
  // Forgets the position and cancels a pending update.
  void reset();

 private:
  friend void scheduleTraceFocus(const TraceFocusPlan&, TraceFocusMemo&, bool);
  struct State {
    std::optional<QString> clueId;
    std::optional<QString> key;
    int generation = 0;
  };
  std::shared_ptr<State> state_;
};

// The canvas request for the traced position (key: clue id + ":" + cursor), none when that key was
// the last applied; the empty plan without a trace or occurrences, or when the occurrence's segment is
// gone.
TraceFocusPlan planTraceFocus(const SolutionFlow& flow, const std::optional<QString>& lastAppliedKey,
                              const PropositionTraceController& trace);
// Records the plan's position in the memo after the next frame (the latest schedule wins); disabled, it
// resets the memo instead.
void scheduleTraceFocus(const TraceFocusPlan& plan, TraceFocusMemo& memo, bool enabled);

class PropositionTraceController : public QObject {
  Q_OBJECT
 public:
  explicit PropositionTraceController(QObject* parent = nullptr);

  const std::optional<QString>& activeClueId() const { return activeClueId_; }
  const std::vector<PropositionOccurrence>& occurrences() const { return occurrences_; }
  int cursor() const { return cursor_; }

  // Traces a clue; nothing at all (no notification) for an id that is no UUID. With a scope, only the
  // occurrences outside segments and those of the scope's segments are kept.
  void activate(const QString& clueId, const SolutionFlow& flow,
                const std::optional<Uuid>& preferredSegmentId = std::nullopt,
                const std::optional<QSet<Uuid>>& scope = std::nullopt);
  void activateIfValid(const SolutionFlow& flow, const QString& clueId, const QSet<Uuid>& scope,
                       const std::optional<Uuid>& preferredSegmentId = std::nullopt);
  void setCursor(int cursor);
  void reset();

 signals:
  void changed();

 private:
  std::optional<QString> activeClueId_;
  std::vector<PropositionOccurrence> occurrences_;
  int cursor_ = 0;
};

}  // namespace vorlen::flow

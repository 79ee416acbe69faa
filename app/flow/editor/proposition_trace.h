#pragma once
// The clue trace: the traced clue, its occurrences in scan order and the cursor among them. Shared by
// the canvas hosts and the clue cards of rich text, which start a trace when tapped.
#include <QObject>
#include <QSet>
#include <QString>
#include <optional>
#include <vector>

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

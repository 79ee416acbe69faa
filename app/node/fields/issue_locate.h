#pragma once
// Finding a reported issue inside a rich field: the event that asks for it, the plain text of a document
// with the document offset of each character, the search for the quoted text (then the keywords, then
// the snippet) and for an offending image or video, and revealing what was found.
#include <QString>
#include <QWidget>
#include <optional>
#include <vector>

#include "delta.h"
#include "frame/values/moderation_locate.h"
#include "richtext/editor/leaf.h"

namespace vorlen::richtext::editor {
class RichTextController;
}

namespace vorlen::node_fields {

using values::ModerationHitLocator;
using values::SolutionFlowLocateFocus;

// A request to reveal a place in a node's fields. The serial is the request's time in microseconds
// since the epoch, and a new request always differs from the one before (newIssueLocateSerial).
struct IssueLocateEvent {
  qint64 serial = 0;
  int problemIndex = 0;
  std::optional<QString> fieldPath;
  std::optional<SolutionFlowLocateFocus> flowFocus;
  std::optional<ModerationHitLocator> locator;

  bool operator==(const IssueLocateEvent&) const = default;
};

qint64 newIssueLocateSerial();

// The event's locator, else one made of its field path alone; none without either.
std::optional<ModerationHitLocator> locatorForFieldPath(const IssueLocateEvent& event);

// Whether a field of a node editor can show the event's target: a meaningful flow target, or a locator
// whose canonical field is the title, the intro, a question's name, content, answer or media, or a
// solution-flow path.
bool isLocatableInNodeEditor(const IssueLocateEvent& event);

// The characters of a document's text inserts in order, and for each its document offset (an embed
// counts as one position and adds no character).
struct DeltaPlainText {
  QString text;
  std::vector<qint64> offsets;
};
DeltaPlainText deltaPlainTextWithOffsets(const richtext::Delta& document);

enum class IssueEvidenceLocateMatch { text, media, fieldOnly };

struct IssueLocateResult {
  IssueEvidenceLocateMatch match = IssueEvidenceLocateMatch::fieldOnly;
  // From the first found position to after the last; none for fieldOnly.
  std::optional<richtext::editor::TextSelection> selection;
};

// The first occurrence of the needle; none for an empty needle or text.
std::optional<richtext::editor::TextSelection> findTextInPlainText(const QString& needle,
                                                                   const DeltaPlainText& plain);
// The first embed that references the asset key (backslashes read as slashes).
std::optional<richtext::editor::TextSelection> findMediaInDocument(const QString& assetKey,
                                                                   const richtext::Delta& document);
// The quote, each keyword, the snippet as text; else the asset key as media; else the field only.
IssueLocateResult locateInDocument(const richtext::Delta& document, const ModerationHitLocator& locator);

// Selects what the locator finds in the controller's document and focuses the field either way; true
// when text or media was found.
bool revealLocateMatch(richtext::editor::RichTextController& controller, const ModerationHitLocator& locator,
                       QWidget* focus);

}  // namespace vorlen::node_fields

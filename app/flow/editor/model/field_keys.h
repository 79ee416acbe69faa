#pragma once
// The keys of the editor's rich-text fields: "segment:<id>:narrative|derivation|output" for a segment's
// fields and "stem:<id>:explanation" for the stem clue segment's explanation (its narrative).
#include <QString>
#include <optional>

#include "records.h"

namespace vorlen::flow_editor {

enum class StepFieldName { narrative, derivation, output };
// "narrative", "derivation", "output".
QString stepFieldNameText(StepFieldName name);

QString segmentFieldKey(const Uuid& segmentId, StepFieldName name);
QString stemExplanationKey(const Uuid& segmentId);

// Starts with "segment:" or "stem:".
bool isStepFieldKey(const QString& key);
// Exactly "stem:" + a non-empty part + ":explanation".
bool isStemExplanationKey(const QString& key);
// The second ":"-part of a step-field key read as a UUID; none for other keys, for fewer than two parts
// and for a part that is no UUID.
std::optional<Uuid> segmentIdFromFieldKey(const QString& key);

// The clue an issue's field path names: the first "."-part after "propositionLedger." of the trimmed
// path, as a UUID; none for any other path, an empty part and a part that is no UUID (such as
// "isUnplacedDraft"), and for "propositionLedger" itself.
std::optional<Uuid> propositionIdFromIssuePath(const std::optional<QString>& path);

}  // namespace vorlen::flow_editor

/*
 * Turns a clue embed's stored data into the clue its card shows, and a tap on the card into an
 * action. The data is first read into a payload, the payload is then joined with the matching
 * ledger clue, and the tap decision reads that joined result beside the payload's id. Nothing is
 * kept between calls, and the flow's ledger is only read.
 */
#include "clue_embed_card.h"

#include "flow/editor/proposition_trace.h"
#include "flow/model/clue_references.h"
#include "json_util.h"

namespace vorlen::richtext {

namespace {

QString textOf(const Json& record, const char* key) {
  const std::string* value = stringMember(record, key);
  return value ? toQString(*value) : QString();
}

const SolutionProposition* ledgerClueOf(const SolutionFlow* flow, const QString& id) {
  if (!flow || !flow->propositionLedger || id.isEmpty()) return nullptr;
  for (const auto& clue : *flow->propositionLedger) {
    if (clue.id.text() == id) return &clue;
  }
  return nullptr;
}

}  // namespace

ClueEmbedPayload clueEmbedPayloadOf(const Json& data) {
  ClueEmbedPayload payload;
  std::optional<Json> record;
  if (data.is_object()) {
    record = data;
  } else if (data.is_string()) {
    record = decodeJson(QString::fromStdString(data.get<std::string>()));
    // Data encoded twice decodes to a string first, so one more pass is made; if that still gives
    // no object, the payload stays empty.
    if (record && record->is_string())
      record = decodeJson(QString::fromStdString(record->get<std::string>()));
  }
  if (!record || !record->is_object()) return payload;
  if (const Json* id = member(*record, "id")) payload.id = jsonToText(*id).trimmed().toLower();
  payload.plainText = textOf(*record, "plainText");
  payload.text = textOf(*record, "text");
  const QString content = textOf(*record, "contentDelta");
  if (!content.trimmed().isEmpty()) payload.contentDelta = content;
  return payload;
}

ShownClue shownClueOf(const ClueEmbedPayload& payload, const SolutionFlow* flow, bool builderReadOnly) {
  ShownClue shown;
  const QString payloadText = !payload.plainText.isEmpty() ? payload.plainText : payload.text;
  if (const SolutionProposition* ledger = ledgerClueOf(flow, payload.id)) {
    shown.inLedger = true;
    shown.clue = *ledger;
    // Only the text and the Delta are borrowed, on a copy; the id and the other fields stay the
    // ledger's.
    if (!flow::propositionDisplayText(*ledger) && (!payloadText.isEmpty() || payload.contentDelta)) {
      shown.clue.text = payloadText;
      shown.clue.contentDelta = payload.contentDelta;
    }
  } else {
    // An id that does not parse gets a fresh UUID at each call, so taps go by the payload's id and
    // not by this one.
    shown.clue.id = Uuid::parse(payload.id).value_or(Uuid::generate());
    shown.clue.text = payloadText;
    shown.clue.contentDelta = payload.contentDelta;
  }
  shown.missingText = !flow::propositionDisplayText(shown.clue).has_value();
  if (!shown.inLedger) {
    shown.placeholder = QStringLiteral("（未知线索）");
  } else {
    shown.placeholder = builderReadOnly ? QStringLiteral("（空线索）") : QStringLiteral("点击填写线索");
  }
  return shown;
}

ClueTapAction clueTapAction(const ShownClue& shown, const QString& payloadId, const ClueTapInputs& inputs) {
  // Filling is tested before tracing: an empty ledger clue in an editable builder with a handler
  // is filled even when a trace controller is set.
  if (!inputs.builderReadOnly && shown.missingText && shown.inLedger && inputs.hasFillHandler &&
      !payloadId.isEmpty()) {
    return ClueTapAction::fill;
  }
  if (!inputs.hasTraceController || payloadId.isEmpty() || !flow::isUuidText(payloadId))
    return ClueTapAction::none;
  return inputs.hasVisibleSegments ? ClueTapAction::traceVisibleSegments : ClueTapAction::trace;
}

}  // namespace vorlen::richtext

#pragma once
// A host that records what the editor's model asks of its page and answers its dialogs as the test
// says (at once, or when a gate opens), fresh ids from a fixed list, and small Delta helpers.
#include <qcoro/qcorotask.h>
#include <QHash>
#include <QStringList>
#include <deque>
#include <memory>
#include <stdexcept>

#include "flow/editor/model/field_keys.h"
#include "flow/editor/model/solution_flow_editor_host.h"
#include "flow/editor/model/solution_flow_editor_model.h"
#include "flow/editor/model/step_structure_edits.h"
#include "flow/model/clue_embeds.h"
#include "flow_fixtures.h"
#include "frame/phase/completion.h"
#include "frame/phase/frame_phase.h"
#include "json_util.h"
#include "richtext/editor/rich_text_controller.h"

namespace editor_fixtures {

using namespace vorlen;
using namespace vorlen::flow_editor;

// Ids handed out in order: the names given, as fixture segment ids (capital letters) or clue ids
// (small letters).
inline UuidSource idSequence(const QString& names) {
  auto queue = std::make_shared<std::deque<Uuid>>();
  for (const QChar name : names)
    queue->push_back(name.isUpper() ? flow_fixtures::idOf(name) : flow_fixtures::clueIdOf(name));
  return [queue] {
    if (queue->empty()) return Uuid::generate();
    Uuid id = queue->front();
    queue->pop_front();
    return id;
  };
}

// Names of fixture ids: capital letters for segments, small ones for clues; "-" for an absent list.
inline QString segmentNames(const std::vector<Uuid>& ids) {
  QString out;
  for (const Uuid& id : ids) out += flow_fixtures::nameOf(id);
  return out;
}
inline QString clueNames(const std::vector<Uuid>& ids) {
  QString out;
  for (const Uuid& id : ids) out += flow_fixtures::clueNameOf(id.text());
  return out;
}
inline QString clueNames(const std::optional<std::vector<Uuid>>& ids) {
  return ids ? clueNames(*ids) : QStringLiteral("-");
}
inline QString ledgerNames(const SolutionFlow& flow) {
  if (!flow.propositionLedger) return QStringLiteral("-");
  QString out;
  for (const SolutionProposition& clue : *flow.propositionLedger)
    out += flow_fixtures::clueNameOf(clue.id.text());
  return out;
}

// The editor opened on the flow, fresh ids from the names given.
inline SolutionFlowEditorOptions optionsFor(const SolutionFlow& flow, const QString& ids = {}) {
  return {.scopeKind = flow.scopeKind, .scopeRefId = flow.scopeRefId, .flow = flow, .uuids = idSequence(ids)};
}

inline void pumpFrames() {
  frame::FramePhase::instance().pump();
}

struct Toast {
  QString title;
  QString text;
};

class FakeHost : public SolutionFlowEditorHost {
 public:
  void flowChanged(const SolutionFlow& flow) override {
    if (failReports) throw std::runtime_error("draft gone");
    reported.push_back(flow);
    if (onReport) onReport(flow);
  }
  void showToast(const QString& title, const QString& text) override { toasts.push_back({title, text}); }
  void reportFailure(const QString& label, std::exception_ptr) override { failures << label; }

  QCoro::Task<std::optional<bool>> confirmStepDeletion(StepDeletionPrompt prompt) override {
    stepPrompts.push_back(prompt);
    frame::Completion gate = this->gate;
    co_await gate;
    co_return stepAnswer;
  }
  QCoro::Task<std::optional<PropositionDeleteDialogResult>> confirmPropositionDeletion(
      PropositionDeletePrompt prompt) override {
    clueDeletePrompts.push_back(prompt);
    frame::Completion gate = this->gate;
    co_await gate;
    co_return clueAnswer;
  }
  QCoro::Task<std::optional<PropositionRemoveDialogChoice>> askAboutLastEmbed(
      SolutionProposition clue) override {
    lastEmbedQuestions.push_back(clue.id);
    frame::Completion gate = this->gate;
    co_await gate;
    if (lastEmbedAnswers.empty()) co_return std::nullopt;
    const std::optional<PropositionRemoveDialogChoice> answer = lastEmbedAnswers.front();
    lastEmbedAnswers.pop_front();
    co_return answer;
  }

  richtext::editor::RichTextController* openFieldController(const QString& fieldKey) override {
    return open.value(fieldKey, nullptr);
  }
  std::vector<richtext::editor::RichTextController*> openFieldControllers() override {
    std::vector<richtext::editor::RichTextController*> out;
    for (auto* controller : open) out.push_back(controller);
    return out;
  }
  void refocusField(const QString& fieldKey, richtext::editor::RichTextController*) override {
    refocused << fieldKey;
  }
  void focusLocation(const std::optional<Uuid>& segmentId, const QString& fieldPath,
                     const std::optional<QString>& evidenceLocatorKey) override {
    focused.push_back({segmentId, fieldPath, evidenceLocatorKey});
  }
  void revealLedgerClue(const std::optional<Uuid>& hostClueId) override {
    revealedClues.push_back(hostClueId);
  }

  struct Focus {
    std::optional<Uuid> segmentId;
    QString fieldPath;
    std::optional<QString> locatorKey;
  };

  std::vector<SolutionFlow> reported;
  // The draft refuses every flow reported from now on.
  bool failReports = false;
  // Runs as the flow is reported.
  std::function<void(const SolutionFlow&)> onReport;
  std::vector<Toast> toasts;
  QStringList failures;
  // Dialogs answer once the gate is done (done from the start unless a test replaces it).
  frame::Completion gate = frame::Completion::done();
  std::optional<bool> stepAnswer = true;
  std::vector<StepDeletionPrompt> stepPrompts;
  std::optional<PropositionDeleteDialogResult> clueAnswer =
      PropositionDeleteDialogResult{PropositionDeleteDialogResult::Kind::confirm, std::nullopt};
  std::vector<PropositionDeletePrompt> clueDeletePrompts;
  std::deque<std::optional<PropositionRemoveDialogChoice>> lastEmbedAnswers;
  std::vector<Uuid> lastEmbedQuestions;
  QHash<QString, richtext::editor::RichTextController*> open;
  QStringList refocused;
  std::vector<Focus> focused;
  std::vector<std::optional<Uuid>> revealedClues;
};

// A document from the fixture's pieces ("#x" clue embed, "$" image, else text), as the editor holds it.
inline richtext::Delta documentOf(const QString& pieces) {
  return *richtext::Delta::fromJson(*richtext::decodeJson(flow_fixtures::clueDelta(pieces)));
}

// The document as one text: texts as they are (line breaks included), "#x" for clue x's embed, "$" for
// any other embed, whatever operations hold them.
inline QString piecesOf(const richtext::Delta& document) {
  QString out;
  for (const richtext::DeltaOp& op : document.ops()) {
    if (!op.isInsert()) continue;
    if (!op.isEmbedInsert()) {
      out += op.text();
      continue;
    }
    const Json* payload = richtext::member(op.embed(), "proposition");
    const std::optional<Json> data = payload && payload->is_string()
                                         ? richtext::decodeJson(toQString(payload->get<std::string>()))
                                         : std::nullopt;
    out += data ? QStringLiteral("#") + flow_fixtures::clueNameOf(toQString((*data)["id"].get<std::string>()))
                : QStringLiteral("$");
  }
  return out;
}
// The same of a stored text; "-" when it is no Delta.
inline QString piecesOf(const std::optional<QString>& text) {
  const std::optional<flow::ParsedDeltaOps> parsed = flow::parseDeltaOps(text);
  if (!parsed) return QStringLiteral("-");
  return piecesOf(richtext::Delta::fromJson(parsed->ops).value_or(richtext::Delta()));
}

// The derivation field of a segment as the step editor would run it: it reports every change of its
// document back as the segment's new derivation.
struct DerivationField {
  DerivationField(flow_editor::SolutionFlowEditorModel& model, FakeHost& host, QChar segment,
                  const QString& pieces)
      : controller(documentOf(pieces)),
        key(segmentFieldKey(flow_fixtures::idOf(segment), StepFieldName::derivation)) {
    host.open.insert(key, &controller);
    QObject::connect(&controller, &richtext::editor::RichTextController::changed, &model,
                     [&model, segment, this] {
                       SolutionSegment updated = *model.segmentById(flow_fixtures::idOf(segment));
                       updated.derivationDelta = controller.document().toJsonText();
                       model.onSegmentChanged(updated);
                     });
  }
  ActiveFieldEditor activate(flow_editor::SolutionFlowEditorModel& model,
                             richtext::editor::TextSelection caret) {
    controller.updateSelection(caret);
    model.activateField(&controller, key, std::nullopt);
    model.setFieldFocused(key, true);
    return *model.activeField();
  }
  richtext::editor::RichTextController controller;
  QString key;
};

}  // namespace editor_fixtures

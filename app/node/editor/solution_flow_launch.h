#pragma once
// Editing a question's or a lecture's solution flow from its node editor: the launch hands the flow
// editor page the flow (from the sources of solution_flow_scope.h), the draft callbacks (changes written
// into the node's draft scope 400 ms after the last one, save now, discard back to the entry state) and
// the media of the session (tracked, handed over to the pending-media store only with a persisted draft
// that references them, released on discard; a Word import's images alike). A question's flow shows
// the node's child node management beside its steps. After a normal close the media the flow
// references and that no write handed over yet are handed over, and the node is marked edited.
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "flow/editor/views/solution_flow_editor_page.h"
#include "frame/state/state.h"
#include "node/editor/problem_media_insertion.h"
#include "node/editor/solution_flow_scope.h"
#include "node/sessions/draft_scope.h"
#include "node/sessions/node_edit_sessions.h"
#include "node/sessions/problem_editor.h"
#include "node/sessions/solution_flow_draft_bridge.h"
#include "richtext/docx_import/docx_import_target.h"

namespace vorlen::node_editor {

inline constexpr char kFlowMissingIdsTitle[] = "无法插入";
inline constexpr char kFlowMissingIdsText[] = "当前题目缺少必要标识，请保存后重试";
// Named in the failure of a Word import into a flow field.
inline constexpr char kFlowFieldLabel[] = "环节正文";

// One launch: what the node editor gives.
struct SolutionFlowLaunchInputs {
  QPointer<state::StateContainer> container;
  // The view the page is pushed from; gone on return means nothing is handed over or marked.
  QPointer<QWidget> view;
  Uuid nodeId;
  qint64 spectrumId = 0;
  SolutionFlowScopeKind scopeKind = SolutionFlowScopeKind::problem;
  QString scopeRefId;
  // The session's draft scope when the node has a session, else the editor's.
  std::shared_ptr<node_sessions::PendingChildLinks> draftScope;
  SolutionFlowScopeRequest request;
  // The question's content id (none for a lecture) and the ids its flow is known by.
  std::optional<Uuid> problemContentId;
  std::optional<spectrum::ResolvedProblemContent> resolvedContent;
  std::vector<CosIndex> uploadRecords;
  QSet<QString> launchPendingEmbeds;
  std::optional<values::SolutionFlowLocateFocus> target;
  std::optional<values::ModerationHitLocator> locator;
  // Where media picked into a flow field belong: the question's content (a copy for its ids) or none
  // for the lecture body.
  std::optional<ProblemContent> content;
  media::MediaDeltaTarget mediaField = media::MediaDeltaTarget::content;
  // The editor's own callbacks (see the host context).
  std::function<void()> onDraftChanged;
  std::function<void(const media::PendingMediaCommit&)> commitMedia;
  std::function<void(const QSet<QString>&)> removeUploadRecords;
  std::function<std::vector<CosIndex>()> currentUploadRecords;
  // The editor's builders for the flow's fields, after the session's pending uploads.
  std::function<richtext::editor::EmbedBuilders()> fieldBuilders;
  // The editor that shows the flow (its context and node) and how it opens a referenced node's preview;
  // without them the fields' node references do not open.
  node_sessions::NodeEditorOwner owner;
  node_sessions::NodeReferencePreview openReferencedNode;
};

struct SolutionFlowLaunchOutcome {
  flow_editor::SolutionFlowEditorResult result;
  // Closed normally while the editor's view is still there.
  bool accepted = false;
};

// The Word import of a flow field of the launch: the document's images are tracked by the session (not
// registered; the session hands them over with a written draft), the uploads the field lost leave the
// session, and those a written draft handed over leave the store (data file and record too) once the next
// written draft no longer references them, unless they were pending at launch; after a write `onWritten` runs
// (the fields draw the new uploads) and the node is marked edited in the working copy. Its failure text names
// "环节正文".
docx_import::DocxImportTarget flowFieldImportTarget(
    const SolutionFlowLaunchInputs& in, std::shared_ptr<node_sessions::PendingMediaTracker> session,
    std::function<void()> onWritten, std::shared_ptr<richtext::editor::RichTextController> controller);

// Opens the page and, after a normal close, hands over the referenced media. Marking the node edited
// and telling the host are the caller's (accepted).
QCoro::Task<SolutionFlowLaunchOutcome> launchSolutionFlowEditor(SolutionFlowLaunchInputs in);

// What a tap on a node reference in a flow field opens: the preview of the node, in the launching editor's
// context, whose edit action edits it below that editor, chained to the flow's draft scope.
QCoro::Task<void> openNodePreviewFromFlowField(const SolutionFlowLaunchInputs& in, QPointer<QWidget> field,
                                               ServerNode node);

// The question's launch inputs from the problem editor's state, or none (the toast "无法插入" shown) for a
// question without any id.
std::optional<SolutionFlowLaunchInputs> problemFlowLaunchInputs(
    state::StateContainer& container, QWidget* view, const node_sessions::ProblemEditorArgs& args,
    const Problem& problem, std::shared_ptr<node_sessions::PendingChildLinks> editorScope);

// The opener of a lecture's (or guide's) flow, scoped by the node id: the body's media index list holds
// its records, the node's pending body uploads at launch stay on discard; `view()` is the body editor. Node
// references in the flow's fields open through the opener with the body's editor as their owner.
using LectureFlowOpener = std::function<QCoro::Task<void>(std::optional<values::SolutionFlowLocateFocus>,
                                                          std::optional<values::ModerationHitLocator>,
                                                          std::function<richtext::editor::EmbedBuilders()>)>;
LectureFlowOpener lectureFlowOpener(QPointer<state::StateContainer> container, Uuid nodeId, qint64 spectrumId,
                                    std::shared_ptr<node_sessions::PendingChildLinks> editorScope,
                                    std::shared_ptr<std::vector<CosIndex>> mediaIndexes,
                                    std::function<QWidget*()> view, std::function<void()> onChanged,
                                    node_sessions::NodeEditorOwner owner = {},
                                    node_sessions::NodeReferencePreview openReferencedNode = {});

// The scope ref ids of a question: its stable id first, then its other keys and their mapped aliases.
spectrum::ResolvedProblemContent resolvedProblemContent(const Problem& problem,
                                                        const spectrum::ProblemIdMapping& mapping);

// The draft scope of a launch: the node's session's, else the editor's.
std::shared_ptr<node_sessions::PendingChildLinks> launchDraftScope(
    state::StateContainer& container, const Uuid& nodeId,
    std::shared_ptr<node_sessions::PendingChildLinks> editorScope);

// The flows of the working copy, none before it loaded.
std::optional<std::vector<SolutionFlow>> workingCopyFlows(state::StateContainer& container);

}  // namespace vorlen::node_editor

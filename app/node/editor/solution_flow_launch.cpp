/*
 * Opens the solution flow editor for one scope, a question or a node's section, and ties it to the
 * drafts, media and node references around it. A step specific to the scope first gathers the
 * launch inputs: the flows to start from, the known upload records, and callbacks that read and
 * write the caller's media. The launch turns these into a host context and a set of page services,
 * waits while the page is open, then settles what the run left behind. Edits pass through the
 * draft bridge under one key, while picked media stays in the context's tracker until an accepted
 * close hands it over. The container and the widgets can go away during a wait, so they are held
 * through QPointer and tested again.
 */
#include "node/editor/solution_flow_launch.h"
#include "flow/canvas/clues/editor_clue_dialogs.h"
#include "flow/canvas/clues/editor_clue_overlay.h"
#include "flow/canvas/clues/proposition_picker_panel.h"

#include "frame/errors/error_views.h"
#include "frame/helpers/app_log.h"
#include "frame/phase/frame_phase.h"
#include "frame/shell/guarded_action.h"
#include "frame/views/error_message_view.h"
#include "frame/views/themed_label.h"
#include "media/pending_media.h"
#include "node/editor/body_media_actions.h"
#include "node/fields/child_node_section.h"
#include "node/fields/issue_locate.h"
#include "node/fields/node_reference_chips.h"
#include "node/sessions/child_node_catalog.h"
#include "node/sessions/live_children.h"
#include "node/sessions/node_edit_sessions.h"
#include "node/sessions/problem_content.h"
#include "richtext/builders/keyed_embed_builders.h"
#include "richtext/docx_import/docx_import_flow.h"
#include "richtext/editors/toolbar/formatting_toolbar.h"
#include "richtext/editors/toolbar/node_rich_toolbar.h"
#include "richtext/plain_text.h"
#include "spectrum/document/document_seams.h"
#include "spectrum/document/edit_mindmap.h"
#include "spectrum/document/mindmap_toasts.h"
#include "spectrum_ops.h"

namespace vorlen::node_editor {

using node_sessions::HostContextPtr;
using node_sessions::SolutionFlowDraftBridge;
using richtext::editor::RichTextController;

// Gathers the ids a question can be found by: its stable id as the primary one, then its other
// keys, each followed by its aliases. Ids are trimmed, and empty ones, repeats and the primary id
// itself are left out. With primary "p1", keys "p1" and " t1 ", and "p1" and "q7" as aliases of
// the second key, furtherIds becomes "t1", "q7".
spectrum::ResolvedProblemContent resolvedProblemContent(const Problem& problem,
                                                        const spectrum::ProblemIdMapping& mapping) {
  spectrum::ResolvedProblemContent resolved;
  // A question without a stable id gets an empty primary id; its keys and aliases then all go to
  // furtherIds.
  resolved.primaryId = problemStableId(problem).value_or(QString()).trimmed();
  const auto add = [&resolved](const QString& id) {
    const QString trimmed = id.trimmed();
    if (trimmed.isEmpty() || trimmed == resolved.primaryId) return;
    if (std::find(resolved.furtherIds.begin(), resolved.furtherIds.end(), trimmed) ==
        resolved.furtherIds.end())
      resolved.furtherIds.push_back(trimmed);
  };
  for (const QString& key : spectrum::problemKeySet(problem)) {
    add(key);
    for (const QString& alias : problemRefAliases(mapping, key)) add(alias);
  }
  return resolved;
}

// Chooses the links object that holds the flow drafts: the one of the node's open edit session,
// else the launching editor's, else a new one. Both input builders below dereference the result
// without a check, so the last step must stay. Drafts in a new object are shared only with those
// who receive this pointer.
std::shared_ptr<node_sessions::PendingChildLinks> launchDraftScope(
    state::StateContainer& container, const Uuid& nodeId,
    std::shared_ptr<node_sessions::PendingChildLinks> editorScope) {
  const auto& stack = container.read(node_sessions::nodeEditSessionStackProvider);
  // A session can be open without links; it is then passed over as if there were none.
  if (const node_sessions::NodeEditSession* session = stack.sessionFor(nodeId); session && session->links)
    return session->links;
  return editorScope ? editorScope : node_sessions::PendingChildLinks::create();
}

// An empty optional means that no working copy is loaded, while an empty vector means that one is
// loaded and has no flows. Callers that merge the two lose that difference.
std::optional<std::vector<SolutionFlow>> workingCopyFlows(state::StateContainer& container) {
  const auto current = container.notifier(spectrum::editMindmapProvider).current();
  if (!current || !current->document) return std::nullopt;
  return current->document->solutionFlows;
}

namespace {

// Replaces records of the same key, keeping the order of first appearance.
std::vector<CosIndex> mergedRecords(std::vector<CosIndex> records, const std::vector<CosIndex>& added) {
  // With records a1, b1 and added b2, c1, where the letter is the key, the result is a1, b2, c1:
  // b2 takes the place of b1 and c1 goes to the end. If a key comes twice in added, the later
  // record wins.
  for (const CosIndex& record : added) {
    auto it = std::find_if(records.begin(), records.end(),
                           [&record](const CosIndex& r) { return r.stringUuidKey == record.stringUuidKey; });
    if (it != records.end())
      *it = record;
    else
      records.push_back(record);
  }
  return records;
}

// A picked image or video for a flow field: tracked by the session, not yet in the pending-media store.
QCoro::Task<void> insertIntoFlowField(SolutionFlowLaunchInputs in, HostContextPtr context,
                                      std::shared_ptr<std::function<void()>> refresh,
                                      QPointer<RichTextController> controller, QPointer<QWidget> field,
                                      bool isVideo) {
  // The parameters are taken by value so that they live in the coroutine frame across the wait.
  // The field is needed from the start, since the picker and the toasts are shown on it.
  if (!in.container || in.container->isDisposed() || !field) co_return;
  const GatedMediaPick pick = in.container->read(gatedMediaPickProvider)(field, *in.container);
  std::optional<QString> tracked;
  try {
    auto picking = pick(isVideo);
    const media::MediaGateOutcome outcome = co_await std::move(picking);
    // A pick that does not pass ends here, before anything is tracked, so there is nothing to
    // undo.
    if (!checkMediaPickResult([field]() -> QWidget* { return field; }, outcome)) co_return;
    // The controller may have gone while the picker was open. The throw leads to the toast below,
    // and as tracked is still empty no upload is taken back.
    if (!controller) throw std::runtime_error("媒体无法插入当前内容");
    std::optional<ProblemContent> content = in.content;
    const media::PendingMediaUpload upload = pendingUploadForPick(
        *outcome.media, in.nodeId, in.spectrumId, content ? &*content : nullptr, in.mediaField);
    // The upload must be tracked and the builders refreshed before the embed goes into the text,
    // because flowFieldBuilders makes an upload's builder from the tracker's list. In the other
    // order the field would receive an embed that has no builder yet.
    context->tracker->track(upload, uploadRecordOf(upload));
    // Set only once track has returned, so the handler below takes back just what was really
    // added.
    tracked = upload.embedUuid;
    if (refresh && *refresh) (*refresh)();
    // Tested again because the refresh has just run the page's code. A failed insertion throws, so
    // that the upload does not stay tracked without an embed in the text.
    if (!controller || !insertPendingMediaEmbed(*controller, upload.embedUuid, upload.kind))
      throw std::runtime_error("媒体无法插入当前内容");
    if (isVideo)
      errors::showToastWhileShown(field, QStringLiteral("视频已插入"),
                                  QStringLiteral("已插入视频，待同步后上传"));
    else
      errors::showToastWhileShown(field, QStringLiteral("图片已插入"),
                                  QStringLiteral("已插入图片，待同步后上传"));
  } catch (...) {
    // The failure ends here as a log line and a toast, instead of travelling on to the guarded
    // action that started the coroutine.
    const QString text = views::ErrorMessageView::textOf(std::current_exception());
    appLog(QStringLiteral("未知错误: ") + text);
    if (tracked) context->tracker->forget(*tracked);
    errors::showToastWhileShown(field, QStringLiteral("未知错误"), text);
  }
}

// Runs the document import for one field and passes on its result; a missing container, screen or
// controller gives false without opening the picker. The controller is moved into the import
// target, which then shares in keeping it alive during the wait.
QCoro::Task<bool> importIntoFlowField(SolutionFlowLaunchInputs in, HostContextPtr context,
                                      std::shared_ptr<std::function<void()>> refresh,
                                      std::shared_ptr<RichTextController> controller,
                                      QPointer<QWidget> screen) {
  if (!in.container || in.container->isDisposed() || !screen || !controller) co_return false;
  // Both the shared pointer and the function inside it are tested, since the slot can exist before
  // a function has been put into it.
  std::function<void()> redraw = [refresh] {
    if (refresh && *refresh) (*refresh)();
  };
  docx_import::DocxImportTarget target =
      flowFieldImportTarget(in, context->tracker, std::move(redraw), std::move(controller));
  auto importing = docx_import::pickAndImportDocx(screen, std::move(target), *in.container);
  co_return co_await std::move(importing);
}

// The question node's child node management beside the flow's steps, as the flow editor sees the node.
QWidget* flowChildNodePanel(const SolutionFlowLaunchInputs& in) {
  // The panel needs the owner's node itself, not only its id; without it there is no panel and the
  // result is null.
  if (!in.container || in.container->isDisposed() || !in.owner || !in.owner->node) return nullptr;
  state::StateContainer& container = *in.container;
  node_fields::ChildNodeSectionInputs panel;
  panel.context = in.owner;
  panel.node = *in.owner->node;
  // The panel works on the same links object that holds the flow's drafts, not on a copy.
  panel.draftScope = in.draftScope;
  panel.index =
      node_sessions::readLiveMindMapIndex(container, container.read(node_sessions::liveMindMapIndexProvider));
  panel.flowMode = true;
  panel.expanded = true;
  panel.spectrumId = in.spectrumId;
  return node_fields::buildChildNodeManagementPanel(container, std::move(panel));
}

// The session's uploads first (a removed one leaves the session), then the editor's builders.
richtext::editor::EmbedBuilders flowFieldBuilders(const SolutionFlowLaunchInputs& in,
                                                  const HostContextPtr& context) {
  richtext::editor::EmbedBuilders builders;
  // The remove callbacks hold the tracker weakly: the page keeps the builders, and they should not
  // keep the session's uploads alive after the context has gone. A removal that comes later does
  // nothing.
  std::weak_ptr<node_sessions::PendingMediaTracker> tracker = context->tracker;
  for (const media::PendingMediaUpload& upload : context->tracker->uploads()) {
    builders.push_back(richtext::builders::pendingUploadEmbedBuilder(upload, [tracker](const QString& uuid) {
      if (auto held = tracker.lock()) held->forget(uuid);
    }));
  }
  if (in.fieldBuilders)
    for (auto& builder : in.fieldBuilders()) builders.push_back(std::move(builder));
  return builders;
}

// The flow of the launch's scope in the draft scope, by its ids.
std::optional<SolutionFlow> draftFlowOf(const SolutionFlowLaunchInputs& in) {
  if (!in.draftScope) return std::nullopt;
  const auto& flows = in.draftScope->pendingSolutionFlowDrafts;
  // When resolved ids are present they alone decide: they are tried in turn, the first match wins,
  // and scopeRefId is not tried after them. A section launch sets no resolved ids and so takes the
  // lookup by scopeRefId below.
  if (in.resolvedContent) {
    for (const QString& id : spectrum::nonEmptyTexts(*in.resolvedContent))
      if (const SolutionFlow* found = richtext::findSolutionFlowForScope(flows, in.scopeKind, id))
        return *found;
    return std::nullopt;
  }
  const SolutionFlow* found = richtext::findSolutionFlowForScope(flows, in.scopeKind, in.scopeRefId);
  // Returned as a copy, because the pointer leads into the scope's draft list and would not
  // survive a change to that list.
  return found ? std::optional<SolutionFlow>(*found) : std::nullopt;
}

// Says on the page, for as long as it holds, that the key's latest draft write failed.
QWidget* flowDraftNotice(QPointer<state::StateContainer> container, const QString& key) {
  // Builds a label that follows the draft bridge's state for this key. It is hidden while there is
  // no failure text, so the page can place it once and leave it there.
  if (!container || container->isDisposed()) return nullptr;
  auto* notice = new views::ThemedLabel(QString(), views::TextRole::destructive, views::TextSize::body14);
  notice->setObjectName(QStringLiteral("flow-draft-write-failed"));
  notice->setWordWrap(true);
  const auto show = [container, key, notice = QPointer<views::ThemedLabel>(notice)] {
    if (!notice || !container || container->isDisposed()) return;
    // With no bridge state to look at, no failure is known and the notice stays hidden.
    const auto* failures = container->peek(node_sessions::solutionFlowDraftBridgeProvider);
    const std::optional<QString> text =
        failures ? node_sessions::flowDraftFailureNotice(*failures, key) : std::nullopt;
    notice->setText(text.value_or(QString()));
    notice->setVisible(text.has_value());
  };
  // The notice is also the context object of the connection, so Qt drops the connection when the
  // label is destroyed.
  auto* watched = container->watch(node_sessions::solutionFlowDraftBridgeProvider, notice);
  QObject::connect(watched, &state::Subscription::changed, notice, show);
  // The signal reports only later changes; without this first call, a failure that already stands
  // when the page is built would not be shown.
  show();
  return notice;
}

// The flow's fields show references in the launching editor, resolved along the flow's draft scope.
node_fields::NodeReferenceSource flowReferenceSource(const SolutionFlowLaunchInputs& in) {
  // The scope is captured as a shared pointer and not through the inputs, so the source stays
  // usable after the reference passed in has ended.
  return {in.container, in.owner, [scope = in.draftScope] { return scope; }, in.openReferencedNode};
}

}  // namespace

// Makes an import write its media to the flow session's tracker, so imported uploads share the
// fate of picked ones: they are handed over when the editor closes with an accepted draft. The
// callbacks carry copies and weak pointers, so none of them depends on the inputs after this
// returns.
docx_import::DocxImportTarget flowFieldImportTarget(
    const SolutionFlowLaunchInputs& in, std::shared_ptr<node_sessions::PendingMediaTracker> session,
    std::function<void()> onWritten, std::shared_ptr<RichTextController> controller) {
  docx_import::DocxImportTarget target;
  target.controller = std::move(controller);
  target.fieldLabel = QString::fromUtf8(kFlowFieldLabel);
  docx_import::EditorMediaTarget& media = target.media;
  media.nodeId = in.nodeId;
  media.spectrumId = in.spectrumId;
  media.deltaType = media::deltaTypeOf(in.mediaField);
  // Only question launches carry content. For a section the two content ids stay unset, and the
  // node id and delta type are what tells where the media belongs.
  if (in.content) {
    const ProblemContent content = node_sessions::prepareProblemContentForEditing(*in.content);
    media.contentId = content.id;
    media.contentTempId = content.tempId;
  }
  // Held weakly, so an import that is still running does not prolong the session. Once the tracker
  // has gone, the callbacks below do nothing.
  const std::weak_ptr<node_sessions::PendingMediaTracker> tracker = session;
  const auto forget = [tracker](const QString& uuid) {
    if (const auto held = tracker.lock()) held->forget(uuid);
  };
  media.draftMedia =
      docx_import::DraftMediaList{[tracker](media::PendingMediaUpload upload, CosIndex record) {
                                    if (const auto held = tracker.lock())
                                      held->track(std::move(upload), std::move(record));
                                  },
                                  forget};
  // An upload the field lost leaves the session; one a written draft handed over leaves the store with
  // the next draft written without it.
  media.removePendingUpload = [tracker](const QString& uuid) {
    if (const auto held = tracker.lock()) {
      held->markDropped(uuid);
      held->forget(uuid);
    }
  };
  QPointer<state::StateContainer> scope = in.container;
  target.onImported = [scope, onWritten = std::move(onWritten), node = in.nodeId] {
    // Called before the container is tested: redrawing the field does not need the container, and
    // only the marking below does.
    if (onWritten) onWritten();
    if (!scope || scope->isDisposed()) return;
    try {
      scope->notifier(spectrum::editMindmapProvider).markNodeEdited(node);
    } catch (const std::exception&) {
      // No working copy: nothing to mark.
    }
  };
  return target;
}

QCoro::Task<void> openNodePreviewFromFlowField(const SolutionFlowLaunchInputs& in, QPointer<QWidget> field,
                                               ServerNode node) {
  // The source is built, with its copies, before the task is returned, so the referenced inputs
  // are read only during this call.
  return node_fields::openReferencedNode(flowReferenceSource(in), std::move(field), std::move(node));
}

// Runs one editing session from opening the page to handing over its result. The inputs are taken
// by value because the coroutine sleeps while the page is up. A default outcome means that nothing
// was opened or that the launching view was gone at the end; accepted is set only after a
// committed close that was not a discard.
QCoro::Task<SolutionFlowLaunchOutcome> launchSolutionFlowEditor(SolutionFlowLaunchInputs in) {
  if (!in.container || in.container->isDisposed() || !in.view) co_return SolutionFlowLaunchOutcome{};
  // The draft scope may be null here; the run then starts without scope drafts.
  const std::vector<SolutionFlow> scopeFlows =
      in.draftScope ? in.draftScope->flowsView() : std::vector<SolutionFlow>{};
  const ProblemEditorFlowState flowState =
      makeFlowState(in.uploadRecords, in.launchPendingEmbeds, in.request, scopeFlows);
  const std::optional<SolutionFlow> entryFlow = flowOf(in.request);
  flow_editor::FlowLocateRequest locate = makeLocateRequest(
      in.uploadRecords, flowState.flow, in.locator, in.target,
      in.problemContentId ? std::optional<QString>(in.problemContentId->text()) : std::nullopt);

  // The callbacks below share this context, and through it the tracker. Their copies of the
  // pointer keep both alive, which the weak tracker references in the builders and the import
  // target count on.
  auto context = std::make_shared<node_sessions::SolutionFlowHostContext>();
  context->scope = in.draftScope;
  context->nodeId = in.nodeId;
  context->scopeKind = in.scopeKind;
  context->scopeRefId = in.scopeRefId;
  context->problemContentId = in.problemContentId;
  context->launchPendingEmbeds = in.launchPendingEmbeds;
  context->launchUploadRecords = in.uploadRecords;
  context->resolvedContent = in.resolvedContent;
  QPointer<state::StateContainer> scope = in.container;
  // The session stack is refreshed before the caller is told, so the caller's handler runs with
  // the top session already up to date. The test for sessions is needed because a flow can also be
  // edited from an editor that opened none.
  context->onDraftChanged = [scope, onChanged = in.onDraftChanged](const std::vector<SolutionFlow>&) {
    if (!scope || scope->isDisposed()) return;
    auto& stack = scope->notifier(node_sessions::nodeEditSessionStackProvider);
    if (!stack.state().sessions.empty()) stack.refreshTop();
    if (onChanged) onChanged();
  };
  context->commitMedia = in.commitMedia;
  // This removes an upload from the container's pending-media store, not from the session's
  // tracker, so it concerns media that has already been handed over or was there before the
  // launch.
  context->removePendingUpload = [scope](const QString& uuid) {
    if (scope && !scope->isDisposed()) scope->notifier(media::pendingMediaProvider).remove(uuid);
  };
  context->removeUploadRecords = in.removeUploadRecords;
  context->currentUploadRecords = in.currentUploadRecords;

  // The same key must be used for changing, saving, discarding, cancelling and the failure notice.
  // With a different key in one of them, that step would miss this run's pending write or its
  // failure.
  const QString key = node_sessions::solutionFlowDraftKey(in.nodeId, in.scopeKind, in.scopeRefId);
  // The state that discard goes back to, taken before the page can write anything. If a draft
  // existed it holds that draft; otherwise it holds the request's own flow, which may be empty,
  // and the false flag records that there was no draft. Taking it later would make edits from this
  // run part of the state to restore.
  const node_sessions::FlowEntrySnapshot entry{flowState.hasDraft,
                                               flowState.hasDraft ? flowState.flow : entryFlow};
  // The bridge as long as the run's container lives.
  const auto bridgeOf = [scope]() -> SolutionFlowDraftBridge* {
    // The bridge is looked up on each call instead of being kept as a reference, which would
    // dangle once the container is disposed.
    if (!scope || scope->isDisposed()) return nullptr;
    return &scope->notifier(node_sessions::solutionFlowDraftBridgeProvider);
  };
  flow_editor::SolutionFlowEditorLaunch launch;
  // This only reports the change; its write may still be waiting when the page closes, which is
  // why an uncommitted close cancels it further down. saveNow, by contrast, is awaited until the
  // bridge has finished.
  launch.callbacks.changed = [bridgeOf, key, context](const SolutionFlow& flow) {
    if (SolutionFlowDraftBridge* bridge = bridgeOf()) bridge->changed(key, context, flow);
  };
  launch.callbacks.saveNow = [bridgeOf, key, context](SolutionFlow flow) -> QCoro::Task<void> {
    if (SolutionFlowDraftBridge* bridge = bridgeOf()) co_await bridge->saveNow(key, context, std::move(flow));
  };
  launch.callbacks.discard = [bridgeOf, key, context, entry]() -> QCoro::Task<void> {
    if (SolutionFlowDraftBridge* bridge = bridgeOf())
      co_await bridge->discardToEntrySnapshot(key, context, entry);
  };
  launch.callbacks.clearSessionTracker = [context] { context->tracker->clearTracked(); };
  launch.locate = std::move(locate);
  launch.scopeKind = in.scopeKind;
  launch.scopeRefId = in.scopeRefId;
  launch.services.nodeId = in.nodeId;
  // A section has no question text to show beside the flow, so the stem stays empty for it.
  if (in.scopeKind == SolutionFlowScopeKind::problem && in.content) {
    launch.services.stemDocument = in.content->content;
    launch.services.stemMedia = node_sessions::mediaRecordsOf(in.content->cosIndexes);
  }
  // The list is built anew on each call, so media picked since the last call gets its builder.
  // That is why tracking an upload has to be followed by a refresh.
  launch.services.embedBuilders = [in, context] { return flowFieldBuilders(in, context); };
  launch.services.revealLocate = [](RichTextController* controller, QWidget* field,
                                    const values::ModerationHitLocator& locator) {
    if (controller) node_fields::revealLocateMatch(*controller, locator, field);
  };
  // Without an owner, references cannot be resolved and both services stay unset. Titles need only
  // the owner; the preview also needs the caller's callback and stays unset without it.
  if (in.owner) {
    const node_fields::NodeReferenceSource source = flowReferenceSource(in);
    launch.services.resolveNodeReference = [source](const QString& nodeKey) {
      return node_fields::nodeReferenceTitle(source, nodeKey);
    };
    if (in.openReferencedNode)
      launch.services.openNodePreview = [source](const QString& nodeKey, QWidget* field) {
        node_fields::openNodeReference(source, field, nodeKey);
      };
  }
  if (in.scopeKind == SolutionFlowScopeKind::problem)
    launch.services.sidePanel = [in] { return flowChildNodePanel(in); };
  // Steps may target only the node's children as the child sheet shows them; before the working copy has
  // loaded nothing is known of them.
  launch.services.childNodeIds = [scope, nodeId = in.nodeId]() -> std::optional<flow::IdSet> {
    if (!scope || scope->isDisposed()) return std::nullopt;
    const auto current = scope->notifier(spectrum::editMindmapProvider).current();
    if (!current || !current->document) return std::nullopt;
    flow::IdSet ids;
    for (const ServerNode& child : scope->read(node_sessions::childNodeCatalogProvider(nodeId)))
      ids.insert(child.id);
    return ids;
  };
  launch.services.draftNotice = [scope, key]() -> QWidget* { return flowDraftNotice(scope, key); };
  launch.services.clueOverlay = flow_clues::mountEditorClueOverlay;
  launch.services.retitleClue = [](flow_editor::SolutionFlowEditorModel& model, const QString& clueId,
                                   QWidget* context) {
    flow_clues::startPropositionRetitle(context, model, clueId);
  };
  // This is a shared slot, not the function itself. Copying the pointer now lets the callbacks
  // below reach a function that is put there after they were made.
  const auto refresh = launch.services.refreshBuilders;
  launch.services.importDocx = [in, context, refresh](std::shared_ptr<RichTextController> controller,
                                                      QWidget* screen) {
    // The raw screen pointer is wrapped at once, since the import waits for the user and the
    // screen may close meanwhile.
    return importIntoFlowField(in, context, refresh, std::move(controller), QPointer<QWidget>(screen));
  };
  // One body serves both media kinds: false fills insertImage and true fills insertVideo.
  for (const bool isVideo : {false, true}) {
    auto insert = [in, context, refresh, isVideo](RichTextController* controller, QWidget* field) {
      // The raw pointers are valid only during this call, while the pick goes on after it, so the
      // coroutine gets guarded pointers instead.
      QPointer<RichTextController> target(controller);
      QPointer<QWidget> where(field);
      shell::startGuarded(QStringLiteral("SolutionFlowEditor.insertPickedMedia"), field,
                          [in, context, refresh, target, where, isVideo]() -> QCoro::Task<void> {
                            co_await insertIntoFlowField(in, context, refresh, target, where, isVideo);
                          });
    };
    (isVideo ? launch.services.insertVideo : launch.services.insertImage) = insert;
  }
  // The factory copies the two insert functions, so the loop above has to come first; otherwise
  // the toolbar's media buttons would call empty functions.
  launch.toolbarFactory = [insertImage = launch.services.insertImage,
                           insertVideo = launch.services.insertVideo](
                              const flow_editor::FlowFieldToolbarInputs& field) -> QWidget* {
    toolbar::NodeRichToolbarSettings settings;
    settings.controller = field.controller;
    settings.sizeChoices = toolbar::nodeEditorSizeChoices();
    settings.fontChoices = toolbar::nodeEditorFontChoices();
    settings.variant = toolbar::NodeRichToolbarVariant::content;
    settings.focusScope = views::AppFocusScope::solutionFlowEditor;
    settings.compactMediaButtons = true;
    settings.dense = true;
    settings.compactInsertButtons = true;
    QPointer<QWidget> where(field.field);
    // The pick is shown on the field, so it is dropped when the field has gone by the time the
    // button is used.
    settings.onPickImage = [insertImage, where](RichTextController* c) {
      if (where) insertImage(c, where);
    };
    settings.onPickVideo = [insertVideo, where](RichTextController* c) {
      if (where) insertVideo(c, where);
    };
    settings.onImportDocx = field.importDocx;
    // Working in the toolbar keeps its field active; an open drawer keeps it too.
    settings.onBeforeAction = field.onInteraction;
    settings.clueChoices = field.clues;
    settings.editorKey = field.fieldKey;
    // The panel callback needs the toolbar, but the settings that carry it are used up in
    // constructing that toolbar. This shared slot is therefore empty at first and is filled once
    // the toolbar exists.
    auto made = std::make_shared<QPointer<toolbar::NodeRichToolbar>>();
    if (field.onExpandedChanged) {
      settings.cluePanelOpen = field.expanded;
      // The workspace keeps the state; the drawer shows it at once.
      settings.onCluePanelOpenChanged = [made, changed = field.onExpandedChanged](bool open) {
        changed(open);
        if (*made) (*made)->setCluePanelOpen(open);
      };
    }
    // The drawer holds the clue picker in its inline layout, kept to the field's picker data.
    auto picker = std::make_shared<QPointer<flow_clues::PropositionPickerPanel>>();
    // Both the first build of the picker and its later updates go through this function, so
    // layout, mode and controller stay the same and only the data differs.
    const auto pickerInputs = [controller =
                                   QPointer(field.controller)](const flow::PropositionPickerData& data) {
      flow_clues::PropositionPickerInputs in;
      in.data = data;
      in.layout = flow_clues::PropositionPickerLayout::toolbarInline;
      in.fieldController = controller;
      in.insertMode = true;
      return in;
    };
    settings.pickerData = field.pickerData;
    // The picker is made only when the drawer asks for it, and the shared slot remembers it for
    // later updates. Without data at build time the toolbar gets no picker maker.
    if (field.pickerData)
      settings.makeCluePicker = [picker, pickerInputs, data = *field.pickerData]() -> QWidget* {
        *picker = new flow_clues::PropositionPickerPanel(pickerInputs(data));
        return picker->data();
      };
    auto* bar = new toolbar::NodeRichToolbar(std::move(settings));
    bar->setObjectName(QStringLiteral("flow-field-toolbar"));
    *made = bar;
    *field.pickerDataChanged = [bar = QPointer(bar), picker,
                                pickerInputs](const std::optional<flow::PropositionPickerData>& data) {
      // This function is stored in the field's slot and can outlive the toolbar. The picker is
      // updated only if it has been built and there is data for it; before that, the toolbar alone
      // takes the new data.
      if (!bar) return;
      bar->setPickerData(data);
      if (data && *picker) (*picker)->setInputs(pickerInputs(*data));
    };
    return bar;
  };

  // The fields' reference chips name the nodes as the working copy has them now: redrawn after the frame
  // (the change may come in the middle of the working copy's own notification) while the page is up.
  QPointer<state::Subscription> liveIndex =
      in.container->watch(node_sessions::liveMindMapIndexProvider, in.view);
  // The subscription is its own context object, so deleting it after the page closes also ends
  // this connection. The slot is captured by value because the post-frame callback can run after
  // this function has moved on.
  QObject::connect(liveIndex, &state::Subscription::changed, liveIndex, [refresh] {
    frame::addPostFrameCallback([refresh] {
      if (refresh && *refresh) (*refresh)();
    });
  });
  // A child added or removed in the sheet (or anywhere else) checks the steps' targets again.
  const auto recheck = launch.services.recheck;
  QPointer<state::Subscription> children =
      in.container->watch(node_sessions::childNodeCatalogProvider(in.nodeId), in.view);
  QObject::connect(children, &state::Subscription::changed, children, [recheck] {
    frame::addPostFrameCallback([recheck] {
      if (recheck && *recheck) (*recheck)();
    });
  });
  // The launch is moved into the page here; the slots needed later were copied out before. The
  // subscriptions are made first, so changes that arrive while the page is opening are noticed.
  auto opening = flow_editor::openSolutionFlowEditorPage(in.view, std::move(launch));
  const flow_editor::SolutionFlowEditorResult result = co_await std::move(opening);
  // The subscriptions served only the open page. If they have already been destroyed, the
  // QPointers are null and deleting null does nothing.
  delete liveIndex.data();
  delete children.data();
  SolutionFlowLaunchOutcome outcome;
  // Off the page without its leave action: a change still waiting for its write is dropped.
  if (!result.committed)
    if (SolutionFlowDraftBridge* bridge = bridgeOf()) bridge->cancelPending(key);
  // The editor gone by now: not closed, nothing handed over.
  if (!in.view || !in.container || in.container->isDisposed()) co_return outcome;
  outcome.result = result;
  // A close without commit and a discard both report their result but hand over no media, leave
  // the node unmarked and keep accepted false.
  if (!result.committed || result.discarded) co_return outcome;
  // The flow is read back from the draft scope, where the session's drafts are kept, and it
  // decides which tracked uploads are collected. An upload that it does not reference is not
  // handed over.
  if (const std::optional<SolutionFlow> flow = draftFlowOf(in)) {
    const media::PendingMediaCommit commit = context->tracker->collectReferenced(*flow);
    if (!node_sessions::isEmpty(commit)) {
      // The hand-over comes before the marking. If commitMedia throws, the uploads are not marked
      // as handed over and the tracker still counts them as its own.
      if (context->commitMedia) context->commitMedia(commit);
      std::vector<QString> uuids;
      for (const auto& upload : commit.uploads) uuids.push_back(upload.embedUuid);
      context->tracker->markHandedOver(uuids);
    }
  }
  // The node is marked even when no media was collected, since a change to the flow's text alone
  // is an edit too.
  in.container->notifier(spectrum::editMindmapProvider).markNodeEdited(in.nodeId);
  outcome.accepted = true;
  co_return outcome;
}

// Collects the inputs for a question's flow from the open question editor, the edit session and
// the working copy. It gives nothing, after showing a toast, when the question has no usable
// stable id or the owner has no node, because drafts are filed under these two ids. The container
// and view are only pointed to, not owned.
std::optional<SolutionFlowLaunchInputs> problemFlowLaunchInputs(
    state::StateContainer& container, QWidget* view, const node_sessions::ProblemEditorArgs& args,
    const Problem& problem, std::shared_ptr<node_sessions::PendingChildLinks> editorScope) {
  const std::optional<QString> stable = problemStableId(problem);
  // A stable id of nothing but spaces counts as missing, as trimming it would leave an empty scope
  // id.
  if (!stable || stable->trimmed().isEmpty() || !args.owner || !args.owner->node) {
    spectrum::showMindmapToast(container, view, QString::fromUtf8(kFlowMissingIdsTitle),
                               QString::fromUtf8(kFlowMissingIdsText));
    return std::nullopt;
  }
  // The content on screen in the question editor comes first, then the question's stored content,
  // then an empty one. This way edits not yet written back to the question are part of the launch.
  const auto* value = container.peek(node_sessions::problemEditorProvider(args));
  const node_sessions::ProblemEditorState* state = value ? value->valueOrNull() : nullptr;
  ProblemContent content =
      state ? state->content : (problem.content ? ProblemContent(*problem.content) : ProblemContent{});

  SolutionFlowLaunchInputs in;
  in.container = &container;
  in.view = view;
  in.nodeId = args.owner->node->id;
  in.spectrumId = args.spectrumId.value_or(args.owner->spectrumId);
  in.owner = args.owner;
  in.scopeKind = SolutionFlowScopeKind::problem;
  in.scopeRefId = stable->trimmed();
  const auto& stack = container.read(node_sessions::nodeEditSessionStackProvider);
  const node_sessions::NodeEditSession* session = stack.sessionFor(in.nodeId);
  in.draftScope = launchDraftScope(container, in.nodeId, editorScope);
  const spectrum::ProblemIdMapping mapping = container.read(spectrum::problemIdMappingProvider);
  in.request.scopeKind = in.scopeKind;
  in.request.scopeRefId = in.scopeRefId;
  // With session links, sessionDrafts and fallbackDrafts hold the same flows, because
  // launchDraftScope has picked the same object. Without them sessionDrafts is left unset and only
  // the fallback speaks for the draft scope.
  if (session && session->links) in.request.sessionDrafts = session->links->flowsView();
  in.request.fallbackDrafts = in.draftScope->flowsView();
  in.request.globalFlows = workingCopyFlows(container);
  in.request.idMapping = mapping;
  in.problemContentId = problem.contentId ? problem.contentId : content.id;
  in.resolvedContent = resolvedProblemContent(problem, mapping);
  in.uploadRecords = content.cosIndexes;
  // Uploads that already wait in the store for this content are noted by id, so the launch knows
  // of them besides the finished upload records.
  for (const auto& [uuid, upload] : container.read(media::pendingMediaProvider))
    if (node_sessions::pendingUploadBelongsToContent(upload, content)) in.launchPendingEmbeds.insert(uuid);
  in.content = content;
  in.mediaField = media::MediaDeltaTarget::content;

  QPointer<state::StateContainer> scope(&container);
  // Looks the question's editor up on each use, since it and the container may have gone while the
  // flow page was open. The callbacks below therefore accept a null editor as well as a state
  // without a value.
  const auto editorOf = [scope, args]() -> node_sessions::ProblemEditor* {
    if (!scope || scope->isDisposed()) return nullptr;
    return &scope->notifier(node_sessions::problemEditorProvider(args));
  };
  in.commitMedia = [scope, editorOf](const media::PendingMediaCommit& commit) {
    if (!scope || scope->isDisposed()) return;
    // The records are merged into the content as it is when the store calls back, not as it was at
    // launch; using the launch copy would overwrite what changed in between.
    scope->notifier(media::pendingMediaProvider)
        .registerCommit(commit, [editorOf](const std::vector<CosIndex>& records) {
          node_sessions::ProblemEditor* editor = editorOf();
          const node_sessions::ProblemEditorState* state = editor ? editor->state().valueOrNull() : nullptr;
          if (!state) return;
          ProblemContent next = state->content;
          next.cosIndexes = mergedRecords(next.cosIndexes, records);
          // The builders are made from the new content, so the published state never pairs new
          // records with the builders of the old ones.
          editor->publish(state->copyWith(next, editor->editableEmbedBuilders(next)));
        });
  };
  in.removeUploadRecords = [editorOf](const QSet<QString>& keys) {
    if (keys.isEmpty()) return;
    node_sessions::ProblemEditor* editor = editorOf();
    const node_sessions::ProblemEditorState* state = editor ? editor->state().valueOrNull() : nullptr;
    if (!state) return;
    ProblemContent next = state->content;
    std::erase_if(next.cosIndexes, [&keys](const CosIndex& r) { return keys.contains(r.stringUuidKey); });
    // Equal sizes mean that no key matched, so nothing is published. With records a and b and only
    // key c to remove, the size stays 2 and the editor is left undisturbed.
    if (next.cosIndexes.size() == state->content.cosIndexes.size()) return;
    editor->publish(state->copyWith(next, editor->editableEmbedBuilders(next)));
  };
  in.currentUploadRecords = [editorOf]() -> std::vector<CosIndex> {
    node_sessions::ProblemEditor* editor = editorOf();
    const node_sessions::ProblemEditorState* state = editor ? editor->state().valueOrNull() : nullptr;
    return state ? state->content.cosIndexes : std::vector<CosIndex>{};
  };
  // The builders captured now serve once the question's state is gone.
  richtext::editor::EmbedBuilders captured = state ? state->embedBuilders : richtext::editor::EmbedBuilders{};
  // The live state is asked first, so builders for records added during the run are included; the
  // captured list is only the fallback.
  in.fieldBuilders = [editorOf, captured]() -> richtext::editor::EmbedBuilders {
    node_sessions::ProblemEditor* editor = editorOf();
    const node_sessions::ProblemEditorState* state = editor ? editor->state().valueOrNull() : nullptr;
    return state ? state->embedBuilders : captured;
  };
  return in;
}

namespace {

// Prepares and runs the launch for a node's section text. Upload records live in a vector shared
// with the caller and not in an editor state, so changes made here are visible to the caller at
// once. That pointer is dereferenced without a test and must not be null.
QCoro::Task<void> openLectureFlow(QPointer<state::StateContainer> container, Uuid nodeId, qint64 spectrumId,
                                  std::shared_ptr<node_sessions::PendingChildLinks> editorScope,
                                  std::shared_ptr<std::vector<CosIndex>> mediaIndexes, QPointer<QWidget> view,
                                  std::function<void()> onChanged,
                                  std::optional<values::SolutionFlowLocateFocus> target,
                                  std::optional<values::ModerationHitLocator> locator,
                                  std::function<richtext::editor::EmbedBuilders()> builders,
                                  node_sessions::NodeEditorOwner owner,
                                  node_sessions::NodeReferencePreview openReferencedNode) {
  if (!container || container->isDisposed() || !view) co_return;
  SolutionFlowLaunchInputs in;
  in.container = container;
  in.view = view;
  in.nodeId = nodeId;
  in.spectrumId = spectrumId;
  in.scopeKind = SolutionFlowScopeKind::section;
  // A section's scope is the node itself, so its own id serves as the scope id.
  in.scopeRefId = nodeId.text();
  const auto& stack = container->read(node_sessions::nodeEditSessionStackProvider);
  const node_sessions::NodeEditSession* session = stack.sessionFor(nodeId);
  in.draftScope = launchDraftScope(*container, nodeId, editorScope);
  in.request.scopeKind = in.scopeKind;
  in.request.scopeRefId = in.scopeRefId;
  if (session && session->links) in.request.sessionDrafts = session->links->flowsView();
  in.request.fallbackDrafts = in.draftScope->flowsView();
  in.request.globalFlows = workingCopyFlows(*container);
  // This is a copy of the records at launch. currentUploadRecords reads the shared vector again
  // and so also sees what has been added or removed since.
  in.uploadRecords = *mediaIndexes;
  // Both tests are needed: the node can have pending uploads of other delta types, and the store
  // also holds uploads of other nodes.
  for (const auto& [uuid, upload] : container->read(media::pendingMediaProvider))
    if (upload.node == nodeId && upload.deltaType == DeltaType::introBody)
      in.launchPendingEmbeds.insert(uuid);
  in.mediaField = media::MediaDeltaTarget::introBody;
  in.target = std::move(target);
  in.locator = std::move(locator);
  in.onDraftChanged = onChanged;
  // The inner callback holds the vector by shared pointer, so the records have a place to go even
  // if the caller has let go of it by then.
  in.commitMedia = [container, mediaIndexes](const media::PendingMediaCommit& commit) {
    if (!container || container->isDisposed()) return;
    container->notifier(media::pendingMediaProvider)
        .registerCommit(commit, [mediaIndexes](const std::vector<CosIndex>& records) {
          *mediaIndexes = mergedRecords(*mediaIndexes, records);
        });
  };
  in.removeUploadRecords = [mediaIndexes](const QSet<QString>& keys) {
    std::erase_if(*mediaIndexes, [&keys](const CosIndex& r) { return keys.contains(r.stringUuidKey); });
  };
  in.currentUploadRecords = [mediaIndexes] { return *mediaIndexes; };
  in.fieldBuilders = std::move(builders);
  in.owner = std::move(owner);
  in.openReferencedNode = std::move(openReferencedNode);
  // The outcome is not passed on. The caller learns of the run through onChanged and through the
  // shared record vector.
  co_await launchSolutionFlowEditor(std::move(in));
}

}  // namespace

// Binds everything known when the section editor is built and leaves only the locate target, the
// locator and the builders for the moment of opening. The bound values are copied into each run,
// so one opener can be used repeatedly.
LectureFlowOpener lectureFlowOpener(QPointer<state::StateContainer> container, Uuid nodeId, qint64 spectrumId,
                                    std::shared_ptr<node_sessions::PendingChildLinks> editorScope,
                                    std::shared_ptr<std::vector<CosIndex>> mediaIndexes,
                                    std::function<QWidget*()> view, std::function<void()> onChanged,
                                    node_sessions::NodeEditorOwner owner,
                                    node_sessions::NodeReferencePreview openReferencedNode) {
  return [=](std::optional<values::SolutionFlowLocateFocus> target,
             std::optional<values::ModerationHitLocator> locator,
             std::function<richtext::editor::EmbedBuilders()> builders) {
    // The view is asked for at opening time, as the widget may not exist yet when the opener is
    // made. Without a view the pointer is null and openLectureFlow returns without opening
    // anything.
    return openLectureFlow(container, nodeId, spectrumId, editorScope, mediaIndexes,
                           QPointer<QWidget>(view ? view() : nullptr), onChanged, std::move(target),
                           std::move(locator), std::move(builders), owner, openReferencedNode);
  };
}

}  // namespace vorlen::node_editor

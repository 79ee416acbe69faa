/*
 * Keeps one node's editor in a stack of two pages: the scrolling editor, built once, and a preview
 * drawer that exists only while the entry is both selected and previewing. The constructor builds
 * the body, then watches the node's session so that a change in it reaches the header. refresh()
 * brings in the document: it recomputes the warnings first and the header after them. Session,
 * selection, preview and warnings meet in rebuildHeader(), which compares them with those of the
 * last build and keeps the header when they are equal.
 */
#include "spectrum/workspace/node_editor_panel_entry.h"

#include <QFrame>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "frame/phase/frame_phase.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/divider_line.h"
#include "node/checks/node_checks.h"
#include "node/fields/toolbar_geometry_reporter.h"
#include "node/sessions/node_session_editors.h"
#include "spectrum/document/document_seams.h"
#include "spectrum/document/edit_mindmap.h"
#include "spectrum/workspace/node_actions.h"
#include "spectrum/workspace/node_editor_header.h"
#include "spectrum/workspace/node_order_select.h"
#include "spectrum/workspace/node_panel_style.h"
#include "spectrum/workspace/node_panel_views.h"

namespace vorlen::workspace {

namespace st = node_panel_style;

namespace {

// The line under the header.
QWidget* divider() {
  return new views::DividerLine(QStringLiteral("node-editor-divider"));
}

}  // namespace

// inputs.embed must carry a node and both container pointers must be set, since they are
// dereferenced here without a check. nodeId_ is read from inputs_, not from the moved-from
// parameter, and so relies on inputs_ being declared before it in the class.
PanelEntryView::PanelEntryView(PanelEntryInputs inputs, bool selected, QWidget* parent)
    : QWidget(parent), inputs_(std::move(inputs)), nodeId_(inputs_.embed.node->id), selected_(selected) {
  setObjectName(QStringLiteral("editor-session-") + nodeId_.text());
  pages_ = new QStackedLayout(this);
  pages_->setContentsMargins(0, 0, 0, 0);
  scroll_ = new QScrollArea;
  scroll_->setObjectName(QStringLiteral("node-editor-panel-scroll"));
  // The content is resized with the viewport; with the horizontal bar off, anything wider would be
  // cut off rather than scrolled to.
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* content = new QWidget;
  column_ = new QVBoxLayout(content);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(0);
  column_->addWidget(divider());
  orderBox_ = new QWidget;
  auto* orderLayout = new QVBoxLayout(orderBox_);
  orderLayout->setContentsMargins(st::kOrderPaddingX, st::kOrderPaddingY, st::kOrderPaddingX,
                                  st::kOrderPaddingY);
  order_ = new NodeOrderSelect(*inputs_.outer, orderBox_);
  orderLayout->addWidget(order_);
  column_->addWidget(orderBox_);

  node_edit::NodeEditorBodyInputs body;
  body.context = node_sessions::makeNodeEditorOwner(inputs_.embed);
  body.onSave = inputs_.onSave;
  // With a parent id the request is passed even when the document has no value yet or lacks that
  // node; its parent is then left unset. Without an id the body gets no request.
  if (inputs_.parentId) {
    node_edit::NodeEditParentRequest request;
    if (const auto* value = inputs_.outer->peek(spectrum::editMindmapProvider))
      if (const spectrum::EditMindmapState* state = value->valueOrNull())
        if (const ServerNode* parentNode = state->nodeById(*inputs_.parentId)) request.parent = *parentNode;
    body.parentRequest = std::move(request);
  }
  body.embeddedInPanel = true;
  body.closeAfterConfirm = false;
  body.active = selected;
  body.fieldContainer = inputs_.fieldContainer;
  body.locateEvent = inputs_.locateEvent;
  body_ = new node_edit::NodeEditorBody(*inputs_.outer, std::move(body));
  column_->addWidget(body_);
  // Starts empty and is handed out by childPanelSlot(). The stretch after it takes the spare
  // height, so a short editor stays at the top.
  childSlot_ = new QVBoxLayout;
  childSlot_->setContentsMargins(0, 0, 0, 0);
  column_->addLayout(childSlot_);
  column_->addStretch(1);
  scroll_->setWidget(content);
  pages_->addWidget(scroll_);

  connect(body_, &node_edit::NodeEditorBody::locateHandled, this,
          [this](qint64 serial) { emit locateHandled(nodeId_, serial); });
  // The floating toolbar follows the served field as this entry scrolls.
  QPointer<node_edit::NodeEditorBody> held(body_);
  reporter_ = new node_fields::ToolbarGeometryReporter(
      *inputs_.fieldContainer, body_->editorScopeId(), true,
      [held]() -> QWidget* { return held ? held->toolbarField() : nullptr; }, this);
  reporter_->setScrollArea(scroll_);
  // The reposition is put off to a post-frame callback, which may run after the entry is
  // destroyed, hence the guarded pointer.
  connect(body_, &node_edit::NodeEditorBody::fieldsBuilt, this, [self = QPointer<PanelEntryView>(this)] {
    frame::addPostFrameCallback([self] {
      if (self && self->reporter_) self->reporter_->reposition();
    });
  });

  session_ = inputs_.outer->watch(node_sessions::sessionForNodeProvider(nodeId_), this);
  connect(session_, &state::Subscription::changed, this, [this] { rebuildHeader(); });
  // Builds the first header; it has to come after body_ and column_ are set, as rebuildHeader()
  // uses both.
  rebuildHeader();
}

PanelEntryView::~PanelEntryView() = default;

// Only stores the id; the order control takes it up at the next refresh().
void PanelEntryView::setParentId(std::optional<Uuid> parentId) {
  inputs_.parentId = parentId;
}

void PanelEntryView::setSelected(bool selected) {
  if (selected_ == selected) return;
  selected_ = selected;
  body_->setActive(selected);
  // Only the visible entry's header carries the help bubble.
  rebuildHeader();
  // Passes the unchanged preview flag so that the drawer follows the selection. An entry with
  // preview_ true that becomes selected opens its drawer here, and one that loses the selection
  // closes it.
  setPreview(preview_);
}

// An unselected entry just remembers the flag: its header is built as not visible either way, so
// only the selected one needs a rebuild. The drawer gets a copy of the context taken when it
// opens.
void PanelEntryView::setPreview(bool preview) {
  const bool changed = preview_ != preview;
  preview_ = preview;
  if (changed && selected_) rebuildHeader();
  const bool drawer = preview && selected_;
  if (drawer && !drawer_) {
    node_sessions::NodeEmbedContext context = inputs_.embed;
    const node_sessions::SessionView* session =
        inputs_.outer->peek(node_sessions::sessionForNodeProvider(nodeId_));
    // The preview shows the node as its editor holds it now.
    if (session && *session && session->get()->buildCurrentNode) {
      // The assignment happens only after the build returns, so a throw leaves context.node as it
      // was copied from the inputs.
      try {
        context.node = session->get()->buildCurrentNode();
      } catch (...) {
        // The stored context still shows the node.
      }
    }
    drawer_ = new NodePreviewDrawer(*inputs_.outer, std::move(context), inputs_.closePreview);
    pages_->addWidget(drawer_);
    pages_->setCurrentWidget(drawer_);
  } else if (!drawer && drawer_) {
    // The editor page is brought back before the drawer goes. Deletion waits for the event loop,
    // while drawer_ is cleared at once, so a preview opened again in between builds a new drawer.
    pages_->setCurrentWidget(scroll_);
    drawer_->hide();
    drawer_->deleteLater();
    drawer_ = nullptr;
  }
}

// The body answers through locateHandled with the event's serial, which this entry passes on
// together with its node id.
void PanelEntryView::setLocateEvent(const std::optional<node_fields::IssueLocateEvent>& event) {
  body_->setLocateEvent(event);
}

// Checks the session's node if there is a session, else the document's, else the one the entry was
// opened with, so there is always a node to check. Only issues of warning severity are returned;
// the others are dropped.
std::vector<flow::SolutionFlowIssue> PanelEntryView::checkIssues(
    const spectrum::EditMindmapState& state) const {
  state::StateContainer& container = *inputs_.outer;
  const node_sessions::SessionView* session = container.peek(node_sessions::sessionForNodeProvider(nodeId_));
  const ServerNode* node = nullptr;
  if (session && *session) node = &session->get()->node;
  if (!node) node = state.nodeById(nodeId_);
  if (!node) node = &*inputs_.embed.node;
  const std::vector<SolutionFlow> flows = node_sessions::mergeSessionSolutionFlows(container, nodeId_);
  const spectrum::ProblemIdMapping mapping = container.read(spectrum::problemIdMappingProvider);
  // The editor's children, pending links included: the session's node keeps the ids it opened with.
  flow::IdSet childIds;
  for (const Uuid& id : body_->effectiveChildIds()) childIds.insert(id);
  const node_checks::NodeCheckResult result =
      node_checks::collectNodeIssues({.node = *node,
                                      .childIds = childIds,
                                      .contentNodeRefs = &state.document->problemContentNodeRefs,
                                      .idMapping = &mapping,
                                      .flows = &flows,
                                      .markers = &state.violationMarkers});
  std::vector<flow::SolutionFlowIssue> warnings;
  for (const flow::SolutionFlowIssue& issue : result.issues()) {
    if (issue.severity == flow::IssueSeverity::warning) warnings.push_back(issue);
  }
  return warnings;
}

void PanelEntryView::refresh(const spectrum::EditMindmapState& state, bool structureEdits) {
  orderBox_->setVisible(structureEdits);
  order_->setTarget(structureEdits ? std::optional(NodeTarget{nodeId_, inputs_.parentId}) : std::nullopt);
  // Must be set before the header is rebuilt, because the warnings are part of the header's key.
  warnings_ = checkIssues(state);
  rebuildHeader();
}

void PanelEntryView::rebuildHeader() {
  state::StateContainer& container = *inputs_.outer;
  if (container.isDisposed()) return;
  const node_sessions::SessionView* view = container.peek(node_sessions::sessionForNodeProvider(nodeId_));
  node_sessions::SessionPtr session = view && *view ? view->session : nullptr;
  // The visible entry: selected and showing its editor (a previewing pane shows the drawer instead).
  const bool visible = selected_ && !preview_;
  // The session counts by address, the warnings by value. A refresh that finds the same session,
  // visibility and equal warnings therefore stops at the next line, and the header widget
  // survives.
  auto key = std::make_tuple(static_cast<const void*>(session.get()), visible, warnings_);
  if (header_ && headerKey_ == key) return;
  headerKey_ = std::move(key);
  // The old header stays in the column until the event loop deletes it; hidden, it takes no room
  // beside the new one.
  if (header_) {
    header_->hide();
    header_->deleteLater();
  }
  badge_ = nullptr;
  NodeEditorHeaderInputs in;
  in.spectrumId = inputs_.embed.spectrumId;
  in.context = inputs_.embed;
  in.selection = {nodeId_, inputs_.parentId};
  in.editorScopeId = body_->editorScopeId();
  if (session) {
    in.titleNotifier = session->titleDelta;
    // The weak pointer keeps the header from prolonging the session's life. Once the session is
    // gone, or if it cannot build a node, the resolver yields nothing; otherwise it returns the
    // opening context with the node as edited at the time of the call.
    in.contextResolver = [embed = inputs_.embed,
                          weak = std::weak_ptr<const node_sessions::NodeEditSession>(
                              session)]() -> std::optional<node_sessions::NodeEmbedContext> {
      const auto held = weak.lock();
      if (!held || !held->buildCurrentNode) return std::nullopt;
      node_sessions::NodeEmbedContext live = embed;
      live.node = held->buildCurrentNode();
      return live;
    };
  }
  if (!warnings_.empty()) {
    // Copied so that the callback below does not depend on this entry; without a canLocate input
    // it answers false.
    const Uuid entryNode = nodeId_;
    badge_ = new PendingIssueBadge(
        {.issues = warnings_,
         .prefixes = node_checks::ProblemIssuePrefixes::forNode(*inputs_.embed.node),
         .targetOf = inputs_.targetOf,
         .canLocate =
             [can = inputs_.canLocate, entryNode](const values::ModerationIssueLocateTarget& target) {
               return can && can(target, entryNode);
             },
         .locate = inputs_.locate});
    in.badge = badge_;
  }
  // At most one of the three flags is true, and none for an entry that is unselected or
  // previewing. The badge does not depend on visibility.
  const ServerNodeKind kind = inputs_.embed.node->kind;
  in.isLecture = visible && kind == ServerNodeKind::section;
  in.isQuestion = visible && kind == ServerNodeKind::problem;
  in.isGuide = visible && kind == ServerNodeKind::directory;
  header_ = new NodeEditorHeader(container, std::move(in));
  column_->insertWidget(0, header_);
}

}  // namespace vorlen::workspace

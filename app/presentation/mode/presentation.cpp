/*
 * Loads a spectrum and moves a presenter through its nodes, questions and solution steps. A change
 * copies the state, edits the copy and hands it to setState whole. Leaving a node or question
 * first stores its view in hashes that live outside the state, and the next visit reads them back.
 * Work that waits for the server holds a weak token and, for selections, a generation number, and
 * checks them after the wait before it touches the state. Selecting a node also starts a bookmark
 * save that nobody waits for.
 */
#include "presentation/mode/presentation.h"

#include <QTimer>

#include "client/api_client.h"
#include "client/endpoints.h"
#include "frame/app_state/app_sources.h"
#include "frame/errors/app_error.h"
#include "richtext/plain_text.h"
#include "spectrum_ops.h"

namespace vorlen::presentation {

namespace {

// The caller starts it without waiting: a failure becomes a silent report, never the event loop's.
void startSilently(QCoro::Task<void> task, QString label) {
  // The lambda captures nothing on purpose: its parameters are moved into the coroutine's frame
  // and live until the task ends, while captures would belong to the lambda object, which is gone
  // once this statement finishes.
  [](QCoro::Task<void> task, QString label) -> QCoro::Task<void> {
    try {
      co_await std::move(task);
    } catch (...) {
      errors::reportAppError(std::current_exception(), std::nullopt, label, errors::ErrorDisplayMode::silent);
    }
  }(std::move(task), std::move(label));
}

// Gives null for a node that is not a problem, a node without questions, or a question without a
// stable id. The callers copy the flow into currentFlow before they move the state it was looked
// up in.
const SolutionFlow* flowOfQuestion(const PresentationState& state, const ServerNode& node, int index) {
  if (node.kind != ServerNodeKind::problem || node.problems.empty()) return nullptr;
  const auto stable = problemStableId(node.problems[size_t(clampedProblemIndex(node, index))]);
  if (!stable) return nullptr;
  return richtext::findSolutionFlowForScope(state.solutionFlows, SolutionFlowScopeKind::problem, *stable);
}

std::shared_ptr<const spectrum::MindMapIndex> indexOf(const std::vector<ServerNode>& nodes,
                                                      const std::vector<Uuid>& rootOrder) {
  // Not strict: a root order that names no parentless node still shows every parentless node.
  return std::make_shared<const spectrum::MindMapIndex>(
      spectrum::MindMapIndex::build(nodes, rootOrder, false));
}

}  // namespace

// Starts from empty memory and a fresh token. Replacing alive_ expires the weak pointers held by
// coroutines of an earlier build, which matters because generation_ restarts at 0 and its numbers
// can repeat. Loading waits for the event loop, so the initial state is returned before
// loadInitialData calls setState.
PresentationState Presentation::build(state::Ref) {
  alive_ = std::make_shared<Alive>();
  problemIndexByNode_.clear();
  revealedByScope_.clear();
  transformByScope_.clear();
  scrollByBoard_.clear();
  lastTransform_.reset();
  lastScroll_.reset();
  generation_ = 0;
  std::weak_ptr<Alive> alive = alive_;
  QTimer::singleShot(0, [this, alive] {
    // The token is tested before any member is used, because the holder may be gone when the timer
    // fires.
    if (alive.expired()) return;
    startSilently(loadInitialData(), QStringLiteral("Presentation._loadInitialData"));
  });
  return PresentationState{.spectrumId = spectrumId_};
}

// Waits twice, for the spectrum and then for the bookmark, and checks after each wait that the
// holder is still the same one. The expiry test comes first since mounted() already needs a living
// object. No node gets selected here: the bookmark only fills lastLectureNodeId.
QCoro::Task<void> Presentation::loadInitialData() {
  std::weak_ptr<Alive> alive = alive_;
  if (!mounted()) co_return;
  {
    PresentationState next = state();
    next.isLoading = true;
    next.errorMessage.reset();
    setState(std::move(next));
  }
  try {
    ApiClient& client = ref().read(app_state::serverAccessProvider).requireClient();
    std::optional<EditSpectrum> answer =
        co_await client.endpoints().spectrum.findEditSpectrumNodes(spectrumId_, std::nullopt);
    if (alive.expired() || !mounted()) co_return;
    if (!answer || !answer->spectrum) {
      PresentationState next = state();
      next.isLoading = false;
      next.errorMessage = QStringLiteral("题谱不存在或暂无访问权限");
      setState(std::move(next));
      co_return;
    }
    // A reference into answer, which lives in the coroutine's frame, so it stays valid across the
    // bookmark wait below.
    const Spectrum& spectrum = *answer->spectrum;
    // problemPaths wins whenever it is present, even if its list is empty; solutionFlows is used
    // only when problemPaths is absent, and with neither the list is empty.
    std::vector<SolutionFlow> flows = spectrum.problemPaths    ? *spectrum.problemPaths
                                      : spectrum.solutionFlows ? *spectrum.solutionFlows
                                                               : std::vector<SolutionFlow>{};
    auto index = indexOf(spectrum.nodes, spectrum.rootNodeOrder);
    // loadBookmark turns its own failures into nullopt, so a failed bookmark request still lets
    // the nodes appear.
    std::optional<LectureBookmark> bookmark = co_await loadBookmark();
    if (alive.expired() || !mounted()) co_return;
    // The state is read again after the waits, so a change made meanwhile, such as a new
    // blackboard mode, is kept.
    PresentationState next = state();
    next.spectrumName = spectrum.spectrumName;
    next.index = std::move(index);
    next.nodes = spectrum.nodes;
    next.rootOrder = spectrum.rootNodeOrder;
    next.solutionFlows = std::move(flows);
    next.lastLectureNodeId = bookmark ? std::optional<Uuid>(bookmark->nodeId) : std::nullopt;
    next.isLoading = false;
    setState(std::move(next));
  } catch (...) {
    if (alive.expired() || !mounted()) co_return;
    errors::reportAppError(std::current_exception(), std::nullopt,
                           QStringLiteral("Presentation._loadInitialData"), errors::ErrorDisplayMode::silent);
    PresentationState next = state();
    next.isLoading = false;
    next.errorMessage = QStringLiteral("讲课数据加载失败，请稍后重试");
    setState(std::move(next));
  }
}

QCoro::Task<std::optional<LectureBookmark>> Presentation::loadBookmark() {
  std::weak_ptr<Alive> alive = alive_;
  try {
    ApiClient& client = ref().read(app_state::serverAccessProvider).requireClient();
    // The co_await inside the try is what brings a failed request into the catch below. The caller
    // cannot tell a failure from an absent bookmark: both arrive as nullopt.
    co_return co_await client.endpoints().lectureBookmark.getBookmark(spectrumId_);
  } catch (...) {
    if (!alive.expired() && mounted()) {
      errors::reportAppError(std::current_exception(), std::nullopt,
                             QStringLiteral("Presentation._loadBookmark"), errors::ErrorDisplayMode::silent);
    }
  }
  co_return std::nullopt;
}

// Takes the id by value, because the coroutine may outlive the reference that startSaveBookmark
// receives. Failures are reported here while the holder is mounted and dropped otherwise.
QCoro::Task<void> Presentation::saveBookmark(Uuid nodeId) {
  std::weak_ptr<Alive> alive = alive_;
  try {
    ApiClient& client = ref().read(app_state::serverAccessProvider).requireClient();
    co_await client.endpoints().lectureBookmark.setBookmark(spectrumId_, nodeId);
  } catch (...) {
    if (!alive.expired() && mounted()) {
      errors::reportAppError(std::current_exception(), std::nullopt,
                             QStringLiteral("Presentation._saveBookmark"), errors::ErrorDisplayMode::silent);
    }
  }
}

void Presentation::startSaveBookmark(const Uuid& nodeId) {
  startSilently(saveBookmark(nodeId), QStringLiteral("Presentation._saveBookmark"));
}

// Stores the question, revealed steps, transform and scroll offset of the node being left. It
// takes its keys from the current state, so it has to run before setState switches the node or
// question; afterwards the values would land under the new keys.
void Presentation::rememberCurrentNode() {
  const PresentationState& s = state();
  if (!s.currentNode) return;
  problemIndexByNode_[s.currentNode->id.text()] = s.currentProblemIndex;
  if (const auto scope = canvasScopeKey(*s.currentNode, s.currentProblemIndex)) {
    revealedByScope_[*scope] = std::clamp(s.revealedSegmentCount, 0, revealableStepCount(s.currentFlow));
    // lastTransform_ is cleared at every switch, so a value here belongs to the current scope. If
    // it is unset, the hash keeps what an earlier visit stored.
    if (lastTransform_) transformByScope_[*scope] = *lastTransform_;
  }
  const auto board = presentationBoardKey(s.currentNode, s.currentProblemIndex);
  // Unlike the transform, lastScroll_ survives a switch, so it carries its board key and is stored
  // only when that key is still the current one.
  if (lastScroll_ && board && lastScroll_->second == *board) scrollByBoard_[*board] = lastScroll_->first;
}

// The generation rises before anything else, which makes a selection still waiting for its
// contents stale at once. With push the node goes on top of the stack: selecting B from [A] gives
// [A, B]; without push the stack becomes just [B].
QCoro::Task<void> Presentation::selectNode(ServerNode node, bool push) {
  const int generation = ++generation_;
  rememberCurrentNode();
  std::vector<Uuid> stack = push ? state().nodeStack : std::vector<Uuid>{};
  stack.push_back(node.id);
  co_await hydrateAndApply(std::move(node), std::move(stack), generation);
}

// Fetches question contents only if at least one is missing, then applies the node. A failed fetch
// throws through to whoever awaits selectNode or goBack.
QCoro::Task<void> Presentation::hydrateAndApply(ServerNode node, std::vector<Uuid> stack, int generation) {
  std::weak_ptr<Alive> alive = alive_;
  const bool missing = node.kind == ServerNodeKind::problem && !node.problems.empty() &&
                       std::any_of(node.problems.begin(), node.problems.end(),
                                   [](const Problem& p) { return !p.content.has_value(); });
  if (missing) {
    ApiClient& client = ref().read(app_state::serverAccessProvider).requireClient();
    // A failure ends the selection here: the state stays as it was.
    std::vector<Problem> filled =
        co_await client.endpoints().problem.getOwnedProblemContents(node.problems, spectrumId_);
    // Drops an answer that was overtaken. If A starts as generation 1 and B as generation 2 while
    // A still waits, A's answer finds 1 != 2 and leaves B in place.
    if (alive.expired() || !mounted() || generation != generation_) co_return;
    node.problems = std::move(filled);
  }
  if (alive.expired() || !mounted() || generation != generation_) co_return;
  applySelection(node, std::move(stack));
}

// Writes the filled node back into the node list and rebuilds the index from it. goBack takes its
// parent from that index, so a later return finds the contents and needs no second fetch.
void Presentation::applySelection(const ServerNode& node, std::vector<Uuid> stack) {
  PresentationState next = state();
  for (ServerNode& entry : next.nodes)
    if (entry.id == node.id) entry = node;
  next.index = indexOf(next.nodes, next.rootOrder);
  // A node opens on the question last shown there, or on the first one. The remembered number is
  // clamped because the node may now hold fewer questions.
  const int problemIndex = node.kind == ServerNodeKind::problem
                               ? clampedProblemIndex(node, problemIndexByNode_.value(node.id.text(), 0))
                               : 0;
  const SolutionFlow* flow = flowOfQuestion(next, node, problemIndex);
  const auto scope = canvasScopeKey(node, problemIndex);
  const int steps = flow ? revealableStepCount(*flow) : 0;
  // Restores the revealed steps within what the flow offers: 5 remembered steps with a flow of 3
  // give 3, and a question without a flow gives 0.
  const int revealed = scope && steps > 0 ? std::clamp(revealedByScope_.value(*scope, 0), 0, steps) : 0;
  problemIndexByNode_[node.id.text()] = problemIndex;
  next.currentNode = node;
  next.currentProblemIndex = problemIndex;
  next.currentFlow = flow ? std::optional<SolutionFlow>(*flow) : std::nullopt;
  next.revealedSegmentCount = revealed;
  next.nodeStack = std::move(stack);
  next.lastLectureNodeId = node.id;
  next.errorMessage.reset();
  // Must go before the next rememberCurrentNode, which would otherwise store the old node's
  // transform under the new node's scope.
  lastTransform_.reset();
  setState(std::move(next));
  startSaveBookmark(node.id);
}

// Steps to the node below the top of the stack: from [A, B] it applies A with the stack [A]. The
// parent is passed by value, so the index may be replaced while its contents load.
QCoro::Task<void> Presentation::goBack() {
  const PresentationState& s = state();
  if (s.nodeStack.size() <= 1) {
    // There is nowhere to go back to, but raising the generation still cancels a selection that is
    // waiting for contents.
    ++generation_;
    co_return;
  }
  rememberCurrentNode();
  std::vector<Uuid> stack = s.nodeStack;
  stack.pop_back();
  const ServerNode* parent = s.index ? s.index->nodeById(stack.back()) : nullptr;
  if (!parent) co_return;
  const int generation = ++generation_;
  co_await hydrateAndApply(*parent, std::move(stack), generation);
}

// Leaves no node current but keeps the loaded nodes, the index and lastLectureNodeId. The raised
// generation stops a pending selection from bringing a node back afterwards.
void Presentation::clearSelection() {
  ++generation_;
  rememberCurrentNode();
  PresentationState next = state();
  next.currentNode.reset();
  next.currentProblemIndex = 0;
  next.currentFlow.reset();
  next.revealedSegmentCount = 0;
  next.nodeStack.clear();
  next.errorMessage.reset();
  lastTransform_.reset();
  setState(std::move(next));
}

// Switches the question inside the current node without waiting or saving a bookmark. It leaves
// the generation alone, so a node selection in progress still takes effect. Picking the same
// question again restores the step count that rememberCurrentNode has just stored.
void Presentation::selectProblem(int index) {
  const PresentationState& s = state();
  if (!s.currentNode || s.currentNode->kind != ServerNodeKind::problem || s.currentNode->problems.empty())
    return;
  rememberCurrentNode();
  PresentationState next = state();
  const int i = clampedProblemIndex(*next.currentNode, index);
  const SolutionFlow* flow = flowOfQuestion(next, *next.currentNode, i);
  const auto scope = canvasScopeKey(*next.currentNode, i);
  const int steps = flow ? revealableStepCount(*flow) : 0;
  problemIndexByNode_[next.currentNode->id.text()] = i;
  next.currentProblemIndex = i;
  next.currentFlow = flow ? std::optional<SolutionFlow>(*flow) : std::nullopt;
  next.revealedSegmentCount =
      scope && steps > 0 ? std::clamp(revealedByScope_.value(*scope, 0), 0, steps) : 0;
  next.errorMessage.reset();
  lastTransform_.reset();
  setState(std::move(next));
}

// Counts up to the number of steps and stops there: at 3 of 3 nothing changes. The new count
// reaches revealedByScope_ only when the question is left.
void Presentation::revealNextStep() {
  const int steps = revealableStepCount(state().currentFlow);
  if (steps == 0 || state().revealedSegmentCount >= steps) return;
  PresentationState next = state();
  ++next.revealedSegmentCount;
  next.errorMessage.reset();
  setState(std::move(next));
}

void Presentation::revealPreviousStep() {
  if (state().revealedSegmentCount <= 0) return;
  if (state().revealedSegmentCount == 1) {
    // Revealing again starts the canvas unzoomed.
    if (const auto scope = currentCanvasScopeKey()) transformByScope_.remove(*scope);
    // Clearing the hash entry alone would not last, since rememberCurrentNode would write this
    // value back.
    lastTransform_.reset();
  }
  PresentationState next = state();
  --next.revealedSegmentCount;
  next.errorMessage.reset();
  setState(std::move(next));
}

void Presentation::setBlackboardMode(blackboard::BlackboardMode mode) {
  if (state().blackboardMode == mode) return;
  PresentationState next = state();
  next.blackboardMode = mode;
  setState(std::move(next));
}

void Presentation::setBlackboardInputMethod(blackboard::BlackboardInputMethod method, bool userOverride) {
  PresentationState next = state();
  next.blackboardInputMethod = method;
  // The flag is only ever raised here, never lowered, so one choice by the user shuts out
  // applyDefaultInputMethod until build returns a new state.
  if (userOverride) next.blackboardInputMethodUserOverridden = true;
  // Compares whole states because the flag can change while the method stays the same.
  if (next == state()) return;
  setState(std::move(next));
}

void Presentation::applyDefaultInputMethod(blackboard::BlackboardInputMethod method) {
  if (state().blackboardInputMethodUserOverridden || state().blackboardInputMethod == method) return;
  PresentationState next = state();
  next.blackboardInputMethod = method;
  setState(std::move(next));
}

void Presentation::setLandscape(bool landscape) {
  if (state().isLandscape == landscape) return;
  PresentationState next = state();
  next.isLandscape = landscape;
  setState(std::move(next));
}

std::optional<QString> Presentation::currentCanvasScopeKey() const {
  const PresentationState& s = state();
  if (!s.currentNode) return std::nullopt;
  return canvasScopeKey(*s.currentNode, s.currentProblemIndex);
}

// Offsets below zero count as the top: -12 is stored as 0. Without a current board the call does
// nothing.
void Presentation::rememberScrollOffset(double offset) {
  const auto board = presentationBoardKey(state().currentNode, state().currentProblemIndex);
  if (!board) return;
  offset = std::max(offset, 0.0);
  lastScroll_ = std::make_pair(offset, *board);
  scrollByBoard_[*board] = offset;
}

// An empty result means no offset was stored for this board, which differs from a stored 0.
std::optional<double> Presentation::rememberedScrollOffset() const {
  const auto board = presentationBoardKey(state().currentNode, state().currentProblemIndex);
  if (!board || !scrollByBoard_.contains(*board)) return std::nullopt;
  return scrollByBoard_.value(*board);
}

void Presentation::rememberCanvasTransform(const Matrix4d& transform) {
  const auto scope = currentCanvasScopeKey();
  if (!scope) return;
  lastTransform_ = transform;
  transformByScope_[*scope] = transform;
}

std::optional<Matrix4d> Presentation::rememberedCanvasTransform() const {
  const auto scope = currentCanvasScopeKey();
  if (!scope || !transformByScope_.contains(*scope)) return std::nullopt;
  return transformByScope_.value(*scope);
}

// Forgets transforms and scroll offsets but keeps the remembered questions and revealed steps. The
// two last values go as well, or the next switch would put them back into the hashes.
void Presentation::resetViewMemory() {
  transformByScope_.clear();
  scrollByBoard_.clear();
  lastTransform_.reset();
  lastScroll_.reset();
}

const state::Family<qint64, state::NotifierHolder<Presentation>> presentationProvider(
    QStringLiteral("presentationProvider"),
    [](const qint64& spectrumId) { return std::make_unique<Presentation>(spectrumId); });

}  // namespace vorlen::presentation

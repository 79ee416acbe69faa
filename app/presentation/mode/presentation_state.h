#pragma once
// The state of one presented spectrum and the keys its memories use: the canvas scope of a node's flow,
// the blackboard page of a node and question, and a node's label.
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "presentation/blackboard/blackboard_model.h"
#include "records.h"
#include "spectrum/document/mind_map_index.h"

namespace vorlen::presentation {

struct PresentationState {
  qint64 spectrumId = 0;
  QString spectrumName;
  // Shared: states are copied on every change.
  std::shared_ptr<const spectrum::MindMapIndex> index;
  std::vector<ServerNode> nodes;
  std::vector<Uuid> rootOrder;
  std::vector<SolutionFlow> solutionFlows;
  std::optional<ServerNode> currentNode;
  int currentProblemIndex = 0;
  std::optional<SolutionFlow> currentFlow;
  std::vector<Uuid> nodeStack;
  int revealedSegmentCount = 0;
  std::optional<Uuid> lastLectureNodeId;
  blackboard::BlackboardMode blackboardMode = blackboard::BlackboardMode::preserveScroll;
  blackboard::BlackboardInputMethod blackboardInputMethod = blackboard::BlackboardInputMethod::penFingerSplit;
  bool blackboardInputMethodUserOverridden = false;
  bool isLandscape = false;
  bool isLoading = true;
  std::optional<QString> errorMessage;

  bool operator==(const PresentationState& other) const;
  QString toText() const;
};

// Index clamped to the node's questions; 0 without any.
int clampedProblemIndex(const ServerNode& node, int index);
// "section:" + id for a lecture, "problem:" + the question's stable id for a question node; none else.
std::optional<QString> canvasScopeKey(const ServerNode& node, int problemIndex);
std::optional<QString> presentationBoardKey(const std::optional<ServerNode>& node, int problemIndex);
// The steps of a flow as the reveal counts them: empty merge segments left out.
int revealableStepCount(const std::optional<SolutionFlow>& flow);
// The flow as shown: empty merge segments collapsed.
SolutionFlow viewFormOf(const SolutionFlow& flow);
// The node's plain title; else the fallback, or the kind's name when there is none.
QString nodeTitleOrKindLabel(const std::optional<ServerNode>& node, const QString& fallback = {});

}  // namespace vorlen::presentation

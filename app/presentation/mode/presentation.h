#pragma once
// The holder of a presented spectrum: loads its nodes, flows and the lecture bookmark, moves the current
// node and question, counts revealed steps, and remembers per node and question what the presenter saw
// (question, steps, canvas transform, scroll offset) while the page is open. Results that arrive after
// the holder was replaced, or after a newer selection started, change nothing.
#include <qcoro/qcorotask.h>
#include <QHash>
#include <memory>
#include <optional>

#include "frame/helpers/matrix4d.h"
#include "frame/state/state.h"
#include "presentation/mode/presentation_state.h"

namespace vorlen::presentation {

class Presentation : public state::Notifier<PresentationState> {
 public:
  explicit Presentation(qint64 spectrumId) : spectrumId_(spectrumId) {}

  PresentationState build(state::Ref ref) override;

  QCoro::Task<void> loadInitialData();
  QCoro::Task<void> selectNode(ServerNode node, bool push = false);
  QCoro::Task<void> goBack();
  void clearSelection();
  void selectProblem(int index);
  void revealNextStep();
  void revealPreviousStep();
  void setBlackboardMode(blackboard::BlackboardMode mode);
  void setBlackboardInputMethod(blackboard::BlackboardInputMethod method, bool userOverride = true);
  void applyDefaultInputMethod(blackboard::BlackboardInputMethod method);
  void setLandscape(bool landscape);

  void rememberScrollOffset(double offset);
  std::optional<double> rememberedScrollOffset() const;
  void rememberCanvasTransform(const Matrix4d& transform);
  std::optional<Matrix4d> rememberedCanvasTransform() const;
  std::optional<QString> currentCanvasScopeKey() const;
  void resetViewMemory();

  // The selection generation: a newer selection, back step or clear drops what an older one waits for.
  int generation() const { return generation_; }

 private:
  struct Alive {};
  // Applies a node (hydrated) as the current one with the given stack.
  void applySelection(const ServerNode& node, std::vector<Uuid> stack);
  QCoro::Task<void> hydrateAndApply(ServerNode node, std::vector<Uuid> stack, int generation);
  void rememberCurrentNode();
  QCoro::Task<std::optional<LectureBookmark>> loadBookmark();
  QCoro::Task<void> saveBookmark(Uuid nodeId);
  void startSaveBookmark(const Uuid& nodeId);

  qint64 spectrumId_;
  std::shared_ptr<Alive> alive_ = std::make_shared<Alive>();
  QHash<QString, int> problemIndexByNode_;
  QHash<QString, int> revealedByScope_;
  QHash<QString, Matrix4d> transformByScope_;
  QHash<QString, double> scrollByBoard_;
  std::optional<Matrix4d> lastTransform_;
  std::optional<std::pair<double, QString>> lastScroll_;
  int generation_ = 0;
};

extern const state::Family<qint64, state::NotifierHolder<Presentation>> presentationProvider;

}  // namespace vorlen::presentation

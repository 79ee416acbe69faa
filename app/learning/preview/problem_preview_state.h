#pragma once
// The read-only state of one question of a node preview (previewProblemProvider): the question as the
// owner's node preview holds it now (found by its temp id), its stored media signed (those waiting to
// upload left as they are), read-only controllers for its text and answer, and the builders of its
// embeds. Each new state's controllers replace the previous ones, which are disposed once (unless they
// are the same); the last are disposed with the holder, and a build that ends after that disposes its own.
#include <qcoro/qcorotask.h>
#include <memory>
#include <optional>

#include "node/sessions/problem_editor.h"

namespace vorlen::learning {

class PreviewProblemNotifier : public state::AsyncNotifier<node_sessions::ProblemEditorState> {
 public:
  explicit PreviewProblemNotifier(node_sessions::ProblemEditorArgs args) : args_(std::move(args)) {}
  ~PreviewProblemNotifier() override;

  QCoro::Task<node_sessions::ProblemEditorState> build(state::Ref ref) override;

  QCoro::Task<ProblemContent> prepareContent(ProblemContent content);
  node_sessions::ProblemEditorState stateFromContent(const ProblemContent& content);
  // The question's pending uploads of the owner's node (not of its answer) first, its media, then
  // formulas, tables and author to-dos.
  richtext::editor::EmbedBuilders embedBuilders(const ProblemContent& content);
  // The removal callbacks of the media builders: the reference leaves the shown content (and a pending
  // upload the pending store); nothing without a value.
  void removeMediaReference(const QString& key);
  void removePendingUpload(const QString& key);

  // The owner with the question as found in its node preview; none before the first build.
  const std::optional<node_sessions::ProblemEditorArgs>& resolvedArgs() const { return resolvedArgs_; }

 private:
  node_sessions::ProblemEditorArgs args_;
  std::optional<node_sessions::ProblemEditorArgs> resolvedArgs_;
  std::optional<node_sessions::ProblemEditorState> lastState_;
  std::optional<state::Ref> buildRef_;
  bool disposed_ = false;
  // The builders' callbacks hold this weakly: they do nothing once the holder is gone.
  std::shared_ptr<PreviewProblemNotifier*> self_ = std::make_shared<PreviewProblemNotifier*>(this);
};

// Disposes the previous state's controllers when the next state holds other ones.
void disposeReplacedProblemEditorState(const node_sessions::ProblemEditorState& next,
                                       const std::optional<node_sessions::ProblemEditorState>& previous);

// The key of a media address "cos://<scope>/<key>"; none for any other form ("cos://key", "cos://scope/").
std::optional<QString> previewMediaKeyOfAddress(const QString& address);

extern const state::Family<node_sessions::ProblemEditorArgs,
                           state::AsyncNotifierHolder<PreviewProblemNotifier>>
    previewProblemProvider;

}  // namespace vorlen::learning

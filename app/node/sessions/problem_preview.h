#pragma once
// The read-only twin of the problem editor: the same media refresh and documents, in read-only
// controllers, released with the holder or when a newer state replaces them.
#include <qcoro/qcorotask.h>
#include <optional>

#include "node/sessions/problem_editor.h"

namespace vorlen::node_sessions {

class PreviewProblemNotifier : public state::AsyncNotifier<ProblemEditorState> {
 public:
  explicit PreviewProblemNotifier(ProblemEditorArgs args) : args_(std::move(args)) {}

  QCoro::Task<ProblemEditorState> build(state::Ref ref) override;

  // The read-only state of a prepared content: its documents decoded, its media drawn from its records.
  static ProblemEditorState stateFromContent(const ProblemContent& content, std::optional<qint64> spectrumId);

 private:
  ProblemEditorArgs args_;
  bool disposed_ = false;
  std::optional<ProblemEditorState> current_;
};

extern const state::Family<ProblemEditorArgs, state::AsyncNotifierHolder<PreviewProblemNotifier>>
    previewProblemProvider;

}  // namespace vorlen::node_sessions

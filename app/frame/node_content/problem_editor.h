#pragma once
// The editor state of one problem: its prepared content and the controllers of its content and answer
// fields, released with the holder.
#include <qcoro/qcorotask.h>
#include <memory>
#include <optional>

#include "frame/node_content/rich_text_controller.h"
#include "frame/state/state.h"
#include "records.h"

namespace vorlen::node_content {

struct ProblemEditorArgs {
  Problem problem;
  bool operator==(const ProblemEditorArgs&) const = default;
};

struct ProblemEditorState {
  ProblemContent content;
  std::shared_ptr<RichTextController> contentController;
  std::shared_ptr<RichTextController> answerController;

  // Disposes both controllers; each at most once, whichever copy of the state asks.
  void disposeControllers() const;
};

class ProblemEditor : public state::AsyncNotifier<ProblemEditorState> {
 public:
  explicit ProblemEditor(ProblemEditorArgs args) : args_(std::move(args)) {}

  QCoro::Task<ProblemEditorState> build(state::Ref ref) override;

  // The editor state of a prepared content.
  static ProblemEditorState createState(const ProblemContent& content);

  const ProblemEditorArgs& args() const { return args_; }

 private:
  ProblemEditorArgs args_;
  bool disposed_ = false;
  // The state whose controllers are live; disposed with the holder or when a newer build replaces it.
  std::optional<ProblemEditorState> current_;
};

extern const state::Family<ProblemEditorArgs, state::AsyncNotifierHolder<ProblemEditor>>
    problemEditorProvider;

}  // namespace vorlen::node_content

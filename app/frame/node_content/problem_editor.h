#pragma once
// The editor state of one problem: its prepared content and the controllers of its content and answer
// fields, released with the holder.
#include <qcoro/qcorotask.h>
#include <memory>
#include <optional>

#include "frame/state/state.h"
#include "records.h"
#include "richtext/editor/embed_builder.h"
#include "richtext/editor/rich_text_controller.h"

namespace vorlen::node_content {

struct ProblemEditorArgs {
  Problem problem;
  bool operator==(const ProblemEditorArgs&) const = default;
};

using richtext::editor::RichTextController;

struct ProblemEditorState {
  ProblemContent content;
  std::shared_ptr<RichTextController> contentController;
  std::shared_ptr<RichTextController> answerController;
  // What the content and answer editors draw their embeds with.
  richtext::editor::EmbedBuilders embedBuilders;

  // Disposes both controllers; each at most once, whichever copy of the state asks.
  void disposeControllers() const;
};

class ProblemEditor : public state::AsyncNotifier<ProblemEditorState> {
 public:
  explicit ProblemEditor(ProblemEditorArgs args) : args_(std::move(args)) {}

  QCoro::Task<ProblemEditorState> build(state::Ref ref) override;

  // The editor state of a prepared content.
  static ProblemEditorState createState(const ProblemContent& content);
  // The builders of the content's embeds: its media, then formulas, tables and author to-dos.
  static richtext::editor::EmbedBuilders editableEmbedBuilders(const ProblemContent& content);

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

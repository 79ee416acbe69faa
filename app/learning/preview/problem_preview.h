#pragma once
// The read-only preview of one question over its state (previewProblemProvider): a card "题目内容" with
// the text, then "最终答案" and the answer, and a card "Vorlen" with the question's solution flow (the
// preview's own flows where its context has a resolver, else the working copy's). The card with a
// skeleton while it loads, the shared error view when it fails.
#include <QPointer>
#include <QWidget>

#include "frame/state/state.h"
#include "node/sessions/problem_editor.h"
#include "richtext/editor/rich_text_editor.h"

namespace vorlen::learning {

class ProblemPreview : public QWidget {
  Q_OBJECT
 public:
  ProblemPreview(state::StateContainer& container, node_sessions::ProblemEditorArgs args,
                 QWidget* parent = nullptr);

  // Null until the question's state is there.
  richtext::editor::RichTextEditor* contentView() const { return content_; }
  richtext::editor::RichTextEditor* answerView() const { return answer_; }

 signals:
  void shown();

 private:
  void onState();
  QWidget* flowView(const node_sessions::ProblemEditorState& state);

  state::StateContainer& container_;
  node_sessions::ProblemEditorArgs args_;
  QPointer<QWidget> body_;
  std::shared_ptr<richtext::editor::RichTextController> shownController_;
  QPointer<richtext::editor::RichTextEditor> content_;
  QPointer<richtext::editor::RichTextEditor> answer_;
};

// A read-only editor of a controller that is as high as its text and never scrolls.
richtext::editor::RichTextEditor* fittedReadonlyEditor(richtext::editor::RichTextController* controller,
                                                       richtext::editor::EmbedBuilders builders,
                                                       QWidget* parent = nullptr);

}  // namespace vorlen::learning

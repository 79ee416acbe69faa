/*
 * Builds the question block and the answer section once, from what the constructor is given;
 * neither has a way to update, so a changed state needs a new widget. Each constructor is a chain
 * of cases that return early, and fills one column with cards, notices or a skeleton made from the
 * shared panels. The answer section also records whether it has something to show, which the page
 * reads through isEmpty().
 */
#include "learning/learning_problem_views.h"

#include <QVBoxLayout>

#include "frame/views/skeletons.h"
#include "frame/views/themed_label.h"
#include "learning/delta_visibility.h"
#include "learning/learning_panels.h"
#include "learning/learning_style.h"
#include "node/previews/node_content_preview.h"

namespace vorlen::learning {

namespace {

QWidget* skeleton(const QString& key, int height) {
  auto* shape = new views::SkeletonShape(std::nullopt, height, style::kSkeletonRadius);
  shape->setObjectName(key);
  return shape;
}

}  // namespace

LearningProblemContent::LearningProblemContent(LearningProblemContentInputs inputs, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("learning-problem-content"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(style::kSectionGap);
  // Only a missing question leads here; loading is not looked at once there is one, so a question
  // stays on screen during a reload. An empty string still counts as a question and goes to the
  // rich text body.
  if (!inputs.questionDelta) {
    if (inputs.loading) {
      column->addWidget(
          labelledSection(QStringLiteral("题目内容"),
                          new LearningPanelCard(skeleton(QStringLiteral("learning-problem-content-skeleton"),
                                                         style::kContentSkeletonHeight)),
                          this));
    } else {
      column->addWidget(new LearningNoticeCard(QStringLiteral("题目内容加载失败"), this));
    }
    return;
  }
  node_previews::ReadonlyRichTextBodyInputs body;
  body.content = *inputs.questionDelta;
  body.drillDown = inputs.drillDownEnabled;
  body.onDrillDown = inputs.onDrillDown;
  auto* text = new node_previews::ReadonlyRichTextBody(std::move(body));
  column->addWidget(labelledSection(QStringLiteral("题目内容"), new LearningPanelCard(text), this));
  if (inputs.showFinalAnswer && deltaJsonHasVisibleContent(inputs.finalAnswerDelta)) {
    column->addWidget(new FinalAnswerCard(*inputs.finalAnswerDelta, this));
  }
}

// The flag empty_ starts true, so a branch that adds a widget has to clear it, or the page would
// leave out a filled section. Take loaded content with a visible final answer, no detailed answer
// and isShowAnswer false: answerChecked true gives the card plus a notice, answerChecked false
// adds nothing and isEmpty() stays true.
LearningAnswerSection::LearningAnswerSection(const LearningPageState& state, bool answerChecked,
                                             QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("learning-answer-section"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(style::kSectionGap);
  const auto& content = state.currentProblemContent;
  const std::optional<QString> finalAnswer =
      content ? std::optional<QString>(content->finalAnswerDelta) : std::nullopt;
  const bool visible = deltaJsonHasVisibleContent(finalAnswer);
  const QString noAnswer = QStringLiteral("当前题目暂无可展示的答案内容。");
  if (!content && !state.isShowAnswer) {
    if (state.isLoading) return;
    column->addWidget(new LearningNoticeCard(noAnswer, this));
    empty_ = false;
    return;
  }
  if (!state.isShowAnswer) {
    // The content is set from here on, as the case without it returned above; the test of
    // hasDetailedAnswer below depends on that.
    if (!visible || !answerChecked) return;
    column->addWidget(new FinalAnswerCard(*finalAnswer, this));
    if (!content->hasDetailedAnswer)
      column->addWidget(new LearningNoticeCard(QStringLiteral("该题暂无详细解析。"), this));
    empty_ = false;
    return;
  }
  empty_ = false;
  if (state.isLoading) {
    column->addWidget(
        skeleton(QStringLiteral("learning-answer-section-skeleton"), style::kAnswerSkeletonHeight));
    return;
  }
  if (visible) column->addWidget(new FinalAnswerCard(*finalAnswer, this));
  column->addWidget(new LearningNoticeCard(noAnswer, this));
}

}  // namespace vorlen::learning

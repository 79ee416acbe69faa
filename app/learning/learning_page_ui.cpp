// What the learning page's operations show, as the page's own overlays.
#include "learning/learning_page_ui.h"

#include <QLabel>

#include "frame/errors/error_views.h"
#include "frame/views/page_navigator.h"
#include "frame/views/scoped_dialogs.h"
#include "learning/lecture_lookup_page.h"
#include "learning/mastered_path.h"

namespace vorlen::learning {

namespace {

// The value is what the dialog reports when this button closes it. The yes/no dialogs below unpack
// it with any_cast<bool>, which matches the exact type only: an int here would come back as null
// and count as no choice.
views::DialogAction action(const QString& label, views::ButtonVariant variant, bool value,
                           const QString& name) {
  views::DialogAction a;
  a.label = label;
  a.variant = variant;
  a.value = value;
  a.objectName = name;
  return a;
}

// The lambda keeps its own copy of the text, so the builder stays usable however late the dialog
// calls it. Each call makes a new label without a parent, which the caller of the builder has to
// place in a widget tree or delete.
views::DialogBuilder textBody(const QString& text) {
  return [text]() -> QWidget* {
    auto* label = new QLabel(text);
    label->setObjectName(QStringLiteral("learning-dialog-text"));
    label->setWordWrap(true);
    return label;
  };
}

// Keeps no fields: the widget to show over arrives as a ViewContext with each call, so one
// instance can serve several pages. The coroutine methods take their arguments by value because a
// reference could dangle once a co_await suspends them.
class WidgetLearningPageUi : public LearningPageUi {
 public:
  // The two actions carry false and true, and the pressed one's value travels back through
  // showActionDialog as a std::any. A caller has to test the optional before it reads the bool.
  QCoro::Task<std::optional<bool>> offerChallengeAfterLearning(ViewContext context) override {
    std::vector<views::DialogAction> actions;
    actions.push_back(action(QStringLiteral("返回"), views::ButtonVariant::secondary, false,
                             QStringLiteral("learning-complete-back")));
    actions.push_back(action(QStringLiteral("开始挑战"), views::ButtonVariant::primary, true,
                             QStringLiteral("learning-complete-challenge")));
    const views::DialogBuilder body = textBody(
        QStringLiteral("恭喜！您已学习完所有内容。\n\n建议使用挑战模式进行巩固练习，快速发现知识盲区。"));
    const std::optional<std::any> closed = co_await views::showActionDialog(
        context, QStringLiteral("学习完成"), body, actions, QStringLiteral("learning-complete-offer-dialog"));
    if (!closed) co_return std::nullopt;
    // The pointer form of any_cast yields null for an empty any or another type, where the
    // reference form would throw out of the coroutine.
    const bool* choice = std::any_cast<bool>(&*closed);
    if (!choice) co_return std::nullopt;
    co_return *choice;
  }

  // The button's value is dropped, as there is nothing to choose; the caller just resumes once the
  // dialog has closed. The trailing false, which no other dialog here passes, goes with the rule
  // that a tap outside does not close this one.
  QCoro::Task<void> showLearningCompleteDialog(ViewContext context, LearningMode mode) override {
    std::vector<views::DialogAction> actions;
    actions.push_back(action(QStringLiteral("确定"), views::ButtonVariant::primary, true,
                             QStringLiteral("learning-complete-ok")));
    const views::DialogBuilder body =
        textBody(mode == LearningMode::review ? QStringLiteral("恭喜！您已完成所有复习内容。")
                                              : QStringLiteral("恭喜！您已学习完所有内容。"));
    co_await views::showActionDialog(context, QStringLiteral("学习完成"), body, actions,
                                     QStringLiteral("learning-complete-dialog"), false);
  }

  QCoro::Task<void> showRestrictionDialog(ViewContext context, RestrictionNotice notice) override {
    std::vector<views::DialogAction> actions;
    actions.push_back(action(notice.buttonLabel, views::ButtonVariant::primary, true,
                             QStringLiteral("learning-restriction-ok")));
    const views::DialogBuilder body = textBody(notice.message);
    co_await views::showActionDialog(context, notice.title, body, actions,
                                     QStringLiteral("learning-restriction-dialog"));
  }

  void openLectureLookup(ViewContext context, ViewerNodeView lecture, qint64 learningSpectrumId) override {
    views::pushOverlayPage(context, new LectureLookupPage(lecture, learningSpectrumId));
  }

  void showToast(ViewContext context, QString title, QString description) override {
    errors::showToastWhileShown(context, title, description);
  }

  // The learning:: prefix is needed: inside the class the plain name finds this method first, and
  // the call would recurse without end. The same holds for the sheet below.
  bool showMasteredPathToast(ViewContext context, std::function<void()> action) override {
    return learning::showMasteredPathToast(context, std::move(action));
  }

  QCoro::Task<void> showMasteredPathSheet(ViewContext context, SolutionFlow flow,
                                          std::optional<QString> questionDelta) override {
    co_await learning::showMasteredPathSheet(context, std::move(flow), std::move(questionDelta));
  }

  // Returns nothing, so starting the walk and closing the dialog in another way look the same to
  // the caller.
  QCoro::Task<void> showReviewWalkIntroDialog(ViewContext context) override {
    std::vector<views::DialogAction> actions;
    actions.push_back(action(QStringLiteral("开始走读"), views::ButtonVariant::primary, true,
                             QStringLiteral("review-walk-start")));
    const views::DialogBuilder body =
        textBody(QStringLiteral("先跟着主干脉络看一遍，看完后告诉我你是否掌握了。"));
    co_await views::showActionDialog(context, QStringLiteral("再走一遍推导"), body, actions,
                                     QStringLiteral("review-walk-intro-dialog"));
  }

  // Only asks: no progress is reset here, the caller acts on the answer.
  QCoro::Task<std::optional<bool>> showChallengeCompleteDialog(ViewContext context) override {
    std::vector<views::DialogAction> actions;
    actions.push_back(action(QStringLiteral("取消"), views::ButtonVariant::secondary, false,
                             QStringLiteral("challenge-complete-cancel")));
    actions.push_back(action(QStringLiteral("重置"), views::ButtonVariant::primary, true,
                             QStringLiteral("challenge-complete-reset")));
    const views::DialogBuilder body = textBody(QStringLiteral(
        "您已在挑战模式（广度优先）下完成了所有难题，是否重置挑战模式学习进度开始新一轮的查漏补缺？"));
    const std::optional<std::any> closed = co_await views::showActionDialog(
        context, QStringLiteral("挑战完成"), body, actions, QStringLiteral("challenge-complete-dialog"));
    if (!closed) co_return std::nullopt;
    const bool* choice = std::any_cast<bool>(&*closed);
    if (!choice) co_return std::nullopt;
    co_return *choice;
  }

  // Here true means leaving, although it sits on the primary button. A caller that folds none into
  // false with value_or(false) keeps the reader in the walk.
  QCoro::Task<std::optional<bool>> showLeaveReviewWalkDialog(ViewContext context) override {
    std::vector<views::DialogAction> actions;
    actions.push_back(action(QStringLiteral("继续走读"), views::ButtonVariant::secondary, false,
                             QStringLiteral("review-walk-stay")));
    actions.push_back(action(QStringLiteral("先离开"), views::ButtonVariant::primary, true,
                             QStringLiteral("review-walk-leave")));
    const views::DialogBuilder body = textBody(QStringLiteral("这次先不记掌握，你可以稍后再来。"));
    const std::optional<std::any> closed = co_await views::showActionDialog(
        context, QStringLiteral("先不走了？"), body, actions, QStringLiteral("review-walk-leave-dialog"));
    if (!closed) co_return std::nullopt;
    const bool* choice = std::any_cast<bool>(&*closed);
    if (!choice) co_return std::nullopt;
    co_return *choice;
  }
};

}  // namespace

// The factory ignores its Ref because the implementation depends on no other holder. It hands out
// the interface type, so an override can put in another LearningPageUi.
const state::Holder<std::shared_ptr<LearningPageUi>> learningPageUiProvider(
    QStringLiteral("learningPageUiProvider"),
    [](state::Ref) -> std::shared_ptr<LearningPageUi> { return std::make_shared<WidgetLearningPageUi>(); },
    state::Life::keepAlive);

}  // namespace vorlen::learning

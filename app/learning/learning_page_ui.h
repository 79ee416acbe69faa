#pragma once
// What the learning page's operations show besides the state: dialogs, toasts, the lecture lookup page and
// the mastered-path sheet. The page's views provide them; tests put a recording fake in the holder.
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

#include "frame/state/state.h"
#include "learning/restriction_notice.h"
#include "records.h"

namespace vorlen::learning {

// The view a control of the page lives in; gone once the page is.
using ViewContext = QPointer<QWidget>;
inline bool isMounted(const ViewContext& context) {
  return !context.isNull();
}

class LearningPageUi {
 public:
  virtual ~LearningPageUi() = default;

  // "学习完成" after a start that found nothing left to learn: true for "开始挑战", false for "返回",
  // none when closed otherwise.
  virtual QCoro::Task<std::optional<bool>> offerChallengeAfterLearning(ViewContext context) = 0;
  // "学习完成" at the end of a run; closed only by "确定".
  virtual QCoro::Task<void> showLearningCompleteDialog(ViewContext context, LearningMode mode) = 0;
  virtual QCoro::Task<void> showRestrictionDialog(ViewContext context, RestrictionNotice notice) = 0;
  virtual void openLectureLookup(ViewContext context, ViewerNodeView lecture, qint64 learningSpectrumId) = 0;
  virtual void showToast(ViewContext context, QString title, QString description) = 0;
  // False when the context has no toast host (nothing shown, the action never runs).
  virtual bool showMasteredPathToast(ViewContext context, std::function<void()> action) = 0;
  virtual QCoro::Task<void> showMasteredPathSheet(ViewContext context, SolutionFlow flow,
                                                  std::optional<QString> questionDelta) = 0;
  // "再走一遍推导": closed by "开始走读" or a tap outside.
  virtual QCoro::Task<void> showReviewWalkIntroDialog(ViewContext context) = 0;
  // "先不走了？": true for "先离开", false for "继续走读", none when closed otherwise.
  virtual QCoro::Task<std::optional<bool>> showLeaveReviewWalkDialog(ViewContext context) = 0;
  // "挑战完成": true for "重置", false for "取消", none when closed otherwise.
  virtual QCoro::Task<std::optional<bool>> showChallengeCompleteDialog(ViewContext context) = 0;
};

// The views' implementation unless overridden.
extern const state::Holder<std::shared_ptr<LearningPageUi>> learningPageUiProvider;

}  // namespace vorlen::learning

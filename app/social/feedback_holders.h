#pragma once
// The signed-in user's feedback cases and one case by its key. Refreshes keep what is shown and never go
// back to loading; a case reloads itself every 15 seconds while something watches it. A live feedback
// event invalidates both, so whatever watches them loads again.
#include <qcoro/qcorotask.h>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "frame/state/state.h"
#include "records.h"

namespace vorlen::social {

class MyFeedbackCases : public state::AsyncNotifier<std::vector<FeedbackCase>> {
 public:
  static constexpr qint64 kCaseLimit = 100;
  QCoro::Task<std::vector<FeedbackCase>> build(state::Ref ref) override;
  // Loads the list again. A failure while a list is shown is logged and rethrown, the list staying;
  // without a list the state becomes the failure.
  QCoro::Task<void> refresh();
  // Creates the case and shows it first at once; the list then reloads in the background. A failure of
  // the creation reaches the caller and changes nothing.
  QCoro::Task<FeedbackCase> createCase(QString title, QString content, std::vector<FeedbackTagType> tags);

 private:
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

// The user's cases in the server's order (the first 100).
extern const state::AsyncNotifierHolder<MyFeedbackCases> myFeedbackCasesProvider;

// The key of a case: its id as text, trimmed and lower-cased.
QString normalizeKey(const QString& caseId);

struct FeedbackCaseDetail {
  FeedbackCase feedbackCase;
  std::optional<AiRootCauseBrief> brief;
  bool operator==(const FeedbackCaseDetail&) const = default;
};

class FeedbackCaseDetailNotifier : public state::AsyncNotifier<FeedbackCaseDetail> {
 public:
  explicit FeedbackCaseDetailNotifier(QString key) : key_(std::move(key)) {}
  // A key that is no case id fails at once with "无效反馈编号：" and the key.
  QCoro::Task<FeedbackCaseDetail> build(state::Ref ref) override;
  // The case and its latest brief again; a failure while a case is shown is logged and rethrown.
  QCoro::Task<void> refresh();
  // Sends the reply (trimmed by the caller), then reloads the case and the list; their failures are
  // only logged.
  QCoro::Task<void> appendMessage(QString content);
  QCoro::Task<void> closeCase();
  // A timed reload runs now.
  bool refreshing() const { return refreshing_; }
  const QString& key() const { return key_; }

  // The period of the reload; tests shorten it.
  static void setReloadIntervalMs(int ms);
  static int reloadIntervalMs();

 private:
  Uuid parseCaseId() const;
  Uuid currentCaseId() const;
  QCoro::Task<FeedbackCaseDetail> load(Uuid id) const;
  QCoro::Task<void> refreshAfterAction();
  struct ReloadTimer;
  void armReload(const std::shared_ptr<ReloadTimer>& timer);
  void tick();

  QString key_;
  bool refreshing_ = false;
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

// One case with its messages and brief, by key ("feedbackCaseDetailProvider(<key>)").
extern const state::Family<QString, state::AsyncNotifierHolder<FeedbackCaseDetailNotifier>>
    feedbackCaseDetailProvider;

// Invalidates the list and the case of the id (a change the server announced).
void refreshFeedbackCase(state::StateContainer& container, const QString& caseId);

}  // namespace vorlen::social

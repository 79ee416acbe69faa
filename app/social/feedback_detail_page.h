#pragma once
// "/feedback/:caseId": one case with its stage, the AI brief, the conversation oldest first, the reply
// bar and the button that ends the case. The case reloads itself every 15 seconds while shown, and at
// once when the server announces news of it; a pull (F5) reloads it too.
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>
#include <optional>

#include "frame/state/state.h"
#include "social/feedback_holders.h"

namespace vorlen::views {
class TextArea;
}

namespace vorlen::social {

class BusyButton;
class RefreshColumn;

class FeedbackDetailPage : public QWidget {
  Q_OBJECT
 public:
  // The case id as the location gave it (the key is its trimmed, lower-case form).
  FeedbackDetailPage(state::StateContainer& container, const QString& caseId, QWidget* parent = nullptr);
  const QString& key() const { return key_; }
  RefreshColumn* column() const { return column_; }
  views::TextArea* replyField() const { return reply_; }
  BusyButton* sendButton() const { return send_; }
  bool sending() const { return sending_; }

  QCoro::Task<void> sendReply();
  QCoro::Task<void> endCase();
  QCoro::Task<void> pullToRefresh();

 private:
  void rebuild();
  void showDetail(const FeedbackCaseDetail& detail);
  QWidget* caseCard(const FeedbackCase& feedbackCase);
  QWidget* briefCard(const AiRootCauseBrief& brief);
  FeedbackCaseDetailNotifier* notifier() const;

  QPointer<state::StateContainer> container_;
  QString key_;
  RefreshColumn* column_;
  QWidget* replyBar_;
  views::TextArea* reply_;
  BusyButton* send_;
  bool sending_ = false;
  bool briefOpen_ = false;
  std::optional<FeedbackCaseDetail> shown_;
  enum class Shown { nothing, loading, failure, detail } showing_ = Shown::nothing;
};

}  // namespace vorlen::social

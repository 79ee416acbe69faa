#pragma once
// "/access-request-management": the readers' requests for the author's products, from the request state
// (it follows the live events). A pending one is approved or rejected; the list is loaded again after
// each review, and a refused approval says why (or the balance feature prompts, grant_refusal.h).
#include <QPointer>
#include <QSet>
#include <QWidget>

#include "frame/state/state.h"
#include "records.h"

class QVBoxLayout;

namespace vorlen::teacher {

class AccessRequestManagementPage : public QWidget {
  Q_OBJECT
 public:
  explicit AccessRequestManagementPage(state::StateContainer& container, QWidget* parent = nullptr);

  // Reviews one request; a second review of it waits for the first.
  QCoro::Task<void> review(qint64 requestId, bool approved);

 private:
  void rebuild();
  QWidget* row(const SpectrumAccessRequest& request);

  QPointer<state::StateContainer> container_;
  QVBoxLayout* layout_;
  QWidget* body_ = nullptr;
  QSet<qint64> reviewing_;
};

// "待处理", "已同意" or "已拒绝".
QString accessRequestStatusText(AccessRequestStatus status);

}  // namespace vorlen::teacher

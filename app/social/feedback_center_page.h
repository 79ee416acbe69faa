#pragma once
// "/feedback": the user's feedback cases, a new case and the way to the content report page. The list
// shows loading placeholders, the failure with "重试", an empty state or the cases; a pull (F5) reloads.
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>

#include "frame/state/state.h"
#include "records.h"

namespace vorlen::social {

class RefreshColumn;

class FeedbackCenterPage : public QWidget {
  Q_OBJECT
 public:
  explicit FeedbackCenterPage(state::StateContainer& container, QWidget* parent = nullptr);
  RefreshColumn* column() const { return column_; }

  // The new case flow: the form, the creation, then the new case's page.
  QCoro::Task<void> newCase();
  // Opens the case's page and reloads the list once it closes.
  QCoro::Task<void> openCase(Uuid caseId);
  // The pull: a failure while cases are shown toasts and rethrows.
  QCoro::Task<void> pullToRefresh();

 private:
  void rebuild();
  QWidget* listArea();

  QPointer<state::StateContainer> container_;
  RefreshColumn* column_;
};

}  // namespace vorlen::social

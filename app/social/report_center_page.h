#pragma once
// "/report": start a general report, the user's report records (each opens its details) and the notice
// that names the report channel. A pull (F5) reloads the records.
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>

#include "frame/state/state.h"
#include "records.h"

namespace vorlen::social {

class RefreshColumn;

class ReportCenterPage : public QWidget {
  Q_OBJECT
 public:
  explicit ReportCenterPage(state::StateContainer& container, QWidget* parent = nullptr);
  RefreshColumn* column() const { return column_; }

  // The start tile: a general report, then the records again.
  QCoro::Task<void> startReport();
  QCoro::Task<void> pullToRefresh();

 private:
  void rebuild();
  QWidget* records();

  QPointer<state::StateContainer> container_;
  RefreshColumn* column_;
};

// "举报详情" with the five fields of the report and "关闭".
QCoro::Task<void> showReportDetailDialog(QWidget* context, UgcContentReport report);

// The card naming the report e-mail address (with "复制"), what may be reported and how reports are
// handled.
QWidget* reportChannelNotice(const QString& email);

}  // namespace vorlen::social

#pragma once
// The overflow button that pages put next to reportable content: a press opens (or closes) a small menu
// below it with the one item "举报", which opens the report page for the button's target.
#include <qcoro/qcorotask.h>
#include <QPointer>

#include "frame/views/icon_button.h"
#include "social/content_report_target.h"

class QAction;
class QMenu;

namespace vorlen::social {

class ReportMenuButton : public views::IconButton {
  Q_OBJECT
 public:
  explicit ReportMenuButton(UgcReportTarget target, const QString& buttonLabel = QStringLiteral("更多操作"),
                            const QString& itemLabel = QStringLiteral("举报"), QWidget* parent = nullptr);
  ~ReportMenuButton() override;

  const UgcReportTarget& target() const { return target_; }
  void setTarget(UgcReportTarget target) { target_ = std::move(target); }
  // The menu while it is open, else null.
  QMenu* openMenu() const;
  QAction* reportAction() const { return report_; }

 private:
  void toggleMenu();

  UgcReportTarget target_;
  QMenu* menu_;
  QAction* report_;
};

// Opens the report page for the target and completes once it is closed: through the router's location
// "/report/submit" when the context is on the page shown on top, else (the context is under a dialog,
// a sheet or a page pushed over the routes) straight above the context, the location unchanged.
QCoro::Task<void> openReportSubmit(QWidget* context, UgcReportTarget target);

}  // namespace vorlen::social

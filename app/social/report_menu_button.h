#pragma once
// The overflow button that pages put next to reportable content: a press opens (or closes) a small menu
// below it with the one item "举报", which opens the report page for the button's target.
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

// Opens the report page for the target above the page of `context`.
void openReportSubmit(QWidget* context, const UgcReportTarget& target);

}  // namespace vorlen::social

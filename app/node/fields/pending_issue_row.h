#pragma once
// One row of a node editor's pending-issue list: an alert icon and the issue's label; a row whose target
// the editor can reach also shows a chevron, takes the focus and runs its locate callback on a click or
// Enter. Its accessible label is "前往待补充位置，" and the label (cut at 120 characters).
#include <QWidget>
#include <functional>

#include "frame/values/moderation_locate.h"

class QLabel;

namespace vorlen::node_fields {

// "前往待补充位置，" + the label, a label longer than 120 characters cut to 120 and "…".
QString pendingIssueAccessibleLabel(const QString& label);

class PendingIssueRow : public QWidget {
  Q_OBJECT
 public:
  PendingIssueRow(QString label, values::ModerationIssueLocateTarget target,
                  std::function<bool(const values::ModerationIssueLocateTarget&)> canLocate,
                  std::function<void(const values::ModerationIssueLocateTarget&)> onLocate,
                  QWidget* parent = nullptr);
  bool locatable() const { return locatable_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void applyTheme();
  void locate();
  values::ModerationIssueLocateTarget target_;
  std::function<void(const values::ModerationIssueLocateTarget&)> onLocate_;
  bool locatable_ = false;
  bool hovered_ = false;
  bool pressed_ = false;
  QLabel* icon_;
  QLabel* label_;
  QLabel* chevron_ = nullptr;
};

}  // namespace vorlen::node_fields

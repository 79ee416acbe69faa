#pragma once
// The moderation issue list "审核问题清单": one row per finding with its position badge, where it is,
// what was found and how precisely; a row that can be located closes the list and hands its target to
// the editor (the workspace switches to two panes first when the window is wide).
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

#include "frame/state/state.h"
#include "library/moderation_issue_rows.h"

namespace vorlen::library {

// Has a target that names a node or a question.
bool isLocatableIssueRow(const ModerationIssueRow& row);

class IssueLocateRow : public QWidget {
  Q_OBJECT
 public:
  // position: 0-based; the badge shows it 1-based. A row that cannot be located is disabled.
  IssueLocateRow(int position, ModerationIssueRow row, std::function<void()> onTap,
                 QWidget* parent = nullptr);
  bool locatable() const { return locatable_; }
  const ModerationIssueRow& row() const { return row_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void applyTheme();
  int position_;
  ModerationIssueRow row_;
  std::function<void()> onTap_;
  bool locatable_ = false;
  bool hovered_ = false;
  QWidget* badge_ = nullptr;
  QWidget* chevron_ = nullptr;
};

// Shown only for a non-empty list; completes when it closes. A located row calls onLocate afterwards.
QCoro::Task<void> showFixIssuesDialog(state::StateContainer& container, QPointer<QWidget> context,
                                      std::vector<ModerationIssueRow> rows,
                                      std::function<void()> onLocate = {});

}  // namespace vorlen::library

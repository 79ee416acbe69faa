#pragma once
// The pieces of the clue overlay over a flow canvas: the round button shown while it is collapsed, with
// the number of clues ("9+" from ten), the expanded panel's header ("线索" and its collapse button), and
// the trace bar that walks the traced clue's occurrences ("第 i / n 处", wrapping at both ends) and ends
// the trace ("退出高亮").
#include <QPointer>
#include <QWidget>
#include <functional>

#include "flow/editor/proposition_trace.h"

class QLabel;
class QToolButton;
class QPushButton;

namespace vorlen::flow_editor {

// The count a badge shows: the number up to 9, "9+" from 10 on; nothing for none.
QString clueCountBadgeText(int count);
// "第 i / n 处", or "无出现" without occurrences.
QString tracePositionText(int cursor, int count);

class PropositionTrackerCollapsedButton : public QWidget {
  Q_OBJECT
 public:
  PropositionTrackerCollapsedButton(int clueCount, bool compact, std::function<void()> onExpand,
                                    QWidget* parent = nullptr);
  // Null without clues.
  QWidget* badge() const { return badge_; }
  QString badgeText() const { return clueCountBadgeText(count_); }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  int count_;
  bool compact_;
  std::function<void()> onExpand_;
  QWidget* badge_ = nullptr;
};

class PropositionOverlayHeader : public QWidget {
  Q_OBJECT
 public:
  explicit PropositionOverlayHeader(std::function<void()> onCollapse, QWidget* parent = nullptr);
  QToolButton* collapseButton() const { return collapse_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QToolButton* collapse_;
};

class PropositionTraceBar : public QWidget {
  Q_OBJECT
 public:
  PropositionTraceBar(flow::PropositionTraceController* trace, std::function<void()> onExit,
                      QWidget* parent = nullptr);
  QToolButton* previous() const { return previous_; }
  QToolButton* next() const { return next_; }
  QLabel* position() const { return position_; }
  QLabel* hint() const { return hint_; }
  QPushButton* exit() const { return exit_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void follow();
  void step(int by);
  QPointer<flow::PropositionTraceController> trace_;
  std::function<void()> onExit_;
  QToolButton* previous_ = nullptr;
  QToolButton* next_ = nullptr;
  QLabel* position_ = nullptr;
  QLabel* hint_ = nullptr;
  QPushButton* exit_ = nullptr;
};

}  // namespace vorlen::flow_editor

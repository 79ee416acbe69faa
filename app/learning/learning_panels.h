#pragma once
// The small views of the learning page: the header bar with its mode badge and stem toggle, the progress
// label, the degrade banner, and the card, notice and final-answer blocks the panels are made of. They
// show what they are given and call the actions they are given.
#include <QLabel>
#include <QList>
#include <QWidget>
#include <functional>
#include <optional>

#include "frame/views/icon_button.h"
#include "learning/learning_page_state.h"

namespace vorlen::learning {

// The page header: the start views, the title view filling the row, the end views.
class PageHeaderBar : public QWidget {
  Q_OBJECT
 public:
  PageHeaderBar(QWidget* title, QList<QWidget*> start, QList<QWidget*> end, QWidget* parent = nullptr);
  QWidget* titleView() const { return title_; }

 private:
  QWidget* title_;
};

// A text on the muted fill with rounded ends (the mode badge, "查阅", the progress count).
class SecondaryBadge : public QLabel {
  Q_OBJECT
 public:
  explicit SecondaryBadge(const QString& text, QWidget* parent = nullptr);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// "复习", "挑战" or "学习".
class LearningModeBadge : public SecondaryBadge {
  Q_OBJECT
 public:
  explicit LearningModeBadge(const QString& text, QWidget* parent = nullptr);
};
QString learningModeBadgeText(const LearningPageState& state);

// Shows and hides the question above the answer.
class StemToggleButton : public views::IconButton {
  Q_OBJECT
 public:
  enum class Size { sm, md };
  StemToggleButton(bool expanded, std::function<void()> onToggle, Size size = Size::md,
                   std::optional<int> iconSize = std::nullopt, QWidget* parent = nullptr);
  bool expanded() const { return expanded_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool expanded_;
};

// "题目 n / m" and "信用 c" with the count badge, and a bar of n / m below when there are questions.
class ProblemProgressLabel : public QWidget {
  Q_OBJECT
 public:
  ProblemProgressLabel(qint64 number, qint64 count, qint64 credits, QWidget* parent = nullptr);
  // The bar's share, clamped to 0..1; none without a bar.
  std::optional<double> progress() const { return progress_; }

 private:
  std::optional<double> progress_;
};

// The destructive alert of a limited service level.
class LearningDegradeBanner : public QWidget {
  Q_OBJECT
 public:
  explicit LearningDegradeBanner(const LearningPageState& state, QWidget* parent = nullptr);
};

// The kit's card around a child, 8 inside unless given.
class LearningPanelCard : public QWidget {
  Q_OBJECT
 public:
  explicit LearningPanelCard(QWidget* child, std::optional<int> padding = std::nullopt,
                             QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// A card holding a text.
class LearningNoticeCard : public LearningPanelCard {
  Q_OBJECT
 public:
  explicit LearningNoticeCard(const QString& text, QWidget* parent = nullptr);
  QString text() const;
};

// The label above its content, one column.
QWidget* labelledSection(const QString& label, QWidget* content, QWidget* parent = nullptr);

// "最终答案" with the final answer as text and formulas.
class FinalAnswerCard : public QWidget {
  Q_OBJECT
 public:
  explicit FinalAnswerCard(const QString& finalAnswerDelta, QWidget* parent = nullptr);
};

}  // namespace vorlen::learning

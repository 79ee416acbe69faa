#pragma once
// The choice of a way to walk the spectrum: "初步学习" and "复习" side by side, "挑战" across below; and
// the page that shows it while no way runs, with the report button of the learning spectrum.
#include <QPointer>
#include <QWidget>
#include <functional>

#include "frame/state/state.h"
#include "social/content_report_target.h"

class QLabel;
class QSpacerItem;

namespace vorlen::social {
class ReportMenuButton;
}

namespace vorlen::learning {

class LearningModeCard;

class LearningModeChooser : public QWidget {
  Q_OBJECT
 public:
  LearningModeChooser(const QString& title, std::function<void()> onLearn, std::function<void()> onReview,
                      std::function<void()> onChallenge, QWidget* subtitle = nullptr,
                      QWidget* parent = nullptr);

  // The usable width: the window's width less 32, within 0..480.
  static int usableWidth(int windowWidth);
  static bool roomy(int usableWidth);
  // Each of the two upper cards: (W - 12) / 2, never negative.
  static int pairCardWidth(int usableWidth);

  LearningModeCard* learnCard() const { return learn_; }
  LearningModeCard* reviewCard() const { return review_; }
  LearningModeCard* challengeCard() const { return challenge_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void relayout();
  QWidget* column_;
  LearningModeCard* learn_;
  LearningModeCard* review_;
  LearningModeCard* challenge_;
  int laidOutFor_ = -1;
};

// One card: hover and press take the highlight; a click or Enter runs its action.
class LearningModeCard : public QWidget {
  Q_OBJECT
 public:
  enum class Shape { stacked, wide };
  LearningModeCard(Shape shape, int icon, const QString& title, const QString& description,
                   std::function<void()> action, QWidget* parent = nullptr);
  // Lays the card out for the width in the metrics of the chooser's width; returns the content's height.
  int layoutFor(int width, bool roomy);
  void setCardHeight(int height);
  QString title() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  Shape shape_;
  int glyph_;
  std::function<void()> action_;
  QString titleText_;
  QWidget* icon_;
  QLabel* title_;
  QLabel* description_;
  QSpacerItem* iconGap_ = nullptr;
  QSpacerItem* titleGap_ = nullptr;
  bool hovered_ = false;
  bool pressed_ = false;
};

class LearningModeChooserPage : public QWidget {
  Q_OBJECT
 public:
  explicit LearningModeChooserPage(state::StateContainer& container, QWidget* parent = nullptr);

  LearningModeChooser* chooser() const { return chooser_; }
  // Null while the page has no state.
  social::ReportMenuButton* reportButton() const { return report_; }

 private:
  void refreshReportTarget();
  QPointer<state::StateContainer> container_;
  LearningModeChooser* chooser_;
  social::ReportMenuButton* report_ = nullptr;
};

// The report target of the page's learning spectrum: its title from the reader's list while it is loaded,
// "未命名题谱" without one.
social::UgcReportTarget learningReportTarget(qint64 learningSpectrumId,
                                             const std::optional<QString>& spectrumTitle);

}  // namespace vorlen::learning

#pragma once
// A row of tabs in the theme's look: one-line labels cut with an ellipsis, the selected tab underlined
// in the primary colour, an optional red dot after a label. It holds no pages: its owner shows the
// selected one. Wide rows scroll sideways.
#include <QScrollArea>
#include <QString>
#include <QWidget>
#include <vector>

class QHBoxLayout;
class QAbstractButton;

namespace vorlen::views {

struct TabLabel {
  QString text;
  // The destructive dot after the text.
  bool dot = false;
  bool operator==(const TabLabel&) const = default;
};

class TabStrip : public QScrollArea {
  Q_OBJECT
 public:
  explicit TabStrip(QWidget* parent = nullptr);

  // Replaces the tabs; the selection is clamped to them (0 for none).
  void setTabs(const std::vector<TabLabel>& tabs, int selected);
  void setCurrentIndex(int index);
  int currentIndex() const { return current_; }
  int count() const { return int(buttons_.size()); }
  QString tabText(int index) const;
  bool tabHasDot(int index) const;
  QAbstractButton* tabButton(int index) const;

 signals:
  // The author picked a tab (not sent for setCurrentIndex).
  void tabPicked(int index);

 private:
  void refreshChecks();

  QWidget* row_ = nullptr;
  QHBoxLayout* layout_ = nullptr;
  std::vector<QAbstractButton*> buttons_;
  std::vector<TabLabel> labels_;
  int current_ = 0;
};

}  // namespace vorlen::views

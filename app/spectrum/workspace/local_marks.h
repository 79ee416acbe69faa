#pragma once
// The author's device-local marks of one node, as the node sheet and the node editor's top bar show
// them: the toggle "本机标注" (its chevron turns, a dot tells a remark), the flag button and, unfolded,
// the panel with the memo "本机备忘（可选）". They read and change the spectrum's flag and remark holders.
#include <QAbstractButton>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include "frame/state/state.h"

class QVariantAnimation;

namespace vorlen::views {
class IconButton;
}

namespace vorlen::workspace {

// The chevron, the label unless compact, the remark dot.
class LocalMarksToggle : public QAbstractButton {
  Q_OBJECT
 public:
  explicit LocalMarksToggle(QWidget* parent = nullptr);
  void setExpanded(bool expanded);
  void setHasRemark(bool hasRemark);
  void setCompact(bool compact);
  bool expanded() const { return expanded_; }
  bool hasRemark() const { return hasRemark_; }
  bool compact() const { return compact_; }
  // The chevron's turn, 0 to 1 (a quarter turn); follows the expanded state over 280 ms.
  double turn() const { return turn_; }
  QSize sizeHint() const override;
  // The width the bar measures the full toggle by: the label at weight 500, chevron, padding, dot.
  static int measuredWidth(const QFont& font, bool hasRemark);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void refreshTexts();
  bool expanded_ = false;
  bool hasRemark_ = false;
  bool compact_ = false;
  double turn_ = 0;
  QVariantAnimation* animation_;
};

class WorkflowFlagButton : public QWidget {
  Q_OBJECT
 public:
  WorkflowFlagButton(state::StateContainer& container, qint64 spectrumId, QString nodeId,
                     QWidget* parent = nullptr);
  bool flagged() const { return flagged_; }
  views::IconButton* button() const { return button_; }

 private:
  void refresh();
  QPointer<state::StateContainer> container_;
  qint64 spectrumId_;
  QString nodeId_;
  views::IconButton* button_;
  bool flagged_ = false;
};

// The toggle and the flag button; the toggle reports presses, its owner keeps the expanded state.
class LocalMarksToggleRow : public QWidget {
  Q_OBJECT
 public:
  LocalMarksToggleRow(state::StateContainer& container, qint64 spectrumId, QString nodeId,
                      QWidget* parent = nullptr);
  LocalMarksToggle* toggle() const { return toggle_; }
  WorkflowFlagButton* flag() const { return flag_; }
  bool hasRemark() const;

 signals:
  void toggled();
  void remarkPresenceChanged();

 private:
  QPointer<state::StateContainer> container_;
  qint64 spectrumId_;
  QString nodeId_;
  LocalMarksToggle* toggle_;
  WorkflowFlagButton* flag_;
};

// A text field that never takes back what the author is typing: a new initial text replaces the text
// only while the field does not have the focus.
class MemoField : public QLineEdit {
  Q_OBJECT
 public:
  MemoField(std::function<void(const QString&)> onChanged, QWidget* parent = nullptr);
  void setInitialText(const std::optional<QString>& text);

 private:
  std::function<void(const QString&)> onChanged_;
};

// The node's remark in a memo field; an emptied memo removes the remark.
class MemoHost : public QWidget {
  Q_OBJECT
 public:
  MemoHost(state::StateContainer& container, qint64 spectrumId, QString nodeId, QWidget* parent = nullptr);
  MemoField* field() const { return field_; }

 private:
  void refresh();
  QPointer<state::StateContainer> container_;
  qint64 spectrumId_;
  QString nodeId_;
  MemoField* field_;
};

// The two lines that say where the marks live, then the memo.
QWidget* localMarksPanel(state::StateContainer& container, qint64 spectrumId, const QString& nodeId);

// The node sheet's block: the toggle row and, unfolded, the panel.
class LocalMarksBlock : public QWidget {
  Q_OBJECT
 public:
  LocalMarksBlock(state::StateContainer& container, qint64 spectrumId, QString nodeId,
                  QWidget* parent = nullptr);
  LocalMarksToggleRow* row() const { return row_; }
  bool expanded() const { return panel_ != nullptr; }
  QWidget* panel() const { return panel_; }

 private:
  void flip();
  QPointer<state::StateContainer> container_;
  qint64 spectrumId_;
  QString nodeId_;
  LocalMarksToggleRow* row_;
  QWidget* panel_ = nullptr;
};

}  // namespace vorlen::workspace

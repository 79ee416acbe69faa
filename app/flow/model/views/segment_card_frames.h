#pragma once
// The frames of a step's card in the workspace: the shell whose border follows the selection and the
// highlight frame around a section while it is the focus of attention. Both change over 180 ms on an
// ease-out curve; a shell built selected starts selected.
#include <QObject>
#include <QString>
#include <QWidget>

class QVariantAnimation;

namespace vorlen::flow_views {

// A value between 0 and 1 that moves to its target (1 for on) over 180 ms, eased out (cubic 0, 0, 0.58,
// 1); the starting target is taken at once.
class FrameTransition : public QObject {
  Q_OBJECT
 public:
  explicit FrameTransition(bool on, QObject* parent = nullptr);
  void setTarget(bool on);
  bool target() const { return on_; }
  double value() const { return value_; }
  const QVariantAnimation* animation() const { return animation_; }

 signals:
  void changed();

 private:
  bool on_;
  double value_;
  QVariantAnimation* animation_;
};

// The step card's shell: the card colour in a rounded border, the primary colour 1.5 wide while selected,
// else the border colour at the theme's width.
class SegmentCardShell : public QWidget {
  Q_OBJECT
 public:
  explicit SegmentCardShell(bool selected = false, QWidget* parent = nullptr);
  void setSelected(bool selected) { transition_->setTarget(selected); }
  bool isSelected() const { return transition_->target(); }
  const FrameTransition& transition() const { return *transition_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  FrameTransition* transition_;
};

// Around a section: while active a 1.5-wide primary border over the primary colour at 8 % and 8 of
// padding around the child; inactive none of it.
class HighlightFrame : public QWidget {
  Q_OBJECT
 public:
  HighlightFrame(const QString& key, QWidget* child, QWidget* parent = nullptr);
  void setActive(bool active) { transition_->setTarget(active); }
  bool active() const { return transition_->target(); }
  const FrameTransition& transition() const { return *transition_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void follow();
  FrameTransition* transition_;
};

// The colour between the two at t (0 the first, 1 the second), alpha included.
QColor blendColors(const QColor& from, const QColor& to, double t);

}  // namespace vorlen::flow_views

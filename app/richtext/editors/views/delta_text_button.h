#pragma once
// The compact button that stands for a mind-map node where a rich text refers to one or lists child
// nodes: the node kind's marker, then a secondary button whose label is the node's title (itself rich
// text) on one line, cut with an ellipsis when it does not fit. A press runs the caller's action.
#include <QAbstractButton>
#include <QWidget>
#include <functional>

#include "records.h"

namespace vorlen::editor_views {

class InlineDeltaText;
class NodeKindMarker;

class DeltaTextButton : public QWidget {
  Q_OBJECT
 public:
  // `title` is the stored Delta JSON text of the node's title, or plain text.
  DeltaTextButton(const QString& title, ServerNodeKind kind, std::function<void()> onPressed,
                  QWidget* parent = nullptr);

  InlineDeltaText* label() const { return label_; }
  QAbstractButton* button() const { return button_; }
  NodeKindMarker* marker() const { return marker_; }

 private:
  NodeKindMarker* marker_ = nullptr;
  QAbstractButton* button_ = nullptr;
  InlineDeltaText* label_ = nullptr;
};

}  // namespace vorlen::editor_views

#pragma once
// The sheet that places a new node: the position among the siblings (or roots), 1 ... n with the end
// as default, and the kind of the node to create.
#include <qcoro/qcorotask.h>
#include <QFrame>
#include <QPointer>
#include <optional>

#include "frame/state/state.h"
#include "records.h"

class QComboBox;

namespace vorlen::workspace {

struct PlacementChoice {
  int position = 1;  // 1-based
  ServerNodeKind kind = ServerNodeKind::problem;
  // A staged node to place instead of a new one.
  std::optional<ServerNode> picked;
};

class NodePlacementSheet : public QFrame {
  Q_OBJECT
 public:
  // positionCount: the end position (the number of siblings plus one).
  NodePlacementSheet(int positionCount, bool showOrder, QWidget* parent = nullptr);

  int position() const { return position_; }
  // Another entry below the kinds.
  void addEntry(QWidget* entry);
  QComboBox* positionSelect() const { return select_; }

 signals:
  void kindChosen(vorlen::ServerNodeKind kind);

 private:
  int position_;
  QComboBox* select_ = nullptr;
};

// The choice, or none when the sheet was dismissed.
// The route name is kept as the sheet's "routeName" property. With a staging library to pick from, the
// sheet also offers "从暂存库获取".
QCoro::Task<std::optional<PlacementChoice>> choosePlacement(
    QWidget* context, int positionCount, bool showOrder, QString routeName = {},
    QPointer<state::StateContainer> pickFrom = nullptr);

// A blank node of the kind: an empty title; a question node gets one empty question owned by the owner.
ServerNode newNodeOfKind(ServerNodeKind kind, const Uuid& ownerId);

}  // namespace vorlen::workspace

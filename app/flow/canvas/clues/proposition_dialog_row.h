#pragma once
// One clue row of the picker's dialog layout: the clue's card with its state badges, a focus bar, hover
// and press shading, and up to three actions (locate, edit, delete). The picker decides every input;
// the row only shows them and calls back.
#include <QWidget>
#include <functional>

#include "records.h"

class QVariantAnimation;

namespace vorlen::flow_clues {

using ClueAction = std::function<void(const SolutionProposition&)>;

struct PropositionDialogRowInputs {
  SolutionProposition proposition;
  bool isFocused = false;
  bool showDivider = false;
  std::function<void()> onTap;
  bool locateEnabled = false;
  bool displayable = false;
  bool isUnplacedDraft = false;
  bool alreadyInField = false;
  bool insertMode = false;
  bool showNoOccurrence = false;
  // Only whether it is given matters: the locate button calls locateHandler.
  ClueAction onLocate;
  ClueAction onEdit;
  ClueAction onDelete;
  std::function<bool(const SolutionProposition&)> canDelete;
  ClueAction locateHandler;
};

class PropositionDialogRow : public QWidget {
  Q_OBJECT
 public:
  // The row takes the card.
  PropositionDialogRow(PropositionDialogRowInputs inputs, QWidget* card, QWidget* parent = nullptr);

  const PropositionDialogRowInputs& inputs() const { return inputs_; }
  QWidget* body() const { return body_; }
  QWidget* mainArea() const { return main_; }
  bool isHovered() const { return hovered_; }
  bool isPressed() const { return pressed_; }
  // The body's background as the state asks for it (the painted one follows within 180 ms).
  QColor targetShade() const;

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void setPressed(bool pressed);
  void shade();

  PropositionDialogRowInputs inputs_;
  QWidget* body_ = nullptr;
  QWidget* main_ = nullptr;
  QVariantAnimation* shading_ = nullptr;
  bool hovered_ = false;
  bool pressed_ = false;
};

}  // namespace vorlen::flow_clues

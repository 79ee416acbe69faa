/*
 * Decides a card's diff fill, its ring and the text colour that stays readable on a fill, each
 * from its arguments alone.
 */
#include "spectrum/workspace/node_card_look.h"

namespace vorlen::workspace {

std::optional<QColor> diffColourOf(NodeDiffStatus status) {
  switch (status) {
    case NodeDiffStatus::unchanged:
      return std::nullopt;
    case NodeDiffStatus::addedBright:
      return QColor(0x43A047);
    case NodeDiffStatus::removedBright:
      return QColor(0xE53935);
    case NodeDiffStatus::editedBright:
      return QColor(0xFDD835);
    case NodeDiffStatus::addedDark:
      return QColor(0x1B5E20);
    case NodeDiffStatus::removedDark:
      return QColor(0xB71C1C);
    case NodeDiffStatus::editedDark:
      return QColor(0xF9A825);
  }
  return std::nullopt;
}

NodeCardRing nodeCardRingOf(const NodeCardLookInput& input) {
  if (input.ghost) return NodeCardRing::none;
  // Tested before the selection, so a destructive card keeps that ring even while selected.
  if (!input.hasOutlineColour && input.destructive) return NodeCardRing::destructive;
  return input.selected ? NodeCardRing::selected : NodeCardRing::none;
}

QColor contentColourOnFill(const QColor& fill) {
  // Diff fills are saturated: luminance splits them where lightness alone would misjudge yellow.
  const double luminance = 0.2126 * fill.redF() + 0.7152 * fill.greenF() + 0.0722 * fill.blueF();
  // The bright edited yellow comes to about 0.83 and gets black text; the bright removed red, at
  // about 0.37, gets white.
  return luminance > 0.5 ? QColor(Qt::black) : QColor(Qt::white);
}

}  // namespace vorlen::workspace

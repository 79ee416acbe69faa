#pragma once
// Painting a node's card, shared by the mind-map tree (which paints thousands of cards itself) and the
// card widget of the lists: the frame of its look (outline or secondary by sync state, a diff fill, a
// caller's fill and border), the ring, the draft icon and the row of status icons (flag, warning,
// bookmark, to-do badge).
#include <QColor>
#include <QFont>
#include <QPainter>
#include <QRectF>
#include <optional>

#include "frame/theme/app_theme.h"
#include "spectrum/document/sync_plan.h"
#include "spectrum/workspace/node_card_look.h"

namespace vorlen::workspace {

struct NodeCardBadges {
  bool flag = false;
  bool warning = false;
  bool bookmark = false;
  int todoCount = 0;  // a badge from 1 on
  bool any() const { return flag || warning || bookmark || todoCount >= 1; }
  bool operator==(const NodeCardBadges&) const = default;
};

// The badge row's width, the gap before each icon included; 0 without badges.
double nodeCardBadgesWidth(const NodeCardBadges& badges, const QFont& titleFont);

struct NodeCardBadgeRects {
  std::optional<QRectF> flag, warning, bookmark, todo;
};
// The icons of a row that ends at `right`, centred on `centreY`.
NodeCardBadgeRects nodeCardBadgeRects(double right, double centreY, const NodeCardBadges& badges,
                                      const QFont& titleFont);
struct NodeCardInk;
// On a diff or caller's fill every icon takes the card's text colour.
void paintNodeCardBadges(QPainter& p, const NodeCardBadgeRects& rects, const NodeCardBadges& badges,
                         const QFont& titleFont, const theme::AppTheme& theme, const NodeCardInk& ink);

struct NodeCardFrame {
  QRectF rect;
  // Synced when absent.
  std::optional<spectrum::NodeSyncVisualState> syncState;
  NodeDiffStatus diffStatus = NodeDiffStatus::unchanged;
  std::optional<QColor> fillColour;
  std::optional<QColor> outlineColour;
  bool hot = false;  // hovered or pressed
};
// The colours of what the card holds.
struct NodeCardInk {
  QColor background;
  QColor text;
  QColor muted;
  bool onFill = false;
};
NodeCardInk paintNodeCardFrame(QPainter& p, const NodeCardFrame& frame, const theme::AppTheme& theme);
void paintNodeCardRing(QPainter& p, const QRectF& card, NodeCardRing ring, const theme::AppTheme& theme);
// A pencil.
void paintDraftIcon(QPainter& p, const QRectF& box, const QColor& colour);

// The to-do badge's count text: the title font at 10 px, bold.
QFont todoBadgeFont(const QFont& titleFont);

}  // namespace vorlen::workspace

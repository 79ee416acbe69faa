#pragma once
// The step cards of the canvas: each segment's card painted into the canvas's painter. A regular card has
// its header (the step label with its graph tags, the delete action when editable), its body (the
// narrative, or the derivation and the output under their markers, and the first match claim's chip) and
// its frame; the stem head's card shows "题干线索整理" with its badge, the read-only stem and the clue
// explanation. Fields are the rich-text component's read-only documents laid out at the card's width and
// drawn with the embed builders (formulas, clue cards, node chips). Heights are kept per card; the laid
// out documents of the most recently drawn cards are kept for painting.
#include <QHash>
#include <QString>
#include <list>
#include <memory>
#include <optional>
#include <vector>

#include "flow/canvas/flow_card_painter.h"
#include "flow/canvas/painted_rich_text.h"
#include "media_record.h"
#include "richtext/editors/views/node_reference_chip.h"

namespace vorlen::flow_canvas {

// The keys of a card's parts.
QString segmentCardDeleteKey(const Uuid& segmentId);
QString matchClaimChipKey(const Uuid& segmentId);
// A clue embed in a card's body: "proposition-embed-" + the clue id.
QString clueEmbedKey(const QString& clueId);
// A node reference in a card's body that names its node by token: "node-reference-embed-" + the token.
QString nodeReferenceEmbedKey(const QString& token);
inline constexpr char kStemCardKey[] = "stem-card-question-projection";

// How a card's frame looks: logical cards (and the stem card) have a border and a faint shadow, a
// narrative card a border only while selected; selected borders are primary and 2 wide.
struct CardFrameLook {
  enum class Border { none, normal, primary };
  Border border = Border::normal;
  double borderWidth = 1;
  bool shadow = true;
  double radius = 14;
};
CardFrameLook cardFrameLook(const FlowCardContext& card);

class SegmentCardPainter : public FlowCardPainter {
 public:
  // What a card shows, in drawing order, for tests and tools.
  struct Summary {
    bool header = false;
    QString title;
    QString badge;
    bool deleteAction = false;
    // The fixed texts of the body (markers, placeholders, labels) in order.
    QStringList texts;
    int documents = 0;
    QString chipPrefix;
    QString chipTitle;
    double height = 0;
  };
  Summary summaryOf(const FlowCardContext& card, double width);

  double heightFor(const FlowCardContext& card, double width) override;
  void paint(QPainter& painter, const FlowCardContext& card, const QRectF& rect) override;
  std::optional<QString> partAt(const FlowCardContext& card, const QRectF& rect,
                                const QPointF& point) override;
  std::optional<QRectF> partRect(const FlowCardContext& card, const QRectF& rect,
                                 const QString& key) override;
  bool tapEmbedAt(const FlowCardContext& card, const QRectF& rect, const QPointF& point,
                  QWidget* host) override;
  void forgetMeasurements() override;
  void forgetLooks() override;

  // Cards whose documents are kept now, for tests of the bound.
  int keptLayouts() const { return int(layouts_.size()); }

  struct Piece;
  struct Layout;
  // What a card's look depends on; a card is laid out again only when it differs.
  struct Fingerprint {
    double width = 0;
    bool stem = false;
    bool header = false;
    bool deletable = false;
    bool showClaim = false;
    QString label;
    int inDegree = 0;
    int outDegree = 0;
    std::optional<QString> stemDocument;
    std::vector<richtext::MediaRecord> stemMedia;
    // The segment in the working flow (the flow is rebuilt whenever a segment changes, so the two
    // pointers name its content), the host's builders and the theme, by identity.
    const void* flow = nullptr;
    const void* segment = nullptr;
    std::vector<const void*> builders;
    const void* theme = nullptr;
    bool operator==(const Fingerprint&) const = default;
  };

 private:
  Fingerprint fingerprintOf(const FlowCardContext& card, double width) const;
  const Layout& layoutOf(const FlowCardContext& card, double width);
  double labelHeight(const QFont& font, const QString& text, double width);

  struct Kept {
    Fingerprint key;
    std::shared_ptr<Layout> layout;
    std::list<QString>::iterator age;
  };
  // Heights by segment id, with what they were measured for.
  QHash<QString, std::pair<Fingerprint, double>> heights_;
  QHash<QString, Kept> layouts_;
  // Most recently used first.
  std::list<QString> ages_;
  QHash<QString, double> labelHeights_;
};

}  // namespace vorlen::flow_canvas

#pragma once
// The embeds of one editor as objects of its text document: each object character carries its leaf's id;
// the host makes the leaf's view on first use through the editor's builders, sizes and paints it, and
// keeps the widgets of interactive views over their boxes.
#include <QObject>
#include <QPointer>
#include <QTextBlock>
#include <QTextObjectInterface>
#include <memory>
#include <unordered_map>
#include <vector>

#include "richtext/editor/embed_builder.h"

namespace vorlen::richtext::editor {

class RichTextEditor;

// What a projection asks of the holder of its document's embed objects: the object format of an embed
// leaf, and to forget every embed when the document is written anew.
class EmbedObjectFormats {
 public:
  virtual ~EmbedObjectFormats() = default;
  virtual QTextCharFormat objectFormat(const LeafRef& leaf, QTextCharFormat textFormat) = 0;
  virtual void clear() = 0;
};

class EmbedObjectHost : public QObject, public QTextObjectInterface, public EmbedObjectFormats {
  Q_OBJECT
  Q_INTERFACES(QTextObjectInterface)
 public:
  static constexpr int kObjectType = QTextFormat::UserObject + 1;
  static constexpr int kLeafIdProperty = QTextFormat::UserProperty + 1;
  // On a block whose bottom margin holds the rest of an embed that stands below the block's text.
  static constexpr int kSpaceBelowProperty = QTextFormat::UserProperty + 2;

  explicit EmbedObjectHost(RichTextEditor* editor);
  ~EmbedObjectHost() override;

  QSizeF intrinsicSize(QTextDocument* doc, int position, const QTextFormat& format) override;
  void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* doc, int position,
                  const QTextFormat& format) override;

  // The object format of a leaf the projection puts into the document, on top of its text format.
  QTextCharFormat objectFormat(const LeafRef& leaf, QTextCharFormat textFormat) override;
  static quint64 leafIdOf(const QTextFormat& format);

  void forget(quint64 leafId);
  void clear() override;
  // Builds every view again (the builders or the read-only flag changed).
  void rebuildViews();
  // Moves the widgets of interactive views over their boxes; hides those whose box is not laid out.
  void placeWidgets();
  // The block format the projection writes, keeping the space an embed standing below its text holds.
  static void keepSpaceBelow(const QTextBlock& block, QTextBlockFormat& format);
  // Places the widgets once the current work is done (many asks make one placing): after the layout, the
  // scrolling or the view changed, or a widget was made. Never from a paint: moving a widget asks for the
  // next paint, and an editor at rest would paint without end.
  void schedulePlacement();
  // Keeps the embeds' known places in step with an edit of the document: the next placing looks each
  // place gone stale up in the whole document again.
  void shiftPositions(int position, int removed, int added);

  EmbedView* viewOf(quint64 leafId);
  // The box of the leaf's embed in viewport coordinates, when it is laid out.
  std::optional<QRectF> boxOf(quint64 leafId);

 private:
  // What a view was sized for: Qt asks for an embed's size again whenever it draws the line (it shapes
  // lines anew while painting), and sizing a view may touch its widget, which asks for the next paint.
  struct SizedFor {
    EmbedStyle style;
    qreal width = 0;
    bool operator==(const SizedFor& o) const {
      return width == o.width && style.font == o.style.font && style.color == o.style.color &&
             style.colors == o.style.colors;
    }
  };
  struct Slot {
    LeafRef leaf;
    std::unique_ptr<EmbedView> view;
    QPointer<QWidget> widget;
    // Its entry in places_.
    size_t place = 0;
    QSizeF size;
    // The part of its height under the baseline (the view's below()).
    qreal below = 0;
    // None until sized, and again once the view asks to be laid out anew.
    std::optional<SizedFor> sizedFor;
    // The widget stands on a line of its own below text of its block, as the block's last character. Qt
    // 6.4 makes the line before an object it wraps as tall as the object: such an embed is laid out one
    // text line high, and its block holds the rest of its height below as its bottom margin.
    bool standsBelowText = false;
    // The height it takes in its line, above the baseline (what the layout was told).
    qreal inLine = 0;
  };
  // Where each embed was last seen in the document (-1 once an edit removed the text around it), side
  // by side: every edit moves those after it.
  struct Place {
    int position = -1;
    quint64 id = 0;
  };
  Slot* slotAt(const QTextFormat& format, int position);
  void ensureView(quint64 id, Slot& slot);
  int positionOf(quint64 id, Slot& slot);
  // The document positions of the blocks whose lines reach into the view.
  std::pair<int, int> positionsInView() const;
  EmbedStyle styleOf(const QTextFormat& format) const;
  // The width the lines of the block at position offer an embed.
  static qreal lineWidthAt(QTextDocument* doc, int position);
  void onViewUpdate(quint64 id, bool relayout);
  // Finds the widgets that stand below the text of their block (or no longer do) from the layout, lays
  // their lines out again and gives their blocks the space below; takes it back from blocks without one.
  void settleStandingWidgets();
  static qreal inLineOf(const Slot& slot);

  int& positionRef(Slot& slot) { return places_[slot.place].position; }

  RichTextEditor* editor_;
  std::unordered_map<quint64, Slot> slots_;
  std::vector<Place> places_;
  // Widgets made or hidden and not placed since, and those placed in view at the last placing.
  std::vector<quint64> unplaced_;
  std::vector<quint64> shownInView_;
  QPoint placedAt_{-1, -1};
  QSize placedIn_;
  bool placementDue_ = false;
  // The blocks given space below for a standing widget.
  std::vector<QTextBlock> spaced_;
};

}  // namespace vorlen::richtext::editor

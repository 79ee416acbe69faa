#pragma once
// A stored rich text flattened into one paragraph: its texts without formats, its formulas typeset inline
// and centred on their line, every other embed as "[embed]". For labels, rows, cards and buttons.
#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <optional>
#include <vector>

#include "delta.h"

class QPainter;

namespace vorlen::editor_views {

struct InlineSpan {
  enum class Kind { text, formula };
  Kind kind = Kind::text;
  QString text;
  QString latex;
  std::optional<double> fontSize;  // the formula's own size
  bool operator==(const InlineSpan&) const = default;
};

// One span per insert: texts as they are, formulas with their LaTeX and size, other embeds "[embed]".
std::vector<InlineSpan> buildInlineSpans(const richtext::Delta& document);
// Only the last span: a text's trailing line breaks go, and so does the span when nothing is left.
void trimTrailingLineBreaks(std::vector<InlineSpan>& spans);

// The spans laid out into lines at a width in a font and colour: formulas typeset, texts wrapped at their
// break opportunities (not at all with one line), what does not fit cut with an ellipsis. Views that
// paint inline rich text themselves use it directly.
class InlineTextLayout {
 public:
  InlineTextLayout(std::vector<InlineSpan> spans, QFont font, QColor color, std::optional<int> maxLines);

  QSizeF naturalSize() const;
  qreal heightFor(qreal width) const;
  void paint(QPainter& painter, QPointF topLeft, qreal width, bool rightToLeft = false) const;
  // The text of each line as laid out, formulas as their LaTeX.
  QStringList lineTexts(qreal width) const;

  struct Laid;

 private:
  Laid layoutFor(qreal width) const;
  std::vector<InlineSpan> spans_;
  QFont font_;
  QColor color_;
  std::optional<int> maxLines_;
};

class InlineDeltaText : public QWidget {
  Q_OBJECT
 public:
  // `storedDelta` is a stored Delta JSON text or plain text. Without maxLines the text wraps freely; with
  // maxLines 1 it does not wrap. Text cut off ends with an ellipsis.
  explicit InlineDeltaText(const QString& storedDelta, std::optional<int> maxLines = std::nullopt,
                           QWidget* parent = nullptr);

  void setStoredDelta(const QString& storedDelta);
  const std::vector<InlineSpan>& spans() const { return spans_; }
  // Overrides the text colour (the palette's text colour by default).
  void setTextColor(std::optional<QColor> color);
  std::optional<int> maxLines() const { return maxLines_; }
  bool wraps() const { return maxLines_ != 1; }
  // The text as laid out at the current width, formulas as their LaTeX, for tests and accessibility.
  QString shownText() const;
  int lineCount() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  InlineTextLayout layout() const;
  QColor textColor() const;

  std::vector<InlineSpan> spans_;
  std::optional<int> maxLines_;
  std::optional<QColor> color_;
};

}  // namespace vorlen::editor_views

/*
 * Flattens a rich text document into spans, lays those out into lines and paints them.
 * InlineDeltaText holds the spans and builds a fresh InlineTextLayout for each measurement and
 * each paint, so there is no cached layout to invalidate. Measuring, reading back the line texts
 * and painting go through the same layoutFor, which keeps them in agreement for a given width.
 * Callers of the widget only have to change its state and request a new geometry or a repaint.
 */
#include "richtext/editors/views/inline_delta_text.h"

#include <QEvent>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextBoundaryFinder>

#include "math_embed.h"
#include "normalisation.h"
#include "richtext/editors/views/editor_views_style.h"
#include "tex/tex.h"

namespace vorlen::editor_views {

std::vector<InlineSpan> buildInlineSpans(const richtext::Delta& document) {
  std::vector<InlineSpan> spans;
  for (const richtext::DeltaOp& op : document.ops()) {
    // Retains and deletes carry no content to show and are skipped.
    if (!op.isInsert()) continue;
    if (op.isTextInsert()) {
      spans.push_back({InlineSpan::Kind::text, op.text(), {}, std::nullopt});
      continue;
    }
    if (const auto math = richtext::mathEmbedDataOf(op.embed())) {
      spans.push_back({InlineSpan::Kind::formula, {}, math->latex, math->fontSize});
    } else {
      spans.push_back({InlineSpan::Kind::text, QString::fromLatin1(style::kOtherEmbed), {}, std::nullopt});
    }
  }
  return spans;
}

// "a\n\n" becomes "a", while a span of nothing but "\n" is removed. Left in, each trailing break
// would add an empty line to the height, or an ellipsis under a line limit.
void trimTrailingLineBreaks(std::vector<InlineSpan>& spans) {
  if (spans.empty() || spans.back().kind != InlineSpan::Kind::text) return;
  QString& text = spans.back().text;
  if (!text.endsWith(u'\n')) return;
  while (text.endsWith(u'\n')) text.chop(1);
  if (text.isEmpty()) spans.pop_back();
}

namespace {

// One unbreakable piece of a line: a run of text, a typeset formula, or a forced line break.
struct Atom {
  QString text;
  std::optional<tex::TexBox> formula;
  // Kept beside the typeset box because lineTexts reports a formula by its source.
  QString formulaLatex;
  bool lineBreak = false;
  qreal width = 0;
};

// The width is a running sum while lines are being broken and is recomputed from the final atoms
// once eliding is done.
struct Line {
  std::vector<Atom> atoms;
  qreal width = 0;
  qreal height = 0;
};

}  // namespace

struct InlineTextLayout::Laid {
  std::vector<Line> lines;
  qreal height = 0;
  qreal width = 0;
};

InlineDeltaText::InlineDeltaText(const QString& storedDelta, std::optional<int> maxLines, QWidget* parent)
    : QWidget(parent), maxLines_(maxLines) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  setStoredDelta(storedDelta);
}

// The accessible name is built from the full spans, so it also contains what an ellipsis hides on
// screen. The size hints depend on the text, hence updateGeometry as well as update.
void InlineDeltaText::setStoredDelta(const QString& storedDelta) {
  spans_ = buildInlineSpans(richtext::documentFromStoredText(storedDelta));
  trimTrailingLineBreaks(spans_);
  // It paints its text itself: assistive technology, and whatever must keep clear of it, read the name.
  QString name;
  for (const InlineSpan& span : spans_)
    name += span.kind == InlineSpan::Kind::formula ? span.latex : span.text;
  setAccessibleName(name.simplified());
  updateGeometry();
  update();
}

void InlineDeltaText::setTextColor(std::optional<QColor> color) {
  color_ = std::move(color);
  update();
}

QColor InlineDeltaText::textColor() const {
  return color_ ? *color_ : palette().color(QPalette::WindowText);
}

InlineTextLayout::InlineTextLayout(std::vector<InlineSpan> spans, QFont font, QColor color,
                                   std::optional<int> maxLines)
    : spans_(std::move(spans)), font_(std::move(font)), color_(std::move(color)), maxLines_(maxLines) {}

// Works in three passes: spans become atoms with measured widths, atoms are distributed over
// lines, and then each line is elided if needed and given its final width and height.
InlineTextLayout::Laid InlineTextLayout::layoutFor(qreal width) const {
  const QFontMetricsF metrics(font_);
  // QFontInfo gives the pixel size actually used; QFont::pixelSize() is -1 for a font set in
  // points.
  const qreal pixelSize = QFontInfo(font_).pixelSize();
  // An unset maxLines_ also differs from 1, so unlimited text wraps.
  const bool wrap = maxLines_ != 1;
  const QColor color = color_;

  std::vector<Atom> atoms;
  for (const InlineSpan& span : spans_) {
    if (span.kind == InlineSpan::Kind::formula) {
      const tex::TexResult result = tex::typeset(span.latex, span.fontSize.value_or(pixelSize), color);
      if (result) {
        // The width includes a gap on both sides of the formula; paint shifts the box by one gap
        // to centre it in that space.
        atoms.push_back({{}, result.box(), span.latex, false, result.box().width() + 2 * style::kFormulaGap});
        continue;
      }
      // LaTeX that cannot be typeset becomes an ordinary text atom, so it wraps and elides like
      // any other text.
      const QString error = QString::fromUtf8(style::kFormulaError);
      atoms.push_back({error, std::nullopt, {}, false, metrics.horizontalAdvance(error)});
      continue;
    }
    const QStringList paragraphs = span.text.split(u'\n');
    for (qsizetype p = 0; p < paragraphs.size(); ++p) {
      // A break goes before each paragraph but the first: "a\n\nb" yields a, break, break, b, and
      // so an empty line between them. These breaks apply even when wrapping is off.
      if (p > 0) atoms.push_back({{}, std::nullopt, {}, true, 0});
      const QString& text = paragraphs[p];
      if (!wrap) {
        if (!text.isEmpty())
          atoms.push_back({text, std::nullopt, {}, false, metrics.horizontalAdvance(text)});
        continue;
      }
      // Pieces end at the places where a line may break and keep their trailing space: "one two"
      // becomes "one " and "two".
      QTextBoundaryFinder finder(QTextBoundaryFinder::Line, text);
      qsizetype start = 0;
      while (start < text.size()) {
        qsizetype next = finder.toNextBoundary();
        // The finder returns -1 when no boundary is left; taking the rest of the text then ensures
        // that the loop ends.
        if (next < 0 || next > text.size()) next = text.size();
        const QString piece = text.mid(start, next - start);
        atoms.push_back({piece, std::nullopt, {}, false, metrics.horizontalAdvance(piece)});
        start = next;
      }
    }
  }

  Laid laid;
  // There is at least one line from the start, so empty content still measures one text line high
  // and back() is valid.
  laid.lines.emplace_back();
  const auto newLine = [&laid] { laid.lines.emplace_back(); };
  for (Atom& atom : atoms) {
    if (atom.lineBreak) {
      newLine();
      continue;
    }
    Line* line = &laid.lines.back();
    // A line that is still empty takes the atom whatever its width, since wrapping would only
    // leave a blank line above it.
    if (wrap && !line->atoms.empty() && line->width + atom.width > width) {
      newLine();
      line = &laid.lines.back();
    }
    // A piece wider than a whole line is broken between its characters.
    while (wrap && !atom.formula && atom.width > width && atom.text.size() > 1) {
      // Starts at one character so that each round makes progress even when the width is narrower
      // than that. With 10-pixel characters and a width of 50, a 12-character piece splits into 5,
      // 5 and 2.
      qsizetype fit = 1;
      while (fit < atom.text.size() && metrics.horizontalAdvance(atom.text.left(fit + 1)) <= width) ++fit;
      Atom head{atom.text.left(fit), std::nullopt, {}, false, metrics.horizontalAdvance(atom.text.left(fit))};
      line->width += head.width;
      line->atoms.push_back(std::move(head));
      atom.text = atom.text.mid(fit);
      atom.width = metrics.horizontalAdvance(atom.text);
      newLine();
      line = &laid.lines.back();
    }
    line->width += atom.width;
    line->atoms.push_back(std::move(atom));
  }

  if (maxLines_ && int(laid.lines.size()) > *maxLines_) {
    // At least one line is kept even for a limit of 0, because back() needs one.
    laid.lines.resize(size_t(std::max(1, *maxLines_)));
    Line& last = laid.lines.back();
    last.atoms.push_back({QString::fromUtf8(style::kEllipsis), std::nullopt, {}, false, 0});
    last.width = width + 1;  // elided below
  }
  const qreal ellipsis = metrics.horizontalAdvance(QString::fromUtf8(style::kEllipsis));
  for (Line& line : laid.lines) {
    qreal total = 0;
    for (const Atom& atom : line.atoms) total += atom.width;
    if (total > width || line.width > width) {
      // Keep what fits with the ellipsis after it.
      std::vector<Atom> kept;
      qreal used = 0;
      for (Atom& atom : line.atoms) {
        // The ellipsis appended above for dropped lines is not kept as content; a measured one is
        // added after the loop.
        if (atom.text == QString::fromUtf8(style::kEllipsis) && !atom.formula) break;
        // Room for the ellipsis is reserved: with a width of 100, 60 used and an ellipsis of 10,
        // an atom of 30 stays and one of 31 does not.
        if (used + atom.width + ellipsis <= width) {
          used += atom.width;
          kept.push_back(std::move(atom));
          continue;
        }
        if (!atom.formula) {
          // The atom alone may fit the remaining width, in which case elidedText would return it
          // uncut. The added ellipses make it too long, so the cut leaves room for one; those are
          // then stripped, as a single ellipsis is added below.
          const QString cut = metrics.elidedText(atom.text + QString::fromUtf8(style::kEllipsis).repeated(3),
                                                 Qt::ElideRight, width - used);
          QString head = cut;
          while (head.endsWith(QString::fromUtf8(style::kEllipsis))) head.chop(1);
          if (!head.isEmpty()) {
            used += metrics.horizontalAdvance(head);
            kept.push_back({head, std::nullopt, {}, false, metrics.horizontalAdvance(head)});
          }
        }
        // A formula cannot be cut, so one that does not fit is dropped whole, along with
        // everything after it.
        break;
      }
      kept.push_back({QString::fromUtf8(style::kEllipsis), std::nullopt, {}, false, ellipsis});
      line.atoms = std::move(kept);
    }
    line.width = 0;
    // The font's height is the minimum, so blank lines take up space and only taller formulas
    // enlarge a line.
    line.height = metrics.height();
    for (const Atom& atom : line.atoms) {
      line.width += atom.width;
      if (atom.formula) line.height = std::max(line.height, atom.formula->height());
    }
    laid.height += line.height;
    laid.width = std::max(laid.width, line.width);
  }
  return laid;
}

QSizeF InlineTextLayout::naturalSize() const {
  // The width is large enough that in practice only the text's own line breaks start new lines.
  const Laid laid = layoutFor(1e6);
  return {laid.width, laid.height};
}

qreal InlineTextLayout::heightFor(qreal width) const {
  return layoutFor(std::max<qreal>(1, width)).height;
}

QStringList InlineTextLayout::lineTexts(qreal width) const {
  const Laid laid = layoutFor(width);
  QStringList lines;
  for (const Line& line : laid.lines) {
    QString text;
    for (const Atom& atom : line.atoms) text += atom.formula ? atom.formulaLatex : atom.text;
    lines << text;
  }
  return lines;
}

void InlineTextLayout::paint(QPainter& painter, QPointF topLeft, qreal width, bool rightToLeft) const {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  // Drawn in the font it was measured in: a painter resolves what the font leaves unset (its size, when
  // the font came from a document's formats) against its device, a canvas's as much as a widget's.
  QFont drawn = font_;
  drawn.setResolveMask(QFont::AllPropertiesResolved);
  painter.setFont(drawn);
  painter.setPen(color_);
  const QFontMetricsF metrics(font_);
  const Laid laid = layoutFor(width);
  qreal y = topLeft.y();
  for (const Line& line : laid.lines) {
    // Right-to-left aligns the line to the right edge: a line of 150 in a width of 200 starts 50
    // further in.
    qreal x = topLeft.x() + (rightToLeft ? width - line.width : 0);
    for (const Atom& atom : line.atoms) {
      if (atom.formula) {
        atom.formula->paint(painter,
                            QPointF(x + style::kFormulaGap, y + (line.height - atom.formula->height()) / 2));
      } else {
        painter.drawText(QPointF(x, y + (line.height - metrics.height()) / 2 + metrics.ascent()), atom.text);
      }
      x += atom.width;
    }
    y += line.height;
  }
  painter.restore();
}

InlineTextLayout InlineDeltaText::layout() const {
  return InlineTextLayout(spans_, font(), textColor(), maxLines_);
}

QString InlineDeltaText::shownText() const {
  // Before the widget has a width, the text is laid out as if unbounded, as in naturalSize.
  return layout().lineTexts(width() > 0 ? width() : 1e6).join(u'\n');
}

int InlineDeltaText::lineCount() const {
  return int(layout().lineTexts(width() > 0 ? width() : 1e6).size());
}

QSize InlineDeltaText::sizeHint() const {
  const QSizeF size = layout().naturalSize();
  return {int(std::ceil(size.width())), int(std::ceil(size.height()))};
}

// Narrow enough to let a layout shrink the widget down to a bare ellipsis on one line.
QSize InlineDeltaText::minimumSizeHint() const {
  const QFontMetricsF metrics(font());
  return {int(std::ceil(metrics.horizontalAdvance(QString::fromUtf8(style::kEllipsis)))),
          int(std::ceil(metrics.height()))};
}

int InlineDeltaText::heightForWidth(int width) const {
  return int(std::ceil(layout().heightFor(width)));
}

void InlineDeltaText::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  layout().paint(painter, QPointF(0, 0), width(), layoutDirection() == Qt::RightToLeft);
}

void InlineDeltaText::changeEvent(QEvent* event) {
  // A new font changes the measurements, and a new palette changes the default text colour.
  if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange) {
    updateGeometry();
    update();
  }
  QWidget::changeEvent(event);
}

}  // namespace vorlen::editor_views

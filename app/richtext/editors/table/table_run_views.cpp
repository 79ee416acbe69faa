/*
 * Builds and paints the widget for one run of a cell. createTableRunView picks the class by the
 * run's type, and images go to an installed factory, falling back to text. Text is laid out afresh
 * for measuring and for painting, with the same width limit in both, so the reported height
 * matches the drawn lines. Formulas are typeset once, on construction, and afterwards either
 * scaled to fit or replaced by their source text. The image factory is the one piece of shared
 * state and affects just the views created after it is set.
 */
#include "table_run_views.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

#include "table_style.h"

namespace vorlen::richtext::table {

namespace {

// Stands in for infinity as a line width, because the layout needs a finite number.
constexpr double kUnbounded = 1.0e6;

double limitOf(const std::optional<double>& largest) {
  // NaN and infinity count as no limit, and a negative limit becomes 0.
  return largest && std::isfinite(*largest) ? std::max(0.0, *largest) : kUnbounded;
}

TableImageRunViewFactory& imageFactory() {
  static TableImageRunViewFactory factory;
  return factory;
}

// Lays text out in lines of `width` (line height `lineHeight` when given, else the font's).
double layOutLines(QTextLayout& layout, double width, std::optional<double> lineHeight, int maxLines = 0) {
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.beginLayout();
  double y = 0;
  int count = 0;
  while (true) {
    QTextLine line = layout.createLine();
    // An invalid line means that all the text has been consumed. Lines can be created only between
    // beginLayout and endLayout.
    if (!line.isValid()) break;
    line.setLineWidth(width);
    if (lineHeight) line.setLeadingIncluded(false);
    line.setPosition({0, y});
    y += lineHeight ? *lineHeight : line.height();
    if (maxLines > 0 && ++count >= maxLines) break;
  }
  layout.endLayout();
  return y;
}

double widestLine(const QTextLayout& layout) {
  double w = 0;
  // Measures the text itself and not the width set on the line, so a layout at kUnbounded still
  // gives the real extent.
  for (int i = 0; i < layout.lineCount(); ++i) w = std::max(w, layout.lineAt(i).naturalTextWidth());
  return w;
}

QString displayText(QString text) {
  // QTextLayout does not break at a newline but does at this separator. One character replaces
  // one, so text positions stay the same.
  text.replace(u'\n', QChar::LineSeparator);
  return text;
}

}  // namespace

CellImageResolver cellImageResolverFor(MediaSourceMap localMedia) {
  // The resolver owns the map it was given and can outlive the caller's copy.
  return [map = std::move(localMedia)](const QString& source) { return tableCellImageSource(source, map); };
}

// ---- text runs

TableTextRunView::TableTextRunView(QString text, const Json& attributes, const TableRunContext& context,
                                   QWidget* parent)
    : QWidget(parent),
      text_(displayText(std::move(text))),
      style_(tableRunTextStyle(attributes, context.style, context.linkColor)),
      script_(tableRunScript(attributes)),
      largestWidth_(context.largestWidth) {
  // paintOffset divides by the same factor to get the original size back, so the two must change
  // together.
  if (script_) style_.size *= style::kScriptScale;
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

double TableTextRunView::paintOffset() const {
  if (!script_) return 0;
  const double s = style_.size / style::kScriptScale;
  // Rise and drop are fractions of the unscaled size. Only the painting moves; sizeHint does not
  // allow for the shift.
  return *script_ == RunScript::super ? -style::kSuperscriptRise * s : style::kSubscriptDrop * s;
}

double TableTextRunView::layOut(QTextLayout& layout, double width) const {
  layout.setText(text_);
  layout.setFont(style_.font());
  // Scripts are stacked at their own font size, while normal text uses the line height of the
  // font.
  return layOutLines(layout, width, script_ ? std::optional<double>(style_.size) : std::nullopt);
}

double TableTextRunView::naturalWidth() const {
  QTextLayout layout;
  layOut(layout, kUnbounded);
  return widestLine(layout);
}

QSize TableTextRunView::sizeHint() const {
  // Rounded up so that the text does not wrap for want of a fraction of a pixel. A limit of 100.4
  // gives 101 here, and heightForWidth cuts it back to 100.4 before wrapping.
  const int w = int(std::ceil(std::min(naturalWidth(), limitOf(largestWidth_))));
  return {w, heightForWidth(w)};
}

int TableTextRunView::heightForWidth(int width) const {
  QTextLayout layout;
  return int(std::ceil(layOut(layout, std::min(double(width), limitOf(largestWidth_)))));
}

void TableTextRunView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QTextLayout layout;
  // Must use the same width as heightForWidth; otherwise the lines could break differently and run
  // past the widget's height.
  layOut(layout, std::min(double(width()), limitOf(largestWidth_)));
  const QPointF origin(0, paintOffset());
  if (style_.background) {
    // Filled before the text is drawn, line by line, so a short last line is not highlighted to
    // the full width. The shared origin keeps the fill behind a raised or lowered script.
    for (int i = 0; i < layout.lineCount(); ++i) {
      const QTextLine line = layout.lineAt(i);
      p.fillRect(QRectF(line.x(), line.y(), line.naturalTextWidth(), line.height()).translated(origin),
                 *style_.background);
    }
  }
  p.setPen(style_.color);
  layout.draw(&p, origin);
}

// ---- formula runs

TableFormulaRunView::TableFormulaRunView(QString latex, bool display, const TableTextStyle& style,
                                         std::optional<double> largestWidth, int margin, QWidget* parent)
    : QWidget(parent),
      latex_(std::move(latex)),
      display_(display),
      style_(style),
      largestWidth_(largestWidth),
      margin_(margin),
      result_(tex::typeset(latex_, style.size, style.color,
                           display ? tex::MathStyle::display : tex::MathStyle::text)) {}

double TableFormulaRunView::scale() const {
  if (!result_.ok() || result_.box().width() <= 0) return 1;
  // A formula is shrunk but never enlarged: a box 400 wide under a limit of 300 gets 0.75, one 200
  // wide gets 1.
  return std::min(1.0, limitOf(largestWidth_) / result_.box().width());
}

QStringList TableFormulaRunView::fallbackLines(double width) const {
  const int maxLines = display_ ? style::kDisplayFallbackLines : style::kInlineFallbackLines;
  QTextLayout layout(displayText(latex_), style_.font());
  layOutLines(layout, width, std::nullopt);
  QStringList lines;
  for (int i = 0; i < layout.lineCount() && i < maxLines; ++i) {
    const QTextLine line = layout.lineAt(i);
    lines << layout.text().mid(line.textStart(), line.textLength());
  }
  // The last kept line is rebuilt from all the remaining text and cut to the width. The ellipsis
  // is appended beforehand so that it shows even if the remainder would have fitted.
  if (layout.lineCount() > maxLines) {
    const QTextLine last = layout.lineAt(maxLines - 1);
    lines.back() =
        QFontMetricsF(style_.font())
            .elidedText(layout.text().mid(last.textStart()) + QStringLiteral("…"), Qt::ElideRight, width);
  }
  return lines;
}

QSize TableFormulaRunView::sizeHint() const {
  if (result_.ok()) {
    const double k = scale();
    // The margin is added after scaling, so it keeps its full size on a shrunken formula.
    return {int(std::ceil(result_.box().width() * k)),
            int(std::ceil(result_.box().height() * k)) + 2 * margin_};
  }
  QTextLayout layout(displayText(latex_), style_.font());
  layOutLines(layout, kUnbounded, std::nullopt);
  const int w = int(std::ceil(std::min(widestLine(layout), limitOf(largestWidth_))));
  return {w, heightForWidth(w)};
}

int TableFormulaRunView::heightForWidth(int width) const {
  // A typeset formula does not wrap, so its height ignores the given width. In this case sizeHint
  // does not call back here, which keeps the two from recursing.
  if (result_.ok()) return sizeHint().height();
  const double lineHeight = QFontMetricsF(style_.font()).height();
  return int(std::ceil(fallbackLines(std::min(double(width), limitOf(largestWidth_))).size() * lineHeight)) +
         2 * margin_;
}

void TableFormulaRunView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  if (result_.ok()) {
    const double k = scale();
    const tex::TexBox& box = result_.box();
    const double top = (height() - box.height() * k) / 2;
    // Moved before scaling, so the offset that centres the box vertically is in widget pixels.
    p.translate(0, top);
    p.scale(k, k);
    box.paint(p, {0, 0});
    return;
  }
  const QFont font = style_.font();
  p.setFont(font);
  p.setPen(style_.color);
  const double lineHeight = QFontMetricsF(font).height();
  // Same lines and line height as in heightForWidth, so the margin below comes out equal to the
  // one above.
  const QStringList lines = fallbackLines(std::min(double(width()), limitOf(largestWidth_)));
  double y = margin_;
  for (const QString& line : lines) {
    p.drawText(QRectF(0, y, width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter, line);
    y += lineHeight;
  }
}

// ---- image runs

void setTableImageRunViewFactory(TableImageRunViewFactory factory) {
  imageFactory() = std::move(factory);
}

QString tableImagePlaceholderText(const TableImageRun& run) {
  // The alt text wins even when a source is present.
  if (run.alt) return QStringLiteral("[图片: ") + *run.alt + QStringLiteral("]");
  if (run.source || run.dataUri) return QStringLiteral("[图片无法显示]");
  if (run.embedUuid) return QStringLiteral("[图片待同步]");
  return QStringLiteral("[图片]");
}

QWidget* createTableRunView(const TableRun& run, const TableRunContext& context, QWidget* parent) {
  if (const auto* text = std::get_if<TableTextRun>(&run))
    return new TableTextRunView(text->text, text->attributes, context, parent);
  if (const auto* latex = std::get_if<TableLatexRun>(&run)) {
    if (!latex->display)
      return new TableFormulaRunView(latex->latex, false, context.style, context.largestWidth, 0, parent);
    // The enlarged style also applies to the LaTeX shown when typesetting fails.
    return new TableFormulaRunView(
        latex->latex, true, context.style.withSize(context.style.size + style::kDisplayFormulaSizeStep),
        context.largestWidth, style::kDisplayFormulaMargin, parent);
  }
  const auto& image = std::get<TableImageRun>(run);
  if (imageFactory()) {
    // A factory may return null to decline an image, which then gets the placeholder. The request
    // holds references, so a view must copy what it needs after this call.
    if (QWidget* view = imageFactory()({image, context, style::kImageHeightLimit}, parent)) return view;
  }
  // Changes a copy because the context is shared with the cell's other runs.
  TableRunContext muted = context;
  muted.style.color = context.mutedColor;
  return new TableTextRunView(tableImagePlaceholderText(image), nullptr, muted, parent);
}

}  // namespace vorlen::richtext::table

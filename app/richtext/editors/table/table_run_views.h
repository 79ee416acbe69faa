#pragma once
// Views of the runs of a table cell: text in its attribute style (scripts raised or lowered), formulas
// typeset (their LaTeX when they cannot be), and images through a replaceable view factory.
#include <QTextLayout>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "media_sources.h"
#include "table_embed.h"
#include "table_run_style.h"
#include "tex/tex.h"

namespace vorlen::richtext::table {

// The image a cell draws for an image run's source; the core's tableCellImageSource over the local
// media map unless a surface has a resolver of its own.
using CellImageResolver = std::function<std::optional<ImageSource>(const QString& source)>;
CellImageResolver cellImageResolverFor(MediaSourceMap localMedia);

// What every run view of a cell is given.
struct TableRunContext {
  TableTextStyle style;
  QColor linkColor;
  QColor mutedColor;
  MediaSourceMap localMedia;
  CellImageResolver resolver;
  std::optional<double> largestWidth;  // none: unlimited
};

// One line of text in a run's style, wrapping at the width it is given.
class TableTextRunView : public QWidget {
  Q_OBJECT
 public:
  TableTextRunView(QString text, const Json& attributes, const TableRunContext& context,
                   QWidget* parent = nullptr);

  const TableTextStyle& textStyle() const { return style_; }
  std::optional<RunScript> script() const { return script_; }
  // How far the text is moved when painted (up negative), without moving its box.
  double paintOffset() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return {0, 0}; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // The height of the lines.
  double layOut(QTextLayout& layout, double width) const;
  double naturalWidth() const;

  QString text_;
  TableTextStyle style_;
  std::optional<RunScript> script_;
  std::optional<double> largestWidth_;
};

// A formula typeset inline or in display style, scaled down to the largest width; its LaTeX, cut after
// two lines (inline) or four (display), when the typesetter refuses it.
class TableFormulaRunView : public QWidget {
  Q_OBJECT
 public:
  // `margin` is the space kept above and below.
  TableFormulaRunView(QString latex, bool display, const TableTextStyle& style,
                      std::optional<double> largestWidth, int margin = 0, QWidget* parent = nullptr);

  bool typeset() const { return result_.ok(); }
  double scale() const;
  // The lines of LaTeX shown in place of a refused formula at a width (the last one elided).
  QStringList fallbackLines(double width) const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return {0, 0}; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString latex_;
  bool display_;
  TableTextStyle style_;
  std::optional<double> largestWidth_;
  int margin_;
  tex::TexResult result_;
};

// An image run's view: the media views install theirs; until then the run's placeholder text.
struct TableImageRunRequest {
  const TableImageRun& run;
  const TableRunContext& context;
  double heightLimit;
};
using TableImageRunViewFactory = std::function<QWidget*(const TableImageRunRequest&, QWidget* parent)>;
void setTableImageRunViewFactory(TableImageRunViewFactory factory);

// "[图片: alt]", "[图片无法显示]" (with a source or data), "[图片待同步]" (only a pending upload), "[图片]".
QString tableImagePlaceholderText(const TableImageRun& run);

// The view of any run: text, formula (display formulas 2 px larger with 4 px above and below) or image.
QWidget* createTableRunView(const TableRun& run, const TableRunContext& context, QWidget* parent);

}  // namespace vorlen::richtext::table

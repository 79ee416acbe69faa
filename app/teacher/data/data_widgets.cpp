/*
 * Makes the widgets that the data pages stack in their columns, and the scrolling column itself. A
 * page calls addDataScrollBody() once and keeps the returned layout; on each rebuild it empties
 * that layout with clearDataColumn() and adds new parts. Most parts are created without a parent
 * and get one when the caller adds them to a layout. Object names are derived from the caller's
 * key, so they stay the same from build to build.
 */
#include "teacher/data/data_widgets.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "frame/views/error_message_view.h"
#include "frame/views/kit_button.h"
#include "frame/views/outlined_box.h"
#include "frame/views/skeletons.h"
#include "frame/views/themed_label.h"
#include "teacher/data/data_style.h"

namespace vorlen::teacher {

namespace st = data_style;
using views::TextRole;
using views::TextSize;
using views::ThemedLabel;

QWidget* dataSectionHeading(const QString& text) {
  auto* heading = new ThemedLabel(text, TextRole::foreground, TextSize::large16);
  heading->setWeight(600);
  return heading;
}

// The tiles share the width equally. Three tiles need at least 3 × 120 + 2 × 10 = 380 pixels, and
// each further one adds 130.
QWidget* dataFigureRow(const std::vector<DataFigure>& figures) {
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(st::kStatGap);
  for (const DataFigure& figure : figures) {
    auto* tile = new views::OutlinedBox(st::kCardRadius, views::OutlinedBox::Fill::card);
    tile->setObjectName(figure.key);
    tile->setMinimumSize(st::kStatMinWidth, st::kStatHeight);
    auto* column = new QVBoxLayout(tile);
    // Half the padding above and below leaves 64 − 14 = 50 pixels for the two labels at the
    // minimum height.
    column->setContentsMargins(st::kCardPadding, st::kCardPadding / 2, st::kCardPadding,
                               st::kCardPadding / 2);
    column->setSpacing(2);
    auto* value = new ThemedLabel(figure.value, TextRole::foreground, TextSize::title18, tile);
    value->setWeight(600);
    value->setObjectName(figure.key + QStringLiteral("-value"));
    auto* label = new ThemedLabel(figure.label, TextRole::mutedForeground, TextSize::small12, tile);
    column->addWidget(value);
    column->addWidget(label);
    layout->addWidget(tile, 1);
  }
  return row;
}

QWidget* dataSectionSkeleton(const QString& key) {
  return new views::SkeletonRows(key + QStringLiteral("-skeleton"), key + QStringLiteral("-skeleton"),
                                 st::kSkeletonRows, st::kStatGap, QMargins());
}

QWidget* dataSectionFailure(const QString& key, std::exception_ptr error, std::function<void()> retry) {
  auto* box = new QWidget;
  box->setObjectName(key + QStringLiteral("-error"));
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(new views::ErrorMessageView(error, std::nullopt, box));
  auto* again = new views::KitButton(QStringLiteral("重试"), views::ButtonVariant::secondary, box);
  again->setObjectName(key + QStringLiteral("-retry"));
  // With the box as context, the connection and the retry function end together with the box.
  QObject::connect(again, &QPushButton::clicked, box, std::move(retry));
  column->addWidget(again, 0, Qt::AlignLeft);
  return box;
}

ActivityChart::ActivityChart(std::vector<SpectrumActivitySummary> rows, QWidget* parent)
    : QWidget(parent), rows_(std::move(rows)) {
  setObjectName(QStringLiteral("data-activity-chart"));
  // Cut here rather than while painting, so the size hints, the bar scale and rows() all see the
  // same rows.
  if (rows_.size() > size_t(st::kChartRows)) rows_.resize(size_t(st::kChartRows));
  // The height is fixed to the hint: eight rows give 8 × 22 = 176 pixels.
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize ActivityChart::sizeHint() const {
  return {st::kChartLabelWidth * 3, int(rows_.size()) * st::kChartRowHeight};
}

QSize ActivityChart::minimumSizeHint() const {
  // 160 + 2 × 48 = 256 pixels, which leaves a bar span of 48 beside the name and the value.
  return {st::kChartLabelWidth + st::kChartValueWidth * 2, int(rows_.size()) * st::kChartRowHeight};
}

void ActivityChart::paintEvent(QPaintEvent*) {
  const auto& c = st::colorsOf(this);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Starting at 1 keeps the division below valid when no row has an active student.
  qint64 most = 1;
  for (const auto& row : rows_) most = std::max(most, row.activeStudents7d);
  const int barLeft = st::kChartLabelWidth;
  // At a width of 480 the span is 480 − 160 − 48 = 272. With 8 as the highest count, a row with 8
  // fills it and a row with 2 gets 68.
  const int barSpan = std::max(0, width() - barLeft - st::kChartValueWidth);
  const QFontMetrics metrics(font());
  for (size_t i = 0; i < rows_.size(); ++i) {
    const SpectrumActivitySummary& row = rows_[i];
    const QRect line(0, int(i) * st::kChartRowHeight, width(), st::kChartRowHeight);
    p.setPen(c.foreground);
    p.drawText(QRect(line.left(), line.top(), barLeft - st::kStatGap, line.height()),
               Qt::AlignVCenter | Qt::AlignLeft,
               metrics.elidedText(row.spectrumName, Qt::ElideRight, barLeft - st::kStatGap));
    const QRectF track(barLeft, line.center().y() - st::kChartBarHeight / 2.0, barSpan, st::kChartBarHeight);
    p.setPen(Qt::NoPen);
    p.setBrush(c.muted);
    p.drawRoundedRect(track, st::kChartBarHeight / 2.0, st::kChartBarHeight / 2.0);
    // A row with zero shows the bare track; the minimum bar width below would otherwise make it
    // look active.
    if (row.activeStudents7d > 0) {
      QRectF bar = track;
      // At least as wide as it is high, so the rounded ends keep their shape: 1 of 100 on a span
      // of 272 would be 2.72 and is drawn as 10.
      bar.setWidth(
          std::max<double>(st::kChartBarHeight, barSpan * double(row.activeStudents7d) / double(most)));
      p.setBrush(c.primary);
      p.drawRoundedRect(bar, st::kChartBarHeight / 2.0, st::kChartBarHeight / 2.0);
    }
    p.setPen(c.mutedForeground);
    p.drawText(QRect(barLeft + barSpan, line.top(), st::kChartValueWidth, line.height()),
               Qt::AlignVCenter | Qt::AlignRight, QStringLiteral("%1 人").arg(row.activeStudents7d));
  }
}

void clearDataColumn(QLayout* column) {
  while (QLayoutItem* item = column->takeAt(0)) {
    if (QWidget* gone = item->widget()) {
      // Deletion waits for the event loop, because the click being handled may come from this very
      // widget. Until then it is still a child of the body, so it is hidden at once.
      gone->hide();
      gone->deleteLater();
    }
    // Deletes only the layout item, which does not own its widget. Spacings and stretches have no
    // widget and end here.
    delete item;
  }
}

QVBoxLayout* addDataScrollBody(QVBoxLayout* page, const QString& key) {
  auto* scroll = new QScrollArea;
  scroll->setObjectName(key + QStringLiteral("-scroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  // Lets the body follow the viewport's width instead of keeping its own size hint.
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->viewport()->setAutoFillBackground(false);
  auto* outer = new QWidget;
  outer->setObjectName(key);
  auto* centre = new QHBoxLayout(outer);
  centre->setContentsMargins(st::kPagePadding, st::kPagePadding, st::kPagePadding, st::kPagePadding);
  auto* body = new QWidget(outer);
  // In a viewport 1200 wide, 1168 remain inside the padding; the body takes 960 and the layout
  // centres it with 104 on each side.
  body->setMaximumWidth(st::kBodyMaxWidth);
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(st::kHeadingGap);
  centre->addWidget(body, 1);
  scroll->setWidget(outer);
  page->addWidget(scroll, 1);
  return column;
}

}  // namespace vorlen::teacher

#include "frame/views/skeletons.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <cmath>

#include "frame/theme/theme_scope.h"
#include "frame/views/views_style.h"

namespace vorlen::views {

namespace {
void paintBlock(QWidget* widget, QPainter& painter, const QRectF& rect, double radius) {
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  path.addRoundedRect(rect, radius, radius);
  painter.fillPath(path, theme::ThemeScope::themeOf(widget).colors.muted);
}
}  // namespace

// A given width fixes both dimensions; without one only the height is fixed and the layout
// stretches the block.
SkeletonShape::SkeletonShape(std::optional<int> width, int height, int radius, QWidget* parent)
    : QWidget(parent), width_(width), height_(height), radius_(radius) {
  setSizePolicy(width ? QSizePolicy::Fixed : QSizePolicy::Expanding, QSizePolicy::Fixed);
  if (width) setFixedWidth(*width);
  setFixedHeight(height);
}

QSize SkeletonShape::sizeHint() const {
  // Without a width the hint is 0 wide, so the block claims no room of its own and lives on what
  // the layout hands out.
  return {width_.value_or(0), height_};
}

void SkeletonShape::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  paintBlock(this, painter, QRectF(rect()), radius_);
}

SkeletonRow::SkeletonRow(QWidget* parent) : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(style::kSkeletonRowGap);
  row->addWidget(new SkeletonShape(style::kSkeletonRowIcon, style::kSkeletonRowIcon, style::kSkeletonRadius),
                 0, Qt::AlignVCenter);
  // The stretch of 1 is the only one in the row, so this line takes all width left beside the icon
  // and the tail.
  row->addWidget(new SkeletonShape(std::nullopt, style::kSkeletonRowLineHeight, style::kSkeletonRadius), 1,
                 Qt::AlignVCenter);
  row->addWidget(
      new SkeletonBox(style::kSkeletonRowTailWidth, style::kSkeletonRowTailHeight, style::kSkeletonRadius), 0,
      Qt::AlignVCenter);
}

SkeletonRows::SkeletonRows(const QString& columnKey, const QString& rowKeyPrefix, int rowCount,
                           int rowSpacing, std::optional<QMargins> padding, QWidget* parent)
    : QWidget(parent) {
  setObjectName(columnKey);
  // Maximum keeps the column from growing past its hint, so a tall parent does not pull the rows
  // apart.
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(padding.value_or(QMargins()));
  column->setSpacing(0);
  for (int i = 0; i < rowCount; ++i) {
    // The gap goes between rows only: three rows at 12 take 24 in all. The layout's own spacing is
    // 0 so that nothing is added to it. A count of 0 or less leaves an empty column.
    if (i > 0) column->addSpacing(rowSpacing);
    auto* row = new SkeletonRow(this);
    row->setObjectName(rowKeyPrefix + QStringLiteral("-row-") + QString::number(i));
    column->addWidget(row);
  }
}

RichTextBodySkeleton::RichTextBodySkeleton(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("app-") + QLatin1String(style::kRichTextEditorName) +
                QStringLiteral("-body-skeleton"));
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(
      new SkeletonBox(style::kRichBodyTitleWidth, style::kRichBodyTitleHeight, style::kSkeletonRadius), 0,
      Qt::AlignLeft);
  column->addSpacing(style::kRichBodyGap);
  // No alignment is passed here, unlike for the title, because an aligned widget would keep its
  // hinted width of 0 and not fill the column.
  column->addWidget(new SkeletonShape(std::nullopt, style::kRichBodyHeight, style::kRichBodyRadius));
}

FallbackSizeBox::FallbackSizeBox(int width, int height, QWidget* parent)
    : QWidget(parent), own_(width, height) {
  setObjectName(QStringLiteral("app-media-placeholder-skeleton"));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

QSizeF FallbackSizeBox::sizeFor(QSizeF maximum, QSizeF own) {
  // Each dimension is decided alone: a maximum of 320 by infinity with an own size of 200 by 150
  // gives 320 by 150.
  return {std::isfinite(maximum.width()) ? maximum.width() : own.width(),
          std::isfinite(maximum.height()) ? maximum.height() : own.height()};
}

void FallbackSizeBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), theme::ThemeScope::themeOf(this).colors.muted);
}

SpectrumCardSkeleton::SpectrumCardSkeleton(QWidget* parent) : QWidget(parent) {
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

int SpectrumCardSkeleton::heightForWidth(int width) const {
  // Rounding up keeps the title line inside the widget, since paintEvent uses the unrounded cover:
  // at a width of 100 the cover is 56.25 high and 57 is reserved.
  return static_cast<int>(std::ceil(width * 9.0 / 16.0)) + style::kCardSkeletonGap +
         style::kCardSkeletonTitleHeight;
}

QSize SpectrumCardSkeleton::sizeHint() const {
  return {160, heightForWidth(160)};
}

void SpectrumCardSkeleton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const double w = width();
  // Must use the same ratio and gap as heightForWidth, or the title would be clipped or leave a
  // strip below it.
  const double cover = w * 9.0 / 16.0;
  paintBlock(this, painter, QRectF(0, 0, w, cover), style::kCardSkeletonRadius);
  paintBlock(this, painter,
             QRectF(0, cover + style::kCardSkeletonGap, w * style::kCardSkeletonTitleShare,
                    style::kCardSkeletonTitleHeight),
             style::kSkeletonRadius);
}

}  // namespace vorlen::views

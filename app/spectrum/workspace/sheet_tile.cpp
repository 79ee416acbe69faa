#include "spectrum/workspace/sheet_tile.h"

#include <QPainter>

#include "frame/theme/theme_scope.h"
#include "frame/views/icons.h"
#include "spectrum/workspace/canvas_style.h"

namespace vorlen::workspace {

namespace {
constexpr int kSubtitlePixelSize = 12;
constexpr int kSubtitleGap = 4;
constexpr int kChevronSize = 14;
}  // namespace

SheetTile::SheetTile(QString title, std::optional<QString> subtitle, int preferredWidth, QWidget* parent)
    : QPushButton(parent),
      title_(std::move(title)),
      subtitle_(std::move(subtitle)),
      preferredWidth_(preferredWidth) {
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_Hover);
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

int SheetTile::heightForWidth(int width) const {
  const int pad = canvas_style::kDrawerEntryPadding;
  int h = 2 * pad + fontMetrics().height();
  if (subtitle_) h += kSubtitleGap + subtitleHeight(width);
  return h;
}

QSize SheetTile::sizeHint() const {
  return {preferredWidth_, heightForWidth(width() > 0 ? width() : preferredWidth_)};
}

void SheetTile::resizeEvent(QResizeEvent* event) {
  QPushButton::resizeEvent(event);
  setFixedHeight(heightForWidth(width()));
}

int SheetTile::subtitleHeight(int width) const {
  QFont small = font();
  small.setPixelSize(kSubtitlePixelSize);
  return QFontMetrics(small)
      .boundingRect(QRect(0, 0, std::max(1, width - 2 * canvas_style::kDrawerEntryPadding), 1000),
                    Qt::TextWordWrap, *subtitle_)
      .height();
}

void SheetTile::paintEvent(QPaintEvent*) {
  const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const bool hot = isEnabled() && (underMouse() || isDown());
  p.setPen(QPen(theme.colors.border, 1));
  p.setBrush(hot ? theme.colors.muted : theme.colors.card);
  const qreal r = canvas_style::kDrawerEntryRadius;
  p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), r, r);
  const int pad = canvas_style::kDrawerEntryPadding;
  QFont titleFont = font();
  titleFont.setWeight(QFont::DemiBold);
  p.setFont(titleFont);
  p.setPen(isEnabled() ? theme.colors.foreground : theme.colors.mutedForeground);
  const QRect titleBox(pad, pad, width() - 2 * pad - kChevronSize, fontMetrics().height());
  p.drawText(titleBox, Qt::AlignLeft | Qt::AlignVCenter,
             QFontMetrics(titleFont).elidedText(title_, Qt::ElideRight, titleBox.width()));
  const QPixmap chevron = views::iconPixmap(views::AppIcon::chevronRight, kChevronSize,
                                            theme.colors.mutedForeground, devicePixelRatioF());
  p.drawPixmap(width() - pad - kChevronSize, titleBox.center().y() - kChevronSize / 2, chevron);
  if (subtitle_) {
    QFont small = font();
    small.setPixelSize(kSubtitlePixelSize);
    p.setFont(small);
    p.setPen(theme.colors.mutedForeground);
    p.drawText(QRect(pad, titleBox.bottom() + kSubtitleGap, width() - 2 * pad, subtitleHeight(width())),
               Qt::AlignLeft | Qt::TextWordWrap, *subtitle_);
  }
}

SheetTile* sheetTile(const QString& title, const QString& name, bool enabled,
                     const std::optional<QString>& subtitle, std::function<void()> press, int preferredWidth,
                     QWidget* parent) {
  auto* button = new SheetTile(title, subtitle, preferredWidth, parent);
  button->setObjectName(name + QStringLiteral("_button"));
  button->setAccessibleName(title);
  button->setEnabled(enabled);
  if (subtitle) button->setAccessibleDescription(*subtitle);
  QObject::connect(button, &QPushButton::clicked, button, [press] { press(); });
  return button;
}

}  // namespace vorlen::workspace

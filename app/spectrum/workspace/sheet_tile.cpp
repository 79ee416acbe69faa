#include "spectrum/workspace/sheet_tile.h"

#include <QPainter>

#include "frame/theme/theme_scope.h"
#include "spectrum/workspace/canvas_style.h"
#include "spectrum/workspace/node_kind_badge.h"

namespace vorlen::workspace {

namespace {
constexpr int kSubtitlePixelSize = 12;
constexpr int kSubtitleGap = 4;
constexpr int kChevronSize = 14;
// The icon's box: a kind's badge fills it, a line icon sits in its middle.
constexpr int kIconBox = 24;
constexpr int kIconSize = 20;
constexpr int kIconGap = 12;
}  // namespace

SheetTile::SheetTile(SheetTileIcon icon, QString title, std::optional<QString> subtitle, int preferredWidth,
                     QWidget* parent)
    : QPushButton(parent),
      icon_(icon),
      title_(std::move(title)),
      subtitle_(std::move(subtitle)),
      preferredWidth_(preferredWidth) {
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_Hover);
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

int SheetTile::textLeft() const {
  return canvas_style::kDrawerEntryPadding + kIconBox + kIconGap;
}

QFont SheetTile::titleFont() const {
  QFont bold = font();
  bold.setWeight(QFont::DemiBold);
  return bold;
}

QRect SheetTile::titleBox() const {
  const int pad = canvas_style::kDrawerEntryPadding;
  const int height = fontMetrics().height();
  // A one-line tile centres its title beside the icon.
  const int top = subtitle_ ? pad : (this->height() - height) / 2;
  return {textLeft(), top, width() - textLeft() - pad - kChevronSize, height};
}

bool SheetTile::titleFits() const {
  return QFontMetrics(titleFont()).horizontalAdvance(title_) <= titleBox().width();
}

int SheetTile::heightForWidth(int width) const {
  const int pad = canvas_style::kDrawerEntryPadding;
  int text = fontMetrics().height();
  if (subtitle_) text += kSubtitleGap + subtitleHeight(width);
  return 2 * pad + std::max(text, kIconBox);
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
  const int textWidth = width - textLeft() - canvas_style::kDrawerEntryPadding;
  return QFontMetrics(small)
      .boundingRect(QRect(0, 0, std::max(1, textWidth), 1000), Qt::TextWordWrap, *subtitle_)
      .height();
}

void SheetTile::paintIcon(QPainter& p, const QRect& box) const {
  const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
  if (const auto* kind = std::get_if<ServerNodeKind>(&icon_.shape)) {
    paintNodeKindBadge(p, QRectF(box), *kind, theme, isEnabled());
    return;
  }
  const QColor color = isEnabled() ? theme.colors.foreground : theme.colors.mutedForeground;
  const int inset = (kIconBox - kIconSize) / 2;
  p.drawPixmap(
      box.topLeft() + QPoint(inset, inset),
      views::iconPixmap(std::get<views::AppIcon>(icon_.shape), kIconSize, color, devicePixelRatioF()));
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
  paintIcon(p, QRect(pad, (height() - kIconBox) / 2, kIconBox, kIconBox));
  const QFont bold = titleFont();
  p.setFont(bold);
  p.setPen(isEnabled() ? theme.colors.foreground : theme.colors.mutedForeground);
  const QRect title = titleBox();
  p.drawText(title, Qt::AlignLeft | Qt::AlignVCenter,
             QFontMetrics(bold).elidedText(title_, Qt::ElideRight, title.width()));
  const QPixmap chevron = views::iconPixmap(views::AppIcon::chevronRight, kChevronSize,
                                            theme.colors.mutedForeground, devicePixelRatioF());
  p.drawPixmap(width() - pad - kChevronSize, title.center().y() - kChevronSize / 2, chevron);
  if (subtitle_) {
    QFont small = font();
    small.setPixelSize(kSubtitlePixelSize);
    p.setFont(small);
    p.setPen(theme.colors.mutedForeground);
    const int left = textLeft();
    p.drawText(QRect(left, title.bottom() + kSubtitleGap, width() - left - pad, subtitleHeight(width())),
               Qt::AlignLeft | Qt::TextWordWrap, *subtitle_);
  }
}

SheetTile* sheetTile(SheetTileIcon icon, const QString& title, const QString& name, bool enabled,
                     const std::optional<QString>& subtitle, std::function<void()> press, int preferredWidth,
                     QWidget* parent) {
  auto* button = new SheetTile(icon, title, subtitle, preferredWidth, parent);
  button->setObjectName(name + QStringLiteral("_button"));
  button->setAccessibleName(title);
  button->setEnabled(enabled);
  if (subtitle) button->setAccessibleDescription(*subtitle);
  QObject::connect(button, &QPushButton::clicked, button, [press] { press(); });
  return button;
}

}  // namespace vorlen::workspace

/*
 * Checks the picture address, asks the process-wide loader for the image once, at construction,
 * and paints either the picture or the user icon in a circle. The loader has to be installed
 * before an avatar is built, since avatars don't look for it again. When the image arrives, the
 * callback stores it and repaints.
 */
#include "frame/views/user_avatar.h"

#include <QPainter>
#include <QPainterPath>

#include "frame/theme/theme_scope.h"
#include "frame/views/icons.h"
#include "frame/views/views_style.h"

namespace vorlen::views {

namespace {
AvatarImageLoader& installedLoader() {
  // A function-local static is built on first use, so installing a loader doesn't depend on the
  // order in which globals are initialised.
  static AvatarImageLoader loader;
  return loader;
}
}  // namespace

void setAvatarImageLoader(AvatarImageLoader loader) {
  installedLoader() = std::move(loader);
}

std::optional<QUrl> usableAvatarAddress(const std::optional<QString>& address) {
  if (!address) return std::nullopt;
  const QString trimmed = address->trimmed();
  if (trimmed.isEmpty()) return std::nullopt;
  const QUrl url(trimmed, QUrl::StrictMode);
  if (!url.isValid()) return std::nullopt;
  // A relative path such as avatars/me.png can parse, but its scheme is empty, so it is refused
  // here and the avatar keeps the icon.
  const QString scheme = url.scheme().toLower();
  if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return std::nullopt;
  if (url.host().isEmpty()) return std::nullopt;
  return url;
}

UserAvatar::UserAvatar(std::optional<QString> imageAddress, int size, QWidget* parent)
    : QWidget(parent), address_(usableAvatarAddress(imageAddress)), size_(size) {
  setObjectName(QStringLiteral("UserAvatar"));
  setFixedSize(size, size);
  if (address_ && installedLoader()) {
    // The callback captures this, which relies on the loader calling it only while the context,
    // this widget, lives. A null image leaves showsImage() false and the icon in place.
    installedLoader()(*address_, this, [this](const QImage& image) {
      image_ = image;
      update();
    });
  }
}

void UserAvatar::paintEvent(QPaintEvent*) {
  const auto& c = theme::ThemeScope::themeOf(this).colors;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath circle;
  circle.addEllipse(QRectF(rect()));
  // Filled first in both cases, so it also lies behind the transparent parts of a picture.
  painter.fillPath(circle, c.muted);
  if (!image_.isNull()) {
    painter.setClipPath(circle);
    painter.drawImage(QRectF(rect()), image_);
    return;
  }
  // The share is truncated to whole pixels: a 32 px avatar gives 17.6, so a 17 px icon at (32 -
  // 17) / 2 = 7.
  const int iconSize = static_cast<int>(size_ * style::kAvatarIconShare);
  const QPoint corner((size_ - iconSize) / 2, (size_ - iconSize) / 2);
  painter.drawPixmap(corner, iconPixmap(AppIcon::user, iconSize, c.mutedForeground, devicePixelRatioF()));
}

}  // namespace vorlen::views

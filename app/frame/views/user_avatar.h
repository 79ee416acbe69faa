#pragma once
// A round avatar: the user's picture when the address is a usable http(s) address, else (and while
// it loads, or when it fails) the user line icon. Pictures come through the installed loader.
#include <QImage>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <optional>

namespace vorlen::views {

// Loads an image and calls `done` with it (a null image on failure) while `context` lives.
using AvatarImageLoader =
    std::function<void(const QUrl& address, QObject* context, std::function<void(const QImage&)> done)>;
// Installed by the media layer; without a loader avatars show the icon.
void setAvatarImageLoader(AvatarImageLoader loader);

// The trimmed address when it parses and is http or https with a host; none otherwise.
std::optional<QUrl> usableAvatarAddress(const std::optional<QString>& address);

class UserAvatar : public QWidget {
  Q_OBJECT
 public:
  UserAvatar(std::optional<QString> imageAddress, int size, QWidget* parent = nullptr);

  bool wantsImage() const { return address_.has_value(); }
  bool showsImage() const { return !image_.isNull(); }
  int avatarSize() const { return size_; }
  QSize sizeHint() const override { return {size_, size_}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::optional<QUrl> address_;
  int size_;
  QImage image_;
};

}  // namespace vorlen::views

#pragma once
// The status of a pending upload in a 22 px circle: a small spinner while it uploads, an alert when it
// failed, a waiting clock otherwise; the entry's error, when given, is its tooltip.
#include <QWidget>
#include <optional>

#include "media/pending_media_upload.h"
#include "media/views/media_icons.h"

namespace vorlen::media {

class BusySpinner;

class PendingMediaStatusBadge : public QWidget {
  Q_OBJECT
 public:
  PendingMediaStatusBadge(PendingMediaStatus status, std::optional<QString> message = std::nullopt,
                          QWidget* parent = nullptr);

  PendingMediaStatus status() const { return status_; }
  void setStatus(PendingMediaStatus status, std::optional<QString> message = std::nullopt);
  // The icon drawn inside; none while the spinner turns.
  std::optional<MediaIcon> icon() const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  PendingMediaStatus status_;
  BusySpinner* spinner_;
};

}  // namespace vorlen::media

#pragma once
// The dialogs an image or a pending medium opens: the options of a tapped image, the confirmation of a
// deletion and the menu of a video waiting for its upload.
#include <qcoro/qcorotask.h>
#include <QAbstractButton>
#include <QPixmap>
#include <functional>
#include <optional>

#include "media/views/media_icons.h"

namespace vorlen::richtext::media_embeds {

struct MediaOptionActions {
  std::function<void()> onCopy;
  std::function<void()> onRemove;
  std::function<void()> onResize;
  std::function<void()> onSave;
  std::function<void()> onZoom;
};

// Resize, copy, remove, save and zoom (copy and zoom only when read-only), at most 320 wide. Every tile
// closes the dialog first; remove then asks for confirmation and runs only while the view lives.
QCoro::Task<void> showMediaOptionsDialog(QWidget* view, MediaOptionActions actions, bool readOnly);

// "确认删除" + noun; true only for "删除".
QCoro::Task<bool> confirmMediaDelete(QWidget* view, QString noun);

enum class PendingVideoChoice { copyFileName, remove };
// The menu of a pending video: copy its file name, and remove unless read-only; none when dismissed.
QCoro::Task<std::optional<PendingVideoChoice>> showPendingVideoMenu(QWidget* view, bool readOnly);

// One row of those dialogs: an icon and a label on the card, the muted colour under the pointer.
class MediaOptionTile : public QAbstractButton {
  Q_OBJECT
 public:
  using IconPainter = std::function<QPixmap(int size, const QColor& color, qreal devicePixelRatio)>;
  MediaOptionTile(IconPainter icon, const QString& label, bool destructiveIcon = false,
                  QWidget* parent = nullptr);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  IconPainter icon_;
  bool destructiveIcon_;
  bool hovered_ = false;
};

}  // namespace vorlen::richtext::media_embeds

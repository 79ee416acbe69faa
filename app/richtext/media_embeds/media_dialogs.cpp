/*
 * Shows the option menus for images and pending videos and the confirmation before a deletion, and
 * draws the tiles the menus are made of. showTiles opens a dialog with one MediaOptionTile per
 * entry and resumes its caller with the tile pressed, or with nothing when dismissed. The image
 * menu then runs the matching callback itself, while the video menu only returns the choice for
 * its caller to act on. The functions that show dialogs are coroutines, so widgets can disappear
 * at each co_await and are checked again afterwards.
 */
#include "richtext/media_embeds/media_dialogs.h"

#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include "frame/theme/theme_scope.h"
#include "frame/views/icons.h"
#include "frame/views/kit_dialog.h"
#include "frame/views/scoped_dialogs.h"
#include "richtext/editor/editor_texts.h"
#include "richtext/media_embeds/media_embeds_style.h"

namespace vorlen::richtext::media_embeds {

using media::MediaIcon;

namespace {

// One set of values for both menus; each menu offers only some of them.
enum class Tile { resize, copy, remove, save, zoom, copyFileName };

// The destructive flag colours only the icon; the label keeps the normal foreground colour. The
// object name is a bare pointer kept past the call, so it has to be a string literal or live as
// long.
struct TileEntry {
  Tile tile;
  MediaOptionTile::IconPainter icon;
  QString label;
  const char* objectName;
  bool destructive = false;
};

// A dialog of tiles; answers the tile pressed, none when dismissed.
QCoro::Task<std::optional<Tile>> showTiles(QWidget* view, QString title, std::vector<TileEntry> tiles,
                                           const char* objectName) {
  // The body is built from copies of the title and the entries, so it does not depend on the
  // caller's variables.
  auto showing = views::showScopedDialog<Tile>(view, [title, tiles, objectName]() -> QWidget* {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (const TileEntry& entry : tiles) {
      auto* tile = new MediaOptionTile(entry.icon, entry.label, entry.destructive);
      tile->setObjectName(QString::fromLatin1(entry.objectName));
      column->addWidget(tile);
      // The choice is copied into the handler, because entry refers to a list the handler can
      // outlive. Closing with that value is what resumes the waiting caller.
      QObject::connect(tile, &QAbstractButton::clicked, tile,
                       [tile, chosen = entry.tile] { views::closeScopedDialog(tile, chosen); });
    }
    auto* dialog = new views::KitDialog(title, body, {});
    dialog->setObjectName(QString::fromLatin1(objectName));
    dialog->setMaximumWidth(style::kOptionsMaxWidth);
    return dialog;
  });
  co_return co_await std::move(showing);
}

// Returns a painter instead of a finished pixmap, so each paint uses the theme colour and screen
// ratio of that moment.
MediaOptionTile::IconPainter mediaIcon(MediaIcon icon) {
  return [icon](int size, const QColor& color, qreal ratio) {
    return media::mediaIconPixmap(icon, size, color, ratio);
  };
}

MediaOptionTile::IconPainter trashIcon() {
  return [](int size, const QColor& color, qreal ratio) {
    return views::iconPixmap(views::AppIcon::trash, size, color, ratio);
  };
}

// Lets a caller leave an action unset; its tile then just closes the dialog.
void run(const std::function<void()>& action) {
  if (action) action();
}

}  // namespace

QCoro::Task<void> showMediaOptionsDialog(QWidget* view, MediaOptionActions actions, bool readOnly) {
  // The dialogs belong to the editor the view lies in: the view itself may be rebuilt while they are
  // open (renewed media addresses draw the images anew), and the choice still holds for its embed.
  QPointer<QWidget> host(view->parentWidget() ? view->parentWidget() : view);
  const editor::EditorTexts& texts = editor::editorTexts();
  std::vector<TileEntry> tiles;
  // The order of these pushes is the order on screen: resize, copy, remove, save, zoom. A
  // read-only text offers copy and zoom alone.
  if (!readOnly)
    tiles.push_back({Tile::resize, mediaIcon(MediaIcon::resize), texts.resize, "media-option-resize"});
  tiles.push_back({Tile::copy, mediaIcon(MediaIcon::copy), texts.copy, "media-option-copy"});
  if (!readOnly) {
    tiles.push_back({Tile::remove, trashIcon(), texts.removeImage, "media-option-remove", true});
    tiles.push_back({Tile::save, mediaIcon(MediaIcon::save), texts.saveImage, "media-option-save"});
  }
  tiles.push_back({Tile::zoom, mediaIcon(MediaIcon::zoom), texts.zoomImage, "media-option-zoom"});
  auto showing = showTiles(view, texts.imageOptions, std::move(tiles), "media-options-dialog");
  const std::optional<Tile> chosen = co_await std::move(showing);
  // The host is checked again because the editor may have closed while the menu was open; no
  // action runs in that case.
  if (!chosen || !host) co_return;
  switch (*chosen) {
    case Tile::resize:
      run(actions.onResize);
      break;
    case Tile::copy:
      run(actions.onCopy);
      break;
    case Tile::remove: {
      // Asked over the host, not the view, since the view may have been replaced while the first
      // dialog was open.
      auto asking = confirmMediaDelete(host, QString::fromUtf8(style::kImageNoun));
      const bool confirmed = co_await std::move(asking);
      // The question was a second wait, so the host needs a second check before anything is
      // removed.
      if (confirmed && host) run(actions.onRemove);
      break;
    }
    case Tile::save:
      run(actions.onSave);
      break;
    case Tile::zoom:
      run(actions.onZoom);
      break;
    // Not offered by this menu; it belongs to showPendingVideoMenu and is listed so that the
    // switch covers the whole enum.
    case Tile::copyFileName:
      break;
  }
}

// The noun goes into both the title and the sentence: "图片" gives the title "确认删除图片".
QCoro::Task<bool> confirmMediaDelete(QWidget* view, QString noun) {
  views::DialogAction cancel{.label = QStringLiteral("取消"), .variant = views::ButtonVariant::outline};
  cancel.objectName = QStringLiteral("media-delete-cancel");
  views::DialogAction confirm{.label = QStringLiteral("删除"), .variant = views::ButtonVariant::outline};
  confirm.objectName = QStringLiteral("media-delete-confirm");
  confirm.destructiveLabel = true;
  auto asking =
      views::askToConfirm(view, QStringLiteral("确认删除") + noun,
                          QStringLiteral("删除后将从当前内容中移除此") + noun + QStringLiteral("。"),
                          std::move(cancel), std::move(confirm), QStringLiteral("media-delete-dialog"));
  co_return co_await std::move(asking);
}

QCoro::Task<std::optional<PendingVideoChoice>> showPendingVideoMenu(QWidget* view, bool readOnly) {
  // Copying the file name is offered even in read-only text, while removal is added only when the
  // text can be edited.
  std::vector<TileEntry> tiles{{Tile::copyFileName, mediaIcon(MediaIcon::copy),
                                QString::fromUtf8(style::kCopyFileName), "media-option-copy-name"}};
  if (!readOnly)
    tiles.push_back(
        {Tile::remove, trashIcon(), editor::editorTexts().removeImage, "media-option-remove", true});
  auto showing = showTiles(view, editor::editorTexts().mediaMenu, std::move(tiles), "media-video-menu");
  const std::optional<Tile> chosen = co_await std::move(showing);
  if (!chosen) co_return std::nullopt;
  // Only two tiles exist here, so whatever is not removal is the copy. A third tile would need its
  // own case, or it would be reported as a copy.
  co_return *chosen == Tile::remove ? PendingVideoChoice::remove : PendingVideoChoice::copyFileName;
}

MediaOptionTile::MediaOptionTile(IconPainter icon, const QString& label, bool destructiveIcon,
                                 QWidget* parent)
    : QAbstractButton(parent), icon_(std::move(icon)), destructiveIcon_(destructiveIcon) {
  setText(label);
  setCursor(Qt::PointingHandCursor);
  // Makes the tile reachable by Tab as well as by click; paintEvent shows focus with the same
  // background as hovering.
  setFocusPolicy(Qt::StrongFocus);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize MediaOptionTile::sizeHint() const {
  QFont f = font();
  // Paired with the 14 pixels set in paintEvent; change both together, or the hint no longer
  // matches the drawn text.
  f.setPixelSize(14);
  const int labelWidth = QFontMetrics(f).horizontalAdvance(text());
  // Padding, icon, gap, label, padding: the same order from the left in which paintEvent places
  // them.
  return {style::kOptionTilePaddingX * 2 + style::kOptionTileIconSize + style::kOptionTileGap + labelWidth,
          style::kOptionTileHeight};
}

void MediaOptionTile::paintEvent(QPaintEvent*) {
  const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  if (hovered_ || hasFocus() || isDown()) {
    p.setPen(Qt::NoPen);
    p.setBrush(theme.colors.muted);
    p.drawRoundedRect(QRectF(rect()), style::kOptionTileRadius, style::kOptionTileRadius);
  }
  const int iconSize = style::kOptionTileIconSize;
  const QColor iconColor = destructiveIcon_ ? theme.colors.destructive : theme.colors.foreground;
  // An empty painter is allowed. The label's left edge counts the icon's room regardless, so
  // labels stay aligned between tiles.
  if (icon_) {
    const QPixmap pixmap = icon_(iconSize, iconColor, devicePixelRatioF());
    // Dividing by 2.0 keeps the half pixel: an icon of 20 in a height of 45 starts at 12.5.
    p.drawPixmap(QPointF(style::kOptionTilePaddingX, (height() - iconSize) / 2.0), pixmap);
  }
  QFont f = theme.font(theme.typography.body);
  f.setPixelSize(14);
  p.setFont(f);
  p.setPen(theme.colors.foreground);
  const int left = style::kOptionTilePaddingX + iconSize + style::kOptionTileGap;
  // The width leaves the same padding on the right as on the left, so text does not run up to the
  // edge of the rounded background.
  p.drawText(QRect(left, 0, width() - left - style::kOptionTilePaddingX, height()),
             Qt::AlignVCenter | Qt::AlignLeft, text());
}

void MediaOptionTile::enterEvent(QEnterEvent* event) {
  // paintEvent reads this flag, so the update() after it is needed for the background to appear at
  // once; leaveEvent undoes it the same way.
  hovered_ = true;
  update();
  QAbstractButton::enterEvent(event);
}

void MediaOptionTile::leaveEvent(QEvent* event) {
  hovered_ = false;
  update();
  QAbstractButton::leaveEvent(event);
}

}  // namespace vorlen::richtext::media_embeds

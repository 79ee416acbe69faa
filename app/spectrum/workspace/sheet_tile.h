#pragma once
// One action tile of the workspace's sheets: a bordered box with a leading icon, its title in bold, an
// optional subtitle below it and a chevron, hot under the pointer; its height follows its width.
#include <QPushButton>
#include <functional>
#include <optional>
#include <variant>

#include "frame/views/icons.h"
#include "records.h"

namespace vorlen::workspace {

// What a tile shows at its start: one of the app's line icons, or the badge of the node kind it makes.
// Implicit, so that a call names the icon or the kind alone.
struct SheetTileIcon {
  SheetTileIcon(views::AppIcon icon) : shape(icon) {}
  SheetTileIcon(ServerNodeKind kind) : shape(kind) {}
  std::variant<views::AppIcon, ServerNodeKind> shape;
};

class SheetTile : public QPushButton {
  Q_OBJECT
 public:
  SheetTile(SheetTileIcon icon, QString title, std::optional<QString> subtitle, int preferredWidth,
            QWidget* parent = nullptr);
  QSize sizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  const QString& title() const { return title_; }
  const SheetTileIcon& icon() const { return icon_; }
  // The title is drawn whole at the tile's width (a longer one ends in an ellipsis).
  bool titleFits() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  // Where the title and subtitle start, after the icon.
  int textLeft() const;
  QRect titleBox() const;
  QFont titleFont() const;
  int subtitleHeight(int width) const;
  void paintIcon(QPainter& p, const QRect& box) const;
  SheetTileIcon icon_;
  QString title_;
  std::optional<QString> subtitle_;
  int preferredWidth_;
};

// A tile named `name` + "_button" that runs `press`.
SheetTile* sheetTile(SheetTileIcon icon, const QString& title, const QString& name, bool enabled,
                     const std::optional<QString>& subtitle, std::function<void()> press, int preferredWidth,
                     QWidget* parent = nullptr);

}  // namespace vorlen::workspace

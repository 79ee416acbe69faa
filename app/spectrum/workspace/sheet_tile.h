#pragma once
// One action tile of the workspace's sheets: a bordered box with its title in bold, an optional
// subtitle below it and a chevron, hot under the pointer; its height follows its width.
#include <QPushButton>
#include <functional>
#include <optional>

namespace vorlen::workspace {

class SheetTile : public QPushButton {
  Q_OBJECT
 public:
  SheetTile(QString title, std::optional<QString> subtitle, int preferredWidth, QWidget* parent = nullptr);
  QSize sizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  const QString& title() const { return title_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  int subtitleHeight(int width) const;
  QString title_;
  std::optional<QString> subtitle_;
  int preferredWidth_;
};

// A tile named `name` + "_button" that runs `press`.
SheetTile* sheetTile(const QString& title, const QString& name, bool enabled,
                     const std::optional<QString>& subtitle, std::function<void()> press, int preferredWidth,
                     QWidget* parent = nullptr);

}  // namespace vorlen::workspace

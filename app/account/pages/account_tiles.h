#pragma once
// The tiles of the me panel and the settings page: a pressable row with a leading view, a title, an
// optional muted subtitle and a trailing view; a titled group of rows; a button that acts only on a
// long press.
#include <QAbstractButton>
#include <QFrame>
#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

#include "frame/views/icon_view.h"
#include "frame/views/kit_button.h"
#include "frame/views/themed_label.h"

namespace vorlen::account {

class ActionTile : public QAbstractButton {
  Q_OBJECT
 public:
  ActionTile(QWidget* leading, const QString& title, const QString& subtitle = {},
             QWidget* trailing = nullptr, views::TextRole titleRole = views::TextRole::foreground,
             QWidget* parent = nullptr);
  // A tile's leading icon in a colour role of the theme (it follows theme changes).
  static QWidget* iconView(views::AppIcon icon, views::IconRole role = views::IconRole::foreground);

  QString title() const { return text(); }
  // Puts a view right after the title, on its line.
  void addAfterTitle(QWidget* view);
  QString subtitle() const { return subtitle_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString subtitle_;
  QHBoxLayout* titleRow_;
};

class TileGroup : public QWidget {
  Q_OBJECT
 public:
  // No title: a plain group.
  explicit TileGroup(const QString& title = {}, QWidget* parent = nullptr);
  void addTile(QWidget* tile);
  QVBoxLayout* rows() const { return rows_; }

 private:
  QFrame* box_;
  QVBoxLayout* rows_;
};

// Acts on a long press; a shorter press (or a key press) only reports a short tap.
class LongPressButton : public views::KitButton {
  Q_OBJECT
 public:
  LongPressButton(const QString& text, views::ButtonVariant variant, QWidget* parent = nullptr);

 signals:
  void longPressed();
  void shortTapped();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

 private:
  QTimer hold_;
  bool fired_ = false;
};

}  // namespace vorlen::account

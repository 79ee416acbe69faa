#pragma once
// The icon button of the rich-text toolbars: icon only, filled when active, its label as a tooltip shown
// above it on hover and on a long press.
#include <QAbstractButton>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <optional>

#include "richtext/editors/views/editor_icons.h"

class QLabel;

namespace vorlen::editor_views {

class RichToolbarIconButton : public QAbstractButton {
  Q_OBJECT
 public:
  RichToolbarIconButton(const QString& label, EditorIcon icon, std::function<void()> onPressed,
                        bool active = false, QWidget* parent = nullptr);
  // With a glyph of another set (the toolbars' character styles).
  RichToolbarIconButton(const QString& label, GlyphPainter glyph, std::function<void()> onPressed,
                        bool active = false, QWidget* parent = nullptr);
  ~RichToolbarIconButton() override;

  QString label() const { return label_; }
  // None for a glyph of another set.
  std::optional<EditorIcon> icon() const { return icon_; }
  bool isActive() const { return active_; }
  void setActive(bool active);
  // The tooltip while it is shown, else null.
  QWidget* shownTooltip() const;

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void showTooltip();
  void hideTooltip();

  QString label_;
  std::optional<EditorIcon> icon_;
  GlyphPainter glyph_;
  bool active_ = false;
  bool hovered_ = false;
  QPointer<QLabel> tooltip_;
  QTimer longPress_;
};

}  // namespace vorlen::editor_views

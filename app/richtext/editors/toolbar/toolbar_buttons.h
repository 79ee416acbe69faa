#pragma once
// The controls of the rich toolbars in their shared look (square icon buttons of 38 points with rounded
// corners and no border line, a selected one filled and drawn in the primary colour) and the pickers that
// open a menu of choices.
#include <QAbstractButton>
#include <QPointer>
#include <functional>
#include <optional>
#include <vector>

#include "richtext/editors/toolbar/toolbar_icons.h"
#include "richtext/editors/views/editor_icons.h"

#include <QMenu>

namespace vorlen::toolbar {

using editor_views::glyphOf;
using editor_views::GlyphPainter;
GlyphPainter glyphOf(ToolbarIcon icon);

// The common ground of the toolbar controls: no keyboard focus (the editor keeps it and its selection),
// the pointing hand, a fixed size, and whether the pointer is over it.
class ToolbarControl : public QAbstractButton {
  Q_OBJECT
 public:
  ToolbarControl(const QString& tooltip, QWidget* parent);

 protected:
  bool isHovered() const { return hovered_; }
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  bool hovered_ = false;
};

class ToolbarIconButton : public ToolbarControl {
  Q_OBJECT
 public:
  ToolbarIconButton(GlyphPainter glyph, const QString& tooltip, QWidget* parent = nullptr);

  bool isSelected() const { return selected_; }
  void setSelected(bool selected);
  // A bar under the glyph (the text-colour button shows the selection's colour there), in the colour or,
  // without one, in the text's own.
  void setBar(bool shown, std::optional<QColor> color = std::nullopt);
  std::optional<QColor> barColor() const { return barColor_; }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  GlyphPainter glyph_;
  bool selected_ = false;
  bool bar_ = false;
  std::optional<QColor> barColor_;
};

// A toolbar button with its glyph and its label side by side, in the same look.
class ToolbarLabeledButton : public ToolbarControl {
  Q_OBJECT
 public:
  ToolbarLabeledButton(GlyphPainter glyph, const QString& label, const QString& tooltip,
                       QWidget* parent = nullptr);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  GlyphPainter glyph_;
};

// An action of the node toolbar: icon only with the label as its tooltip when compact, else the glyph
// with the label. A press calls `onPressed`; a key becomes the button's object name.
QAbstractButton* toolbarLabeledIconButton(GlyphPainter glyph, const QString& label,
                                          std::function<void()> onPressed, bool compact,
                                          const QString& key = {}, QWidget* parent = nullptr);

struct ToolbarChoice {
  QString label;
  QString value;
};

// A button that reads the current choice (or the text for none) with a chevron and opens the menu of
// its choices; choosing one emits `chosen` with its value.
class ToolbarPicker : public ToolbarControl {
  Q_OBJECT
 public:
  ToolbarPicker(const QString& tooltip, std::vector<ToolbarChoice> choices, QWidget* parent = nullptr);
  ~ToolbarPicker() override;

  const std::vector<ToolbarChoice>& choices() const { return choices_; }
  // The label shown, and the value whose entry the menu marks (none marks nothing).
  void setCurrent(const QString& label, std::optional<QString> value);
  QString currentLabel() const { return text(); }
  // Opens the menu under the button, without waiting for it.
  void openMenu();
  QMenu* menu() const { return menu_; }

  QSize sizeHint() const override;

 signals:
  void chosen(const QString& value);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void fillMenu();

  std::vector<ToolbarChoice> choices_;
  std::optional<QString> current_;
  QPointer<QMenu> menu_;
};

}  // namespace vorlen::toolbar

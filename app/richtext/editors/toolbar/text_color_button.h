#pragma once
// The text-colour control of the formatting toolbar: its glyph over a bar in the selection's colour, and
// a palette of colours with the default entry that opens under it (the toolbar opens it on a press).
#include <QPointer>
#include <optional>

#include "richtext/editors/toolbar/toolbar_buttons.h"

class QFrame;

namespace vorlen::toolbar {

class TextColorButton : public ToolbarIconButton {
  Q_OBJECT
 public:
  explicit TextColorButton(QWidget* parent = nullptr);
  ~TextColorButton() override;

  // The selection's colour (none: the text's own).
  void setCurrentColor(std::optional<QColor> color);
  // Opens the palette under the button, without waiting for it.
  void openPalette();
  // The open palette, else null.
  QFrame* shownPalette() const;

 signals:
  // A colour value ("#rrggbb"), or none for the default colour.
  void colorChosen(std::optional<QString> value);

 private:
  void choose(std::optional<QString> value);
  QPointer<QFrame> palette_;
};

}  // namespace vorlen::toolbar

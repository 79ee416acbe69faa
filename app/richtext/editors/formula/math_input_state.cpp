/*
 * Decides how the formula dialog opens and holds its mode, font size and slider visibility while
 * it is open. The setters copy the state, change the copy and hand it to set(), which stores it
 * and signals if it differs. The free functions pick the LaTeX of the active mode and convert
 * between font sizes and slider positions.
 */
#include "richtext/editors/formula/math_input_state.h"

#include <algorithm>

#include "richtext/editors/formula/formula_style.h"

namespace vorlen::formula {

QString textForm(MathInputMode mode) {
  return mode == MathInputMode::visual ? QStringLiteral("MathInputMode.visual")
                                       : QStringLiteral("MathInputMode.custom");
}

MathInputDialogState initialMathInputState(const MathInputDialogArgs& args) {
  MathInputDialogState state;
  // A stored size of 0 or below counts as none: the default is used and not marked explicit.
  if (args.initialFontSize && *args.initialFontSize > 0) {
    state.fontSize = *args.initialFontSize;
    state.fontSizeExplicit = true;
  } else {
    state.fontSize = style::kDefaultFontSize;
  }
  // A tree wins over LaTeX, and an empty LaTeX string counts as none.
  const bool latexOnly = !args.initialVisual && args.initialLatex && !args.initialLatex->isEmpty();
  state.mode = latexOnly ? MathInputMode::custom : MathInputMode::visual;
  return state;
}

bool editsExistingFormula(const MathInputDialogArgs& args) {
  return (args.initialLatex && !args.initialLatex->isEmpty()) || args.initialVisual.has_value();
}

MathInputDialogController::MathInputDialogController(const MathInputDialogArgs& args, QObject* parent)
    : QObject(parent), state_(initialMathInputState(args)) {}

// Stores before it signals, so slots read the new state; an equal state causes no signal.
void MathInputDialogController::set(MathInputDialogState next) {
  if (next == state_) return;
  state_ = next;
  emit changed();
}

void MathInputDialogController::setMode(MathInputMode mode) {
  MathInputDialogState next = state_;
  next.mode = mode;
  set(next);
}

void MathInputDialogController::setFontSize(double size) {
  MathInputDialogState next = state_;
  next.fontSize = size;
  next.fontSizeExplicit = true;
  set(next);
}

void MathInputDialogController::toggleSlider() {
  MathInputDialogState next = state_;
  next.sliderExpanded = !next.sliderExpanded;
  set(next);
}

QString currentFormulaLatex(MathInputMode mode, const QString& code, const MathSequence& root) {
  return mode == MathInputMode::custom ? code : root.toLatex();
}

// Clamped first, so the result stays within 0 to 1: in a range of 10 to 50, 30 gives 0.5 and 60
// gives 1.
double sliderFractionOf(double fontSize) {
  return (std::clamp(fontSize, style::kMinFontSize, style::kMaxFontSize) - style::kMinFontSize) /
         (style::kMaxFontSize - style::kMinFontSize);
}

double fontSizeOfSliderFraction(double fraction) {
  return fraction * (style::kMaxFontSize - style::kMinFontSize) + style::kMinFontSize;
}

}  // namespace vorlen::formula

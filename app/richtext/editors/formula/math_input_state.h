#pragma once
// The formula dialog's state: its mode, the font size and whether the size is written into the formula,
// and whether the size slider is shown.
#include <QObject>
#include <QString>
#include <optional>

#include "richtext/editors/formula/math_tree.h"
#include "runtime/json.h"

namespace vorlen::formula {

enum class MathInputMode { visual, custom };
// "MathInputMode.visual".
QString textForm(MathInputMode mode);

struct MathInputDialogArgs {
  std::optional<QString> initialLatex;
  std::optional<double> initialFontSize;
  std::optional<Json> initialVisual;
};

struct MathInputDialogState {
  MathInputMode mode = MathInputMode::visual;
  double fontSize = 18;
  bool fontSizeExplicit = false;
  bool sliderExpanded = false;
  bool operator==(const MathInputDialogState&) const = default;
};

// A positive stored size is kept (unclamped) and written again; a formula with a tree, or a new one,
// opens in the builder, one with LaTeX only in code mode.
MathInputDialogState initialMathInputState(const MathInputDialogArgs& args);
// Opened for an existing formula: "编辑数学公式" with "更新".
bool editsExistingFormula(const MathInputDialogArgs& args);

class MathInputDialogController : public QObject {
  Q_OBJECT
 public:
  explicit MathInputDialogController(const MathInputDialogArgs& args, QObject* parent = nullptr);
  const MathInputDialogState& state() const { return state_; }
  void setMode(MathInputMode mode);
  void setFontSize(double size);
  void toggleSlider();

 signals:
  void changed();

 private:
  void set(MathInputDialogState next);
  MathInputDialogState state_;
};

// The code text in code mode, else the LaTeX of the built tree.
QString currentFormulaLatex(MathInputMode mode, const QString& code, const MathSequence& root);

// The slider's position for a size, and the size of a position.
double sliderFractionOf(double fontSize);
double fontSizeOfSliderFraction(double fraction);

}  // namespace vorlen::formula

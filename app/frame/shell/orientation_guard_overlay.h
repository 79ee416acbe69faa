#pragma once
// Puts a page that needs a landscape screen under a notice while the screen is upright in a mobile web
// browser. The desktop app never runs there, so on the desktop the overlay is its child and nothing more;
// whether the guard applies is a check that tests can replace.
#include <qcoro/qcorotask.h>
#include <QWidget>
#include <functional>

namespace vorlen::views {
class LandscapeRequiredGate;
}

namespace vorlen::shell {

inline constexpr char kLandscapeGuardTitle[] = "当前编辑功能需要横屏使用";
inline constexpr char kLandscapeGuardMessage[] = "请将设备旋转到横屏后继续编辑，或退出当前编辑页。";

// Whether the screen is upright inside a mobile web browser.
using UprightMobileWebCheck = std::function<bool()>;
// The desktop app's check: never.
bool uprightInMobileWeb();

class OrientationGuardOverlay : public QWidget {
  Q_OBJECT
 public:
  using ExitAction = std::function<QCoro::Task<void>()>;

  // `child` becomes the overlay's child. With `keepChildBehind` the page stays built under the notice
  // (without focus or input); otherwise the notice shows alone.
  OrientationGuardOverlay(QWidget* child, ExitAction onExit, const QString& exitLabel, bool keepChildBehind,
                          bool enabled, QWidget* parent = nullptr);

  QWidget* child() const { return child_; }
  bool guardApplies() const;
  bool exiting() const { return exiting_; }
  // The notice while the guard applies, else null.
  views::LandscapeRequiredGate* gate() const { return gate_; }

  void setUprightMobileWebCheck(UprightMobileWebCheck check);
  // Evaluates the guard again (the screen turned); a resize does too.
  void refresh();

  // Leaves the page through `onExit`; does nothing while an exit runs. A failure clears `exiting` and
  // is rethrown; when the overlay is gone by then, the failure is dropped.
  QCoro::Task<void> exit();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void showChildAlone();
  void showGate();
  void setExiting(bool exiting);
  void layoutLayers();

  QWidget* child_;
  ExitAction onExit_;
  QString exitLabel_;
  bool keepChildBehind_;
  bool enabled_;
  UprightMobileWebCheck uprightMobileWeb_ = uprightInMobileWeb;
  views::LandscapeRequiredGate* gate_ = nullptr;
  bool exiting_ = false;
  // Whether the guard applied at the last evaluation.
  bool shown_ = false;
  // The child's own enabled state, given back when the guard stops applying.
  bool childWasEnabled_ = true;
};

}  // namespace vorlen::shell

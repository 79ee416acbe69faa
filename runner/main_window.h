#pragma once
// The program's main window: it holds the view that the App library fills, at least 800 by 600.
#include <QMainWindow>

namespace vorlen::runner {

inline constexpr QSize kMinimumWindowSize{800, 600};
inline constexpr QSize kInitialWindowSize{1280, 800};

// The area the application library draws into.
class AppHostView : public QWidget {
  Q_OBJECT
 public:
  explicit AppHostView(QWidget* parent = nullptr);
};

class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit MainWindow(QWidget* parent = nullptr);
  // The host view when it is the window's content, else null.
  AppHostView* hostView() const;
  // Shows the window once the host view holds the app's view: a start-up that stops before (no
  // configuration, no server address) never flashes an empty window.
  void showWhenFilled();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace vorlen::runner

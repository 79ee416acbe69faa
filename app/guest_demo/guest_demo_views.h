#pragma once
// The screens the demo walks share: the header, loading, failure and completion, and the body of a walk
// screen with the problem above its answer flow.
#include <QWidget>
#include <functional>
#include <optional>

#include "guest_demo/guest_demo_load_failure.h"
#include "records.h"

namespace vorlen::views {
class KitButton;
enum class ButtonVariant;
}  // namespace vorlen::views

namespace vorlen::guest_demo {

views::KitButton* smallButton(const QString& text, views::ButtonVariant variant, QWidget* parent = nullptr);

struct GuestDemoHeaderInputs {
  // Null: "官方示例".
  QWidget* title = nullptr;
  // "换一种演示"; none hides it.
  std::function<void()> onBack;
  // The structure button; none hides it.
  std::function<void()> onStructure;
  // The stem toggle, shown while a flow is visible.
  bool flowVisible = false;
  bool stemExpanded = true;
  std::function<void()> onToggleStem;
  bool signedIn = false;
  int windowWidth = 0;
};

QWidget* buildGuestDemoHeader(GuestDemoHeaderInputs inputs);

class GuestDemoLoadingView : public QWidget {
  Q_OBJECT
 public:
  explicit GuestDemoLoadingView(QWidget* parent = nullptr);
};

// The picker above the empty state; "重试" runs the retry.
class GuestDemoFailureView : public QWidget {
  Q_OBJECT
 public:
  GuestDemoFailureView(const QString& fixtureKey, GuestDemoLoadFailKind kind, const QString& message,
                       std::function<void()> onRetry, QWidget* parent = nullptr);
};

class GuestDemoCompletionView : public QWidget {
  Q_OBJECT
 public:
  GuestDemoCompletionView(const QString& message, std::function<void()> onAgain, QWidget* parent = nullptr);
};

struct GuestDemoCanvasInputs {
  const GuestDemoProblemEntry* entry = nullptr;
  bool stemShown = true;
  bool showFlow = false;
  bool revealAnswer = false;
  QString nodeId;
};

// The flow as the read-only canvas shows it: without empty merge segments and dangling references.
SolutionFlow guestDemoShownFlow(const SolutionFlow& flow);

class GuestDemoDerivationCanvas : public QWidget {
  Q_OBJECT
 public:
  explicit GuestDemoDerivationCanvas(GuestDemoCanvasInputs inputs, QWidget* parent = nullptr);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QWidget* stem_ = nullptr;
};

}  // namespace vorlen::guest_demo

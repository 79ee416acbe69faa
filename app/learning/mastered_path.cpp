/*
 * Provides two separate pieces of UI: a short-lived toast with one button, and a modal sheet that
 * draws a solution flow. Neither calls the other; what follows a click is up to the action given
 * to the toast. The toast is owned by the widget it lies on and removes itself on a click or after
 * a timeout.
 */
#include "learning/mastered_path.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include "frame/theme/app_theme.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/kit_button.h"
#include "frame/views/scoped_dialogs.h"
#include "frame/views/themed_label.h"
#include "learning/learning_flow_pane.h"
#include "learning/learning_style.h"

namespace vorlen::learning {

namespace {

constexpr int kToastMs = 5000;
constexpr int kToastTop = 24;
constexpr int kToastPadding = 12;

// The toast's card: the dialogs' card surface, its text and button in the theme's colours.
class MasteredToast : public QWidget {
 public:
  MasteredToast(std::function<void()> action, QWidget* window) : QWidget(window) {
    setObjectName(QStringLiteral("mastered-path-toast"));
    auto* row = new QHBoxLayout(this);
    // The left side gets the full 12, the other three 12 / 2 = 6.
    row->setContentsMargins(kToastPadding, kToastPadding / 2, kToastPadding / 2, kToastPadding / 2);
    auto* title = new views::ThemedLabel(QStringLiteral("已记为掌握 · 看Vorlen"), views::TextRole::foreground,
                                         views::TextSize::body14, this);
    title->setObjectName(QStringLiteral("mastered-path-toast-title"));
    row->addWidget(title);
    auto* open = new views::KitButton(QStringLiteral("看Vorlen"), views::ButtonVariant::ghost, this);
    open->setObjectName(QStringLiteral("mastered-path-toast-action"));
    QFont f = open->font();
    f.setPixelSize(style::kToastActionSize);
    open->setFont(f);
    row->addWidget(open);
    QPointer<MasteredToast> self(this);
    // The toast hides at once, but its deletion waits for the event loop: the button is still
    // sending its signal, and the captured action must exist until it has run.
    connect(open, &QPushButton::clicked, this, [self, action] {
      if (!self) return;
      self->hide();
      self->deleteLater();
      if (action) action();
    });
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset turns a 200 by 40 toast into a rectangle from (0.5, 0.5) to (199.5,
    // 39.5), so a one-pixel outline centred on it stays inside the widget.
    theme::paintCardSurface(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5),
                            theme::ThemeScope::themeOf(this));
  }
};

}  // namespace

bool showMasteredPathToast(QWidget* context, std::function<void()> action) {
  if (!context || !context->isVisible() || !context->window()) return false;
  // Inside the app's theme, so the card takes its colours; the window without one.
  QWidget* window = context->window();
  // Starts at the context itself and stops at the nearest theme scope; the toast's position is
  // then relative to that widget.
  for (QWidget* w = context; w; w = w->parentWidget()) {
    if (qobject_cast<theme::ThemeScope*>(w)) {
      window = w;
      break;
    }
  }
  auto* toast = new MasteredToast(std::move(action), window);
  // The size must be settled before the move, which uses the width. With a holder 1000 wide and a
  // toast 260 wide, x is (1000 - 260) / 2 = 370. It is not worked out again if the holder is
  // resized.
  toast->adjustSize();
  toast->move((window->width() - toast->width()) / 2, kToastTop);
  toast->raise();
  toast->show();
  // The toast is the timer's receiver, so nothing fires if a click has already destroyed it.
  QTimer::singleShot(kToastMs, toast, &QObject::deleteLater);
  return true;
}

QCoro::Task<void> showMasteredPathSheet(QWidget* context, SolutionFlow flow,
                                        std::optional<QString> questionDelta) {
  // Worked out once, before the sheet opens: a window 1000 high gives 780, and without a context
  // the fallback of 600 gives 468.
  const int height =
      int((context && context->window() ? context->window()->height() : 600) * style::kSheetHeightShare);
  // Captures copies, so building does not depend on this function's arguments. The flow is copied
  // again into the inputs, which leaves the captures intact.
  auto build = [flow, questionDelta, height]() -> QWidget* {
    auto* sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("mastered-path-sheet"));
    sheet->setFixedHeight(height);
    auto* column = new QVBoxLayout(sheet);
    column->setContentsMargins(style::kPageMargin, style::kPageMargin, style::kPageMargin,
                               style::kPageMargin);
    column->setSpacing(style::kSectionGap / 2);
    auto* title = new views::ThemedLabel(QStringLiteral("Vorlen"), views::TextRole::foreground,
                                         views::TextSize::large16, sheet);
    title->setWeight(600);
    column->addWidget(title);
    LearningFlowInputs inputs;
    inputs.flow = flow;
    inputs.questionDelta = questionDelta;
    column->addWidget(new LearningFlowCanvas(std::move(inputs), sheet), 1);
    return sheet;
  };
  // The caller resumes when the sheet's task finishes; its result is dropped.
  co_await views::showScopedModalSheet<bool>(context, views::SheetSide::bottom, std::move(build));
}

}  // namespace vorlen::learning

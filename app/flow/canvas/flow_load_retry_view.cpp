/*
 * Switches a stacked layout between the wrapped child and a failure notice with a retry button.
 * The page is chosen in rebuild(), from the retrying_ flag and from what failedLoad() finds in the
 * context. It runs at construction and on both sides of a retry, so the page follows the loader's
 * state at those moments. A click on the button starts runRetry(), whose success reaches the host
 * as retried().
 */
#include "flow/canvas/flow_load_retry_view.h"

#include <QPointer>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "flow/canvas/flow_load_retry_style.h"
#include "frame/shell/guarded_action.h"
#include "frame/views/icon_view.h"
#include "frame/views/kit_button.h"
#include "frame/views/themed_label.h"

namespace vorlen::flow_canvas {

using namespace retry_style;

// A null child is replaced by an empty widget, so rebuild() has a page to show in either case.
FlowLoadRetryView::FlowLoadRetryView(node_sessions::NodeEmbedContext context, QWidget* child, QWidget* parent)
    : QWidget(parent), context_(std::move(context)), child_(child ? child : new QWidget) {
  setObjectName(QStringLiteral("flow-load-retry"));
  pages_ = new QStackedLayout(this);
  pages_->addWidget(child_);

  notice_ = new QWidget;
  notice_->setObjectName(QStringLiteral("flow-load-failed"));
  auto* column = new QVBoxLayout(notice_);
  column->setContentsMargins(kPaddingX, kPaddingY, kPaddingX, kPaddingY);
  column->setSpacing(0);
  column->addStretch(1);
  column->addWidget(new views::IconView(views::AppIcon::warning, kIconSize, views::IconRole::mutedForeground),
                    0, Qt::AlignHCenter);
  column->addSpacing(kIconGap);
  auto* title = new views::ThemedLabel(QString::fromUtf8(kFailedTitle), views::TextRole::foreground,
                                       views::TextSize::body14);
  title->setWeight(kTitleWeight);
  column->addWidget(title, 0, Qt::AlignHCenter);
  column->addSpacing(kTitleGap);
  hint_ = new views::ThemedLabel(QString(), views::TextRole::mutedForeground, views::TextSize::small12);
  hint_->setObjectName(QStringLiteral("flow-load-retry-hint"));
  column->addWidget(hint_, 0, Qt::AlignHCenter);
  column->addSpacing(kButtonGap);
  retry_ = new views::KitButton(QString::fromUtf8(kRetry), views::ButtonVariant::outline);
  retry_->setObjectName(QStringLiteral("flow-load-retry-button"));
  column->addWidget(retry_, 0, Qt::AlignHCenter);
  column->addStretch(1);
  pages_->addWidget(notice_);

  connect(retry_, &QPushButton::clicked, this, [this] {
    if (retrying_) return;
    // A failed retry is no news for the reader: the notice stays, the failure goes to the log.
    shell::startGuarded(
        QStringLiteral("flow_load_retry"), this, [this] { return runRetry(); },
        errors::ErrorDisplayMode::silent);
  });
  rebuild();
}

// Gives null unless the context is a viewer preview with a resolver whose hydrator reports
// failure. The pointer is borrowed from the resolver.
teacher::ProblemContentHydrator<SolutionFlow>* FlowLoadRetryView::failedLoad() const {
  if (!context_.viewerPreviewSource || !context_.solutionFlowResolver) return nullptr;
  auto* hydrator = context_.solutionFlowResolver->hydrator.get();
  return hydrator && hydrator->failed() ? hydrator : nullptr;
}

bool FlowLoadRetryView::showsFailure() const {
  return pages_->currentWidget() == notice_;
}

void FlowLoadRetryView::rebuild() {
  // While a retry runs the notice stays, whatever the loader's state.
  const bool failure = retrying_ || failedLoad();
  hint_->setText(QString::fromUtf8(retrying_ ? kRetryingHint : kRetryHint));
  retry_->setEnabled(!retrying_);
  pages_->setCurrentWidget(failure ? notice_ : child_);
}

QCoro::Task<void> FlowLoadRetryView::runRetry() {
  // This shared pointer keeps the hydrator alive across the wait, even if the view and its context
  // go.
  const std::shared_ptr<teacher::ProblemContentHydrator<SolutionFlow>> hydrator =
      context_.solutionFlowResolver ? context_.solutionFlowResolver->hydrator : nullptr;
  if (!hydrator) co_return;
  retrying_ = true;
  rebuild();
  const QPointer<FlowLoadRetryView> self(this);
  // The exception is kept instead of leaving at once, so the flag and the page are reset on
  // failure too; otherwise the button would stay disabled.
  std::exception_ptr failure;
  try {
    co_await hydrator->retry();
  } catch (...) {
    failure = std::current_exception();
  }
  if (!self) co_return;
  retrying_ = false;
  rebuild();
  // The rethrow leaves before the signal, so retried() is sent only after a success.
  if (failure) std::rethrow_exception(failure);
  emit retried();
}

}  // namespace vorlen::flow_canvas

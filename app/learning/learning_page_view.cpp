/*
 * Turns the async state of learningPageProvider into one visible widget. The constructor
 * subscribes to the holder and draws once itself; each later change runs refresh(), which picks
 * the view and hands it to show() to replace the old one. Chooser and body outlive state changes
 * that keep them on screen, while loading and error views are built anew on each refresh.
 */
#include "learning/learning_page_view.h"

#include <QVBoxLayout>

#include "frame/learning_route/learning_page.h"
#include "frame/views/error_message_view.h"
#include "learning/learning_mode_chooser.h"
#include "learning/learning_page_body.h"
#include "learning/learning_page_notifier.h"

namespace vorlen::learning {

LearningPageView::LearningPageView(state::StateContainer& container, QWidget* parent)
    : QWidget(parent), container_(&container) {
  setObjectName(QStringLiteral("learning-page"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  connect(container.watch(learningPageProvider, this), &state::Subscription::changed, this,
          [this] { refresh(); });
  refresh();
}

void LearningPageView::show(QWidget* content, Shown shown) {
  shown_ = shown;
  if (content_ == content) return;
  // Hidden at once because deleteLater() only takes effect back in the event loop, and deferred
  // because the change may come from a handler of the old content itself.
  if (content_) {
    content_->hide();
    content_->deleteLater();
  }
  content_ = content;
  layout()->addWidget(content);
  content->show();
}

void LearningPageView::refresh() {
  if (!container_) return;
  const state::AsyncValue<LearningPageState>* value = container_->peek(learningPageProvider);
  if (!value || value->isLoading()) {
    auto* empty = new QWidget;
    empty->setObjectName(QStringLiteral("learning-page-initial-empty"));
    show(empty, Shown::loading);
    return;
  }
  if (value->hasError()) {
    show(new views::ErrorMessageView(value->error()), Shown::error);
    return;
  }
  const LearningPageState& state = *value->valueOrNull();
  // A pending directory gate goes to the body even without a current node.
  if (!state.currentNode && !state.pendingDirectoryGate) {
    if (shown_ != Shown::chooser || !chooser_) {
      chooser_ = new LearningModeChooserPage(*container_);
      show(chooser_, Shown::chooser);
    }
    return;
  }
  if (shown_ == Shown::body && body_) {
    body_->setState(state);
    return;
  }
  body_ = new LearningPageBody(*container_, state);
  show(body_, Shown::body);
}

void installLearningPage() {
  learning_route::LearningPage::setLearningViewFactory(
      [](state::StateContainer& container) -> QWidget* { return new LearningPageView(container); });
}

}  // namespace vorlen::learning

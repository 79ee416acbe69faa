/*
 * Holds back a window's close until its close-aware pages have agreed. An event filter on the
 * window ignores the first Close when a page would lose work and starts a coroutine that asks the
 * pages one by one. If all agree, the coroutine closes the window again, and closing_ lets that
 * second Close through. asking_ keeps a second round of questions from starting while one runs.
 */
#include "frame/views/window_close_guard.h"

#include <QCloseEvent>
#include <QPointer>
#include <algorithm>
#include <vector>

#include "frame/errors/app_error.h"

namespace vorlen::views {

namespace {

const QString kGuardName = QStringLiteral("windowCloseGuard");

// Owned by the window as its child, and found again by its object name.
class WindowCloseGuard : public QObject {
 public:
  explicit WindowCloseGuard(QWidget* window) : QObject(window), window_(window) {
    setObjectName(kGuardName);
    window->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != window_ || event->type() != QEvent::Close) return false;
    // The close that ask() sends after consent: the flag is used up here, so a later close is
    // asked about afresh.
    if (closing_) {
      closing_ = false;
      return false;
    }
    if (asking_) {
      event->ignore();
      return true;
    }
    // Collected anew for each close, so pages added after the guard was installed count too.
    std::vector<QPointer<QWidget>> pages = guardedPages();
    const bool losing = std::any_of(pages.begin(), pages.end(), [](const QPointer<QWidget>& page) {
      return dynamic_cast<CloseAware*>(page.data())->closeLosesWork();
    });
    if (!losing) return false;
    event->ignore();
    asking_ = true;
    ask(this, std::move(pages));
    return true;
  }

 private:
  // Topmost first: pages pushed later, and inner pages before the scopes around them.
  std::vector<QPointer<QWidget>> guardedPages() const {
    std::vector<QPointer<QWidget>> pages;
    const QList<QWidget*> all = window_->findChildren<QWidget*>();
    // findChildren() lists a parent before its children and earlier siblings before later ones.
    // For page A holding A1, followed by B, it gives A, A1, B, and the reverse walk gives B, A1,
    // A.
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
      if (dynamic_cast<CloseAware*>(*it)) pages.emplace_back(*it);
    }
    return pages;
  }

  // Static, with its arguments taken by value: the coroutine frame owns the pointers, and each
  // QPointer turns null if its object dies while an answer is awaited.
  static QCoro::Task<void> ask(QPointer<WindowCloseGuard> self, std::vector<QPointer<QWidget>> pages) {
    bool allowed = true;
    try {
      for (const QPointer<QWidget>& page : pages) {
        if (!page) continue;
        auto confirming = dynamic_cast<CloseAware*>(page.data())->confirmWindowClose();
        const bool confirmed = co_await std::move(confirming);
        if (!confirmed) {
          allowed = false;
          break;
        }
        if (!self) co_return;
      }
    } catch (...) {
      // A failed question counts as a refusal: the error is reported and the window stays open.
      allowed = false;
      errors::reportAppError(std::current_exception(), std::nullopt, QStringLiteral("WindowCloseGuard.ask"),
                             errors::ErrorDisplayMode::toast, self ? self->window_.data() : nullptr);
    }
    if (!self) co_return;
    // Reset after a refusal or an error as well, or later closes would be ignored without a
    // question.
    self->asking_ = false;
    if (allowed && self->window_) {
      self->closing_ = true;
      self->window_->close();
      // close() may destroy the window and this guard with it, hence the check. The reset covers a
      // close() that sent no Close event to use up the flag.
      if (self) self->closing_ = false;
    }
  }

  QPointer<QWidget> window_;
  bool asking_ = false;
  bool closing_ = false;
};

WindowCloseGuard* guardOf(const QWidget* window) {
  if (!window) return nullptr;
  return dynamic_cast<WindowCloseGuard*>(window->findChild<QObject*>(kGuardName, Qt::FindDirectChildrenOnly));
}

}  // namespace

void guardWindowClose(QWidget* page) {
  if (!page) return;
  QWidget* window = page->window();
  // One guard per window, however many pages ask: a second filter would put the same questions
  // twice.
  if (!guardOf(window)) new WindowCloseGuard(window);
}

}  // namespace vorlen::views

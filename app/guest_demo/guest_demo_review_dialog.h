#pragma once
// The review walk's start dialog: how the review orders its practice, and the choice of a route or of
// resuming the walk kept on the device.
#include <qcoro/qcorotask.h>
#include <QVariantAnimation>
#include <QWidget>
#include <optional>

#include "guest_demo/guest_demo_progress_store.h"
#include "guest_demo/guest_demo_review_session.h"

namespace vorlen::guest_demo {

class ReviewSessionEntryCard : public QWidget {
  Q_OBJECT
 public:
  ReviewSessionEntryCard(GuestDemoProgressStore store, QWidget* parent = nullptr);
  bool hasProgress() const { return hasProgress_; }
  bool isExpanded() const { return expanded_; }
  bool isAnimating() const { return expand_.state() == QAbstractAnimation::Running; }

 private:
  void rebuild();
  void close(GuestDemoReviewDialogChoice choice);
  GuestDemoProgressStore store_;
  bool expanded_ = false;
  bool hasProgress_ = false;
  bool loaded_ = false;
  QWidget* dialog_ = nullptr;
  QWidget* more_ = nullptr;
  QVariantAnimation expand_;
};

// None when the dialog was dismissed.
QCoro::Task<std::optional<GuestDemoReviewDialogChoice>> showGuestDemoReviewDialog(
    QWidget* context, GuestDemoProgressStore store);

}  // namespace vorlen::guest_demo

#pragma once
// Whether the first-use manifesto dialog is on screen. Hints that would draw attention to themselves wait
// until it is gone, so the two never compete for the user's eye.
#include <qcoro/qcorotask.h>
#include <QObject>

namespace vorlen::app_state {

class FirstUseManifestoFlag : public QObject {
  Q_OBJECT
 public:
  // The one app-wide flag.
  static FirstUseManifestoFlag& instance();

  bool visible() const { return visible_; }
  void setVisible(bool visible);

 signals:
  void visibleChanged(bool visible);

 private:
  bool visible_ = false;
};

bool isFirstUseManifestoVisible();
// Completes at once when the manifesto is not shown, else when it is dismissed.
QCoro::Task<> waitForManifestoDismissed();

}  // namespace vorlen::app_state

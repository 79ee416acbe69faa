#pragma once
// A side sheet that stays beside the page while the author works in it (no barrier): it slides in from
// its edge of the application's area (where the dialogs go), as wide as the modal side sheets and as high
// as that area. One sheet per key there: a second one of an open key is refused.
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "frame/views/rounded_surface.h"

class QVariantAnimation;

namespace vorlen::views {

class PersistentSideSheet;

class PersistentSideSheetController : public QObject {
  Q_OBJECT
 public:
  enum class Animation { forward, reverse, completed, dismissed };

  Animation animation() const { return animation_; }
  PersistentSideSheet* sheet() const;
  // Runs the hide animation (or waits for the one running); completes once the sheet is out of view.
  QCoro::Task<void> close();
  // Removes the sheet at once; the controller goes with it.
  void dispose();

 signals:
  void animationChanged();

 private:
  friend PersistentSideSheetController* showPersistentSideSheet(QWidget*, const QString&, QWidget*, SheetSide,
                                                                std::function<void()>);
  PersistentSideSheetController(PersistentSideSheet* sheet, SheetSide side, std::function<void()> onDismiss);
  void run(bool in);
  void place(double shown);

  QPointer<PersistentSideSheet> sheet_;
  SheetSide side_;
  std::function<void()> onDismiss_;
  QVariantAnimation* slide_;
  Animation animation_ = Animation::dismissed;
  bool disposing_ = false;
};

class PersistentSideSheet : public QWidget {
  Q_OBJECT
 public:
  PersistentSideSheet(const QString& key, QWidget* content, QWidget* host);
  QWidget* content() const { return content_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* content_;
};

// The open sheet of this key over `context`, or null.
PersistentSideSheet* persistentSideSheetOf(const QWidget* context, const QString& key);

// Shows `content` in a sheet keyed `key` on `side` (left or right) over `context` and slides it in; null
// (and `content` deleted) when a sheet of the key is open there already. onDismiss is called when the
// sheet goes without its controller closing it (its host took it away).
PersistentSideSheetController* showPersistentSideSheet(QWidget* context, const QString& key, QWidget* content,
                                                       SheetSide side, std::function<void()> onDismiss = {});

}  // namespace vorlen::views

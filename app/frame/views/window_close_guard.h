#pragma once
// The window's close (the window manager's, and the app menu's quit, which closes every window first)
// goes through the pages that would lose typed work, topmost first: each asks as its own back does, and
// one answer of "取消" keeps the window open.
#include <qcoro/qcorotask.h>
#include <QWidget>

namespace vorlen::views {

// Implemented by pages that hold work the window's close would drop.
class CloseAware {
 public:
  virtual ~CloseAware() = default;
  // Something would be lost: the close waits for confirmWindowClose.
  virtual bool closeLosesWork() const = 0;
  // Asks as the page's back does, without leaving; true when the window may close.
  virtual QCoro::Task<bool> confirmWindowClose() = 0;
};

// Routes the close of the page's window through its close-aware pages; once per window.
void guardWindowClose(QWidget* page);

}  // namespace vorlen::views

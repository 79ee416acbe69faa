#pragma once
// One Word import at a time on a page or field: while a run goes (the picker, the server's preview, its
// dialogs) another start does nothing, and the field the run writes into shows the run's spinner at the
// end of its label's row.
#include <qcoro/qcorotask.h>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

#include "frame/state/state.h"
#include "richtext/docx_import/docx_import_target.h"

namespace vorlen::docx_import {

class DocxImportRun : public QObject {
  Q_OBJECT
 public:
  explicit DocxImportRun(QObject* parent = nullptr) : QObject(parent) {}

  bool isRunning() const { return running_; }
  // The field the running import writes into, when its start named one.
  QObject* field() const { return running_ ? field_.data() : nullptr; }
  // Runs the import (true when the field took the document); false, with nothing started, while a run
  // goes. The label names the action where a failure is reported.
  bool start(QWidget* screen, const QString& label, std::function<QCoro::Task<bool>()> import,
             QObject* field = nullptr);
  // The Word import of the target over the screen.
  bool start(QWidget* screen, DocxImportTarget target, state::StateContainer& container,
             const QString& label);

 signals:
  void runningChanged(bool running);
  // The run ended; `written` when the field took the document.
  void finished(bool written);

 private:
  void end(bool written);

  bool running_ = false;
  QPointer<QObject> field_;
};

// The run's progress: a spinner shown while it goes (into `field` when one is given; the run may go
// first).
QWidget* docxImportSpinner(DocxImportRun* run, QObject* field = nullptr);

}  // namespace vorlen::docx_import

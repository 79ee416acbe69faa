#pragma once
// One Word import at a time into a field: while a run goes (the picker, the server's preview, its
// dialogs) another start does nothing, and the field shows the run's spinner at the end of its label's
// row.
#include <QObject>
#include <QString>
#include <QWidget>

#include "frame/state/state.h"
#include "richtext/docx_import/docx_import_target.h"

namespace vorlen::node_editor {

class DocxImportRun : public QObject {
  Q_OBJECT
 public:
  explicit DocxImportRun(QObject* parent = nullptr) : QObject(parent) {}

  bool isRunning() const { return running_; }
  // Picks, previews and writes over the screen; false, with nothing started, while a run goes. The
  // label names the action where a failure is reported.
  bool start(QWidget* screen, docx_import::DocxImportTarget target, state::StateContainer& container,
             const QString& label);

 signals:
  void runningChanged(bool running);
  // The run ended; `written` when the field took the document.
  void finished(bool written);

 private:
  void end(bool written);

  bool running_ = false;
};

// The run's progress: a spinner shown while it goes (the run may go first).
QWidget* docxImportSpinner(DocxImportRun* run);

}  // namespace vorlen::node_editor

#include "node/editor/docx_import_run.h"

#include <QPointer>

#include "frame/shell/guarded_action.h"
#include "media/views/busy_spinner.h"
#include "node/editor/problem_editor_style.h"
#include "richtext/docx_import/docx_import_flow.h"

namespace vorlen::node_editor {

bool DocxImportRun::start(QWidget* screen, docx_import::DocxImportTarget target,
                          state::StateContainer& container, const QString& label) {
  if (running_ || !screen || container.isDisposed()) return false;
  running_ = true;
  emit runningChanged(true);
  QPointer<DocxImportRun> self(this);
  QPointer<QWidget> where(screen);
  QPointer<state::StateContainer> scope(&container);
  shell::startGuarded(label, screen, [self, where, scope, target = std::move(target)]() -> QCoro::Task<void> {
    bool written = false;
    // Ends the run on every way out, also a failure.
    struct Done {
      QPointer<DocxImportRun> self;
      bool* written;
      ~Done() {
        if (self) self->end(*written);
      }
    } done{self, &written};
    if (!where || !scope || scope->isDisposed()) co_return;
    auto importing = docx_import::pickAndImportDocx(where, target, *scope);
    written = co_await std::move(importing);
  });
  return true;
}

void DocxImportRun::end(bool written) {
  running_ = false;
  emit runningChanged(false);
  emit finished(written);
}

QWidget* docxImportSpinner(DocxImportRun* run) {
  auto* spinner = new media::BusySpinner(style::kImportSpinnerSize);
  spinner->setObjectName(QString::fromLatin1(style::kImportSpinnerKey));
  spinner->setVisible(run && run->isRunning());
  if (run) QObject::connect(run, &DocxImportRun::runningChanged, spinner, &QWidget::setVisible);
  return spinner;
}

}  // namespace vorlen::node_editor

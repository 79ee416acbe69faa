#include "richtext/docx_import/docx_import_run.h"

#include "frame/shell/guarded_action.h"
#include "media/views/busy_spinner.h"
#include "richtext/docx_import/docx_import_flow.h"
#include "richtext/docx_import/docx_import_style.h"

namespace vorlen::docx_import {

bool DocxImportRun::start(QWidget* screen, const QString& label, std::function<QCoro::Task<bool>()> import,
                          QObject* field) {
  if (running_ || !screen || !import) return false;
  running_ = true;
  field_ = field;
  emit runningChanged(true);
  QPointer<DocxImportRun> self(this);
  shell::startGuarded(label, screen, [self, import = std::move(import)]() -> QCoro::Task<void> {
    bool written = false;
    // Ends the run on every way out, also a failure.
    struct Done {
      QPointer<DocxImportRun> self;
      bool* written;
      ~Done() {
        if (self) self->end(*written);
      }
    } done{self, &written};
    auto importing = import();
    written = co_await std::move(importing);
  });
  return true;
}

bool DocxImportRun::start(QWidget* screen, DocxImportTarget target, state::StateContainer& container,
                          const QString& label) {
  if (container.isDisposed()) return false;
  QPointer<QWidget> where(screen);
  QPointer<state::StateContainer> scope(&container);
  return start(screen, label, [where, scope, target = std::move(target)]() -> QCoro::Task<bool> {
    if (!where || !scope || scope->isDisposed()) co_return false;
    auto importing = pickAndImportDocx(where, target, *scope);
    co_return co_await std::move(importing);
  });
}

void DocxImportRun::end(bool written) {
  running_ = false;
  field_ = nullptr;
  emit runningChanged(false);
  emit finished(written);
}

QWidget* docxImportSpinner(DocxImportRun* run, QObject* field) {
  auto* spinner = new media::BusySpinner(style::kImportSpinnerSize);
  spinner->setObjectName(QString::fromLatin1(style::kImportSpinnerKey));
  QPointer<QObject> mine(field);
  const auto shown = [run, mine, field] {
    return run && run->isRunning() && (!field || (mine && run->field() == mine.data()));
  };
  spinner->setVisible(shown());
  if (run)
    QObject::connect(run, &DocxImportRun::runningChanged, spinner,
                     [spinner, shown] { spinner->setVisible(shown()); });
  return spinner;
}

}  // namespace vorlen::docx_import

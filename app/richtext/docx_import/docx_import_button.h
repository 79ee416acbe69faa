#pragma once
// The field's Word import action: "导入 docx" with a spinner beside it while an import runs (one run at
// a time). The host gives the target at press time, so it always reaches the field's current state.
#include <QWidget>
#include <functional>
#include <optional>

#include "frame/state/state.h"
#include "richtext/docx_import/docx_import_target.h"

class QAbstractButton;

namespace vorlen::media {
class BusySpinner;
}

namespace vorlen::docx_import {

class DocxImportButton : public QWidget {
  Q_OBJECT
 public:
  // None from `target` means the field cannot take an import now: the press does nothing.
  DocxImportButton(state::StateContainer& container, std::function<std::optional<DocxImportTarget>()> target,
                   QWidget* parent = nullptr);

  QAbstractButton* button() const { return button_; }
  bool isRunning() const { return running_; }

 signals:
  // An import run ended; `written` when the field took the document.
  void finished(bool written);

 private:
  void start();
  void setRunning(bool running);

  state::StateContainer& container_;
  std::function<std::optional<DocxImportTarget>()> target_;
  QAbstractButton* button_;
  media::BusySpinner* spinner_;
  bool running_ = false;
};

}  // namespace vorlen::docx_import

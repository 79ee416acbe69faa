#include "richtext/docx_import/docx_import_button.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPointer>

#include "frame/shell/guarded_action.h"
#include "media/views/busy_spinner.h"
#include "richtext/docx_import/docx_import_flow.h"
#include "richtext/editors/toolbar/toolbar_buttons.h"
#include "richtext/editors/toolbar/toolbar_icons.h"
#include "richtext/editors/toolbar/toolbar_style.h"

namespace vorlen::docx_import {

namespace {

inline constexpr int kSpinnerSize = 16;
inline constexpr int kSpinnerGap = 6;

}  // namespace

DocxImportButton::DocxImportButton(state::StateContainer& container,
                                   std::function<std::optional<DocxImportTarget>()> target, QWidget* parent)
    : QWidget(parent), container_(container), target_(std::move(target)) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(kSpinnerGap);
  button_ = toolbar::toolbarLabeledIconButton(
      toolbar::glyphOf(toolbar::ToolbarIcon::docx), QString::fromUtf8(toolbar::style::kImportDocxLabel),
      [this] { start(); }, false, QStringLiteral("docx"), this);
  button_->setToolTip(QString::fromUtf8(toolbar::style::kImportDocx));
  spinner_ = new media::BusySpinner(kSpinnerSize, std::nullopt, this);
  spinner_->hide();
  layout->addWidget(button_);
  layout->addWidget(spinner_);
}

void DocxImportButton::setRunning(bool running) {
  running_ = running;
  button_->setEnabled(!running);
  spinner_->setVisible(running);
}

void DocxImportButton::start() {
  if (running_) return;
  std::optional<DocxImportTarget> target = target_ ? target_() : std::nullopt;
  if (!target) return;
  setRunning(true);
  QPointer<DocxImportButton> self(this);
  QPointer<state::StateContainer> scope(&container_);
  shell::startGuarded(QStringLiteral("DocxImportButton.import"), this,
                      [self, scope, target = std::move(*target)]() -> QCoro::Task<void> {
                        bool written = false;
                        struct Done {
                          QPointer<DocxImportButton> self;
                          bool* written;
                          ~Done() {
                            if (!self) return;
                            self->setRunning(false);
                            emit self->finished(*written);
                          }
                        } done{self, &written};
                        if (!self || !scope) co_return;
                        auto importing = pickAndImportDocx(self, target, *scope);
                        written = co_await std::move(importing);
                      });
}

}  // namespace vorlen::docx_import

/*
 * Opens a help dialog and suspends the caller until it closes. An opener installed through
 * setHelpDialogOpener takes the call over entirely; otherwise a plain-text dialog with one close
 * button is built here. The opener is looked up at every call, so installing one affects later
 * openings only.
 */
#include "frame/shell/help_popover.h"

#include "frame/shell/shell_style.h"
#include "frame/views/kit_button.h"
#include "frame/views/kit_dialog.h"
#include "frame/views/scoped_dialogs.h"
#include "frame/views/themed_label.h"

namespace vorlen::shell {

namespace {
HelpDialogOpener& installedOpener() {
  static HelpDialogOpener opener;
  return opener;
}
}  // namespace

void setHelpDialogOpener(HelpDialogOpener opener) {
  installedOpener() = std::move(opener);
}

QCoro::Task<void> openHelpPopover(QWidget* context, QString text, QString title, QString topicKey) {
  // A copy, held in this coroutine's frame: replacing the installed opener while a dialog is
  // showing leaves the running one intact.
  if (const HelpDialogOpener opener = installedOpener()) {
    co_await opener(context, text, title, topicKey);
    co_return;
  }
  auto showing = views::showScopedDialog<bool>(context, [text, title, topicKey]() -> QWidget* {
    auto* body = new views::ThemedLabel(text, views::TextRole::mutedForeground, views::TextSize::body14);
    body->setObjectName(QStringLiteral("text"));
    body->setTextFormat(Qt::PlainText);
    body->setWordWrap(true);
    auto* close =
        new views::KitButton(QString::fromUtf8(kHelpPopoverCloseLabel), views::ButtonVariant::primary);
    close->setObjectName(QStringLiteral("close"));
    QObject::connect(close, &QPushButton::clicked, close, [close] { views::closeScopedDialog(close, true); });
    auto* dialog = new views::KitDialog(title, body, {close});
    dialog->setObjectName(QStringLiteral("help-popover"));
    dialog->setProperty("topicKey", topicKey);
    dialog->setMaximumWidth(style::kHelpPopoverMaxWidth);
    return dialog;
  });
  // The bool result is dropped, since callers only wait for the end.
  co_await std::move(showing);
}

}  // namespace vorlen::shell

#pragma once
// The explanation popover of a page: its title and text in a scoped dialog inside the caller's state
// container. Ends when the popover closes. The help feature installs the dialog that adds the topic's
// video or links under the text; until then the text shows alone.
#include <qcoro/qcorotask.h>
#include <QWidget>
#include <functional>

namespace vorlen::shell {

inline constexpr char kHelpPopoverCloseLabel[] = "知道了";

QCoro::Task<void> openHelpPopover(QWidget* context, QString text, QString title, QString topicKey);

// Shows the help of a topic (text, title, topic key) and completes when it closes.
using HelpDialogOpener =
    std::function<QCoro::Task<void>(QWidget* context, QString text, QString title, QString topicKey)>;
void setHelpDialogOpener(HelpDialogOpener opener);

}  // namespace vorlen::shell

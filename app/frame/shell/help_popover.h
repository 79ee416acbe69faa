#pragma once
// The explanation popover of a page: its title and text in a scoped dialog inside the caller's state
// container. Ends when the popover closes. The help-topic video joins it when the media layer lands.
#include <qcoro/qcorotask.h>
#include <QWidget>

namespace vorlen::shell {

inline constexpr char kHelpPopoverCloseLabel[] = "知道了";

QCoro::Task<void> openHelpPopover(QWidget* context, QString text, QString title, QString topicKey);

}  // namespace vorlen::shell

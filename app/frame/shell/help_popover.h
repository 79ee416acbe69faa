#pragma once
// The explanation popover of a page: its title and text in a scoped dialog inside the caller's state
// container. Ends when the popover closes.
#include <qcoro/qcorotask.h>
#include <QWidget>

namespace vorlen::shell {

inline constexpr char kHelpPopoverCloseLabel[] = "知道了";

QCoro::Task<void> openHelpPopover(QWidget* context, const QString& text, const QString& title,
                                  const QString& topicKey);

}  // namespace vorlen::shell

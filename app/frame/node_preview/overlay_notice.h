#pragma once
// Shows a node read-only over the page of `viewContext`: pushes the node preview page on the view's
// navigator and completes once it is shown, without waiting for it to close. A view on no navigator
// opens nothing.
#include <qcoro/qcorotask.h>
#include <QWidget>

#include "learning/node_preview_page.h"

namespace vorlen::node_preview {

QCoro::Task<void> showOverlayNotice(node_sessions::NodeEmbedContext nodeContext, QWidget* viewContext,
                                    learning::HeaderActionsBuilder headerActions = {});

}  // namespace vorlen::node_preview

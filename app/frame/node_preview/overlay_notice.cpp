#include "frame/node_preview/overlay_notice.h"

#include "frame/state/state_scope.h"
#include "frame/views/page_navigator.h"

namespace vorlen::node_preview {

QCoro::Task<void> showOverlayNotice(node_sessions::NodeEmbedContext nodeContext, QWidget* viewContext,
                                    learning::HeaderActionsBuilder headerActions) {
  if (!viewContext) co_return;
  if (!headerActions) headerActions = [] { return QList<QWidget*>(); };
  views::pushOverlayPage(viewContext,
                         new learning::NodePreviewPage(std::move(nodeContext), std::move(headerActions),
                                                       state::StateScope::containerOf(viewContext)));
  co_return;
}

}  // namespace vorlen::node_preview

#include "learning/preview/preview_content.h"

namespace vorlen::learning {

const state::Family<node_sessions::NodeEmbedContext, state::AsyncNotifierHolder<PreviewContent>>
    previewContentProvider(QStringLiteral("previewContentProvider"),
                           [](const node_sessions::NodeEmbedContext& context) {
                             return std::make_unique<PreviewContent>(context);
                           });

}  // namespace vorlen::learning

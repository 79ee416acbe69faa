#include "presentation/mode/presentation_readonly_text.h"

#include <QVBoxLayout>

#include "frame/views/themed_label.h"
#include "richtext/builders/embed_builder_lists.h"
#include "richtext/editors/views/readonly_delta_view.h"
#include "richtext/embed_views/node_embed_views.h"
#include "richtext/json_util.h"

namespace vorlen::presentation {

richtext::editor::EmbedBuilders presentationEmbedBuilders(std::shared_ptr<const spectrum::MindMapIndex> index,
                                                          std::function<void(const ServerNode&)> onOpenNode) {
  auto lookup = [index](const QString& id) -> std::optional<richtext::PresentationNodeEntry> {
    if (!index) return std::nullopt;
    const ServerNode* node = index->nodeById(Uuid::fromText(id));
    if (!node) return std::nullopt;
    return richtext::PresentationNodeEntry{node->id, node->kind};
  };
  auto tap = [index, onOpenNode](const richtext::PresentationNodeEntry& entry) {
    if (!index || !onOpenNode) return;
    if (const ServerNode* node = index->nodeById(entry.id)) onOpenNode(*node);
  };
  richtext::editor::EmbedBuilders builders;
  builders.push_back(std::make_shared<richtext::PresentationNodeEmbedBuilder>(lookup, tap));
  for (auto& builder : richtext::builders::readonlyEmbedBuilders({.drillAllowed = false}))
    builders.push_back(builder);
  return builders;
}

PresentationReadonlyText::PresentationReadonlyText(const QString& delta,
                                                   richtext::editor::EmbedBuilders builders, QWidget* parent)
    : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  const QString text = delta.trimmed().isEmpty() ? QStringLiteral("[]") : delta;
  const auto parsed = richtext::decodeJson(text);
  if (!parsed || !parsed->is_array()) {
    auto* failure = new views::ThemedLabel(QStringLiteral("内容解析失败"), views::TextRole::mutedForeground,
                                           views::TextSize::body14);
    failure->setObjectName(QStringLiteral("presentation-readonly-failed"));
    layout->addWidget(failure);
    return;
  }
  view_ = new editor_views::ReadonlyDeltaView;
  view_->editor()->setBuilders(std::move(builders));
  view_->setStoredDelta(text);
  layout->addWidget(view_);
}

}  // namespace vorlen::presentation

namespace vorlen::presentation {
bool deltaHasVisibleContent(const QString& delta) {
  const QString text = delta.trimmed();
  if (text.isEmpty() || text == u"[]") return false;
  const auto parsed = richtext::decodeJson(text);
  if (!parsed || !parsed->is_array()) return true;
  for (const Json& op : *parsed) {
    if (!op.is_object()) continue;
    const auto insert = op.find("insert");
    if (insert == op.end()) continue;
    if (!insert->is_string()) return true;
    if (!QString::fromStdString(insert->get<std::string>()).trimmed().isEmpty()) return true;
  }
  return false;
}
}  // namespace vorlen::presentation

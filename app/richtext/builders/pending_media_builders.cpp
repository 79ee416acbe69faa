/*
 * Makes image and video embeds whose upload is still waiting draw through that upload's own
 * builder. withPendingMediaSources indexes the uploads by embed uuid and puts a wrapper around the
 * image and video builders, which keeps their key. For each embed the wrapper then looks up the
 * key in its cos source and picks either the upload's builder or the one it wraps.
 */
#include "richtext/builders/pending_media_builders.h"

#include <QHash>

#include "embed_forms.h"
#include "richtext/builders/keyed_embed_builders.h"
#include "richtext/embed_conversion.h"

namespace vorlen::richtext::builders {

namespace {

using richtext::editor::EmbedBuilderPtr;

class PendingSourceBuilder : public richtext::editor::EmbedBuilder {
 public:
  PendingSourceBuilder(EmbedBuilderPtr stored, QHash<QString, EmbedBuilderPtr> pending)
      : stored_(std::move(stored)), pending_(std::move(pending)) {}
  QString key() const override { return stored_->key(); }
  std::unique_ptr<richtext::editor::EmbedView> build(
      const richtext::editor::EmbedContext& context) const override {
    return builderOf(context.node).build(context);
  }
  QString plainText(const richtext::editor::EmbedNode& node) const override {
    return builderOf(node).plainText(node);
  }

 private:
  // build and plainText both choose through here, so an embed's look and its text come from the
  // same builder. Data that is not a string, a source that does not split as a cos key and a key
  // without a pending upload all end at stored_.
  const richtext::editor::EmbedBuilder& builderOf(const richtext::editor::EmbedNode& node) const {
    if (node.data.is_string()) {
      if (const auto key = splitCosKey(toQString(node.data.get<std::string>()))) {
        if (const auto found = pending_.constFind(key->second); found != pending_.constEnd()) return **found;
      }
    }
    return *stored_;
  }

  EmbedBuilderPtr stored_;
  QHash<QString, EmbedBuilderPtr> pending_;
};

}  // namespace

richtext::editor::EmbedBuilders withPendingMediaSources(
    richtext::editor::EmbedBuilders builders, const std::vector<media::PendingMediaUpload>& pending,
    std::function<void(const QString& embedUuid)> onRemove) {
  if (pending.empty()) return builders;
  QHash<QString, EmbedBuilderPtr> byKey;
  // If two uploads share an embed uuid, the later one replaces the earlier in the hash.
  for (const media::PendingMediaUpload& upload : pending)
    byKey.insert(upload.embedUuid, pendingUploadEmbedBuilder(upload, onRemove));
  // Builders are replaced in place, so the list keeps its length and its order of precedence.
  for (EmbedBuilderPtr& builder : builders) {
    const QString key = builder->key();
    if (key == QLatin1String(richtext::embed_key::kImage) ||
        key == QLatin1String(richtext::embed_key::kVideo))
      builder = std::make_shared<PendingSourceBuilder>(builder, byKey);
  }
  return builders;
}

}  // namespace vorlen::richtext::builders

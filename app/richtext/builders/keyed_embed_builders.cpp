#include "richtext/builders/keyed_embed_builders.h"

#include "embed_forms.h"
#include "plain_text.h"
#include "richtext/builders/table_embed_builder.h"
#include "richtext/media_embeds/image_embed_builders.h"
#include "richtext/media_embeds/pending_upload_embed_view.h"

namespace vorlen::richtext::builders {

namespace {

QString plainTextOfValue(const editor::EmbedNode& node) {
  return embedPlainText(node.value);
}

EmbedBuilderPtr keyed(const char* key, KeyedEmbedBuilder::PlainText plainText = plainTextOfValue) {
  return std::make_shared<KeyedEmbedBuilder>(QString::fromLatin1(key), std::move(plainText));
}

}  // namespace

KeyedEmbedBuilder::KeyedEmbedBuilder(QString key, PlainText plainText)
    : key_(std::move(key)), plainText_(std::move(plainText)) {}

std::unique_ptr<editor::EmbedView> KeyedEmbedBuilder::build(const editor::EmbedContext& context) const {
  return editor::unknownEmbedBuilder()->build(context);
}

QString KeyedEmbedBuilder::plainText(const editor::EmbedNode& node) const {
  return plainText_ ? plainText_(node) : editor::EmbedBuilder::plainText(node);
}

EmbedBuilderPtr mathEmbedBuilder(EmbedTap) {
  return keyed(embed_key::kMath);
}

EmbedBuilderPtr tableEmbedBuilder(std::vector<MediaRecord> media, EmbedTap onEdit) {
  return std::make_shared<TableEmbedBuilder>(localMediaSourceMap(media), std::move(onEdit));
}

EmbedBuilderPtr authorTodoEmbedBuilder(EmbedTap) {
  return keyed(embed_key::kAuthorTodo);
}

EmbedBuilderPtr imageEmbedBuilder(ImageSourceResolver resolver,
                                  std::function<void(const QString&)> onRemove) {
  return std::make_shared<media_embeds::ImageEmbedBuilder>(std::move(resolver), std::move(onRemove));
}

EmbedBuilderPtr videoEmbedBuilder(VideoSourceResolver resolver) {
  return std::make_shared<media_embeds::VideoBlockEmbedBuilder>(std::move(resolver));
}

EmbedBuilderPtr mediaRecordEmbedBuilder(const MediaRecord& record, std::optional<qint64> spectrumId,
                                        std::function<void(const QString&)> onRemoveEntry) {
  if (record.contentType == QLatin1String("image"))
    return std::make_shared<media_embeds::LocalMediaImageEmbedBuilder>(record, std::move(onRemoveEntry));
  return std::make_shared<media_embeds::LocalMediaVideoEmbedBuilder>(spectrumId, record);
}

EmbedBuilderPtr pendingUploadEmbedBuilder(const media::PendingMediaUpload& upload,
                                          std::function<void(const QString&)> onRemove) {
  return std::make_shared<media_embeds::PendingUploadEmbedBuilder>(upload, std::move(onRemove));
}

EmbedBuilderPtr childNodeEmbedBuilder(bool, std::function<void(const QString&)>) {
  return keyed(embed_key::kNodes);
}

EmbedBuilders flowScopeReferenceEmbedBuilders() {
  return {keyed(embed_key::kSolutionFlow), keyed(embed_key::kProblemPath)};
}

}  // namespace vorlen::richtext::builders

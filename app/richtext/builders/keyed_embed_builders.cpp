/*
 * Creates the embed builders behind plain factory functions, so that surfaces deal in
 * EmbedBuilderPtr and need not name the concrete classes. The factories adapt what callers pass to
 * what the classes take, such as a record list into a source map, and keep no state between calls.
 * KeyedEmbedBuilder is the general form: it pairs a given key with the look of an unknown embed.
 */
#include "richtext/builders/keyed_embed_builders.h"

#include "embed_forms.h"
#include "plain_text.h"
#include "richtext/builders/table_embed_builder.h"
#include "richtext/embed_views/node_embed_views.h"
#include "richtext/media_embeds/image_embed_builders.h"
#include "richtext/media_embeds/pending_upload_embed_view.h"

namespace vorlen::richtext::builders {

KeyedEmbedBuilder::KeyedEmbedBuilder(QString key, PlainText plainText)
    : key_(std::move(key)), plainText_(std::move(plainText)) {}

std::unique_ptr<editor::EmbedView> KeyedEmbedBuilder::build(const editor::EmbedContext& context) const {
  return editor::unknownEmbedBuilder()->build(context);
}

// Without a function the base class answers; calling an empty std::function would throw
// std::bad_function_call.
QString KeyedEmbedBuilder::plainText(const editor::EmbedNode& node) const {
  return plainText_ ? plainText_(node) : editor::EmbedBuilder::plainText(node);
}

EmbedBuilderPtr mathEmbedBuilder(MathTap onTap) {
  return makeMathEmbedBuilder(std::move(onTap));
}

EmbedBuilderPtr tableEmbedBuilder(std::vector<MediaRecord> media, EmbedTap onEdit) {
  // The source map is built once, here, so records the caller adds to its list later do not reach
  // this builder.
  return std::make_shared<TableEmbedBuilder>(localMediaSourceMap(media), std::move(onEdit));
}

EmbedBuilderPtr authorTodoEmbedBuilder(TodoTap onTap) {
  return makeAuthorTodoEmbedBuilder(std::move(onTap));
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
  // Each branch uses only part of the inputs: the image builder takes the removal callback, the
  // video builder the spectrum id.
  if (record.contentType == QLatin1String("image"))
    return std::make_shared<media_embeds::LocalMediaImageEmbedBuilder>(record, std::move(onRemoveEntry));
  return std::make_shared<media_embeds::LocalMediaVideoEmbedBuilder>(spectrumId, record);
}

EmbedBuilderPtr pendingUploadEmbedBuilder(const media::PendingMediaUpload& upload,
                                          std::function<void(const QString&)> onRemove) {
  return std::make_shared<media_embeds::PendingUploadEmbedBuilder>(upload, std::move(onRemove));
}

EmbedBuilderPtr childNodeEmbedBuilder(bool drillAllowed, std::function<void(const QString&)> onDrillDown) {
  std::function<void(QWidget*, const QString&)> drill;
  // An empty onDrillDown has to leave drill empty as well. Wrapped regardless, it would look like
  // a usable handler and throw when called. The wrapper drops the widget, as the callback takes
  // only the token.
  if (onDrillDown) drill = [onDrillDown](QWidget*, const QString& token) { onDrillDown(token); };
  return std::make_shared<ChildNodeEmbedBuilder>(drillAllowed, std::move(drill));
}

EmbedBuilders flowScopeReferenceEmbedBuilders() {
  return {std::make_shared<FlowScopeReferenceEmbedBuilder>(QString::fromLatin1(embed_key::kSolutionFlow)),
          std::make_shared<FlowScopeReferenceEmbedBuilder>(QString::fromLatin1(embed_key::kProblemPath))};
}

}  // namespace vorlen::richtext::builders

#include "richtext/builders/keyed_embed_builders.h"

#include "embed_forms.h"
#include "plain_text.h"
#include "richtext/builders/table_embed_builder.h"

namespace vorlen::richtext::builders {

namespace {

QString plainTextOfValue(const editor::EmbedNode& node) {
  return embedPlainText(node.value);
}

EmbedBuilderPtr keyed(const char* key, KeyedEmbedBuilder::PlainText plainText = plainTextOfValue) {
  return std::make_shared<KeyedEmbedBuilder>(QString::fromLatin1(key), std::move(plainText));
}

QString fixed(const char* text) {
  return QString::fromUtf8(text);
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

EmbedBuilderPtr imageEmbedBuilder(ImageSourceResolver, std::function<void(const QString&)>) {
  return keyed(embed_key::kImage, [](const editor::EmbedNode&) { return fixed("[图片]"); });
}

EmbedBuilderPtr videoEmbedBuilder(VideoSourceResolver) {
  return keyed(embed_key::kVideo, [](const editor::EmbedNode&) { return fixed("[视频]"); });
}

EmbedBuilderPtr mediaRecordEmbedBuilder(const MediaRecord& record, std::optional<qint64>,
                                        std::function<void(const QString&)>) {
  const bool image = record.contentType == QLatin1String("image");
  return std::make_shared<KeyedEmbedBuilder>(record.stringUuidKey, [image](const editor::EmbedNode&) {
    return image ? fixed("[图片]") : fixed("[视频]");
  });
}

EmbedBuilderPtr childNodeEmbedBuilder(bool, std::function<void(const QString&)>) {
  return keyed(embed_key::kNodes);
}

EmbedBuilders flowScopeReferenceEmbedBuilders() {
  return {keyed(embed_key::kSolutionFlow), keyed(embed_key::kProblemPath)};
}

}  // namespace vorlen::richtext::builders

#pragma once
// The builders of the application's embed types, one factory each, with the inputs the surfaces give
// them. Until a type's own view lands, its builder draws the fallback look in the embed's place but
// already answers the type's plain text, so copies and comparisons see the right placeholder.
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "media/pending_media_upload.h"
#include "media_record.h"
#include "media_sources.h"
#include "richtext/editor/embed_builder.h"
#include "richtext/embed_views/math_embed_view.h"
#include "richtext/embed_views/todo_embed_view.h"

namespace vorlen::richtext::builders {

using editor::EmbedBuilderPtr;
using editor::EmbedBuilders;

// What a tap on an editable embed does (opens its dialog); without one the embed is not editable.
using EmbedTap = std::function<void(const editor::EmbedContext& context)>;
// Formulas and to-dos hand their tap handler the tapped view, so that it can open its dialog over it.
using MathTap = MathEmbedTap;
using TodoTap = TodoEmbedTap;
using ImageSourceResolver = std::function<std::optional<ImageSource>(const QString& source)>;
using VideoSourceResolver = std::function<QString(const QString& source)>;

// A builder of one key that draws the fallback look and answers the plain text it is given.
class KeyedEmbedBuilder : public editor::EmbedBuilder {
 public:
  using PlainText = std::function<QString(const editor::EmbedNode& node)>;
  KeyedEmbedBuilder(QString key, PlainText plainText);
  QString key() const override { return key_; }
  std::unique_ptr<editor::EmbedView> build(const editor::EmbedContext& context) const override;
  QString plainText(const editor::EmbedNode& node) const override;

 private:
  QString key_;
  PlainText plainText_;
};

EmbedBuilderPtr mathEmbedBuilder(MathTap onTap = {});
// Tables as their block; in editable fields a tap opens the table dialogs, or calls onEdit when given.
EmbedBuilderPtr tableEmbedBuilder(std::vector<MediaRecord> media = {}, EmbedTap onEdit = {});
EmbedBuilderPtr authorTodoEmbedBuilder(TodoTap onTap = {});
// Images drawn through the resolver; onRemove gets the source of an image the user removes.
EmbedBuilderPtr imageEmbedBuilder(ImageSourceResolver resolver,
                                  std::function<void(const QString&)> onRemove = {});
// Videos as 16:9 blocks from the resolved source.
EmbedBuilderPtr videoEmbedBuilder(VideoSourceResolver resolver);
// The builder keyed by a media record's key: an image or, for any other content type, a video.
EmbedBuilderPtr mediaRecordEmbedBuilder(const MediaRecord& record, std::optional<qint64> spectrumId,
                                        std::function<void(const QString& key)> onRemoveEntry);
// A pending upload's embed, keyed by its embed uuid; onRemove gets the uuid once its last copy is removed.
EmbedBuilderPtr pendingUploadEmbedBuilder(const media::PendingMediaUpload& upload,
                                          std::function<void(const QString& embedUuid)> onRemove);
// Node references of read-only views: a tap drills down into the referenced node when allowed.
EmbedBuilderPtr childNodeEmbedBuilder(bool drillAllowed,
                                      std::function<void(const QString& token)> onDrillDown);
// The two obsolete solution-flow references ("solution_flow", "problem_path").
EmbedBuilders flowScopeReferenceEmbedBuilders();

}  // namespace vorlen::richtext::builders

#pragma once
// Which embeds each surface can draw, in order: an editor takes the first builder whose key matches.
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "media_record.h"
#include "richtext/builders/keyed_embed_builders.h"

namespace vorlen::richtext::builders {

struct ReadonlyEmbedBuilderOptions {
  bool drillAllowed = true;
  std::optional<QString> mediaBase;
  std::vector<MediaRecord> media;
  std::function<void(const QString& token)> onDrillDown;
};

// Read-only views: images, videos, node references (drilling down), formulas, tables, author to-dos.
EmbedBuilders readonlyEmbedBuilders(const ReadonlyEmbedBuilderOptions& options = {});

// The media of a field: images and videos by their sources (cos:// through the records' addresses), then
// one builder per record, keyed by its key.
EmbedBuilders mediaEmbedBuilders(std::optional<qint64> spectrumId, const std::vector<MediaRecord>& records,
                                 std::function<void(const QString& key)> onRemoveEntry,
                                 std::function<void(const QString& source)> onRemoveSource);

struct EditableEmbedTaps {
  MathTap formula;
  EmbedTap table;
  TodoTap todo;
};

// The question's content and answer editors: the pending uploads' builders, the media builders, then
// formulas, tables and author to-dos with their taps.
EmbedBuilders editableProblemEmbedBuilders(const EmbedBuilders& pendingUploads, const EmbedBuilders& media,
                                           const std::vector<MediaRecord>& records,
                                           const EditableEmbedTaps& taps);

// Description and title fields: formulas and author to-dos.
EmbedBuilders descriptionAndTitleEmbedBuilders(MathTap onFormula = {}, TodoTap onTodo = {});

// The read-only Delta view: formulas only.
EmbedBuilders readonlyDeltaViewEmbedBuilders();

// Extra lists first, then the media list, then the formula, table and to-do list.
EmbedBuilders concatEmbedBuilders(const std::vector<EmbedBuilders>& extra, const EmbedBuilders& media,
                                  const EmbedBuilders& mathTableTodo);

}  // namespace vorlen::richtext::builders

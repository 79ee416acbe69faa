/*
 * Assembles the ordered embed builder lists of the different surfaces from the single-builder
 * factories. Position decides which builder wins for a key, so lists are joined by appending, and
 * an earlier builder hides a later one of the same key. Source lookups are handed to the builders
 * as lambdas that own a copy of their resolver or source map, as they run after the list has been
 * returned.
 */
#include "richtext/builders/embed_builder_lists.h"

namespace vorlen::richtext::builders {

namespace {

void append(EmbedBuilders& out, const EmbedBuilders& more) {
  out.insert(out.end(), more.begin(), more.end());
}

}  // namespace

EmbedBuilders readonlyEmbedBuilders(const ReadonlyEmbedBuilderOptions& options) {
  const EmbedMediaResolver resolver = EmbedMediaResolver::create(options.media, options.mediaBase, false);
  return {
      imageEmbedBuilder([resolver](const QString& source) { return resolver.imageProvider(source); }),
      videoEmbedBuilder([resolver](const QString& source) { return resolver.display(source); }),
      childNodeEmbedBuilder(options.drillAllowed, options.onDrillDown),
      mathEmbedBuilder(),
      tableEmbedBuilder(options.media),
      authorTodoEmbedBuilder(),
  };
}

EmbedBuilders mediaEmbedBuilders(std::optional<qint64> spectrumId, const std::vector<MediaRecord>& records,
                                 std::function<void(const QString&)> onRemoveEntry,
                                 std::function<void(const QString&)> onRemoveSource) {
  const MediaSourceMap map = localMediaSourceMap(records);
  EmbedBuilders out{
      imageEmbedBuilder(
          [map](const QString& source) -> std::optional<ImageSource> {
            // The local source of a record wins over the address itself. Without one, a source
            // starting with "http", which covers https too, is loaded directly and other sources
            // give no image; the video lambda below instead hands back the source unchanged.
            if (const auto local = localSourceForCosUrl(source, map)) return imageProviderForUrl(*local);
            if (source.startsWith(QLatin1String("http"))) return imageProviderForUrl(source);
            return std::nullopt;
          },
          std::move(onRemoveSource)),
      videoEmbedBuilder(
          [map](const QString& source) { return localSourceForCosUrl(source, map).value_or(source); }),
  };
  // onRemoveEntry is copied for each record, because moving it into the first builder would leave
  // the later ones without a callback.
  for (const MediaRecord& record : records)
    out.push_back(mediaRecordEmbedBuilder(record, spectrumId, onRemoveEntry));
  return out;
}

EmbedBuilders editableProblemEmbedBuilders(const EmbedBuilders& pendingUploads, const EmbedBuilders& media,
                                           const std::vector<MediaRecord>& records,
                                           const EditableEmbedTaps& taps) {
  // Starting from the pending uploads lets them win over a media builder of the same key.
  EmbedBuilders out = pendingUploads;
  append(out, media);
  out.push_back(mathEmbedBuilder(taps.formula));
  out.push_back(tableEmbedBuilder(records, taps.table));
  out.push_back(authorTodoEmbedBuilder(taps.todo));
  return out;
}

EmbedBuilders descriptionAndTitleEmbedBuilders(MathTap onFormula, TodoTap onTodo) {
  return {mathEmbedBuilder(std::move(onFormula)), authorTodoEmbedBuilder(std::move(onTodo))};
}

EmbedBuilders readonlyDeltaViewEmbedBuilders() {
  return {mathEmbedBuilder()};
}

EmbedBuilders concatEmbedBuilders(const std::vector<EmbedBuilders>& extra, const EmbedBuilders& media,
                                  const EmbedBuilders& mathTableTodo) {
  EmbedBuilders out;
  for (const EmbedBuilders& list : extra) append(out, list);
  append(out, media);
  append(out, mathTableTodo);
  return out;
}

}  // namespace vorlen::richtext::builders

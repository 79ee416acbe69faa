/*
 * Decides what a table cell's image is drawn from and which text stands in when it cannot be
 * drawn. The resolver tries sources in a fixed order, and the first match settles both the image
 * and its render state.
 */
#include "media/image_sources.h"

namespace vorlen::media {

namespace {
// Makes absent and empty text the same, so callers need only test isEmpty.
QString nonEmpty(const std::optional<QString>& text) {
  return text ? *text : QString();
}
}  // namespace

QString textForm(TableEmbedImageRenderState state) {
  // Indexed by the enum's value: the names must keep the enumerators' order, and a new enumerator
  // needs its entry here.
  static const char* const kNames[] = {"ready", "waitingForCos", "unavailable", "loadFailed"};
  return QStringLiteral("TableEmbedImageRenderState.") + QLatin1String(kNames[int(state)]);
}

ResolvedCellImage resolveImageEmbedSource(QWidget* screen, const CellImageResolver& resolver,
                                          const std::optional<PendingMediaUpload>& pending,
                                          const richtext::TableImageRun& cell,
                                          const richtext::MediaSourceMap& localSources) {
  using State = TableEmbedImageRenderState;
  // Bytes not yet uploaded come first, so a fresh image shows without any address.
  if (pending && pending->kind == PendingMediaKind::image && pending->hasBytes()) {
    return {std::nullopt, ImageToDraw::inMemory(*pending->bytes), State::ready};
  }
  const QString embedUuid = nonEmpty(cell.embedUuid);
  if (!embedUuid.isEmpty()) {
    const QString local = localSources.value(embedUuid);
    if (!local.isEmpty()) return {std::nullopt, ImageToDraw::fromNetwork(local), State::ready};
  }
  // An embedded data URI wins over the source address.
  QString src = nonEmpty(cell.dataUri);
  if (src.isEmpty()) src = nonEmpty(cell.source);
  if (src.isEmpty()) {
    return {pending ? std::optional(pending->fileName) : std::nullopt, std::nullopt, State::unavailable};
  }
  if (src.startsWith(QLatin1String("data:image/"))) {
    const std::optional<QByteArray> bytes = richtext::decodeDataImageUri(src);
    // A data URI is settled here, even when it does not decode; the resolver below never sees one.
    if (!bytes || bytes->isEmpty()) return {std::nullopt, std::nullopt, State::unavailable};
    return {std::nullopt, ImageToDraw::inMemory(*bytes), State::ready};
  }
  if (resolver) {
    // Asked before the address schemes, so it can supply an image for a cos or web address. An
    // empty answer falls through to the checks below.
    if (std::optional<ImageToDraw> image = resolver(screen, src))
      return {std::nullopt, std::move(image), State::ready};
  }
  if (src.startsWith(QLatin1String("cos://"))) {
    const std::optional<QString> local = richtext::localSourceForCosUrl(src, localSources);
    // Without a local source the cell waits instead of counting as unavailable.
    if (!local) return {std::nullopt, std::nullopt, State::waitingForCos};
    return {std::nullopt, ImageToDraw::fromNetwork(*local), State::ready};
  }
  if (src.startsWith(QLatin1String("http://")) || src.startsWith(QLatin1String("https://"))) {
    return {std::nullopt, ImageToDraw::fromNetwork(src), State::ready};
  }
  return {std::nullopt, std::nullopt, State::unavailable};
}

// A load failure hides the name. Otherwise the label wins over the alt text, so a label "a.png"
// gives "[图片: a.png]". Without a name, a cell with a source reads as not displayable, and one with
// only an embed id as waiting for sync.
QString imagePlaceholderText(const richtext::TableImageRun& cell, TableEmbedImageRenderState state,
                             const std::optional<QString>& label) {
  if (state == TableEmbedImageRenderState::loadFailed) return QStringLiteral("图片加载失败");
  QString name = nonEmpty(label);
  if (name.isEmpty()) name = nonEmpty(cell.alt);
  if (!name.isEmpty()) return QStringLiteral("[图片: ") + name + QLatin1Char(']');
  if (!nonEmpty(cell.dataUri).isEmpty() || !nonEmpty(cell.source).isEmpty())
    return QStringLiteral("[图片无法显示]");
  if (!nonEmpty(cell.embedUuid).isEmpty()) return QStringLiteral("[图片待同步]");
  return QStringLiteral("[图片]");
}

}  // namespace vorlen::media

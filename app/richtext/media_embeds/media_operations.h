#pragma once
// What a tap on an image offers, as operations on the tapped embed: locate it in its document, remove it,
// give it a size or take the size away, copy it, save it, show it large. Each reports its outcome as a
// 4-second snack bar of the page; an embed that cannot be found changes nothing.
#include <qcoro/qcorotask.h>
#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "richtext/editor/embed_builder.h"
#include "richtext/editor/rich_text_controller.h"
#include "richtext/editors/views/embed_image_source.h"
#include "richtext/media_embeds/media_embeds_style.h"

namespace vorlen::richtext::media_embeds {

using editors::EmbedImageSource;

// Made for each tap.
struct MediaActionContext {
  // The tapped view; reports go to the page it was on.
  QPointer<QWidget> view;
  // The page's message host, found when the tap came: the view itself may leave with its embed.
  QPointer<QWidget> messageHost;
  QPointer<editor::RichTextController> controller;
  editor::EmbedNode node;
  bool readOnly = false;
  std::function<void()> onRemoved;
  QString removedMessage = QString::fromUtf8(style::kRemovedImage);
  QString locateFailureMessage = QString::fromUtf8(style::kLocateFailed);

  static MediaActionContext of(QWidget* view, const editor::EmbedContext& embed,
                               std::function<void()> onRemoved = {});
};

// The insert is the node's embed: one entry whose value under the node's type, or whose "custom" text's
// one entry, equals the node's data as text.
bool mediaInsertMatchesEmbed(const Json& insertValue, const editor::EmbedNode& node);

// The node's own place when it is still in the document; else the one matching insert whose leaf is the
// node, else the only matching insert; none for none or several.
std::optional<qint64> locateMediaEmbedOffset(const MediaActionContext& context);

// Deletes the embed (caret where it was); on-removed runs only when no copy of it is left.
void removeMediaEmbed(const MediaActionContext& context);
// Stores "width: W; height: H;" (whole numbers) as the embed's "style"; false when it cannot be found.
bool applyMediaSize(const MediaActionContext& context, double width, double height);
// Removes the embed's "style"; false when it cannot be found.
bool resetMediaSize(const MediaActionContext& context);
// The size dialog from the stored size (or the screen's width and half its height), 60 at least.
QCoro::Task<void> openMediaResizeDialog(MediaActionContext context, std::optional<double> height,
                                        std::optional<double> width);

using LoadBytes = std::function<QCoro::Task<std::optional<QByteArray>>()>;
// Leaves the copied source for the editor's next paste, then copies the bytes as an image (or the file
// name, when the bytes are missing or refused).
QCoro::Task<void> copyMediaImage(MediaActionContext context, LoadBytes loadBytes,
                                 std::optional<QString> copiedSource, std::optional<QString> fileName);
// Saves the bytes under the name's base and extension where the user chooses.
QCoro::Task<void> saveMediaImage(MediaActionContext context, LoadBytes loadBytes, QString name);
// The full-page image; without a source it names the source that failed.
void openMediaZoomPage(const MediaActionContext& context, std::optional<EmbedImageSource> source,
                       const QString& sourceText);

// A 4-second snack bar in the context's page; the debug log when it has none; nothing once it is gone.
void showMediaActionMessage(const MediaActionContext& context, const QString& text);

// The file name a source saves under: its address's last path segment cut to a bare file name (no
// separators, "..", control characters; at most 100 characters), else "IMG_" and the time in ms.
QString saveNameFromSource(const QString& source, qint64 nowMs);
struct SaveName {
  QString base;
  QString extension;
  bool operator==(const SaveName&) const = default;
};
// The base and extension of a save name ("png" without one; "IMG_" and the time for an empty base).
SaveName splitSaveName(const QString& name, qint64 nowMs);

// The bytes behind a source: in memory as they are, network images downloaded.
QCoro::Task<std::optional<QByteArray>> loadImageProviderBytes(std::optional<EmbedImageSource> source);
// A plain GET of an http(s) address; the body of a 200 answer within 32 MiB, else none.
QCoro::Task<std::optional<QByteArray>> downloadImageBytes(QString address);

}  // namespace vorlen::richtext::media_embeds

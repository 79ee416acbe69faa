/*
 * Carries out what a user asks of an embedded medium: remove, resize, copy, save or zoom. Each
 * operation works on a context that holds the view, the controller, the node and a place for
 * messages. Edits first look up the embed's current offset, because the document may have changed
 * since the view was built, and give up with a message if it is not certain. Copy and save fetch
 * the bytes through a loader from the caller, pass them to the platform's image bridge and report
 * the outcome.
 */
#include "richtext/media_embeds/media_operations.h"

#include <qcoro/qcoronetworkreply.h>
#include <QDateTime>
#include <QDebug>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrl>
#include <exception>

#include "frame/views/snack_bar.h"
#include "richtext/editor/clipboard_bridge.h"
#include "richtext/editors/views/image_size_dialog.h"
#include "richtext/editors/views/resolved_embed_image.h"
#include "richtext/media_embeds/media_embed_size.h"
#include "richtext/media_embeds/media_image_bridge.h"

namespace vorlen::richtext::media_embeds {

using editor::RichTextController;
using editor::TextSelection;

namespace {

// Strings come back without quotes and other values as JSON text, so an object and a string
// holding its serialized form compare equal.
QString textOf(const Json& value) {
  if (value.is_string()) return toQString(value.get<std::string>());
  return toQString(value.dump());
}

QString utf8(const char* text) {
  return QString::fromUtf8(text);
}

QString errorText(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("unknown error");
  }
}

qint64 nowMs() {
  return QDateTime::currentMSecsSinceEpoch();
}

QString styleTextOf(const editor::EmbedNode& node) {
  // The leaf holds the attributes as they are now; the node's copy is as they were when it was built.
  const Json& attributes = node.leaf ? node.leaf->attributes() : node.attributes;
  if (attributes.is_object()) {
    const auto it = attributes.find("style");
    if (it != attributes.end() && it->is_string()) return toQString(it->get<std::string>());
  }
  return {};
}

// Compares content, not identity: a second embed with the same data counts as still held.
bool documentStillHolds(const RichTextController& controller, const editor::EmbedNode& node) {
  for (const DeltaOp& op : controller.document().ops())
    if (op.isEmbedInsert() && mediaInsertMatchesEmbed(op.embed(), node)) return true;
  return false;
}

std::optional<qint64> locateOrReport(const MediaActionContext& context) {
  const auto offset = locateMediaEmbedOffset(context);
  if (!offset) showMediaActionMessage(context, context.locateFailureMessage);
  return offset;
}

// Covers the control ranges below 0x20 and from 0x7f to 0x9f.
bool isControlCharacter(QChar c) {
  return c.unicode() < 0x20 || (c.unicode() >= 0x7f && c.unicode() < 0xa0);
}

// Separators go first, since dropping one can bring two dots together. The dots are then reduced
// in a loop because one pass over "..." still leaves "..", and the length is cut last.
QString bareFileName(QString name) {
  QString out;
  for (QChar c : name) {
    if (c == QLatin1Char('/') || c == QLatin1Char('\\') || isControlCharacter(c)) continue;
    out += c;
  }
  while (out.contains(QLatin1String(".."))) out.replace(QLatin1String(".."), QLatin1String("."));
  return out.left(style::kSaveNameMaxLength);
}

// Context and name are taken by value so that they live in the coroutine while the clipboard write
// is pending.
QCoro::Task<void> copyFileName(MediaActionContext context, QString name) {
  auto writing = editor::clipboardBridge().writePlainText(name);
  co_await std::move(writing);
  showMediaActionMessage(context, utf8(style::kCopiedFileName));
}

}  // namespace

MediaActionContext MediaActionContext::of(QWidget* view, const editor::EmbedContext& embed,
                                          std::function<void()> onRemoved) {
  MediaActionContext context;
  context.view = view;
  // Looked up now, while the view exists, so messages can still appear after the view is gone.
  context.messageHost = views::messageHostOf(view);
  context.controller = embed.controller;
  context.node = embed.node;
  context.readOnly = embed.readOnly;
  context.onRemoved = std::move(onRemoved);
  return context;
}

// Accepts three shapes for an image "x": {"image": "x"}, {"custom": {"image": "x"}} and the latter
// with the inner object as a string. Inside "custom" only the value is compared, not the inner
// key.
bool mediaInsertMatchesEmbed(const Json& insertValue, const editor::EmbedNode& node) {
  if (!insertValue.is_object() || insertValue.size() != 1) return false;
  const QString data = textOf(node.data);
  const auto own = insertValue.find(toStdString(node.type));
  if (own != insertValue.end() && textOf(*own) == data) return true;
  const auto custom = insertValue.find("custom");
  if (custom == insertValue.end()) return false;
  Json inner;
  if (custom->is_string()) {
    // With exceptions off, malformed text gives a discarded value, which is no object and so fails
    // the final check.
    inner = Json::parse(custom->get<std::string>(), nullptr, false);
  } else if (custom->is_object()) {
    inner = *custom;
  }
  return inner.is_object() && inner.size() == 1 && textOf(inner.begin().value()) == data;
}

// Prefers the leaf's own offset and confirms it by reading the leaf back from there. Otherwise it
// walks the document: the same leaf wins at once, and failing that a match by content counts only
// if it is the sole one. Two equal images without a known leaf give nothing, so the wrong one is
// not edited.
std::optional<qint64> locateMediaEmbedOffset(const MediaActionContext& context) {
  RichTextController* controller = context.controller;
  if (!controller || controller->isDisposed()) return std::nullopt;
  const editor::LeafRef& leaf = context.node.leaf;
  if (leaf) {
    if (const auto at = controller->offsetOf(leaf); at && controller->leafAt(*at).leaf == leaf) return at;
  }
  std::vector<qint64> matches;
  qint64 offset = 0;
  for (const DeltaOp& op : controller->document().ops()) {
    if (op.isEmbedInsert() && mediaInsertMatchesEmbed(op.embed(), context.node)) {
      if (leaf && controller->leafAt(offset).leaf == leaf) return offset;
      matches.push_back(offset);
    }
    // Offsets run over text and embeds alike: after a text of length 2 an embed stands at offset 2
    // and the next operation at 3.
    offset += std::max<qint64>(1, op.length());
  }
  if (matches.size() == 1) return matches.front();
  return std::nullopt;
}

void removeMediaEmbed(const MediaActionContext& context) {
  if (context.readOnly) return;
  const auto offset = locateOrReport(context);
  if (!offset) return;
  // The edit can run listeners, and if one destroys the controller this pointer turns null before
  // it is used again.
  QPointer<RichTextController> controller = context.controller;
  if (!controller->replaceText(*offset, 1, QString(), TextSelection::collapsed(*offset))) {
    showMediaActionMessage(context, context.locateFailureMessage);
    return;
  }
  // The callback waits until no equal embed is left in the document; the message below appears
  // either way.
  if (controller && !documentStillHolds(*controller, context.node) && context.onRemoved) context.onRemoved();
  showMediaActionMessage(context, context.removedMessage);
}

bool applyMediaSize(const MediaActionContext& context, double width, double height) {
  const auto offset = locateOrReport(context);
  if (!offset) return false;
  // A size of 320.4 by 180 is stored as "width: 320; height: 180;".
  const Json attributes = {{"style", toStdString(mediaSizeStyleText(width, height))}};
  return context.controller->formatText(*offset, 1, attributes);
}

bool resetMediaSize(const MediaActionContext& context) {
  const auto offset = locateOrReport(context);
  if (!offset) return false;
  // A null value is how a Delta removes an attribute, so the image falls back to its other sizes.
  return context.controller->formatText(*offset, 1, Json{{"style", nullptr}});
}

// Takes height before width, whereas the dialog takes width first. Both callbacks hold their own
// copy of the context and locate the embed when they run, not when the dialog opens.
QCoro::Task<void> openMediaResizeDialog(MediaActionContext context, std::optional<double> height,
                                        std::optional<double> width) {
  // The tapped view may have been drawn anew meanwhile; its page then holds the dialog.
  QWidget* at = context.view ? context.view.data() : context.messageHost.data();
  // The read-only check belongs here, because applyMediaSize and resetMediaSize do not make one.
  if (context.readOnly || !at) co_return;
  auto showing = editors::openImageSizeDialog(
      at, width, height, [context](double w, double h) { applyMediaSize(context, w, h); },
      [context] { return resetMediaSize(context); });
  co_await std::move(showing);
}

// Copies in two steps: source and style go to the controller, then the bytes go to the bridge. If
// the platform cannot copy images, the bytes are absent or the copy throws, the file name is
// copied instead when there is one; otherwise a message gives the reason.
QCoro::Task<void> copyMediaImage(MediaActionContext context, LoadBytes loadBytes,
                                 std::optional<QString> copiedSource, std::optional<QString> fileName) {
  editor::ClipboardBridge& clipboard = editor::clipboardBridge();
  if (copiedSource && context.controller) {
    const QString style = styleTextOf(context.node);
    // Done before the first suspension, right after the controller was checked, and it stands even
    // if the clipboard copy fails later.
    context.controller->setCopiedImage(
        editor::CopiedImage{*copiedSource, style.isEmpty() ? std::nullopt : std::optional(style)});
    auto clearing = clipboard.writePlainText(QString());
    co_await std::move(clearing);
  }
  MediaImageBridge& bridge = mediaImageBridge();
  if (!bridge.canCopyImages()) {
    if (fileName) {
      co_await copyFileName(context, *fileName);
    } else {
      showMediaActionMessage(context, utf8(style::kCopyUnsupported));
    }
    co_return;
  }
  std::optional<QByteArray> bytes;
  if (loadBytes) bytes = co_await loadBytes();
  if (!bytes || bytes->isEmpty()) {
    if (fileName) {
      co_await copyFileName(context, *fileName);
    } else {
      showMediaActionMessage(context, utf8(style::kCopyNoBytes));
    }
    co_return;
  }
  // A handler cannot contain co_await, so the exception is carried out of it and the file name is
  // copied afterwards.
  std::exception_ptr failure;
  try {
    auto copying = bridge.copyImage(*bytes);
    co_await std::move(copying);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure) {
    showMediaActionMessage(context, utf8(style::kCopiedImage));
    co_return;
  }
  const QString error = errorText(failure);
  qDebug().noquote() << utf8(style::kCopyFailedLog) + error;
  if (fileName) {
    co_await copyFileName(context, *fileName);
  } else {
    showMediaActionMessage(context, utf8(style::kCopyFailedPrefix) + error);
  }
}

// Loading and saving share one try block, so an exception from either ends in the same failure
// message. The gallery is used only where files cannot be saved.
QCoro::Task<void> saveMediaImage(MediaActionContext context, LoadBytes loadBytes, QString name) {
  std::exception_ptr failure;
  try {
    std::optional<QByteArray> bytes;
    if (loadBytes) bytes = co_await loadBytes();
    if (!bytes || bytes->isEmpty()) {
      showMediaActionMessage(context, utf8(style::kNoImageBytes));
      co_return;
    }
    const SaveName target = splitSaveName(name, nowMs());
    MediaImageBridge& bridge = mediaImageBridge();
    if (bridge.canSaveImages()) {
      auto saving = bridge.saveImage(context.view, *bytes, target.base, target.extension);
      // False means the user declined, which passes without a message.
      if (co_await std::move(saving)) showMediaActionMessage(context, utf8(style::kSavedImage));
    } else if (bridge.canSaveToGallery()) {
      auto saving = bridge.saveToGallery(*bytes, target.base, target.extension);
      co_await std::move(saving);
      showMediaActionMessage(context, utf8(style::kSavedToGallery));
    } else {
      showMediaActionMessage(context, utf8(style::kSaveUnsupported));
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) showMediaActionMessage(context, utf8(style::kSaveFailedPrefix) + errorText(failure));
}

void openMediaZoomPage(const MediaActionContext& context, std::optional<EmbedImageSource> source,
                       const QString& sourceText) {
  if (!context.view) return;
  editors::openResolvedEmbedImage(context.view, std::move(source), sourceText);
}

// Without a message host the text goes to the log, and with the view gone too it is dropped.
void showMediaActionMessage(const MediaActionContext& context, const QString& text) {
  if (context.messageHost) {
    views::SnackBar::show(context.messageHost, text, style::kMessageDurationMs);
    return;
  }
  if (context.view) qDebug().noquote() << "[MediaAction]" << text;
}

// The path "/a/photo.jpg" gives "photo.jpg", and a query is not part of the path. A path ending in
// "/" has an empty last segment, so the name becomes "IMG_" with the time.
QString saveNameFromSource(const QString& source, qint64 now) {
  const QUrl address(source.trimmed());
  if (address.isValid()) {
    const QString segment = bareFileName(address.path().section(QLatin1Char('/'), -1));
    if (!segment.trimmed().isEmpty()) return segment;
  }
  return QStringLiteral("IMG_%1").arg(now);
}

// "a.tar.gz" splits into "a.tar" and "gz"; "photo" and "photo." both give "photo" and "png". A
// leading dot starts no extension, so ".jpg" stays the base and gets "png".
SaveName splitSaveName(const QString& name, qint64 now) {
  const QString trimmed = name.trimmed();
  const qsizetype dot = trimmed.lastIndexOf(QLatin1Char('.'));
  SaveName out;
  out.extension = dot > 0 && dot < trimmed.size() - 1 ? trimmed.mid(dot + 1) : QStringLiteral("png");
  out.base = dot > 0 ? trimmed.left(dot) : trimmed;
  if (out.base.isEmpty()) out.base = QStringLiteral("IMG_%1").arg(now);
  return out;
}

// Bytes already at hand win over the network address; a source with neither gives nothing.
QCoro::Task<std::optional<QByteArray>> loadImageProviderBytes(std::optional<EmbedImageSource> source) {
  if (!source) co_return std::nullopt;
  if (source->bytes) co_return source->bytes;
  if (source->network) {
    auto downloading = downloadImageBytes(source->network->url.toString());
    co_return co_await std::move(downloading);
  }
  co_return std::nullopt;
}

// Every failure ends as an empty result, not an exception: an unfit address, a network error, a
// status other than 200 or a body over the limit.
QCoro::Task<std::optional<QByteArray>> downloadImageBytes(QString address) {
  const QUrl url(address);
  if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
    co_return std::nullopt;
  // Owns the reply and lives in the coroutine, so it must stay here until the wait is over and the
  // bytes are read.
  QNetworkAccessManager network;
  QNetworkRequest request(url);
  // Counts time without progress, so a slow download that keeps moving may take longer than these
  // 20 seconds.
  request.setTransferTimeout(style::kDownloadTimeoutMs);
  QNetworkReply* reply = network.get(request);
  // Larger bodies are not images anyone should wait for.
  QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
    if (received > style::kDownloadByteLimit) reply->abort();
  });
  co_await qCoro(reply).waitForFinished();
  std::optional<QByteArray> out;
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  // The size is tested again because the progress signal reports only what has arrived when it
  // fires.
  if (reply->error() == QNetworkReply::NoError && status == 200 &&
      reply->bytesAvailable() <= style::kDownloadByteLimit)
    out = reply->readAll();
  reply->deleteLater();
  co_return out;
}

}  // namespace vorlen::richtext::media_embeds

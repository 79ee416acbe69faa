/*
 * Reads and writes the flavours of the system clipboard through QClipboard and picks the bridge
 * that the editors get. Each read fetches the current mime data anew and answers nullopt when its
 * flavour is absent. An HTML write followed by a plain-text write makes one copy with both
 * flavours, joined through writtenHtml_, so the HTML has to be written first.
 */
#include "richtext/editor/clipboard_bridge.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

namespace vorlen::richtext::editor {

namespace {

// Null selects the system bridge. The pointer is not owned, so a bridge set here must outlive its
// use.
ClipboardBridge* current = nullptr;

const QMimeData* systemMimeData() {
  QClipboard* clipboard = QGuiApplication::clipboard();
  return clipboard ? clipboard->mimeData() : nullptr;
}

}  // namespace

ClipboardBridge& clipboardBridge() {
  static SystemClipboardBridge system;
  return current ? *current : system;
}

void setClipboardBridge(ClipboardBridge* bridge) {
  current = bridge;
}

QCoro::Task<std::optional<QString>> SystemClipboardBridge::readHtml() {
  const QMimeData* data = systemMimeData();
  if (!data || !data->hasHtml()) co_return std::nullopt;
  co_return data->html();
}

QCoro::Task<std::optional<QString>> SystemClipboardBridge::readMarkdown() {
  const QMimeData* data = systemMimeData();
  if (!data) co_return std::nullopt;
  for (const char* type : {"text/markdown", "text/x-markdown"}) {
    if (data->hasFormat(QString::fromLatin1(type)))
      co_return QString::fromUtf8(data->data(QString::fromLatin1(type)));
  }
  co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> SystemClipboardBridge::readPlainText() {
  const QMimeData* data = systemMimeData();
  if (!data || !data->hasText()) co_return std::nullopt;
  co_return data->text();
}

QCoro::Task<std::optional<QByteArray>> SystemClipboardBridge::readImage() {
  const QMimeData* data = systemMimeData();
  if (!data) co_return std::nullopt;
  for (const char* type : {"image/png", "image/jpeg", "image/gif", "image/webp", "image/bmp"}) {
    // data() gives an empty array for an absent format, so the first type with bytes wins, and its
    // bytes are passed on undecoded.
    const QByteArray bytes = data->data(QString::fromLatin1(type));
    if (!bytes.isEmpty()) co_return bytes;
  }
  if (!data->hasImage()) co_return std::nullopt;
  const QImage image = qvariant_cast<QImage>(data->imageData());
  if (image.isNull()) co_return std::nullopt;
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "PNG")) co_return std::nullopt;
  co_return bytes;
}

QCoro::Task<void> SystemClipboardBridge::writeHtml(QString html) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard) throw std::runtime_error("no clipboard");
  auto* data = new QMimeData;
  data->setHtml(html);
  // The clipboard takes ownership of the object, so it must not be deleted here.
  clipboard->setMimeData(data);
  writtenHtml_ = html;
  co_return;
}

QCoro::Task<void> SystemClipboardBridge::writePlainText(QString text) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard) throw std::runtime_error("no clipboard");
  auto* data = new QMimeData;
  const QMimeData* now = clipboard->mimeData();
  // setMimeData replaces everything on the clipboard, so the HTML has to be put in again. The
  // comparison keeps it out when something else has been copied since.
  if (writtenHtml_ && now && now->hasHtml() && now->html() == *writtenHtml_) data->setHtml(*writtenHtml_);
  // Good for one use: a second plain-text write leaves text alone on the clipboard.
  writtenHtml_.reset();
  data->setText(text);
  clipboard->setMimeData(data);
  co_return;
}

}  // namespace vorlen::richtext::editor

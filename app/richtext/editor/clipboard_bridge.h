#pragma once
// The system clipboard as the editors use it: the HTML, Markdown, plain-text and image flavours. Reads
// answer nothing for a flavour that is absent; any read or write may fail (throw). Tests put a fake in.
#include <qcoro/qcorotask.h>
#include <QByteArray>
#include <QString>
#include <optional>

namespace vorlen::richtext::editor {

class ClipboardBridge {
 public:
  virtual ~ClipboardBridge() = default;

  virtual QCoro::Task<std::optional<QString>> readHtml() = 0;
  virtual QCoro::Task<std::optional<QString>> readMarkdown() = 0;
  virtual QCoro::Task<std::optional<QString>> readPlainText() = 0;
  // Encoded image bytes (PNG when the clipboard holds only a decoded image).
  virtual QCoro::Task<std::optional<QByteArray>> readImage() = 0;

  virtual bool supportsHtml() const = 0;
  virtual QCoro::Task<void> writeHtml(QString html) = 0;
  // Keeps the HTML of the same copy beside it.
  virtual QCoro::Task<void> writePlainText(QString text) = 0;
};

// A read whose failure counts as an absent flavour.
template <typename T>
QCoro::Task<std::optional<T>> readOrNothing(QCoro::Task<std::optional<T>> read) {
  try {
    co_return co_await read;
  } catch (...) {
    co_return std::nullopt;
  }
}

// The clipboard of the process: the system's, unless a test set another.
ClipboardBridge& clipboardBridge();
// Nothing restores the system's.
void setClipboardBridge(ClipboardBridge* bridge);

// The bridge over QClipboard.
class SystemClipboardBridge : public ClipboardBridge {
 public:
  QCoro::Task<std::optional<QString>> readHtml() override;
  QCoro::Task<std::optional<QString>> readMarkdown() override;
  QCoro::Task<std::optional<QString>> readPlainText() override;
  QCoro::Task<std::optional<QByteArray>> readImage() override;
  bool supportsHtml() const override { return true; }
  QCoro::Task<void> writeHtml(QString html) override;
  QCoro::Task<void> writePlainText(QString text) override;

 private:
  // The HTML this bridge wrote last, kept when the plain text of the same copy follows.
  std::optional<QString> writtenHtml_;
};

}  // namespace vorlen::richtext::editor

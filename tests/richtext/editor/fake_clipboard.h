#pragma once
// A clipboard for tests: flavours set by hand, each read and write able to fail, the writes recorded in
// order, and reads that can be held until the test lets them go.
#include <qcoro/qcorosignal.h>
#include <QObject>
#include <QStringList>
#include <stdexcept>

#include "richtext/editor/clipboard_bridge.h"

namespace vorlen::test {

class FakeClipboard : public QObject, public richtext::editor::ClipboardBridge {
  Q_OBJECT
 public:
  FakeClipboard() { richtext::editor::setClipboardBridge(this); }
  ~FakeClipboard() override { richtext::editor::setClipboardBridge(nullptr); }

  std::optional<QString> html;
  std::optional<QString> markdown;
  std::optional<QString> text;
  std::optional<QByteArray> image;
  bool htmlSupported = true;
  bool failHtmlRead = false, failMarkdownRead = false, failTextRead = false, failImageRead = false;
  bool failHtmlWrite = false, failTextWrite = false;
  // "html" and "text" as they were written.
  QStringList writes;
  int reads = 0;
  // While held, reads wait for release().
  bool held = false;

  void clear() {
    html.reset();
    markdown.reset();
    text.reset();
    image.reset();
  }
  void release() {
    held = false;
    emit released();
  }

  QCoro::Task<std::optional<QString>> readHtml() override { return read(html, failHtmlRead); }
  QCoro::Task<std::optional<QString>> readMarkdown() override { return read(markdown, failMarkdownRead); }
  QCoro::Task<std::optional<QString>> readPlainText() override { return read(text, failTextRead); }
  QCoro::Task<std::optional<QByteArray>> readImage() override { return read(image, failImageRead); }
  bool supportsHtml() const override { return htmlSupported; }

  QCoro::Task<void> writeHtml(QString value) override {
    if (failHtmlWrite) throw std::runtime_error("html write failed");
    writes << QStringLiteral("html");
    clear();
    html = value;
    co_return;
  }
  QCoro::Task<void> writePlainText(QString value) override {
    if (failTextWrite) throw std::runtime_error("text write failed");
    writes << QStringLiteral("text");
    const auto keptHtml = html;
    clear();
    // A plain text after the HTML of the same copy keeps it, as the system bridge does.
    if (!writes.isEmpty() && writes.size() >= 2 && writes[writes.size() - 2] == QLatin1String("html"))
      html = keptHtml;
    text = value;
    co_return;
  }

 signals:
  void released();

 private:
  template <typename T>
  QCoro::Task<std::optional<T>> read(std::optional<T> value, bool fail) {
    ++reads;
    if (held) co_await qCoro(this, &FakeClipboard::released);
    if (fail) throw std::runtime_error("read failed");
    co_return value;
  }
};

}  // namespace vorlen::test

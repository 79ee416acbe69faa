// Types 200 characters into a lecture body of 10,000 operations with mixed embeds while its editor's
// dirty state is tracked, and prints the mean cost per keystroke of building the save payload and
// refreshing the dirty state, as a ratio to one Delta-to-JSON encoding of the same body measured in the
// same run (payload_ratio; it should stay below 3).
#include <QApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include "embed_forms.h"
#include "node/sessions/node_save_payload.h"
#include "richtext/clipboard/paste_pipeline.h"

using namespace vorlen;
using namespace vorlen::richtext;
using namespace vorlen::node_sessions;

namespace {

constexpr int kOperations = 10000;
constexpr int kTyped = 200;

Delta largeBody() {
  Delta doc;
  const Json bold = Json::object({{"bold", true}});
  for (int i = 0; doc.ops().size() < size_t(kOperations - 1); ++i) {
    switch (i % 6) {
      case 0:
        doc.insert(QStringLiteral("二次函数的图像与性质 "));
        break;
      case 1:
        doc.insertEmbed(wrapCustom(Json::object({{"math", "x^2+1"}})));
        break;
      case 2:
        doc.insert(QStringLiteral("求最小值"), bold);
        break;
      case 3:
        doc.insertEmbed(Json::object({{"image", "https://media.test/p.png"}}));
        break;
      case 4:
        doc.insertEmbed(wrapCustom(Json::object({{"author_todo", "{\"content\":\"复核\"}"}})));
        break;
      default:
        doc.insert(QStringLiteral("\n"));
        break;
    }
  }
  doc.insert(QStringLiteral("\n"));
  return doc;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  auto body = clipboard::createRichTextController(largeBody());
  auto title = clipboard::createRichTextController(Delta().insert(QStringLiteral("精讲\n")));
  NodeSessionEditors editors;
  editors.hasBody = true;
  editors.titleController = title;
  editors.bodyController = body;
  NodeContentState content;
  content.node.kind = ServerNodeKind::section;

  state::StateContainer container;
  const Uuid nodeId = Uuid::generate();
  auto& dirty = container.notifier(nodeEditorSessionDirtyProvider(nodeId));
  captureEditorBaseline(dirty, buildNodeSavePayload(content, body.get(), editors, nullptr, true));

  // The baseline: one encoding of the body, as many times as keystrokes.
  QElapsedTimer timer;
  qint64 encodeNs = 0;
  qint64 sink = 0;
  for (int i = 0; i < kTyped; ++i) {
    timer.start();
    sink += body->document().toJsonText().size();
    encodeNs += timer.nsecsElapsed();
  }

  qint64 trackNs = 0;
  const qint64 middle = body->length() / 2;
  for (int i = 0; i < kTyped; ++i) {
    body->replaceText(middle + i, 0, QStringLiteral("字"));
    timer.start();
    const NodeSaveRequest payload = buildNodeSavePayload(content, body.get(), editors, nullptr, true);
    refreshEditorDirty(dirty, payload);
    trackNs += timer.nsecsElapsed();
    sink += payload.bodyJson ? payload.bodyJson->size() : 0;
  }

  QTextStream out(stdout);
  out << "operations " << kOperations << ", keystrokes " << kTyped << "\n";
  out << "encode_us " << double(encodeNs) / kTyped / 1000.0 << "\n";
  out << "payload_and_refresh_us " << double(trackNs) / kTyped / 1000.0 << "\n";
  out << "payload_ratio " << double(trackNs) / double(encodeNs) << "\n";
  out << "dirty " << (dirty.state().dirty ? 1 : 0) << " (checksum " << (sink % 7) << ")\n";
  body->dispose();
  title->dispose();
  return 0;
}

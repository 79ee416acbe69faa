#pragma once
// What the clipboard tests share: controllers as the editors create them, to-do embeds, and conversions
// compared without the fresh ids of the tables they make.
#include <memory>

#include "embed_forms.h"
#include "plain_text.h"
#include "richtext/clipboard/paste_pipeline.h"
#include "table_embed.h"

namespace vorlen::test {

// A controller whose embeds copy as the builders' plain texts would.
inline std::shared_ptr<richtext::editor::RichTextController> clipboardController(
    const richtext::Delta& document, richtext::PasteEmbedPolicy policy = {}) {
  auto controller = richtext::clipboard::createRichTextController(document, {{}, policy});
  controller->setEmbedPlainText(
      [](const Json& value, const Json&) { return richtext::embedPlainText(value); });
  return controller;
}

inline Json todoEmbed(const char* content) {
  return richtext::wrapCustom(
      Json::object({{"author_todo",
                     QStringLiteral("{\"content\":\"%1\"}").arg(QString::fromUtf8(content)).toStdString()}}));
}

// Tables a conversion makes get fresh ids: here each reads "T".
inline richtext::Delta withFixedTableIds(const richtext::Delta& delta) {
  richtext::Delta out;
  for (const richtext::DeltaOp& op : delta.ops()) {
    if (op.isEmbedInsert() && op.embed().contains("table")) {
      if (auto table =
              richtext::TableEmbedData::tryParse(toQString(op.embed().at("table").get<std::string>()))) {
        table->id = QStringLiteral("T");
        out.push(richtext::DeltaOp::insertEmbed(table->toEmbedInsert(false), op.attributes()));
        continue;
      }
    }
    out.push(op);
  }
  return out;
}

}  // namespace vorlen::test

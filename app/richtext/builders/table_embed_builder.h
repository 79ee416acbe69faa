#pragma once
// Table embeds in editors: the table block laid over the embed's place, and in an editable field a tap
// that opens the table dialogs on the editor's own document; the adapters the dialogs write through.
#include <QPointer>

#include "media_sources.h"
#include "richtext/builders/keyed_embed_builders.h"
#include "richtext/editor/rich_text_controller.h"
#include "table_edit_target.h"

namespace vorlen::richtext::builders {

// The editor's document as the table write-backs see it.
class ControllerTableDocument : public table::TableDocumentAccess {
 public:
  explicit ControllerTableDocument(editor::RichTextController* controller) : controller_(controller) {}
  qint64 length() const override;
  std::vector<std::pair<Json, qint64>> inserts() const override;
  std::pair<qint64, qint64> selection() const override;
  void replace(qint64 offset, qint64 length, const std::optional<Json>& embed, qint64 caret) override;

 private:
  QPointer<editor::RichTextController> controller_;
};

// The embed a dialog was opened from: the very leaf of the document, wherever it is now.
class LeafTableNode : public table::TableEmbedNode {
 public:
  LeafTableNode(editor::RichTextController* controller, editor::EmbedNode node)
      : controller_(controller), node_(std::move(node)) {}
  QString nodeType() const override { return node_.type; }
  Json nodeData() const override { return node_.data; }
  bool nodeWasWrapped() const override { return node_.wasWrapped; }
  std::optional<qint64> nodeOffset() const override;
  bool isNodeAt(qint64 offset) const override;

 private:
  QPointer<editor::RichTextController> controller_;
  editor::EmbedNode node_;
};

// The builder of "table" embeds: read-only fields show the table; editable ones open the whole-table
// dialog, the caption dialog or the notice on a tap (or call `onEdit` when a surface gives its own).
class TableEmbedBuilder : public editor::EmbedBuilder {
 public:
  TableEmbedBuilder(MediaSourceMap localMedia, EmbedTap onEdit);
  QString key() const override;
  std::unique_ptr<editor::EmbedView> build(const editor::EmbedContext& context) const override;
  QString plainText(const editor::EmbedNode& node) const override;

 private:
  MediaSourceMap localMedia_;
  EmbedTap onEdit_;
};

}  // namespace vorlen::richtext::builders

#pragma once
// The controller of one rich-text field: its document (the truth every view of it projects), the
// selection, the edits, the undo history, the copied-image slot and the paste hooks. Disposing releases
// the document and is final.
#include <QObject>
#include <functional>
#include <optional>

#include "delta.h"
#include "richtext/editor/clipboard_hooks.h"
#include "richtext/editor/document_model.h"
#include "richtext/editor/edit_history.h"
#include "richtext/editor/leaf.h"

namespace vorlen::richtext::editor {

class RichTextController : public QObject {
  Q_OBJECT
 public:
  // The document must be insert-only and end in "\n" (a missing final "\n" is added); anything else
  // gives the empty document.
  explicit RichTextController(const Delta& document = emptyDocument(), TextSelection selection = {},
                              QObject* parent = nullptr);
  ~RichTextController() override;
  RichTextController(const RichTextController&) = delete;
  RichTextController& operator=(const RichTextController&) = delete;

  // The document as a Delta, built when asked and kept until the next change.
  const Delta& document() const;
  qint64 length() const { return model_.length(); }
  const DocumentModel& model() const { return model_; }
  // The inserts of [from, to).
  Delta slice(qint64 from, qint64 to) const { return model_.slice(from, to); }

  // The leaf at the offset, as the very object the document holds; nothing at a "\n".
  LeafHit leafAt(qint64 offset) const { return model_.leafAt(offset); }
  // Where the leaf is now; nothing once it left the document.
  std::optional<qint64> offsetOf(const LeafRef& leaf) const { return model_.offsetOf(leaf.get()); }
  Json attributesAt(qint64 offset) const { return model_.attributesAt(offset); }

  const TextSelection& selection() const { return selection_; }
  // Clamped to the document (the caret never goes past the last "\n").
  void updateSelection(const TextSelection& selection, ChangeSource source = ChangeSource::api);

  // Applies a change: refused (false, nothing changes) when the controller is disposed, a user edit meets a
  // read-only controller, or the change does not fit the document. Without a selection the current one
  // moves with the change.
  bool compose(const Delta& change, std::optional<TextSelection> selection = std::nullopt,
               ChangeSource source = ChangeSource::api);
  // Replaces [index, index + length) by the text, as typing does: it takes the inline attributes of the
  // text before it on its line (the text after it at a line's start), and each "\n" the attributes of
  // the line it splits.
  bool replaceText(qint64 index, qint64 length, const QString& text,
                   std::optional<TextSelection> selection = std::nullopt,
                   ChangeSource source = ChangeSource::api);
  // Applies a change that another history owns (a structure edit of a flow put a card in or took a clue's
  // cards out), so that this field's undo never takes it back: the undo and redo entries are carried
  // over it with `rewrite` (EditHistory::carryOver). An empty change only carries them over.
  bool composeOutsideHistory(const Delta& change, std::optional<TextSelection> selection,
                             const EditHistory::DocumentRewrite& rewrite);
  // Replaces the range by the inserts of a Delta, as they are.
  bool replaceText(qint64 index, qint64 length, const Delta& inserts,
                   std::optional<TextSelection> selection = std::nullopt,
                   ChangeSource source = ChangeSource::api);
  // Replaces the range by one embed.
  bool replaceEmbed(qint64 index, qint64 length, const Json& embed, const Json& attributes = nullptr,
                    std::optional<TextSelection> selection = std::nullopt,
                    ChangeSource source = ChangeSource::api);
  // Inline attributes go on the text of the range, line attributes (header, list, align, indent,
  // direction, blockquote, code-block) on the "\n" of every line the range touches; a null removes.
  bool formatText(qint64 index, qint64 length, const Json& attributes,
                  ChangeSource source = ChangeSource::api);
  // The style the selection shows and typing there takes: the inline attributes every text of the
  // selection holds (at a caret, those text typed there inherits) and the line attributes every line it
  // touches holds, with the style toggled at the caret laid over them.
  Json selectionStyle() const;
  // Inline attributes formatted at a collapsed caret: the text typed there next takes them (a null takes
  // the inherited value away); they go when the caret moves or the document changes otherwise.
  const Json& toggledStyle() const { return toggled_; }

  // Replaces the whole document; the history starts anew.
  bool setDocument(const Delta& document, TextSelection selection = {});

  bool canUndo() const { return history_.canUndo(); }
  bool canRedo() const { return history_.canRedo(); }
  bool undo();
  bool redo();
  EditHistory& history() { return history_; }

  bool isReadOnly() const { return readOnly_; }
  void setReadOnly(bool readOnly);

  // The image an image embed's copy action left for the next paste.
  const std::optional<CopiedImage>& copiedImage() const { return copiedImage_; }
  void setCopiedImage(std::optional<CopiedImage> image) { copiedImage_ = std::move(image); }

  const PasteHooks& pasteHooks() const { return pasteHooks_; }
  void setPasteHooks(PasteHooks hooks) { pasteHooks_ = std::move(hooks); }

  // The plain text of an embed as the builders of the controller's editor give it; the editor sets it.
  using EmbedPlainText = std::function<QString(const Json& insertValue, const Json& attributes)>;
  void setEmbedPlainText(EmbedPlainText embedPlainText) { embedPlainText_ = std::move(embedPlainText); }
  // Texts as they are, each embed as its plain text (the object replacement character without an editor).
  QString plainTextOf(const Delta& delta) const;

  // Idempotent.
  void dispose();
  bool isDisposed() const { return disposed_; }

  // Controllers created and not disposed yet, in this process.
  static int liveCount();

  // Where the offset goes when the change is applied (an insert at the offset pushes it on).
  static qint64 transformOffset(qint64 offset, const Delta& change);

 signals:
  void changed(const richtext::editor::DocumentChange& change);
  void selectionChanged(const richtext::editor::TextSelection& selection,
                        richtext::editor::ChangeSource source);
  void readOnlyChanged(bool readOnly);
  void toggledStyleChanged();
  void disposing();

 private:
  TextSelection clamped(TextSelection selection) const;
  Json inheritedAttributes(qint64 index) const;
  void clearToggledStyle();
  bool applyFromHistory(const std::optional<EditHistory::Entry>& entry, bool undoing);

  DocumentModel model_;
  mutable std::optional<Delta> document_;
  TextSelection selection_;
  // Nulls kept: they remove inherited keys from the next typed text.
  Json toggled_ = Json::object();
  EditHistory history_;
  // Set while composeOutsideHistory applies its change.
  const EditHistory::DocumentRewrite* carriedOver_ = nullptr;
  bool readOnly_ = false;
  bool disposed_ = false;
  std::optional<CopiedImage> copiedImage_;
  PasteHooks pasteHooks_;
  EmbedPlainText embedPlainText_;
};

}  // namespace vorlen::richtext::editor

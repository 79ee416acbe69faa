#pragma once
// The rich-text editor component: a QTextEdit whose text document only projects a RichTextController.
// Typing, input-method commits, deletions and drops come back from the text document as Delta changes;
// the controller's changes reach the text document under a guard. Caret, selection, wrapping,
// scrolling, accessibility and the input method are Qt's; the document, the history, copy and paste
// are the controller's and the component's.
#include <QPointer>
#include <QTextEdit>
#include <memory>
#include <vector>

#include "richtext/editor/embed_builder.h"
#include "richtext/editor/key_bindings.h"
#include "richtext/editor/rich_text_controller.h"
#include "richtext/editor/text_formats.h"

namespace vorlen::richtext::editor {

class DocumentProjection;
class EmbedObjectHost;

struct RichTextEditorOptions {
  EmbedBuilders builders;
  // Shortcuts, actions and the fallback builder; the editor's defaults when not given.
  std::optional<RichTextKeyBindings> keyBindings;
  QString placeholder;
};

class RichTextEditor : public QTextEdit {
  Q_OBJECT
 public:
  // A null controller shows an empty box.
  explicit RichTextEditor(RichTextController* controller, RichTextEditorOptions options = {},
                          QWidget* parent = nullptr);
  ~RichTextEditor() override;

  RichTextController* controller() const { return controller_.data(); }
  // Shows another controller (or none).
  void setController(RichTextController* controller);

  const EmbedBuilders& builders() const { return options_.builders; }
  void setBuilders(EmbedBuilders builders);
  const RichTextKeyBindings& keyBindings() const { return bindings_; }
  void setKeyBindings(RichTextKeyBindings bindings);
  const EmbedBuilderPtr& fallbackBuilder() const;
  bool isReadOnlyView() const;

  // The embed's plain text by the builder that draws it.
  QString embedPlainText(const Json& insertValue, const Json& attributes) const;

  // What the shortcuts do: the registered action of the intent, else the component's own step.
  void runIntent(const IntentEvent& event);

  // The view and the box (viewport coordinates) of an embed leaf shown here.
  EmbedView* embedViewOf(const LeafRef& leaf);
  std::optional<QRectF> embedBoxOf(const LeafRef& leaf);
  // Lays out the line around the position again (an embed's size changed).
  void relayoutAt(int position);
  // Gives the block at the position the format, as a change of the projection's own.
  void setBlockFormatAt(int position, const QTextBlockFormat& format);

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  QMimeData* createMimeDataFromSelection() const override;
  bool canInsertFromMimeData(const QMimeData* source) const override;
  void insertFromMimeData(const QMimeData* source) override;

 private:
  struct Guard;
  // A range of the projection whose formats or text must be brought back to the controller's once Qt's
  // own handling of the current event is over.
  struct Fixup {
    qint64 from = 0;
    qint64 to = 0;
    bool wholeLines = false;
    // The text document holds [from, from + documentLength) where the controller holds [from, to).
    std::optional<qint64> revertDocumentLength;
  };

  void attach();
  void detach();
  void rebuildProjection();
  void onContentsChange(int position, int removed, int added);
  // Qt lays a large document out in steps after a resize or a new width; a change before the last step
  // moves the blocks no step has reached without laying them out, and they stay empty (the rest of the
  // document is never shown). Every change first finishes the steps.
  void finishStepwiseLayout() const;
  void onCursorMoved();
  void onControllerChanged(const DocumentChange& change);
  void onControllerSelection(const TextSelection& selection, ChangeSource source);
  void onReadOnlyChanged();
  void showControllerSelection();
  void flushFixups();
  void scheduleFlush();
  // Records a fixup; those already waiting move with an edit of delta units at the position.
  void addFixup(Fixup fixup, qint64 at, qint64 delta);
  bool revertPending() const;
  bool handleEditingKey(QKeyEvent* event);
  FormatBase formatBase() const;
  void startTask(QCoro::Task<void> task, const char* label);

  QPointer<RichTextController> controller_;
  RichTextEditorOptions options_;
  RichTextKeyBindings bindings_;
  EmbedObjectHost* host_;
  std::unique_ptr<DocumentProjection> projection_;
  int guard_ = 0;
  bool echo_ = false;
  bool inContentsChange_ = false;
  bool rebuildPending_ = false;
  std::vector<Fixup> fixups_;
  bool flushScheduled_ = false;
  std::vector<QMetaObject::Connection> connections_;
};

// The Delta format the editors put on drags and read from drops.
inline constexpr char kDeltaMimeType[] = "application/x-vorlen-delta";

}  // namespace vorlen::richtext::editor

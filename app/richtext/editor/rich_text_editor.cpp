/*
 * Shows a controller's document in a QTextEdit and keeps the two the same in both directions.
 * Changes in the controller are written through the projection; typing that Qt has already put
 * into its own document is compared with the model, sent to the controller as a user edit, and
 * then corrected or taken back by a fixup once Qt is done. A guard count marks the editor's own
 * writes so they are not read as typing. When waiting corrections no longer match the document,
 * the whole projection is written anew.
 */
#include "richtext/editor/rich_text_editor.h"

#include <QAbstractTextDocumentLayout>
#include <QContextMenuEvent>
#include <QDebug>
#include <QFontInfo>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>
#include <utility>
#include <vector>

#include "frame/theme/theme_scope.h"
#include "json_util.h"
#include "richtext/editor/component_clipboard.h"
#include "richtext/editor/document_projection.h"
#include "richtext/editor/editor_texts.h"
#include "richtext/editor/embed_objects.h"

namespace vorlen::richtext::editor {

// Marks a scope in which the editor itself changes the text document or the caret. It counts
// instead of using a flag because scopes nest: flushFixups holds one while showControllerSelection
// takes another, and the inner end must not lift the outer.
struct RichTextEditor::Guard {
  RichTextEditor* editor;
  explicit Guard(RichTextEditor* e) : editor(e) { ++editor->guard_; }
  ~Guard() { --editor->guard_; }
  Guard(const Guard&) = delete;
  Guard& operator=(const Guard&) = delete;
};

namespace {

// Where the document holds embed objects, as (position, length).
std::vector<std::pair<int, int>> embedFragments(const QTextDocument& document) {
  std::vector<std::pair<int, int>> out;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (fragment.charFormat().objectType() == EmbedObjectHost::kObjectType)
        out.emplace_back(fragment.position(), fragment.length());
    }
  }
  return out;
}

// Nobody awaits these tasks, so an exception has to end here as a warning. Task and label are
// taken by value because they must outlive the caller while the coroutine is suspended.
QCoro::Task<void> runReporting(QCoro::Task<void> task, QString label) {
  try {
    co_await task;
  } catch (const std::exception& error) {
    qWarning().noquote()
        << QStringLiteral("[RichTextEditor] %1 failed: %2").arg(label, QString::fromUtf8(error.what()));
  } catch (...) {
    qWarning().noquote() << QStringLiteral("[RichTextEditor] %1 failed").arg(label);
  }
}

QCoro::Task<void> copyOnly(QPointer<RichTextController> controller) {
  auto copy = copySelectionStep(std::move(controller));
  co_await copy;
}

// An edit holding one of these characters is refused by onContentsChange and taken back. U+FFFC is
// the object replacement character; let in as text, it could not be told from an embed.
bool isReservedInDocument(QChar c) {
  const char16_t u = c.unicode();
  return u == 0xFFFC || u == 0xFDD0 || u == 0xFDD1;
}

}  // namespace

RichTextEditor::RichTextEditor(RichTextController* controller, RichTextEditorOptions options, QWidget* parent)
    : QTextEdit(parent), options_(std::move(options)), host_(new EmbedObjectHost(this)) {
  bindings_ = options_.keyBindings.value_or(buildEditorKeyBindings(controller));
  if (!bindings_.fallbackBuilder) bindings_.fallbackBuilder = unknownEmbedBuilder();
  setAcceptRichText(false);
  // Undo belongs to the controller's history; a second one in Qt would revert the text document
  // behind the model's back.
  setUndoRedoEnabled(false);
  setAutoFormatting(QTextEdit::AutoNone);
  setPlaceholderText(options_.placeholder);
  // A line is left to right unless its attributes say otherwise; left to Qt, every layout pass read the
  // text of every line after an edit to guess its direction.
  QTextOption option = document()->defaultTextOption();
  option.setTextDirection(Qt::LeftToRight);
  document()->setDefaultTextOption(option);
  document()->documentLayout()->registerHandler(EmbedObjectHost::kObjectType, host_);
  projection_ = std::make_unique<DocumentProjection>(document(), host_);
  connect(document(), &QTextDocument::contentsChange, this, &RichTextEditor::onContentsChange);
  connect(this, &QTextEdit::cursorPositionChanged, this, &RichTextEditor::onCursorMoved);
  connect(this, &QTextEdit::selectionChanged, this, &RichTextEditor::onCursorMoved);
  // Set directly, not through setController, which returns early for an unchanged null; attach
  // must run even without a controller to show the empty read-only view.
  controller_ = controller;
  attach();
}

RichTextEditor::~RichTextEditor() {
  // Cuts the controller's signals before the members they use are destroyed.
  detach();
}

void RichTextEditor::setController(RichTextController* controller) {
  if (controller == controller_) return;
  detach();
  controller_ = controller;
  attach();
}

void RichTextEditor::attach() {
  // A disposed controller counts as none, which leaves an empty, read-only view.
  if (controller_ && controller_->isDisposed()) controller_ = nullptr;
  if (controller_) {
    RichTextController* c = controller_;
    connections_.push_back(
        connect(c, &RichTextController::changed, this, &RichTextEditor::onControllerChanged));
    connections_.push_back(
        connect(c, &RichTextController::selectionChanged, this, &RichTextEditor::onControllerSelection));
    connections_.push_back(
        connect(c, &RichTextController::readOnlyChanged, this, &RichTextEditor::onReadOnlyChanged));
    // Attaching again with no controller empties the view before the controller lets go of its
    // document.
    connections_.push_back(connect(c, &RichTextController::disposing, this, [this] {
      detach();
      controller_ = nullptr;
      attach();
    }));
    // The function stays with the controller after detach, so it holds the editor weakly and falls
    // back to the replacement character once the editor is gone.
    c->setEmbedPlainText([self = QPointer<RichTextEditor>(this)](const Json& value, const Json& attributes) {
      return self ? self->embedPlainText(value, attributes) : QString(QChar(0xFFFC));
    });
  }
  rebuildProjection();
  onReadOnlyChanged();
}

void RichTextEditor::detach() {
  for (const auto& connection : connections_) disconnect(connection);
  connections_.clear();
  // Waiting fixups hold offsets into the old controller's document and would hit the wrong text in
  // the next. A timer already running then finds nothing to do.
  fixups_.clear();
  rebuildPending_ = false;
}

void RichTextEditor::rebuildProjection() {
  Guard guard(this);
  // Rewriting the text and setting the caret can scroll the view, so the old position is put back
  // at the end.
  const int scroll = verticalScrollBar()->value();
  projection_->setBase(formatBase());
  if (controller_) {
    projection_->rebuild(controller_->model());
  } else {
    projection_->rebuild(DocumentModel());
  }
  showControllerSelection();
  verticalScrollBar()->setValue(scroll);
}

void RichTextEditor::onReadOnlyChanged() {
  const bool readOnly = isReadOnlyView();
  // Only a real switch builds the embed views and the layout again. setReadOnly also changes Qt's
  // interaction flags, so the flags for a read-only view have to be set after it.
  if (isReadOnly() != readOnly) {
    setReadOnly(readOnly);
    host_->rebuildViews();
    relayoutAt(-1);
  }
  // A read-only view selects and copies with mouse and keys but shows no caret.
  if (readOnly) setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  setCursorWidth(readOnly ? 0 : 1);
}

// Without a controller there is nowhere to send an edit, so the view is read-only then too.
bool RichTextEditor::isReadOnlyView() const {
  return !controller_ || controller_->isReadOnly();
}

const EmbedBuilderPtr& RichTextEditor::fallbackBuilder() const {
  return bindings_.fallbackBuilder;
}

void RichTextEditor::setBuilders(EmbedBuilders builders) {
  options_.builders = std::move(builders);
  host_->rebuildViews();
  // Builders draw the embeds only: a long text around them is not laid out again, nor one without any.
  const std::vector<std::pair<int, int>> embeds = embedFragments(*document());
  if (embeds.empty()) return;
  Guard guard(this);
  // As in onContentsChange, the layout is finished before any part of it is marked dirty.
  finishStepwiseLayout();
  for (const auto& [position, length] : embeds) document()->markContentsDirty(position, length);
  viewport()->update();
}

void RichTextEditor::setKeyBindings(RichTextKeyBindings bindings) {
  bindings_ = std::move(bindings);
  // Embeds without a builder of their own rely on the fallback, so it may never be null; as it can
  // change with the bindings, all views are built and laid out again.
  if (!bindings_.fallbackBuilder) bindings_.fallbackBuilder = unknownEmbedBuilder();
  host_->rebuildViews();
  relayoutAt(-1);
}

QString RichTextEditor::embedPlainText(const Json& insertValue, const Json& attributes) const {
  const EmbedNode node = EmbedNode::of(insertValue, attributes);
  return builderFor(options_.builders, node, *fallbackBuilder()).plainText(node);
}

EmbedView* RichTextEditor::embedViewOf(const LeafRef& leaf) {
  return leaf ? host_->viewOf(leaf->id()) : nullptr;
}

std::optional<QRectF> RichTextEditor::embedBoxOf(const LeafRef& leaf) {
  if (!leaf) return std::nullopt;
  document()->documentLayout();
  return host_->boxOf(leaf->id());
}

void RichTextEditor::finishStepwiseLayout() const {
  // Asking for the size lays out what the steps have not reached yet.
  document()->documentLayout()->documentSize();
}

// Lays out the one character at the position again, or the whole document for a negative one.
void RichTextEditor::relayoutAt(int position) {
  Guard guard(this);
  finishStepwiseLayout();
  if (position < 0) {
    document()->markContentsDirty(0, document()->characterCount());
  } else {
    document()->markContentsDirty(position, 1);
  }
  viewport()->update();
}

void RichTextEditor::setBlockFormatAt(int position, const QTextBlockFormat& format) {
  Guard guard(this);
  finishStepwiseLayout();
  QTextCursor cursor(document());
  cursor.setPosition(position);
  cursor.setBlockFormat(format);
}

FormatBase RichTextEditor::formatBase() const {
  const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
  FormatBase base;
  base.link = theme.colors.primary;
  base.codeBackground = theme.colors.muted;
  base.quote = theme.colors.mutedForeground;
  // A font set in points reports a pixel size of -1; QFontInfo then gives the size in use.
  base.pixelSize = font().pixelSize() > 0 ? font().pixelSize() : QFontInfo(font()).pixelSize();
  return base;
}

void RichTextEditor::showControllerSelection() {
  if (!controller_) return;
  Guard guard(this);
  const TextSelection& selection = controller_->selection();
  // Qt counts the last block's end as a character: one block "abc" has 4, so the caret's limit is
  // 3, the same as for "abc\n" in the model.
  const int max = document()->characterCount() - 1;
  const int base = int(std::clamp<qint64>(selection.base, 0, max));
  const int extent = int(std::clamp<qint64>(selection.extent, 0, max));
  QTextCursor cursor = textCursor();
  if (cursor.anchor() == base && cursor.position() == extent) return;
  // The first call moves anchor and caret together, the second only the caret, so a selection made
  // backwards keeps its direction.
  cursor.setPosition(base);
  cursor.setPosition(extent, QTextCursor::KeepAnchor);
  setTextCursor(cursor);
}

void RichTextEditor::onCursorMoved() {
  // While the text document waits to be written anew, its caret says nothing about the controller's.
  if (guard_ || !controller_ || inContentsChange_ || rebuildPending_ || revertPending()) return;
  // Text document positions and model offsets are the same numbers, so they pass over unconverted.
  // Two Qt signals lead here; updateSelection ignores the repeat.
  const QTextCursor cursor = textCursor();
  controller_->updateSelection({cursor.anchor(), cursor.position(), TextAffinity::downstream},
                               ChangeSource::user);
}

void RichTextEditor::onControllerSelection(const TextSelection&, ChangeSource) {
  if (guard_ || inContentsChange_) return;
  showControllerSelection();
}

void RichTextEditor::onControllerChanged(const DocumentChange& change) {
  // Set by onContentsChange just around its replaceText call. It is cleared at the first change,
  // so a further change that a listener makes within the same call is not mistaken for the echo
  // and leads to a rebuild.
  if (echo_) {
    // The text document holds this change already: it is the user's edit coming back.
    echo_ = false;
    for (const LeafRef& leaf : change.removedEmbeds) host_->forget(leaf->id());
    return;
  }
  if (inContentsChange_) {
    // A change made while Qt reports its own: written once Qt is done.
    rebuildPending_ = true;
    scheduleFlush();
    return;
  }
  if (rebuildPending_ || !fixups_.empty()) {
    // What waits was measured against the document before this change: written anew, with it.
    rebuildPending_ = true;
    flushFixups();
    return;
  }
  Guard guard(this);
  for (const LeafRef& leaf : change.removedEmbeds) host_->forget(leaf->id());
  if (change.wholeReplace) {
    rebuildProjection();
    return;
  }
  projection_->apply(change.change, controller_->model());
  showControllerSelection();
}

// Moves waiting fixups along with a newer edit, since they are applied only later. One at 10 to 12
// becomes 13 to 15 when 3 characters go in at 4; with 10 characters removed at 4 it shrinks to the
// empty range at 4.
void RichTextEditor::addFixup(Fixup fixup, qint64 at, qint64 delta) {
  for (Fixup& pending : fixups_) {
    if (pending.from >= at) {
      pending.from = std::max(at, pending.from + delta);
      pending.to = std::max(pending.from, pending.to + delta);
    }
  }
  fixups_.push_back(fixup);
  scheduleFlush();
}

// While a refused edit waits to be taken back, text document and model differ, so offsets of one
// mean nothing in the other.
bool RichTextEditor::revertPending() const {
  return std::any_of(fixups_.begin(), fixups_.end(),
                     [](const Fixup& f) { return f.revertDocumentLength.has_value(); });
}

// Qt reports a range that can be wider than the real edit, so the model's text there is compared
// with the document's. For "abc" turned into "aXbc" and reported as 3 removed, 4 added at 0, the
// common prefix is 1 and the common suffix 2, which leaves "X" inserted at 1. Only that difference
// goes to the controller, so untouched text and embeds around it keep their identity.
void RichTextEditor::onContentsChange(int position, int removed, int added) {
  // Comes before the layout hears of the change, ours or Qt's own typing alike.
  finishStepwiseLayout();
  // Runs for the editor's own writes too, before the guard check, because embed positions shift
  // with every change.
  host_->shiftPositions(position, removed, added);
  if (guard_ || !controller_) return;
  // The offsets cannot be compared in this state, so the edit is not passed on; the rebuild shows
  // the controller's document again.
  if (rebuildPending_ || revertPending()) {
    rebuildPending_ = true;
    scheduleFlush();
    return;
  }
  const DocumentModel& model = controller_->model();
  // Both end in the one block end that no edit reaches.
  const qint64 oldLimit = model.length() - 1;
  const qint64 newLimit = document()->characterCount() - 1;
  const qint64 pos = std::clamp<qint64>(position, 0, std::min(oldLimit, newLimit));
  const qint64 oldEnd = std::clamp<qint64>(position + removed, pos, oldLimit);
  const qint64 newEnd = std::clamp<qint64>(position + added, pos, newLimit);
  const QString before = DocumentProjection::projectedText(model, pos, oldEnd);
  const QString after = DocumentProjection::documentText(document(), int(pos), int(newEnd));
  qsizetype prefix = 0;
  while (prefix < before.size() && prefix < after.size() && before[prefix] == after[prefix]) ++prefix;
  qsizetype suffix = 0;
  // The suffix may not reach into the prefix: for "a" turned into "aa", the prefix takes the one
  // old letter, the suffix stays 0 and the result is "a" inserted after it.
  while (suffix < before.size() - prefix && suffix < after.size() - prefix &&
         before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix]) {
    ++suffix;
  }
  const QString removedText = before.mid(prefix, before.size() - prefix - suffix);
  QString inserted = after.mid(prefix, after.size() - prefix - suffix);
  const qint64 at = pos + prefix;
  const qint64 delta = inserted.size() - removedText.size();
  if (removedText.isEmpty() && inserted.isEmpty()) {
    // Qt changed only formats (a list or a block of its own): the controller's come back.
    addFixup({pos, oldEnd, true, std::nullopt}, at, 0);
    return;
  }
  const bool allowed = std::none_of(inserted.begin(), inserted.end(), isReservedInDocument);
  inserted.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  // Once line ends came or went, whole lines need their formats again, not just the typed text.
  const bool lines = removedText.contains(QChar::ParagraphSeparator) || inserted.contains(QLatin1Char('\n'));
  const QTextCursor cursor = textCursor();
  bool applied = false;
  if (allowed) {
    inContentsChange_ = true;
    // Both flags cover exactly the synchronous replaceText call. The echo flag is cleared
    // afterwards as well, because a refused edit sends no change that would clear it.
    echo_ = true;
    applied = controller_ &&
              controller_->replaceText(at, removedText.size(), inserted,
                                       TextSelection{cursor.anchor(), cursor.position()}, ChangeSource::user);
    echo_ = false;
    inContentsChange_ = false;
  }
  // An accepted edit only needs its formats brought in line, as Qt chose them while typing. A
  // refused one has to be undone in the text document, so the fixup keeps the model range to
  // restore and the length of the text to drop. Neither can happen now, with Qt still in the
  // middle of its change.
  if (applied) {
    addFixup({at, at + inserted.size(), lines, std::nullopt}, at, delta);
  } else {
    addFixup({at, at + removedText.size(), true, inserted.size()}, at, delta);
  }
}

void RichTextEditor::scheduleFlush() {
  if (flushScheduled_) return;
  flushScheduled_ = true;
  // A zero timer runs once control is back in the event loop. With the editor as its context it
  // does not fire after the editor is gone.
  QTimer::singleShot(0, this, [this] {
    flushScheduled_ = false;
    flushFixups();
  });
}

void RichTextEditor::flushFixups() {
  // Still inside Qt's own change; the timer or the event handler that started it flushes later.
  if (inContentsChange_) return;
  if (!controller_) {
    fixups_.clear();
    rebuildPending_ = false;
    return;
  }
  // A rebuild writes everything from the model, which makes the single fixups pointless.
  if (rebuildPending_) {
    rebuildPending_ = false;
    fixups_.clear();
    rebuildProjection();
    return;
  }
  if (fixups_.empty()) return;
  Guard guard(this);
  // Moved out before the work starts, so the list is empty for anything added on the way.
  const std::vector<Fixup> pending = std::move(fixups_);
  fixups_.clear();
  const DocumentModel& model = controller_->model();
  for (const Fixup& fixup : pending) {
    // Drops what the text document holds there and puts the model's part back. A refused letter at
    // 1 becomes "retain 1, delete 1"; a refused deletion of "b" in "abc" becomes "retain 1, insert
    // b".
    if (fixup.revertDocumentLength) {
      Delta restore;
      restore.retain(fixup.from);
      restore.remove(*fixup.revertDocumentLength);
      const Delta held = model.slice(fixup.from, fixup.to);
      for (const DeltaOp& op : held.ops()) restore.push(op);
      projection_->apply(restore, model);
    } else {
      projection_->syncFormats(model, fixup.from, fixup.to, fixup.wholeLines);
    }
  }
  showControllerSelection();
}

void RichTextEditor::startTask(QCoro::Task<void> task, const char* label) {
  runReporting(std::move(task), QString::fromLatin1(label));
}

// An action from the key bindings wins over the built-in behaviour and also runs without a
// controller. Its exceptions stop here so they do not pass into Qt's event handling.
void RichTextEditor::runIntent(const IntentEvent& event) {
  if (const IntentAction* action = bindings_.actionFor(event.intent)) {
    try {
      (*action)(event);
    } catch (...) {
      qWarning().noquote() << QStringLiteral("[RichTextEditor] an intent's action failed");
    }
    return;
  }
  if (!controller_) return;
  switch (event.intent) {
    case EditorIntent::copy:
      // The controller's copy hook replaces the built-in steps for copy and cut alike; the flag
      // tells it which of the two is meant.
      if (const auto& copy = controller_->pasteHooks().copy) {
        startTask(copy(event.collapseSelection), event.collapseSelection ? "cut" : "copy");
      } else if (event.collapseSelection) {
        startTask(cutSelectionStep(controller_), "cut");
      } else {
        startTask(copyOnly(controller_), "copy");
      }
      return;
    case EditorIntent::paste:
      startTask(pasteIntoSelection(controller_, this), "paste");
      return;
    case EditorIntent::selectAll:
      selectAll();
      return;
    // Has no built-in behaviour; it does something only when the bindings supply an action.
    case EditorIntent::insertTodo:
      return;
  }
}

// Expects a controller; keyPressEvent checks that. A matched key counts as handled even if the
// controller refuses, so QTextEdit never runs its own version of it.
bool RichTextEditor::handleEditingKey(QKeyEvent* event) {
  if (event->matches(QKeySequence::Undo)) {
    controller_->undo();
    return true;
  }
  if (event->matches(QKeySequence::Redo)) {
    controller_->redo();
    return true;
  }
  if (event->matches(QKeySequence::Copy)) {
    runIntent({EditorIntent::copy, false});
    return true;
  }
  if (event->matches(QKeySequence::Cut)) {
    runIntent({EditorIntent::copy, true});
    return true;
  }
  if (event->matches(QKeySequence::Paste)) {
    runIntent({EditorIntent::paste, false});
    return true;
  }
  if (event->matches(QKeySequence::SelectAll)) {
    runIntent({EditorIntent::selectAll, false});
    return true;
  }
  // Backspace at the start of a list line, and Enter on an empty one, end the list there, as they do in
  // every editor.
  const TextSelection& selection = controller_->selection();
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if ((event->key() == Qt::Key_Backspace || enter) && event->modifiers() == Qt::NoModifier &&
      selection.isCollapsed() && !controller_->isReadOnly()) {
    const auto [line, start] = controller_->model().lineAt(selection.base);
    const auto& current = controller_->model().lines()[size_t(line)];
    // Backspace needs only the caret at the line's start; Enter also needs an empty line, whose
    // length is 1 for its "\n".
    const bool atStart = start == selection.base && (!enter || current.length == 1);
    if (atStart && member(current.attributes, "list")) {
      // Length 0 reaches just this line's "\n", and the null removes the list attribute while the
      // text stays.
      controller_->formatText(start, 0, Json::object({{"list", nullptr}}), ChangeSource::user);
      return true;
    }
  }
  return false;
}

bool RichTextEditor::event(QEvent* event) {
  // Accepting the override makes Qt deliver the key to this widget as a key press instead of
  // firing a shortcut of the window.
  if (event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (bindings_.intentFor(*key) || key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo)) {
      event->accept();
      return true;
    }
  }
  return QTextEdit::event(event);
}

void RichTextEditor::keyPressEvent(QKeyEvent* event) {
  if (controller_) {
    if (const auto intent = bindings_.intentFor(*event)) {
      event->accept();
      runIntent(*intent);
      return;
    }
    if (handleEditingKey(event)) {
      event->accept();
      return;
    }
  }
  QTextEdit::keyPressEvent(event);
  // Corrects what Qt has just typed right away instead of waiting for the timer.
  flushFixups();
}

void RichTextEditor::mousePressEvent(QMouseEvent* event) {
  // A press on a checklist line's box ticks or unticks it (Qt would change only its own copy of the line).
  if (controller_ && !controller_->isReadOnly() && event->button() == Qt::LeftButton) {
    // The event's position is relative to the viewport; the layout works in document coordinates,
    // so the scroll offsets are added.
    const QPointF at =
        event->position() + QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const QTextBlock block = document()->documentLayout()->blockWithMarkerAt(at);
    const auto& lines = controller_->model().lines();
    // Each line of the model is one block, so the block number serves as the line index; it is
    // checked against the model in case the two differ.
    const int line = block.isValid() ? block.blockNumber() : -1;
    const std::string* list = line >= 0 && line < int(lines.size())
                                  ? stringMember(lines[size_t(line)].attributes, "list")
                                  : nullptr;
    if (list && (*list == "checked" || *list == "unchecked")) {
      qint64 start = 0;
      // A line starts after all lines before it, "\n" included: lengths 3 and 5 put the third line
      // at 8.
      for (int i = 0; i < line; ++i) start += lines[size_t(i)].length;
      // Chosen before the edit, because the list pointer looks into attributes that formatText
      // replaces.
      const char* next = *list == "checked" ? "unchecked" : "checked";
      controller_->formatText(start, 0, Json::object({{"list", next}}), ChangeSource::user);
      event->accept();
      return;
    }
  }
  QTextEdit::mousePressEvent(event);
}

void RichTextEditor::inputMethodEvent(QInputMethodEvent* event) {
  QTextEdit::inputMethodEvent(event);
  // Text from an input method arrives through Qt's handler, not through a key press, so it needs
  // its own flush.
  flushFixups();
}

void RichTextEditor::dropEvent(QDropEvent* event) {
  QTextEdit::dropEvent(event);
  flushFixups();
}

void RichTextEditor::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  const EditorTexts& texts = editorTexts();
  const bool editable = controller_ && !controller_->isReadOnly();
  const bool selected = textCursor().hasSelection();
  const auto add = [&](const QString& text, const QKeySequence& keys, bool enabled, auto&& run) {
    QAction* action = menu.addAction(text, this, run);
    action->setShortcut(keys);
    action->setEnabled(enabled);
  };
  add(texts.undo, QKeySequence::Undo, editable && controller_->canUndo(), [this] {
    // The menu runs its own event loop, in which the controller can be disposed, so it is checked
    // again when the entry is chosen.
    if (controller_) controller_->undo();
  });
  add(texts.redo, QKeySequence::Redo, editable && controller_->canRedo(), [this] {
    if (controller_) controller_->redo();
  });
  menu.addSeparator();
  add(texts.cut, QKeySequence::Cut, editable && selected, [this] { runIntent({EditorIntent::copy, true}); });
  add(texts.copy, QKeySequence::Copy, selected, [this] { runIntent({EditorIntent::copy, false}); });
  add(texts.paste, QKeySequence::Paste, editable, [this] { runIntent({EditorIntent::paste, false}); });
  menu.addSeparator();
  add(texts.selectAll, QKeySequence::SelectAll, controller_ != nullptr, [this] {
    runIntent({EditorIntent::selectAll, false});
  });
  menu.exec(event->globalPos());
}

void RichTextEditor::resizeEvent(QResizeEvent* event) {
  QTextEdit::resizeEvent(event);
  // A new width wraps lines differently and moves the embeds, so they are placed after Qt has
  // handled the resize.
  host_->schedulePlacement();
}

void RichTextEditor::showEvent(QShowEvent* event) {
  QTextEdit::showEvent(event);
  host_->schedulePlacement();
}

void RichTextEditor::changeEvent(QEvent* event) {
  QTextEdit::changeEvent(event);
  if (event->type() != QEvent::PaletteChange && event->type() != QEvent::FontChange) return;
  const FormatBase base = formatBase();
  // Many palette and font events leave these values as they were, and formatting the whole
  // document again would be wasted. Without a controller the base is set by the next rebuild.
  if (!controller_ || base == projection_->base()) return;
  Guard guard(this);
  projection_->setBase(base);
  projection_->syncFormats(controller_->model(), 0, controller_->length(), true);
}

// Copied and dragged selections carry plain text for other programs and the Delta for editors that
// know it. The caller owns the returned object.
QMimeData* RichTextEditor::createMimeDataFromSelection() const {
  auto* data = new QMimeData;
  if (!controller_) return data;
  const QTextCursor cursor = textCursor();
  const Delta selected = controller_->slice(cursor.selectionStart(), cursor.selectionEnd());
  data->setText(controller_->plainTextOf(selected));
  data->setData(QString::fromLatin1(kDeltaMimeType), selected.toJsonText().toUtf8());
  return data;
}

bool RichTextEditor::canInsertFromMimeData(const QMimeData* source) const {
  return controller_ && !controller_->isReadOnly() && source &&
         (source->hasText() || source->hasFormat(QString::fromLatin1(kDeltaMimeType)));
}

void RichTextEditor::insertFromMimeData(const QMimeData* source) {
  if (!canInsertFromMimeData(source)) return;
  // Waiting corrections can still change the text, so they are applied before the caret's offsets
  // are read.
  flushFixups();
  const QTextCursor cursor = textCursor();
  const qint64 start = cursor.selectionStart();
  const qint64 length = cursor.selectionEnd() - start;
  if (source->hasFormat(QString::fromLatin1(kDeltaMimeType))) {
    const auto json = decodeJson(QString::fromUtf8(source->data(QString::fromLatin1(kDeltaMimeType))));
    // A Delta that cannot be read, or that the controller refuses, falls through to the plain text
    // below.
    if (const auto delta = json ? Delta::fromJson(*json) : std::nullopt) {
      Delta dropped;
      for (const DeltaOp& op : delta->ops()) {
        if (op.isInsert()) dropped.push(op);
      }
      // A dragged selection keeps to the field's embed policy, as its copy would.
      const Delta inserts = throughDeltaHook(*controller_, dropped, false);
      // Nothing left after the hook ends the drop here; going on would bring the refused content
      // back as plain text.
      if (inserts.length() < 1) return;
      if (controller_->replaceText(start, length, inserts, TextSelection::collapsed(start + inserts.length()),
                                   ChangeSource::user)) {
        return;
      }
    }
  }
  QString text = source->text();
  // An embed cannot be rebuilt from its placeholder character, so the placeholder is removed. The
  // caret offset is taken from the shortened text.
  text.remove(QChar::ObjectReplacementCharacter);
  controller_->replaceText(start, length, text, TextSelection::collapsed(start + text.size()),
                           ChangeSource::user);
}

}  // namespace vorlen::richtext::editor

/*
 * Holds a document model and passes each edit through compose, which checks it, applies it,
 * records it for undo, moves the selection and only then tells the listeners. The text, embed,
 * format and history methods build a Delta and hand it to compose; setDocument alone swaps the
 * model directly. The Delta form of the document is a cache that every change resets. After
 * dispose, edits and selection updates are refused.
 */
#include "richtext/editor/rich_text_controller.h"

#include <QSet>
#include <utility>

#include "json_util.h"

namespace vorlen::richtext::editor {

namespace {

// Raised in the constructor and lowered in dispose, not in the destructor, so a disposed
// controller that still exists is no longer counted.
int live = 0;

// The keys that formatText puts on a line's "\n"; every other key is treated as inline.
const QSet<QString>& lineAttributeKeys() {
  static const QSet<QString> keys{QStringLiteral("header"),    QStringLiteral("list"),
                                  QStringLiteral("align"),     QStringLiteral("indent"),
                                  QStringLiteral("direction"), QStringLiteral("blockquote"),
                                  QStringLiteral("code-block")};
  return keys;
}

// Works on a copy and closes it with "\n" where that is missing: "abc" becomes "abc\n", and a
// document ending in an embed gets one too. A Delta the model turns down gives the default model.
DocumentModel modelOf(const Delta& document) {
  Delta doc = document;
  if (doc.isInsertOnly() && !doc.isEmpty()) {
    const DeltaOp& last = doc.ops().back();
    if (!last.isTextInsert() || !last.text().endsWith(QLatin1Char('\n'))) doc.insert(QStringLiteral("\n"));
  }
  auto model = DocumentModel::fromDocument(doc);
  return model ? std::move(*model) : DocumentModel();
}

}  // namespace

RichTextController::RichTextController(const Delta& document, TextSelection selection, QObject* parent)
    : QObject(parent), model_(modelOf(document)) {
  // Set in the body because clamping needs the model's length.
  selection_ = clamped(selection);
  ++live;
}

RichTextController::~RichTextController() {
  dispose();
}

void RichTextController::dispose() {
  if (disposed_) return;
  // Sent before anything is released, so listeners can still read the document and the selection.
  emit disposing();
  disposed_ = true;
  model_ = DocumentModel();
  document_.reset();
  selection_ = {};
  toggled_ = Json::object();
  history_.clear();
  copiedImage_.reset();
  pasteHooks_ = {};
  embedPlainText_ = {};
  --live;
}

int RichTextController::liveCount() {
  return live;
}

// The reference points into the cache and holds only until the next change; copy the Delta to keep
// it across an edit.
const Delta& RichTextController::document() const {
  if (!document_) document_ = model_.toDelta();
  return *document_;
}

TextSelection RichTextController::clamped(TextSelection selection) const {
  // The last caret position is before the final "\n": "abc\n" has length 4, so offsets run from 0
  // to 3.
  const qint64 max = std::max<qint64>(0, model_.length() - 1);
  selection.base = std::clamp<qint64>(selection.base, 0, max);
  selection.extent = std::clamp<qint64>(selection.extent, 0, max);
  return selection;
}

void RichTextController::updateSelection(const TextSelection& selection, ChangeSource source) {
  if (disposed_) return;
  const TextSelection next = clamped(selection);
  // An unchanged selection returns before the toggled style is cleared, so repeated reports of the
  // same caret do not lose it.
  if (next == selection_) return;
  selection_ = next;
  clearToggledStyle();
  emit selectionChanged(selection_, source);
}

// Here pos counts in the document after the change, which is why a delete does not advance it.
// With offset 5, "retain 2, delete 2" gives 3; with offset 3, "retain 2, delete 5" takes off only
// the 1 character before the offset and gives 2; with offset 3, "retain 3, insert 2" gives 5.
qint64 RichTextController::transformOffset(qint64 offset, const Delta& change) {
  qint64 pos = 0;
  for (const DeltaOp& op : change.ops()) {
    if (pos > offset) break;
    if (op.isDelete()) {
      offset -= std::min(op.count(), offset - pos);
      continue;
    }
    if (op.isInsert()) {
      offset += op.length();
    }
    pos += op.length();
  }
  return offset;
}

bool RichTextController::compose(const Delta& change, std::optional<TextSelection> selection,
                                 ChangeSource source) {
  // Only user edits are stopped by read-only; changes from the program go through, and undo and
  // redo check the flag themselves.
  if (disposed_ || (readOnly_ && source == ChangeSource::user)) return false;
  if (!model_.accepts(change)) return false;
  DocumentChange event;
  event.change = change;
  event.source = source;
  // Taken at once: a change a listener makes in answer is recorded as usual.
  const EditHistory::DocumentRewrite* carried = std::exchange(carriedOver_, nullptr);
  // Copied before apply, since carryOver needs the document on both sides of the change. Ordinary
  // edits skip the copy.
  const std::optional<Delta> carriedFrom = carried ? std::optional(document()) : std::nullopt;
  event.inverse = model_.apply(change, &event.removedEmbeds);
  document_.reset();
  if (carriedFrom) {
    history_.carryOver(*carriedFrom, document(), *carried);
  } else {
    history_.record(change, event.inverse, source);
  }
  // From here on the state is completed before any signal goes out, so a listener to changed sees
  // the new document together with its new selection.
  clearToggledStyle();
  const TextSelection before = selection_;
  if (selection) {
    selection_ = clamped(*selection);
  } else {
    selection_ = clamped({transformOffset(selection_.base, change),
                          transformOffset(selection_.extent, change), selection_.affinity});
  }
  emit changed(event);
  // A listener to changed may have disposed the controller or moved the selection, so both are
  // looked at again.
  if (!disposed_ && selection_ != before) emit selectionChanged(selection_, source);
  return true;
}

bool RichTextController::composeOutsideHistory(const Delta& change, std::optional<TextSelection> selection,
                                               const EditHistory::DocumentRewrite& rewrite) {
  if (disposed_) return false;
  if (change.isEmpty()) {
    history_.carryOver(document(), document(), rewrite);
    return true;
  }
  // Points at the caller's object, so it may be set only while this call runs.
  carriedOver_ = &rewrite;
  const bool applied = compose(change, selection, ChangeSource::api);
  // compose takes the pointer only after its checks. When it refuses earlier, this reset keeps the
  // next ordinary change from being carried over instead of recorded.
  carriedOver_ = nullptr;
  return applied;
}

// Looks at the character before the index, and at the one after it only at a line's start. On
// "ab\n", index 2 takes the attributes of "b" and index 0 those of "a". An embed next to the
// index, or an empty line, gives null.
Json RichTextController::inheritedAttributes(qint64 index) const {
  const auto [line, lineStart] = model_.lineAt(index);
  const qint64 lineEnd = lineStart + model_.lines()[size_t(line)].length - 1;
  const auto textAttributes = [&](qint64 at) -> std::optional<Json> {
    const LeafHit hit = model_.leafAt(at);
    if (!hit || hit.leaf->isEmbed()) return std::nullopt;
    return hit.leaf->attributes();
  };
  if (index > lineStart) {
    if (auto before = textAttributes(index - 1)) return *before;
    return nullptr;
  }
  if (index < lineEnd) {
    if (auto after = textAttributes(index)) return *after;
  }
  return nullptr;
}

bool RichTextController::replaceText(qint64 index, qint64 length, const QString& text,
                                     std::optional<TextSelection> selection, ChangeSource source) {
  if (index < 0 || length < 0 || index >= model_.length()) return false;
  Delta change;
  change.retain(index);
  if (!text.isEmpty()) {
    Json inherited = inheritedAttributes(index);
    // The toggled style counts only for a plain insert at the caret. The selection's own affinity
    // is passed in so that it cannot make the comparison fail.
    if (!toggled_.empty() && length == 0 &&
        selection_ == TextSelection::collapsed(index, selection_.affinity))
      inherited = composeAttributes(inherited, toggled_);
    const auto [line, lineStart] = model_.lineAt(index);
    const Json& lineAttributes = model_.lines()[size_t(line)].attributes;
    qsizetype from = 0;
    // Splits the text at each "\n": "a\nb" becomes "a" with the inline attributes, "\n" with the
    // line's attributes, then "b" with the inline ones, so both halves of a split list line stay
    // list lines.
    while (true) {
      const qsizetype nl = text.indexOf(QLatin1Char('\n'), from);
      change.insert(text.mid(from, (nl < 0 ? text.size() : nl) - from), inherited);
      if (nl < 0) break;
      change.insert(QStringLiteral("\n"), lineAttributes);
      from = nl + 1;
    }
  }
  change.remove(length);
  return compose(change, selection, source);
}

bool RichTextController::replaceText(qint64 index, qint64 length, const Delta& inserts,
                                     std::optional<TextSelection> selection, ChangeSource source) {
  if (index < 0 || length < 0) return false;
  Delta change;
  change.retain(index);
  for (const DeltaOp& op : inserts.ops()) {
    // Retains and deletes in the given Delta are dropped, as they would shift the range being
    // replaced. An index past the end is left for compose to turn down.
    if (op.isInsert() && op.length() > 0) change.push(op);
  }
  change.remove(length);
  return compose(change, selection, source);
}

QString RichTextController::plainTextOf(const Delta& delta) const {
  QString out;
  for (const DeltaOp& op : delta.ops()) {
    if (!op.isInsert()) continue;
    if (op.isTextInsert()) {
      out += op.text();
    } else {
      out += embedPlainText_ ? embedPlainText_(op.embed(), op.attributes()) : QString(QChar(0xFFFC));
    }
  }
  return out;
}

bool RichTextController::replaceEmbed(qint64 index, qint64 length, const Json& embed, const Json& attributes,
                                      std::optional<TextSelection> selection, ChangeSource source) {
  if (!embed.is_object()) return false;
  return replaceText(index, length, Delta().insertEmbed(embed, attributes), selection, source);
}

// Walks the touched lines once and builds a single change. On "ab\ncd\n", bold and a list over
// index 1, length 3 become: retain 1, bold on "b", list on the first "\n", bold on "c", retain
// "d", list on the second "\n". With length 0, only the line attributes of the caret's line are
// changed.
bool RichTextController::formatText(qint64 index, qint64 length, const Json& attributes,
                                    ChangeSource source) {
  if (disposed_ || !attributes.is_object() || attributes.empty()) return false;
  if (index < 0 || length < 0 || index >= model_.length()) return false;
  Json inlineAttributes = Json::object();
  Json lineAttributes = Json::object();
  for (auto it = attributes.begin(); it != attributes.end(); ++it) {
    (lineAttributeKeys().contains(QString::fromStdString(it.key())) ? lineAttributes
                                                                    : inlineAttributes)[it.key()] =
        it.value();
  }
  const qint64 end = std::min(index + length, model_.length() - 1);
  Delta change;
  auto [line, lineStart] = model_.lineAt(index);
  qint64 pos = 0;
  // Retains from pos up to the target and never steps back, so the calls have to come in rising
  // order.
  const auto retainTo = [&](qint64 to, const Json& attrs) {
    if (to > pos) change.retain(to - pos, attrs);
    pos = std::max(pos, to);
  };
  const auto& lines = model_.lines();
  for (size_t i = size_t(line); i < lines.size(); ++i) {
    const qint64 newline = lineStart + lines[i].length - 1;
    if (!inlineAttributes.empty()) {
      const qint64 a = std::max(index, lineStart);
      const qint64 b = std::min(end, newline);
      if (a < b) {
        retainTo(a, nullptr);
        retainTo(b, inlineAttributes);
      }
    }
    if (!lineAttributes.empty()) {
      retainTo(newline, nullptr);
      retainTo(newline + 1, lineAttributes);
    }
    if (newline >= end) break;
    lineStart = newline + 1;
  }
  bool applied = !change.isEmpty() && compose(change.chop(), selection_, source);
  // Comes after compose, which clears the toggled style; set earlier, it would be lost at once.
  if (length == 0 && !inlineAttributes.empty() && selection_.isCollapsed() && selection_.base == index) {
    for (auto it = inlineAttributes.begin(); it != inlineAttributes.end(); ++it)
      toggled_[it.key()] = it.value();
    emit toggledStyleChanged();
    applied = true;
  }
  return applied;
}

void RichTextController::clearToggledStyle() {
  if (toggled_.empty()) return;
  toggled_ = Json::object();
  emit toggledStyleChanged();
}

namespace {

// The entries of `into` that `other` holds with the same value.
void intersect(Json& into, const Json& other) {
  if (!into.is_object()) return;
  for (auto it = into.begin(); it != into.end();) {
    const Json* value = other.is_object() ? member(other, it.key()) : nullptr;
    if (value && jsonEqualUnordered(*value, it.value())) {
      ++it;
    } else {
      // erase returns the next entry, so the iterator moves on only for entries that stay.
      it = into.erase(it);
    }
  }
}

Json objectOrEmpty(const Json& attributes) {
  return attributes.is_object() ? attributes : Json::object();
}

}  // namespace

Json RichTextController::selectionStyle() const {
  if (disposed_) return Json::object();
  const qint64 start = selection_.start();
  const qint64 end = selection_.end();
  Json inlineStyle;
  // A caret has no text of its own, so it shows what typing there would take.
  if (start == end) {
    inlineStyle = composeAttributes(inheritedAttributes(start), toggled_);
  } else {
    // Texts decide; a selection of embeds only shows what they all hold.
    std::optional<Json> texts;
    std::optional<Json> embeds;
    for (qint64 at = start; at < end;) {
      const LeafHit hit = model_.leafAt(at);
      // No leaf means a "\n": one step on, or the loop would never end. Otherwise it jumps to the
      // leaf's end, so each leaf is looked at once.
      if (!hit) {
        ++at;
        continue;
      }
      std::optional<Json>& into = hit.leaf->isEmbed() ? embeds : texts;
      if (into) {
        intersect(*into, hit.leaf->attributes());
      } else {
        into = objectOrEmpty(hit.leaf->attributes());
      }
      at = hit.offset + hit.leaf->length();
    }
    inlineStyle = texts ? *texts : embeds ? *embeds : Json::object();
  }
  auto [line, lineStart] = model_.lineAt(start);
  const auto& lines = model_.lines();
  Json lineStyle = objectOrEmpty(lines[size_t(line)].attributes);
  for (size_t i = size_t(line) + 1; i < lines.size(); ++i) {
    lineStart += lines[i - 1].length;
    // A line that starts where the selection ends is not counted: 0 to 3 in "ab\ncd\n" shows the
    // first line's attributes only.
    if (lineStart >= end) break;
    intersect(lineStyle, lines[i].attributes);
  }
  Json style = objectOrEmpty(inlineStyle);
  for (auto it = lineStyle.begin(); it != lineStyle.end(); ++it) style[it.key()] = it.value();
  return style;
}

// Bypasses compose and works on a read-only controller too. The event describes the swap as a
// change: from "ab\n" to "x\n" it inserts "x\n" and removes 3, and its inverse inserts "ab\n" and
// removes 2.
bool RichTextController::setDocument(const Delta& document, TextSelection selection) {
  if (disposed_ || !document.isInsertOnly()) return false;
  DocumentModel next = modelOf(document);
  DocumentChange event;
  event.wholeReplace = true;
  event.source = ChangeSource::api;
  // Copied, and the new length read below, before the model is moved and the cache reset.
  const Delta before = this->document();
  event.inverse = Delta(before.ops()).remove(next.length());
  model_ = std::move(next);
  document_.reset();
  event.change = Delta(this->document().ops()).remove(before.length());
  history_.clear();
  clearToggledStyle();
  selection_ = clamped(selection);
  emit changed(event);
  if (!disposed_) emit selectionChanged(selection_, ChangeSource::api);
  return true;
}

bool RichTextController::applyFromHistory(const std::optional<EditHistory::Entry>& entry, bool undoing) {
  if (!entry) return false;
  const Delta& change = undoing ? entry->inverse : entry->change;
  return compose(change, TextSelection::collapsed(EditHistory::caretAfter(change)), ChangeSource::history);
}

bool RichTextController::undo() {
  // Checked before an entry is taken from the history, so a refused undo leaves the history as it
  // was; compose would let a change of source history through.
  if (disposed_ || readOnly_) return false;
  return applyFromHistory(history_.takeUndo(), true);
}

bool RichTextController::redo() {
  if (disposed_ || readOnly_) return false;
  return applyFromHistory(history_.takeRedo(), false);
}

void RichTextController::setReadOnly(bool readOnly) {
  if (disposed_ || readOnly_ == readOnly) return;
  readOnly_ = readOnly;
  emit readOnlyChanged(readOnly_);
}

}  // namespace vorlen::richtext::editor

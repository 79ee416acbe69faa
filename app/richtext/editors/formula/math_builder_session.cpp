/*
 * Keeps a formula tree and a flat rich-text document in step while the user moves through the
 * tree's levels. The path alternates between sequences, which the layer editor can show, and
 * composite nodes, which only offer their parts. Edits flow from the controller through a content
 * signature and a timer into the current sequence; navigation first commits that sequence, then
 * changes the path, reloads the editor if needed and announces a new revision. Path entries are
 * raw pointers into the tree, so the path must be shortened before anything it points to is
 * removed.
 */
#include "richtext/editors/formula/math_builder_session.h"

#include <QHash>

#include "embed_forms.h"
#include "richtext/clipboard/paste_pipeline.h"
#include "richtext/editors/formula/math_layer_document.h"

namespace vorlen::formula {

using richtext::editor::RichTextController;
using richtext::editor::TextSelection;

// Setting the same text again emits nothing, which also stops a listener that writes the received
// text back from looping.
void MathCodeInput::setText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  emit textChanged(text_);
}

MathBuilderSession::MathBuilderSession(MathCodeInput* code, const std::optional<QString>& initialLatex,
                                       const std::optional<Json>& initialVisual, QObject* parent)
    : QObject(parent) {
  // The root entry stays for the whole session: goUp and goToLevel keep at least one entry, so
  // path_.back() is valid everywhere.
  path_.push_back(&root_);
  pathLabels_ << QStringLiteral("主公式");
  // The empty root's document is its final line break, with the caret before it; pasted content keeps
  // only formulas.
  richtext::PasteEmbedPolicy policy;
  policy.allowedEmbedTypes = QSet<QString>{QString::fromLatin1(richtext::embed_key::kMath)};
  controller_ = richtext::clipboard::createRichTextController(mathSequenceToDelta(MathSequence()),
                                                              {TextSelection::collapsed(0), policy});
  timer_.setSingleShot(true);
  timer_.setInterval(kLayerSyncDelayMs);
  connect(&timer_, &QTimer::timeout, this, [this] {
    if (!open_) return;
    syncLayerEditor();
    bumpRevision();
  });

  // A visual that cannot be read as a sequence leaves the root empty; the LaTeX text is still
  // handed to the code field.
  std::optional<MathSequence> tree = initialVisual ? MathSequence::fromJson(*initialVisual) : std::nullopt;
  if (tree) root_.elements = std::move(tree->elements);
  if (initialLatex && !initialLatex->isEmpty() && code) code->setText(*initialLatex);
  listeners_.push_back(
      connect(controller_.get(), &RichTextController::changed, this, [this] { onLayerEditorChanged(); }));
  listeners_.push_back(connect(controller_.get(), &RichTextController::selectionChanged, this,
                               [this] { onLayerEditorChanged(); }));
  // Must be set before loadLayerEditor, which returns at once while it is false.
  listenerAttached_ = true;
  if (initialVisual) {
    loadLayerEditor(root_);
  } else {
    // Nothing was loaded, so the starting signature is taken here. Otherwise the first caret move
    // would differ from the initial 0 and start the timer.
    contentSignature_ = documentSignature();
  }
}

MathBuilderSession::~MathBuilderSession() {
  close();
}

// Runs its body once; the destructor calls it again without effect. The listeners go before
// dispose, so nothing the controller emits from then on reaches the session.
void MathBuilderSession::close() {
  if (!open_) return;
  open_ = false;
  timer_.stop();
  if (listenerAttached_) {
    for (const auto& listener : listeners_) disconnect(listener);
    listeners_.clear();
    listenerAttached_ = false;
  }
  if (controller_) controller_->dispose();
}

MathSequence* MathBuilderSession::currentSequence() const {
  const auto* sequence = std::get_if<MathSequence*>(&path_.back());
  return sequence ? *sequence : nullptr;
}

MathCompositeNode* MathBuilderSession::currentCompositeNode() const {
  const auto* node = std::get_if<MathCompositeNode*>(&path_.back());
  return node ? *node : nullptr;
}

void MathBuilderSession::bumpRevision() {
  ++revision_;
  emit revisionChanged(revision_);
}

// Chains the JSON of the operations in order into one hash. The selection is not part of it, so
// moving the caret leaves the value unchanged.
qint64 MathBuilderSession::documentSignature() const {
  size_t hash = 0;
  for (const auto& op : controller_->document().ops()) {
    hash = qHashMulti(hash, QString::fromStdString(op.toJson().dump()));
  }
  return qint64(hash);
}

// Runs the step when control returns to the event loop, after the current navigation has finished.
// A session closed or destroyed by then skips it.
void MathBuilderSession::afterFrame(std::function<void()> step) {
  QTimer::singleShot(0, this, [this, step = std::move(step)] {
    if (open_) step();
  });
}

// Replaces the editor's content with the given sequence and takes the result as the new unchanged
// state.
void MathBuilderSession::loadLayerEditor(MathSequence& sequence) {
  if (!open_ || !listenerAttached_) return;
  // The edits below emit change signals; this flag keeps onLayerEditorChanged from taking them for
  // typing.
  loading_ = true;
  RichTextController& controller = *controller_;
  // The length counts the final line break, which stays: for "a+b" the length is 4 and 3
  // characters are removed.
  if (controller.length() > 1)
    controller.replaceText(0, controller.length() - 1, QString(), TextSelection::collapsed(0));
  qint64 p = 0;
  const richtext::Delta document = mathSequenceToDelta(sequence);
  for (const richtext::DeltaOp& op : document.ops()) {
    if (op.isTextInsert()) {
      // The controller still has its own final line break, so inserting this one would add an
      // empty line.
      if (op.text().isEmpty() || op.text() == QStringLiteral("\n")) continue;
      controller.replaceText(p, 0, op.text(), TextSelection::collapsed(p + op.length()));
      p += op.length();
      continue;
    }
    const auto payload = richtext::mathPayloadFromEmbed(op.embed());
    if (!payload) continue;
    const Json embed = richtext::CustomEmbedInsert::fromPayload(
                           {QString::fromLatin1(richtext::embed_key::kMath), toStdString(*payload)})
                           .toInsert();
    // An embed takes one position. For "x+" followed by a fraction, the text moves p to 2, the
    // fraction goes in at 2 and p becomes 3.
    controller.replaceEmbed(p, 0, embed, nullptr, TextSelection::collapsed(p + 1));
    p += 1;
  }
  controller.updateSelection(TextSelection::collapsed(p));
  loading_ = false;
  contentSignature_ = documentSignature();
}

void MathBuilderSession::onLayerEditorChanged() {
  if (!open_ || loading_ || !currentSequence()) return;
  const qint64 signature = documentSignature();
  if (signature == contentSignature_) return;
  contentSignature_ = signature;
  // Starting a running timer restarts it, so a burst of typing leads to one synchronisation after
  // the last key.
  timer_.start();
}

// Stops the pending timer and synchronises now. It must run before the path changes, because it
// writes into whichever sequence is last on the path. It does not bump the revision; the
// navigation and grid methods do that afterwards.
void MathBuilderSession::commitLayerEditor() {
  timer_.stop();
  if (currentSequence() && listenerAttached_) syncLayerEditor();
}

// Rebuilds the current sequence from the document but moves over existing composite nodes with
// matching ids, so their contents and pointers to them survive. Only children of the last path
// level are replaced, and none of those is on the path.
void MathBuilderSession::syncLayerEditor() {
  MathSequence* current = currentSequence();
  if (!current || !listenerAttached_) return;
  MathSequence parsed = mathSequenceFromDocument(controller_->document());
  std::vector<std::unique_ptr<MathNode>> taken;
  taken.reserve(parsed.elements.size());
  size_t k = 0;
  for (auto& node : parsed.elements) {
    if (!node->isComposite()) {
      taken.push_back(std::move(node));
      continue;
    }
    const QString& id = static_cast<const MathCompositeNode&>(*node).id;
    bool found = false;
    // The search continues behind the last match. With nodes A and B and a document showing A, A,
    // B, the first A is reused, the second keeps its parsed copy, and B is still found.
    for (size_t m = k; m < current->elements.size(); ++m) {
      const auto& existing = current->elements[m];
      if (existing && existing->isComposite() && static_cast<const MathCompositeNode&>(*existing).id == id) {
        taken.push_back(std::move(current->elements[m]));
        k = m + 1;
        found = true;
        break;
      }
    }
    if (!found) taken.push_back(std::move(node));
  }
  current->elements = std::move(taken);
}

// Puts the template into the document only; this node is discarded on return. The tree receives it
// when the document is next synchronised, and the id passed along lets a later tap find it.
void MathBuilderSession::insertTemplate(MathTemplateKind kind) {
  if (!currentSequence()) return;
  const std::unique_ptr<MathCompositeNode> node = createMathNode(kind);
  Json visual = Json::object();
  visual["elements"] = Json::array({node->toJson()});
  richtext::insertMathEmbedAtSelection(*controller_, node->toLatex(), std::move(visual), std::nullopt,
                                       node->id);
}

void MathBuilderSession::onLayerEmbedTap(const richtext::LocatedMathEmbed& formula) {
  MathSequence* current = currentSequence();
  if (!open_ || !current) return;
  // A formula inserted moments ago may still be waiting for the timer, so the tree is brought up
  // to date before the search.
  syncLayerEditor();
  MathCompositeNode* target = nullptr;
  if (formula.templateId) {
    for (const auto& node : current->elements) {
      if (node->isComposite() && static_cast<MathCompositeNode&>(*node).id == *formula.templateId) {
        target = static_cast<MathCompositeNode*>(node.get());
        break;
      }
    }
  }
  // Without a matching id, the first composite node with the same LaTeX is taken, so of two
  // identical fractions the earlier one opens.
  if (!target) {
    for (const auto& node : current->elements) {
      if (node->isComposite() && node->toLatex() == formula.latex) {
        target = static_cast<MathCompositeNode*>(node.get());
        break;
      }
    }
  }
  if (target) openNode(target);
}

void MathBuilderSession::openNode(MathCompositeNode* node) {
  if (!node) return;
  commitLayerEditor();
  path_.push_back(node);
  pathLabels_ << label(node->kind);
  // Deferred until the view has handled the new revision. The level is checked again then, as the
  // user may have moved on.
  afterFrame([this] {
    if (layerHasFocus() && currentCompositeNode() && focus_.release) focus_.release();
  });
  bumpRevision();
}

void MathBuilderSession::openSlot(MathCompositeNode* node, int index) {
  MathSequence* part = node ? node->part(index) : nullptr;
  if (!part) return;
  commitLayerEditor();
  path_.push_back(part);
  pathLabels_ << node->partLabel(index);
  loadLayerEditor(*part);
  // The layer editor is hidden while a composite node is open, and it comes back only when the
  // revision below is announced, so focus has to be requested later.
  afterFrame([this] {
    if (currentSequence() && !layerHasFocus() && focus_.request) focus_.request();
  });
  bumpRevision();
}

// The path has just become shorter. A composite level has no text to edit, so focus is given up; a
// sequence level needs its own content back in the editor.
void MathBuilderSession::afterRemoval() {
  if (currentCompositeNode()) {
    if (layerHasFocus() && focus_.release) focus_.release();
  } else if (MathSequence* sequence = currentSequence()) {
    loadLayerEditor(*sequence);
  }
}

void MathBuilderSession::goUp() {
  if (path_.size() <= 1) return;
  commitLayerEditor();
  path_.pop_back();
  pathLabels_.removeLast();
  afterRemoval();
  bumpRevision();
}

void MathBuilderSession::goToLevel(int index) {
  if (index < 0 || index >= int(path_.size())) return;
  commitLayerEditor();
  // Entries and labels are cut to the same length: with five levels and index 1, two of each
  // remain.
  path_.resize(size_t(index) + 1);
  while (pathLabels_.size() > index + 1) pathLabels_.removeLast();
  afterRemoval();
  bumpRevision();
}

// Skips the commit, since pending typing is to be discarded as well.
void MathBuilderSession::clearCurrentLayer() {
  MathSequence* current = currentSequence();
  if (!current) return;
  current->elements.clear();
  loadLayerEditor(*current);
  bumpRevision();
}

// If one of the cells is open, goes back to the node that holds it. With the path root, grid,
// cell, fraction and that cell in the list, the grid at index 1 becomes the last level.
void MathBuilderSession::cutPathBackTo(const MathCompositeNode* node,
                                       const std::vector<const MathSequence*>& cells) {
  for (const PathEntry& entry : path_) {
    const auto* sequence = std::get_if<MathSequence*>(&entry);
    if (!sequence || std::find(cells.begin(), cells.end(), *sequence) == cells.end()) continue;
    for (size_t i = 0; i < path_.size(); ++i) {
      const auto* composite = std::get_if<MathCompositeNode*>(&path_[i]);
      if (composite && *composite == node) {
        // goToLevel shortens path_ while both loops are iterating over it, so the method must
        // return right after.
        goToLevel(int(i));
        return;
      }
    }
    return;
  }
}

void MathBuilderSession::addGridRow(MathGridNode* grid) {
  if (!grid || !grid->canAddRow()) return;
  commitLayerEditor();
  grid->addRow();
  bumpRevision();
}

void MathBuilderSession::removeLastGridRow(MathGridNode* grid) {
  if (!grid || grid->rows() <= 1) return;
  commitLayerEditor();
  // Must come before the removal, which destroys the cells that the path may still point to. The
  // commit above comes first for the same reason: it may write into one of them.
  cutPathBackTo(grid, grid->lastRowCells());
  grid->removeLastRow();
  bumpRevision();
}

void MathBuilderSession::addGridColumn(MathGridNode* grid) {
  if (!grid || !grid->canAddColumn()) return;
  commitLayerEditor();
  grid->addColumn();
  bumpRevision();
}

void MathBuilderSession::removeLastGridColumn(MathGridNode* grid) {
  if (!grid || grid->cols() <= 1) return;
  commitLayerEditor();
  // The rows in order: the first whose last cell is open cuts the path back.
  for (const MathSequence* cell : grid->lastColumnCells()) {
    const auto open = std::find_if(path_.begin(), path_.end(), [cell](const PathEntry& entry) {
      const auto* sequence = std::get_if<MathSequence*>(&entry);
      return sequence && *sequence == cell;
    });
    if (open != path_.end()) {
      // One cut is enough, because a path can pass through only one cell of the same grid.
      cutPathBackTo(grid, {cell});
      break;
    }
  }
  grid->removeLastColumn();
  bumpRevision();
}

}  // namespace vorlen::formula

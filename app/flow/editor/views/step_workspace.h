#pragma once
// The right pane of the flow editor: the selected step's editor with its rich-text fields, and the
// bookkeeping of those fields (which one is active and owns the toolbar, focus and the 75 ms blur, the
// pin that keeps a field active while the author works in its toolbar, the toolbar's slot and its
// docking at the pane's top edge, hit tests for the page's pointer routing, focus requests and the
// 2-second highlights of a located step or field).
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>

#include "flow/editor/model/field_keys.h"
#include "flow/editor/model/solution_flow_editor_model.h"
#include "flow/editor/views/field_clue_builders.h"
#include "flow/editor/views/flow_field_toolbar.h"
#include "flow/model/views/flow_tap_regions.h"
#include "flow/model/views/match_claim_target_row.h"
#include "frame/values/moderation_locate.h"
#include "richtext/editor/rich_text_editor.h"

class QScrollArea;
class QVBoxLayout;

namespace vorlen::flow_views {
class SegmentCardEditor;
}

namespace vorlen::flow_editor {

class StemStepEditor;
struct StemStepEditorInputs;

struct StepWorkspaceInputs {
  SolutionFlowEditorModel* model = nullptr;
  // The builders of the fields' embeds, asked for each field built.
  std::function<richtext::editor::EmbedBuilders()> builders;
  FlowRichToolbarFactory toolbarFactory;
  // The page's Word import into a field; empty: none offered.
  std::function<void(richtext::editor::RichTextEditor*)> importDocx;
  // The question's stem (a Delta JSON text) that the stem step shows read-only.
  std::optional<QString> stemDocument;
  // Shown beside a field's caption (the Word import's spinner); null: nothing.
  std::function<QWidget*(richtext::editor::RichTextEditor*)> captionDecoration;
  // claimAppFocusScope of the page's owner with a field's controller (null: the scope without one).
  std::function<void(QObject* controller)> claimScope;
  // Whether the app focus scope is the flow editor's now.
  std::function<bool()> holdsScope;
  // Selects what a locator finds in a focused field.
  std::function<void(richtext::editor::RichTextEditor*, const values::ModerationHitLocator&)> revealLocate;
  // The node whose children a logical step's match claim may target; asked for each build of the card.
  std::function<flow_views::ClaimCatalogScope()> catalogScope;
  // A tap on a step's resolved target chip; none: the chip takes no taps.
  std::function<void(const ServerNode&)> openMatchTarget;
  // A tap on the card of an empty clue in a field (its id text, the tapped view).
  ClueCardTap onClueCardTap;
};

class StepWorkspace : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kBlurMs = 75;
  static constexpr int kHighlightMs = 2000;

  explicit StepWorkspace(StepWorkspaceInputs inputs, QWidget* parent = nullptr);
  ~StepWorkspace() override;

  // --- Fields ---
  void activateField(richtext::editor::RichTextEditor* editor, const QString& key,
                     const std::optional<std::vector<SolutionProposition>>& clues = std::nullopt);
  void onFieldFocusChanged(const QString& key, bool focused);
  void unregisterField(const QString& key);
  void scheduleFieldBlur(const QString& key);
  void cancelFieldBlur();
  bool shouldKeepField(const QString& key) const;
  void deactivateField(const QString& key);
  void pinField(const QString& key);
  void unpinField(const QString& key);
  // The toolbar of the field opened or closed its drawer: the field stays active while it is open.
  void setToolbarExpanded(const QString& key, bool expanded);
  const std::optional<QString>& pinnedKey() const { return pinned_; }
  const std::optional<QString>& blurKey() const { return blurKey_; }
  bool isBlurPending() const { return blurTimer_.isActive(); }

  // --- Hit tests (global coordinates); false for a view not laid out ---
  bool hitsToolbarSlot(const QPoint& point, const QString& key) const;
  bool hitsFieldRegion(const QPoint& point, const QString& key) const;
  // The page's pointer-down routing: keeps the active field (pinning it for a press outside its own
  // area) or releases it.
  void routePointerDown(const QPoint& point, const FlowTapRegionRegistry& regions);

  // --- Toolbar ---
  QWidget* toolbar() const { return toolbar_; }
  QWidget* toolbarSlot(const QString& key);
  bool isToolbarDocked() const { return docked_; }
  double toolbarHeight() const { return toolbarHeight_; }
  void updateToolbarDocking();

  // --- What the pane shows ---
  richtext::editor::RichTextEditor* fieldByKey(const QString& key) const;
  // The open fields, in their order on the pane.
  std::vector<richtext::editor::RichTextEditor*> fields() const;
  QScrollArea* scrollArea() const { return scroll_; }
  // The stem step's editor while the stem step is shown, else null.
  StemStepEditor* stemEditor() const { return stem_; }
  // The stem's read-only controller that "提取为线索" reads the selection of.
  richtext::editor::RichTextController* stemController() const { return stemController_.get(); }
  // Builds the selected step's editor again (the builders changed).
  void rebuild();
  // The selected segment's card; null for the stem step and without a selection.
  flow_views::SegmentCardEditor* segmentCard() const { return segmentCard_; }
  // Hands the card the segment as the flow has it now (and the catalog's scope as it is now).
  void refreshCard();

  // --- Focus requests ---
  // Selects the segment and, after a frame, opens the field of the path (normalised) with the locator.
  void focusLocation(const std::optional<Uuid>& segmentId,
                     const std::optional<values::ModerationHitLocator>& locator,
                     const std::optional<QString>& fieldPath);
  // The page opened at a place: a segment without a field path flashes, with one the field opens.
  void openAt(const std::optional<Uuid>& segmentId, const std::optional<QString>& fieldPath,
              const std::optional<values::ModerationHitLocator>& locator);
  int focusRequestGeneration() const { return generation_; }
  const std::optional<QString>& pendingFocusPath() const { return pendingPath_; }
  const std::optional<Uuid>& flashSegmentId() const { return flash_; }
  const std::optional<QString>& focusFieldName() const { return focusField_; }
  // Once the field of the pending path has the focus.
  void consumeFocusRequest();
  // Asked to open the clue overlay (a ledger path); the page answers.
  std::function<bool(const std::optional<Uuid>& clueId)> openClueOverlay;

  void dispose();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  struct Field;
  void showSelected();
  void buildSegmentCard(QVBoxLayout* column, const SolutionSegment& segment, const QString& title);
  void registerCardField(const QString& key, richtext::editor::RichTextEditor* editor);
  void forgetCardField(const QString& key);
  void activeFieldChanged();
  void placeToolbar();
  void measureToolbar();
  void applyPendingFocus();
  void paintHighlights();
  void afterFrame(std::function<void()> step);
  const Field* fieldOfKey(const QString& key) const;
  richtext::editor::EmbedBuilders buildersFor(const Uuid& segmentId,
                                              flow::PropositionRefFieldKind kind) const;
  // The clues a field of the segment offers.
  std::vector<SolutionProposition> cluesOf(const Uuid& segmentId) const;
  // The ledger or the segments changed: the fields' cards and the toolbar's picker follow.
  void cluesChanged();
  // The stem step's editor, bound to the model (in its own file).
  void addStemEditor(QVBoxLayout* column, const SolutionSegment& segment);
  StemStepEditorInputs stemInputs(const SolutionSegment& segment);
  void refreshStem();

  StepWorkspaceInputs in_;
  QScrollArea* scroll_ = nullptr;
  QWidget* column_ = nullptr;
  QWidget* card_ = nullptr;
  flow_views::SegmentCardEditor* segmentCard_ = nullptr;
  std::optional<QString> cardRevealPath_;
  std::optional<values::ModerationHitLocator> cardLocate_;
  StemStepEditor* stem_ = nullptr;
  std::unique_ptr<richtext::editor::RichTextController> stemController_;
  richtext::editor::EmbedBuilders stemBuilders_;
  // The stem's reveal request: the focus generation it came with.
  std::optional<int> stemReveal_;
  QWidget* dockedHolder_ = nullptr;
  std::optional<Uuid> shownSegment_;
  std::vector<std::unique_ptr<Field>> fields_;
  QHash<QString, QPointer<QWidget>> slots_;
  QSet<QString> focused_;
  QHash<QString, bool> expanded_;
  std::optional<QString> pinned_;
  bool pinPointer_ = false;
  QTimer blurTimer_;
  std::optional<QString> blurKey_;
  QPointer<QWidget> toolbar_;
  std::shared_ptr<std::function<void(const std::optional<flow::PropositionPickerData>&)>> pickerDataChanged_;
  // What the fields' cards and the picker were built from.
  std::vector<SolutionProposition> shownLedger_;
  std::vector<Uuid> shownSegmentIds_;
  std::optional<QString> toolbarKey_;
  bool docked_ = false;
  double toolbarHeight_ = 0;
  bool mounted_ = true;

  int generation_ = 0;
  std::optional<QString> pendingPath_;
  std::optional<values::ModerationHitLocator> pendingLocator_;
  std::optional<values::ModerationHitLocator> activeLocator_;
  std::optional<Uuid> focusSegment_;
  std::optional<QString> focusField_;
  std::optional<Uuid> focusFieldSegment_;
  std::optional<Uuid> flash_;
  QTimer flashTimer_;
  QTimer focusFieldTimer_;
};

}  // namespace vorlen::flow_editor

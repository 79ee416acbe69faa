#pragma once
// The editing card of the selected segment: its header and its rich-text fields (the narrative of a
// narrative segment; the derivation, the output and the match-claim row of a logical one). Every edit is
// written back into a copy of the segment and handed out; the card keeps no flow state. It also carries
// out the editor's reveal requests: scroll a section into view, focus a field, select a located match.
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "flow/model/views/match_claim_target_row.h"
#include "frame/values/moderation_locate.h"
#include "records.h"
#include "richtext/editor/rich_text_editor.h"

class QHBoxLayout;

namespace vorlen::flow_views {

using richtext::editor::RichTextController;
using richtext::editor::RichTextEditor;

enum class SegmentCardField { narrative = 0, derivation = 1, output = 2 };

// "narrative", "derivation", "output".
QString segmentCardFieldName(SegmentCardField field);
// "segment:<id>:<field>".
QString segmentCardFieldKey(const Uuid& segmentId, SegmentCardField field);
// The section a field path names: the editor's mapping, else the path itself.
QString segmentCardSection(const QString& fieldPath);

struct SegmentCardEditorInputs {
  SolutionSegment segment;
  std::function<void(const SolutionSegment&)> onSegmentChanged;
  QString stepTitle;
  QStringList structureBadges;
  // None: no delete button.
  std::function<void()> onDelete;
  std::function<void(const ServerNode&)> onOpenMatchTarget;
  std::function<richtext::editor::EmbedBuilders(SegmentCardField)> embedBuilders;
  ClaimCatalogScope catalogScope;
  std::vector<SolutionProposition> stepClues;
  std::vector<SolutionProposition> segmentClues;
  std::vector<SolutionProposition> ledgerClues;
  std::function<SolutionFlow()> currentFlow;
  std::function<void(RichTextEditor* field, const QString& key, const QString& label,
                     const std::optional<std::vector<SolutionProposition>>& clues)>
      onFieldActivated;
  std::function<void(const QString& key, bool focused)> onFieldFocusChanged;
  // The section view to scroll to for a field, and its focus node (the editor).
  std::function<void(const QString& key, QWidget* section)> registerFieldKey;
  std::function<void(const QString& key, RichTextEditor* focusNode)> registerFocusNode;
  std::function<void(const QString& key)> unregisterField;
  // The strip above each field's editor (the editor's toolbar while the field is its target).
  std::function<QWidget*(const QString& key)> fieldToolbarSlot;
  // Shown beside a field's label (a running import's spinner); null: nothing.
  std::function<QWidget*(RichTextEditor*)> captionDecoration;
  std::optional<QString> revealFieldPath;
  std::optional<QString> highlightFieldPath;
  std::optional<values::ModerationHitLocator> locateQuery;
  int revealNonce = 0;
  bool isSelected = false;
  std::function<void()> onRevealHandled;
  // Selects the locator's match in the field and focuses it.
  std::function<void(RichTextEditor* field, const values::ModerationHitLocator&)> revealLocate;
};

class SegmentCardEditor : public QWidget {
  Q_OBJECT
 public:
  explicit SegmentCardEditor(SegmentCardEditorInputs inputs, QWidget* parent = nullptr);
  ~SegmentCardEditor() override;

  // A new build: another segment id starts over, the same one keeps the open editors.
  void setInputs(SegmentCardEditorInputs inputs);
  const SegmentCardEditorInputs& inputs() const { return in_; }

  // The open fields, in their order on the card.
  std::vector<RichTextEditor*> fields() const;
  RichTextEditor* field(SegmentCardField field) const;
  std::shared_ptr<RichTextController> controller(SegmentCardField field) const;
  // The field's outlined box (toolbar strip and editor).
  QWidget* fieldBox(SegmentCardField field) const;
  MatchClaimTargetRow* claimRow() const { return claimRow_; }
  bool showsOutput() const;
  bool outputExpanded() const { return outputExpanded_; }
  // Called with the new claim list by the match-claim row.
  void applyMatchClaims(std::vector<SolutionMatchClaim> claims);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct FieldParts;
  void startSegment();
  void buildBody();
  void refreshHeader();
  void buildField(QWidget* parentBox, SegmentCardField which);
  void releaseRegistrations();
  void registerFields();
  void writeBackSegmentFields();
  void paintHighlights();
  void runReveals();
  void revealByPath();
  void revealClaims();
  void revealLocate();
  void expandOutputForRequests();
  QWidget* sectionView(const QString& section) const;
  RichTextEditor* sectionFocus(const QString& section) const;
  void afterFrame(std::function<void()> step, int frames = 1);
  void applyTapOutside(QObject* watched, QEvent* event);

  SegmentCardEditorInputs in_;
  std::optional<Uuid> shownId_;
  std::array<std::shared_ptr<RichTextController>, 3> controllers_;
  std::array<std::unique_ptr<FieldParts>, 3> parts_;
  QWidget* shell_ = nullptr;
  QWidget* body_ = nullptr;
  QHBoxLayout* headerRow_ = nullptr;
  QWidget* deleteButton_ = nullptr;
  QStringList headerTexts_;
  QWidget* claimsFrame_ = nullptr;
  QWidget* collapsedFrame_ = nullptr;
  MatchClaimTargetRow* claimRow_ = nullptr;
  std::vector<QString> registered_;
  bool outputExpanded_ = false;
  bool hasOutput_ = false;
  std::optional<QString> storedOutput_;
  std::optional<QString> pathSignature_;
  std::optional<QString> claimsSignature_;
  std::optional<QString> locateSignature_;
  bool mounted_ = true;
};

}  // namespace vorlen::flow_views

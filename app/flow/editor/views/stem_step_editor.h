#pragma once
// The editor of a question flow's stem step ("题干线索整理"): the stem card whose selection becomes a clue
// draft, the step's clue list with the pending draft card, and the clue explanation ("线索说明"), an
// editable field stored as the stem segment's narrative. The host rebuilds it with new inputs; it keeps
// the explanation's controller while the segment id stays.
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "flow/model/disposable_ref.h"
#include "records.h"
#include "richtext/editor/embed_builder.h"
#include "richtext/editor/rich_text_controller.h"

class QVBoxLayout;

namespace vorlen::richtext::editor {
class RichTextEditor;
}

namespace vorlen::flow_views {
class FrameTransition;
}  // namespace vorlen::flow_views

namespace vorlen::flow_editor {

class StemCard;
class SegmentPropositionList;

using StemFieldFocused =
    std::function<void(richtext::editor::RichTextController* controller, const QString& key,
                       const QString& label, std::vector<SolutionProposition> clues)>;

struct StemStepEditorInputs {
  SolutionSegment segment;
  std::vector<SolutionProposition> propositionLedger;
  std::function<void(const SolutionSegment&)> onSegmentChanged;
  richtext::editor::EmbedBuilders embedBuilders;
  SolutionFlow flow;
  // "propositions", "narrative" or none; a new nonce with the same target is a new request.
  std::optional<QString> revealTarget;
  int revealNonce = 0;
  std::function<void()> onRevealHandled;
  bool highlighted = false;
  StemFieldFocused onFieldFocused;
  std::function<void(const QString& key, bool focused)> onFieldFocusChanged;
  std::function<void(const QString& key, QWidget* box)> registerFieldKey;
  std::function<void(const QString& key)> unregisterFieldKey;
  // The host's toolbar (slot) of the field; null: none.
  std::function<QWidget*(const QString& key)> fieldToolbarBuilder;
  std::optional<QString> pendingDraftText;
  int draftFocusNonce = 0;
  std::function<void(const QString&)> onConfirmDraft;
  std::function<void()> onCancelDraft;
  std::optional<QString> stemContent;
  QPointer<richtext::editor::RichTextController> stemController;
  std::function<void()> onExtract;
};

class StemStepEditor : public QWidget {
  Q_OBJECT
 public:
  explicit StemStepEditor(StemStepEditorInputs inputs, QWidget* parent = nullptr);
  ~StemStepEditor() override;

  void setInputs(StemStepEditorInputs inputs);
  const StemStepEditorInputs& inputs() const { return inputs_; }

  QString fieldKey() const;
  richtext::editor::RichTextController* explanationController() const { return controller_.get(); }
  const std::shared_ptr<richtext::editor::RichTextController>& sharedExplanationController() const {
    return controller_;
  }
  richtext::editor::RichTextEditor* explanationEditor() const { return editor_; }
  QWidget* explanationBox() const { return box_; }
  StemCard* stemCard() const { return stemCard_; }
  SegmentPropositionList* propositionList() const { return list_; }
  // What the explanation's placeholder shows now.
  bool showsPlaceholder() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  struct PendingNewline {
    QString document;
    richtext::editor::TextSelection selection;
  };

  void buildForSegment();
  void teardownSegment();
  void applyInputs(bool fresh);
  void syncInward();
  void emitOutward();
  void handleReveal();
  void recordNewline();
  void applyNewline();
  richtext::editor::EmbedBuilders stemBuilders() const;

  StemStepEditorInputs inputs_;
  std::optional<Uuid> builtFor_;
  std::shared_ptr<richtext::editor::RichTextController> controller_;
  richtext::editor::RichTextEditor* editor_ = nullptr;
  QWidget* box_ = nullptr;
  QPointer<QWidget> toolbarSlot_;
  QVBoxLayout* boxColumn_ = nullptr;
  StemCard* stemCard_ = nullptr;
  SegmentPropositionList* list_ = nullptr;
  QWidget* header_ = nullptr;
  std::optional<QString> lastEmitted_;
  bool applyingInward_ = false;
  std::optional<std::pair<std::optional<QString>, int>> lastReveal_;
  std::optional<QString> registeredKey_;
  richtext::editor::EmbedBuilders shownBuilders_;
  std::optional<QString> shownStem_;
  QPointer<richtext::editor::RichTextController> shownStemController_;
  std::shared_ptr<flow::DisposableRef<std::optional<PendingNewline>>> newline_;
  QTimer newlineTimer_;
  // The border's change of selection, over 180 ms.
  flow_views::FrameTransition* highlight_ = nullptr;
};

}  // namespace vorlen::flow_editor

#pragma once
// The AI prompt debugging console at /admin/ai-prompt-debug: a pasted draft checked by the server, a
// read-only preview session drawn as the mind map, a sandbox save, and a node's subtree exported as an
// AI's context with an editable system prompt copied together with the operator's instruction. The
// panel and the preview stand side by side from 1100 px, one above the other below.
#include <qcoro/qcorotask.h>
#include <QWidget>
#include <optional>
#include <vector>

#include "records.h"

class QLabel;
class QPushButton;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;

namespace vorlen::state {
class StateContainer;
}

namespace vorlen::views {
class LineField;
class TextArea;
}  // namespace vorlen::views

namespace vorlen::admin {

class AdminAiDebugPreview;
class CheckBox;
class ScrollColumn;

class AdminAiPromptDebugPage : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kWideFrom = 1100;

  explicit AdminAiPromptDebugPage(state::StateContainer& container, QWidget* parent = nullptr);

  bool busy() const;
  bool wide() const { return wide_; }
  QWidget* panel() const { return panel_; }
  AdminAiDebugPreview* preview() const { return preview_; }
  const std::optional<AdminAiPromptContextResponse>& promptContext() const { return context_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Marks the request running, clears the previous findings and returns the draft to send.
  QString beginDraftRequest(bool& running);
  QCoro::Task<void> validate();
  QCoro::Task<void> createPreview();
  QCoro::Task<void> sandbox();
  QCoro::Task<void> loadParents();
  QCoro::Task<void> exportContext();
  void copyPrompt();
  void start(const QString& label, QCoro::Task<void> (AdminAiPromptDebugPage::*action)());
  void applyLayout(bool wide);
  void refresh();

  state::StateContainer& container_;
  std::optional<AdminAiDraftValidationResult> validation_;
  std::optional<AdminAiDebugPreviewSession> session_;
  std::optional<AdminAiSandboxSyncResult> sandbox_;
  std::vector<AdminSpectrumNodeSummary> parents_;
  std::optional<AdminAiPromptContextResponse> context_;
  std::optional<QString> requestError_;
  std::optional<QString> contextError_;
  std::optional<QString> copyNotice_;
  bool copyFailed_ = false;
  bool validating_ = false;
  bool creating_ = false;
  bool sandboxing_ = false;
  bool loadingParents_ = false;
  bool exporting_ = false;
  int payloadGeneration_ = 0;
  bool wide_ = true;

  QStackedLayout* stack_;
  QWidget* wideBox_;
  QScrollArea* panelScroll_;
  ScrollColumn* narrow_;
  QWidget* panel_;
  AdminAiDebugPreview* preview_;
  views::TextArea* draft_;
  QPushButton* validateButton_;
  QPushButton* previewButton_;
  QPushButton* sandboxButton_;
  QVBoxLayout* draftResults_;
  views::LineField* spectrumId_;
  views::LineField* anchor_;
  CheckBox* includeContents_;
  QPushButton* parentsButton_;
  QPushButton* exportButton_;
  QPushButton* copyButton_;
  QWidget* instructionBox_;
  views::TextArea* instruction_;
  QVBoxLayout* contextResults_;
  QWidget* resultBox_;
  QVBoxLayout* resultSlot_;
  QPushButton* resetButton_;
  views::TextArea* systemPrompt_;
};

}  // namespace vorlen::admin

#pragma once
// The stem step's clue list ("本环节线索") with the pending draft of a clue extracted from the stem: the
// author corrects the draft's text and confirms ("确定", only for a text that is not blank) or discards it.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "records.h"

class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace vorlen::flow_editor {

class PendingPropositionDraftCard : public QWidget {
  Q_OBJECT
 public:
  PendingPropositionDraftCard(QString draftText, int focusNonce,
                              std::function<void(const QString&)> onConfirm, std::function<void()> onCancel,
                              QWidget* parent = nullptr);

  // A new draft text replaces the field's; a new nonce focuses the field and selects its text a frame later.
  void setInputs(const QString& draftText, int focusNonce, std::function<void(const QString&)> onConfirm,
                 std::function<void()> onCancel);
  QLineEdit* field() const { return field_; }
  QPushButton* confirmButton() const { return confirm_; }
  QPushButton* cancelButton() const { return cancel_; }

 private:
  void confirm();
  void focusAfterFrame(bool selectAll);

  QString draftText_;
  int focusNonce_;
  std::function<void(const QString&)> onConfirm_;
  std::function<void()> onCancel_;
  QLineEdit* field_;
  QPushButton* confirm_;
  QPushButton* cancel_;
};

struct SegmentPropositionListInputs {
  std::vector<SolutionProposition> propositions;
  QString emptyHint;
  Uuid segmentId;
  SolutionFlow flow;
  std::optional<QString> pendingDraftText;
  int draftFocusNonce = 0;
  std::function<void(const QString&)> onConfirmDraft;
  std::function<void()> onCancelDraft;
};

class SegmentPropositionList : public QWidget {
  Q_OBJECT
 public:
  explicit SegmentPropositionList(SegmentPropositionListInputs inputs, QWidget* parent = nullptr);
  void setInputs(SegmentPropositionListInputs inputs);

  // Null without a pending draft; keyed "stem-pending-draft-" and the nonce.
  PendingPropositionDraftCard* draftCard() const { return draft_; }
  // The cards shown, in list order.
  std::vector<QWidget*> cards() const { return cards_; }

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void rebuildCards();

  SegmentPropositionListInputs inputs_;
  QVBoxLayout* column_;
  QWidget* empty_ = nullptr;
  std::vector<QWidget*> cards_;
  PendingPropositionDraftCard* draft_ = nullptr;
};

}  // namespace vorlen::flow_editor

#pragma once
// The one-line clue title inputs: the two composers that create an unplaced clue from a typed title (at
// the bottom of the ledger list's picker, and in the overlay before there are clues), and the title
// dialog that renames a clue or goes on to its full editor. Each is a field with the hint "输入线索标题"
// and a plus button sharing one submit; a composer submits a trimmed, non-blank title and clears itself.
#include <qcoro/qcorotask.h>
#include <QWidget>
#include <functional>

#include "delta.h"
#include "records.h"

class QLineEdit;
class QAbstractButton;

namespace vorlen::flow_clues {

using CreateClue = std::function<void(const richtext::Delta& title)>;

enum class ClueComposerKind {
  // In the picker: enabled only while the host can create clues.
  dialog,
  // In the overlay before there are clues.
  overlay,
};

class ClueTitleComposer : public QWidget {
  Q_OBJECT
 public:
  ClueTitleComposer(ClueComposerKind kind, CreateClue onCreate, QWidget* parent = nullptr);

  QLineEdit* field() const { return field_; }
  QAbstractButton* submitButton() const { return submit_; }
  void setOnCreate(CreateClue onCreate) { onCreate_ = std::move(onCreate); }
  // The field and the button together (the overlay's composer is always enabled).
  void setCreateEnabled(bool enabled);
  void submit();

 private:
  QLineEdit* field_;
  QAbstractButton* submit_;
  CreateClue onCreate_;
};

// The picker's bottom composer and the overlay's composer.
class PropositionDialogComposer : public ClueTitleComposer {
  Q_OBJECT
 public:
  PropositionDialogComposer(bool enabled, CreateClue onCreate, QWidget* parent = nullptr);
};
class PropositionTitleInput : public ClueTitleComposer {
  Q_OBJECT
 public:
  explicit PropositionTitleInput(CreateClue onCreate, QWidget* parent = nullptr);
};

struct PropositionTitleFieldCallbacks {
  std::function<QCoro::Task<void>(richtext::Delta title)> onSaveTitle;
  std::function<QCoro::Task<void>(SolutionProposition clue)> onFullEdit;
};

// The clue as the full editor gets it after "完整编辑": its title the document's trimmed plain text, its
// content the document (none when the text is blank).
SolutionProposition clueWithTitleDocument(const SolutionProposition& clue, const richtext::Delta& title);

// "填写线索标题" over the context: "取消" closes it; "确认" (or the plus button, or Enter) saves the
// trimmed title (an empty document for a blank one) and closes it; "完整编辑" does the same and then,
// only when this dialog closed it, opens the full editor. Completes when the dialog has closed and what
// it started has finished.
QCoro::Task<void> showPropositionTitleField(QWidget* context, SolutionProposition clue,
                                            PropositionTitleFieldCallbacks callbacks);

}  // namespace vorlen::flow_clues

#pragma once
// The clue picker: a flow's clues grouped by the step each comes from, with a search field on top, in
// one of two layouts. In the ledger list's dialog layout groups are accordion items of full-width rows
// (locate, edit, delete), the panel reveals a focused clue and a composer at the bottom creates unplaced
// clues; in the toolbar's inline layout groups are sections whose clues a tap inserts into the field
// being edited. The panel changes no data itself: every effect goes through its inputs' callbacks.
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <optional>
#include <vector>

#include "flow/canvas/clues/clue_title_inputs.h"
#include "flow/canvas/clues/proposition_dialog_row.h"
#include "flow/canvas/clues/proposition_groups.h"
#include "flow/editor/proposition_picker_data.h"
#include "flow/model/id_index.h"

class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;

namespace vorlen::richtext::editor {
class RichTextController;
}

namespace vorlen::flow_clues {

struct PropositionPickerInputs {
  flow::PropositionPickerData data;
  PropositionPickerLayout layout = PropositionPickerLayout::dialog;
  // The field being edited: its clues are marked as already in it.
  QPointer<richtext::editor::RichTextController> fieldController;
  bool insertMode = false;
  ClueAction onLocate;
  bool locateEnabled = false;
  // The clue to reveal (dialog layout).
  std::optional<Uuid> focusPropositionId;
  bool createEnabled = false;
  CreateClue onCreate;
};

class PropositionPickerPanel : public QWidget {
  Q_OBJECT
 public:
  explicit PropositionPickerPanel(PropositionPickerInputs inputs, QWidget* parent = nullptr);

  // The host's new inputs; search text, expanded groups and no-occurrence notes stay.
  void setInputs(PropositionPickerInputs inputs);
  const PropositionPickerInputs& inputs() const { return inputs_; }

  QLineEdit* searchField() const { return search_; }
  // The dialog layout's bottom composer; null inline.
  PropositionDialogComposer* composer() const { return composer_; }
  QScrollArea* listArea() const { return list_; }
  // Null while some group is shown.
  QLabel* emptyLabel() const { return empty_; }

  // The groups shown, after the search.
  const std::vector<PropositionGroup>& groups() const { return groups_; }
  bool isGroupExpanded(const QString& groupKey) const;
  // What a tap on the group's header does.
  void toggleGroup(const QString& groupKey);
  // The dialog row of a clue, or null.
  PropositionDialogRow* rowOf(const Uuid& clueId) const;
  // The clue whose no-occurrence note the group shows.
  std::optional<QString> noOccurrenceIn(const QString& groupKey) const;

 signals:
  // A reveal scrolled to a row (after the two frames it waits).
  void revealed(const QString& clueId);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  struct InlineSection {
    bool expanded = false;
    QString resetSignature;
  };

  void rebuild();
  void regroup();
  QWidget* buildDialogItem(const PropositionGroup& group, bool last);
  QWidget* buildInlineSection(const PropositionGroup& group);
  QWidget* cardOf(const SolutionProposition& clue, const PropositionGroup& group, bool alreadyInField);
  void locateIn(const QString& groupKey, const SolutionProposition& clue);
  void scheduleReveal();

  PropositionPickerInputs inputs_;
  QString searchText_;
  std::vector<PropositionGroup> groups_;
  flow::IdSet fieldClues_;
  QSet<QString> expanded_;
  std::optional<QString> expansionSignature_;
  QHash<QString, InlineSection> inline_;
  QHash<QString, QString> noOccurrence_;
  std::optional<QString> revealSignature_;
  int revealGeneration_ = 0;
  bool restylePending_ = false;

  QLineEdit* search_ = nullptr;
  QScrollArea* list_ = nullptr;
  QWidget* content_ = nullptr;
  QVBoxLayout* items_ = nullptr;
  QLabel* empty_ = nullptr;
  PropositionDialogComposer* composer_ = nullptr;
};

}  // namespace vorlen::flow_clues

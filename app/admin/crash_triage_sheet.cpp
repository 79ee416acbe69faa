/*
 * Builds the form for a report and hands its values back as a coroutine result. The decision and
 * the notes are read from their widgets when result() is called, while the chips keep tags_ up to
 * date on each toggle. openCrashTriageSheet() puts the form into a dialog whose buttons close it
 * with a result or with an empty value, and the awaiting caller goes on from there.
 */
#include "admin/crash_triage_sheet.h"

#include <QVBoxLayout>

#include "admin/admin_widgets.h"
#include "admin/crash_labels.h"
#include "admin/crash_style.h"
#include "frame/views/kit_button.h"
#include "frame/views/kit_dialog.h"
#include "frame/views/scoped_dialogs.h"
#include "runtime/value_io.h"

namespace vorlen::admin {

namespace st = crash_style;

CrashTriageSheet::CrashTriageSheet(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("crash-triage-body"));
  // 420 less 48 leaves the form at least 372 wide.
  setMinimumWidth(st::kSheetWidth - 48);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(10);
  decision_ = new Select;
  decision_->setObjectName(QStringLiteral("triage-decision"));
  // The enum value travels as the item's data, so result() depends on neither label nor position.
  for (TriageDecision d : {TriageDecision::report, TriageDecision::review2, TriageDecision::archive})
    decision_->addItem(triageDecisionLabel(d), int(d));
  column->addWidget(labeledField(st::kDecisionLabel, decision_));
  QList<QWidget*> chips;
  for (FeedbackTagType tag : {FeedbackTagType::bug, FeedbackTagType::enhancement, FeedbackTagType::feature}) {
    auto* chip = new Chip(feedbackTagLabel(tag));
    chip->setObjectName(QStringLiteral("triage-tag-") + wireNameText(tag));
    // Set before the signal is connected, so the initial check of bug does not run the handler.
    chip->setChecked(std::find(tags_.begin(), tags_.end(), tag) != tags_.end());
    connect(chip, &QPushButton::toggled, this, [this, tag](bool on) {
      // Erasing first rules out duplicates and puts a tag switched on again at the end: bug and
      // feature, with bug turned off and on, become feature, bug.
      std::erase(tags_, tag);
      if (on) tags_.push_back(tag);
    });
    chips << chip;
  }
  column->addWidget(wrappingRow(chips));
  notes_ = new TextArea(3, 6, st::kNotesHint);
  notes_->setObjectName(QStringLiteral("triage-notes"));
  column->addWidget(notes_);
}

CrashTriageResult CrashTriageSheet::result() const {
  CrashTriageResult out;
  out.decision = TriageDecision(decision_->currentData().toInt());
  out.tags = tags_;
  const QString notes = notes_->text().trimmed();
  if (!notes.isEmpty()) out.extraNotes = notes;
  return out;
}

QCoro::Task<std::optional<CrashTriageResult>> openCrashTriageSheet(QWidget* context) {
  auto build = [] {
    auto* body = new CrashTriageSheet;
    auto* cancel = new views::KitButton(st::kCancel, views::ButtonVariant::outline);
    cancel->setObjectName(QStringLiteral("triage-cancel"));
    auto* submit = new views::KitButton(st::kSubmit, views::ButtonVariant::primary);
    submit->setObjectName(QStringLiteral("triage-submit"));
    auto* dialog = new views::KitDialog(st::kSheetTitle, body, {cancel, submit});
    dialog->setObjectName(QStringLiteral("crash-triage-sheet"));
    // An empty std::any carries no result, so the caller gets none.
    QObject::connect(cancel, &QPushButton::clicked, dialog,
                     [dialog] { views::closeScopedDialog(dialog, std::any()); });
    // The form is read before the dialog closes, and the type of the value has to match the
    // template argument of showScopedDialog().
    QObject::connect(submit, &QPushButton::clicked, dialog,
                     [dialog, body] { views::closeScopedDialog(dialog, body->result()); });
    return static_cast<QWidget*>(dialog);
  };
  auto showing = views::showScopedDialog<CrashTriageResult>(context, std::move(build));
  co_return co_await std::move(showing);
}

}  // namespace vorlen::admin

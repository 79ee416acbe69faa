/*
 * Collects a reason and an optional note for one report target, sends them, and closes itself on
 * success. A chip press goes to the choice model, whose change signal redraws the chips and the
 * error line, so the model is the single source for both. Submitting first validates through that
 * model, then awaits the shared sender with the page marked busy. A failure frees the form again;
 * success leaves it busy until it closes.
 */
#include "social/report_submit_page.h"

#include <QLabel>
#include <QVBoxLayout>

#include "frame/errors/error_views.h"
#include "frame/router/router.h"
#include "frame/shell/guarded_action.h"
#include "frame/views/form_fields.h"
#include "frame/views/page_navigator.h"
#include "frame/views/themed_label.h"
#include "social/content_reports.h"
#include "social/feedback_style.h"
#include "social/social_parts.h"
#include "social/social_widgets.h"

namespace vorlen::social {

using views::TextRole;
using views::TextSize;
using views::ThemedLabel;

ReportSubmitPage::ReportSubmitPage(state::StateContainer& container, UgcReportTarget target, QWidget* parent)
    : QWidget(parent),
      container_(&container),
      target_(std::move(target)),
      choice_(new feature_holders::UgcReportDialogModel(this)) {
  setObjectName(QStringLiteral("report-submit-page"));
  setAutoFillBackground(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(pageHeader(QStringLiteral("举报不良信息"), this));
  auto* scroll = new RefreshColumn(this);
  scroll->setObjectName(QStringLiteral("report-submit-column"));
  layout->addWidget(scroll, 1);
  QVBoxLayout* column = scroll->column();
  const QString title = target_.title.value_or(QString()).trimmed();
  if (!title.isEmpty()) {
    auto* shown = new views::LineField;
    shown->setObjectName(QStringLiteral("report-target"));
    shown->setText(title);
    shown->setReadOnly(true);
    // setText() leaves the cursor at the end, which would show the tail of a long title.
    shown->setCursorPosition(0);
    column->addWidget(views::labeledField(QStringLiteral("举报对象"), shown));
  }
  auto* reasons = new QWidget;
  auto* reasonColumn = new QVBoxLayout(reasons);
  reasonColumn->setContentsMargins(0, 0, 0, 0);
  reasonColumn->setSpacing(feedback_style::kSmallGap);
  auto* caption = new ThemedLabel(QStringLiteral("举报原因"), TextRole::foreground, TextSize::body14);
  caption->setWeight(QFont::DemiBold);
  reasonColumn->addWidget(caption);
  QList<QWidget*> row;
  // The chips are appended in the order of reportReasons(); showChoice() pairs them by index and
  // needs the same order.
  for (UgcReportReason reason : reportReasons()) {
    auto* chip = new SelectChip(ugcReportReasonLabel(reason));
    chip->setObjectName(QStringLiteral("report-reason-") + wireNameText(reason));
    connect(chip, &QAbstractButton::clicked, this, [this, reason] {
      // Ignored while sending, so the marked reason stays the one being sent.
      if (!submitting_) choice_->selectReason(reason);
    });
    chips_ << chip;
    row << chip;
  }
  reasonColumn->addWidget(wrapRow(row, feedback_style::kChipGap));
  column->addWidget(reasons);
  note_ = new views::TextArea(feedback_style::kNoteMinLines, feedback_style::kNoteMaxLines,
                              QStringLiteral("请简要描述问题，便于我们核实"));
  note_->setObjectName(QStringLiteral("report-note"));
  column->addWidget(views::labeledField(QStringLiteral("补充说明（可选）"), note_));
  error_ = new ThemedLabel(QString(), TextRole::destructive, TextSize::small12);
  error_->setObjectName(QStringLiteral("report-error"));
  error_->setWordWrap(true);
  column->addWidget(error_);
  submit_ = new BusyButton(QStringLiteral("提交"), views::ButtonVariant::primary);
  submit_->setObjectName(QStringLiteral("report-submit"));
  connect(submit_, &QPushButton::clicked, this, [this] {
    shell::startGuarded(
        QStringLiteral("ReportSubmitPage.submit"), this, [this]() { return submit(); },
        errors::ErrorDisplayMode::silent);
  });
  column->addWidget(submit_);
  connect(choice_, &feature_holders::UgcReportDialogModel::changed, this, &ReportSubmitPage::showChoice);
  // The first state is drawn by hand, ahead of any change signal; without an error this also hides
  // the error line.
  showChoice();
}

void ReportSubmitPage::showChoice() {
  const feature_holders::UgcReportDialogState& state = choice_->state();
  for (int i = 0; i < chips_.size(); ++i) {
    // With no reason selected the comparison is false for each chip, so none is marked.
    chips_[i]->setChosen(state.selectedReason == reportReasons()[size_t(i)]);
  }
  error_->setText(state.errorText.value_or(QString()));
  error_->setVisible(state.errorText.has_value());
}

QCoro::Task<void> ReportSubmitPage::submit() {
  if (submitting_ || !container_) co_return;
  // Must pass before the next line dereferences selectedReason, which may be empty.
  if (!choice_->validateForSubmit()) co_return;
  const UgcReportReason reason = *choice_->state().selectedReason;
  QPointer<ReportSubmitPage> self(this);
  QPointer<state::StateContainer> container = container_;
  submitting_ = true;
  submit_->setBusy(true);
  // A held link keeps the sender while it runs, whoever else watches it.
  QObject holding;
  // holding lives in the coroutine frame, so the link lasts across the wait and ends with this
  // method on either outcome.
  container->watch(ugcReportSubmitProvider, &holding);
  try {
    auto sending = container->notifier(ugcReportSubmitProvider).submit(note_->text(), reason, target_, this);
    co_await std::move(sending);
  } catch (...) {
    // The page may have been destroyed while sending. If not, the form is usable again, with note
    // and reason kept for another try.
    if (self) {
      self->submitting_ = false;
      self->submit_->setBusy(false);
    }
    co_return;
  }
  if (!self) co_return;
  errors::showToastWhileShown(self, QStringLiteral("举报已提交"));
  // The page stays busy: it closes now.
  if (views::popPage(self)) co_return;
  // When nothing could be popped, the router goes to the root instead, so the user does not stay
  // on a form already sent.
  if (auto* router = router::Router::of(self)) router->go(QStringLiteral("/"));
}

}  // namespace vorlen::social

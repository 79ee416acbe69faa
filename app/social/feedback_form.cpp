/*
 * Collects a title, a content and tags for a new case and hands them over as a draft. The form
 * widget checks its own input, while showFeedbackForm wraps it in a dialog and ties the buttons to
 * it. The draft travels as the dialog's result, and nothing is sent to the server from here.
 */
#include "social/feedback_form.h"

#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>

#include "frame/views/form_fields.h"
#include "frame/views/kit_button.h"
#include "frame/views/kit_dialog.h"
#include "frame/views/scoped_dialogs.h"
#include "frame/views/themed_label.h"
#include "social/feedback_style.h"
#include "social/feedback_texts.h"
#include "social/social_parts.h"

namespace vorlen::social {

using views::TextRole;
using views::TextSize;
using views::ThemedLabel;

FeedbackForm::FeedbackForm(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("feedback-form"));
  setMinimumWidth(feedback_style::kFormWidth);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(feedback_style::kItemGap);
  title_ = new views::LineField(QStringLiteral("一句话描述问题"));
  title_->setObjectName(QStringLiteral("feedback-title"));
  column->addWidget(views::labeledField(QStringLiteral("标题"), title_));
  content_ = new views::TextArea(feedback_style::kContentMinLines, feedback_style::kContentMaxLines,
                                 QStringLiteral("请写清复现步骤、现象和你的预期"));
  content_->setObjectName(QStringLiteral("feedback-content"));
  column->addWidget(views::labeledField(QStringLiteral("内容"), content_));
  error_ = new ThemedLabel(QString(), TextRole::destructive, TextSize::small12);
  error_->setObjectName(QStringLiteral("feedback-form-error"));
  error_->setWordWrap(true);
  // Takes no room until submit refuses the input for the first time.
  error_->hide();
  column->addWidget(error_);
  auto* caption = new ThemedLabel(QStringLiteral("问题类型"), TextRole::foreground, TextSize::body14);
  caption->setWeight(QFont::Medium);
  column->addWidget(caption);
  QList<QWidget*> chips;
  for (FeedbackTagType tag : {FeedbackTagType::bug, FeedbackTagType::enhancement, FeedbackTagType::feature}) {
    auto* chip = new SelectChip(feedbackTagLabel(tag));
    chip->setObjectName(QStringLiteral("feedback-type-chip-") + wireNameText(tag));
    // The chip is flipped here by hand and its new state passed on, so the look of the chip and
    // tags_ change together.
    connect(chip, &QAbstractButton::clicked, this, [this, chip, tag] {
      chip->setChosen(!chip->isChosen());
      toggle(tag, chip->isChosen());
    });
    chips << chip;
  }
  column->addWidget(wrapRow(chips, feedback_style::kChipGap));
}

// Keeps tags_ free of duplicates and in the order of choice: bug, then feature, then bug off and
// on again gives feature, bug. Asking for a state that already holds changes nothing.
void FeedbackForm::toggle(FeedbackTagType tag, bool on) {
  const auto it = std::find(tags_.begin(), tags_.end(), tag);
  if (on && it == tags_.end()) tags_.push_back(tag);
  if (!on && it != tags_.end()) tags_.erase(it);
}

std::optional<FeedbackDraft> FeedbackForm::submit() {
  const QString title = title_->text().trimmed();
  const QString content = content_->text().trimmed();
  // Checked after trimming, so a title of three spaces is refused even with a full content.
  if (title.isEmpty() || content.isEmpty()) {
    error_->setText(kFeedbackFormIncomplete);
    error_->show();
    return std::nullopt;
  }
  // The draft carries the trimmed texts; no chosen tag is fine and gives an empty list.
  return FeedbackDraft{title, content, tags_};
}

QCoro::Task<std::optional<FeedbackDraft>> showFeedbackForm(QWidget* context) {
  // The dialog and its form are created only when the scoped dialog calls this builder, so it
  // captures nothing from the caller.
  auto build = []() -> QWidget* {
    auto* form = new FeedbackForm;
    auto* cancel = new views::KitButton(QStringLiteral("取消"), views::ButtonVariant::secondary);
    cancel->setObjectName(QStringLiteral("feedback-form-cancel"));
    auto* submit = new views::KitButton(QStringLiteral("提交"), views::ButtonVariant::primary);
    submit->setObjectName(QStringLiteral("feedback-form-submit"));
    // Closes with false, which is no draft, so the caller sees the same as for a dialog given up.
    QObject::connect(cancel, &QPushButton::clicked, cancel,
                     [cancel] { views::closeScopedDialog(cancel, false); });
    // The form and the button are separate widgets, so the handler checks that the form still
    // exists before it reads it.
    QPointer<FeedbackForm> guard(form);
    QObject::connect(submit, &QPushButton::clicked, submit, [submit, guard] {
      if (!guard) return;
      // The dialog closes only with a draft in hand; a refused submit leaves it open with the
      // error and the typed text.
      if (std::optional<FeedbackDraft> draft = guard->submit()) views::closeScopedDialog(submit, *draft);
    });
    auto* dialog = new views::KitDialog(QStringLiteral("新建反馈"), form, {cancel, submit});
    dialog->setObjectName(QStringLiteral("feedback-form-dialog"));
    return dialog;
  };
  co_return co_await views::showScopedDialog<FeedbackDraft>(context, std::move(build));
}

}  // namespace vorlen::social

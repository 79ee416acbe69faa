#include "node/editor/question_name_field.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

#include "frame/phase/frame_phase.h"
#include "frame/shell/guarded_action.h"
#include "frame/values/input_formatters.h"
#include "frame/values/line_edit_formatting.h"
#include "frame/views/kit_button.h"
#include "frame/views/kit_dialog.h"
#include "frame/views/scoped_dialogs.h"
#include "frame/views/themed_label.h"
#include "node/editor/question_editor_style.h"
#include "spectrum/document/notice_dialog.h"

namespace vorlen::node_editor {

using values::graphemeCount;
using values::kProblemNameMaxCharacters;

QString questionNameHeading(const Problem& question, int index) {
  const QString name = question.name.value_or(QString());
  return QStringLiteral("题目名称 · ") + (name.isEmpty() ? QStringLiteral("题目 %1").arg(index + 1) : name);
}

QuestionNameField::QuestionNameField(const Problem& question, QuestionNameConfirm onConfirm, QWidget* parent)
    : QWidget(parent), onConfirm_(std::move(onConfirm)) {
  setObjectName(QStringLiteral("question-name-field"));
  const QString stored = question.name.value_or(QString());
  overLong_ = graphemeCount(stored) > kProblemNameMaxCharacters;
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(style::kNameCounterGap);
  field_ = spectrum::dialogTextField(QStringLiteral("可选，设置后将在 Tab 标签中显示"),
                                     QStringLiteral("problem-name-edit-field"), this);
  field_->setText(stored);
  values::installProblemNameLength(field_);
  layout->addWidget(field_);
  counter_ =
      new views::ThemedLabel(QString(), views::TextRole::mutedForeground, views::TextSize::small12, this);
  counter_->setObjectName(QStringLiteral("problem-name-counter"));
  layout->addWidget(counter_);
  connect(field_, &QLineEdit::textChanged, this, &QuestionNameField::refreshCounter);
  connect(field_, &QLineEdit::returnPressed, this, &QuestionNameField::confirm);
  refreshCounter();
  QPointer<QLineEdit> shown(field_);
  frame::addPostFrameCallback([shown] {
    if (shown && shown->isEnabled()) shown->setFocus(Qt::OtherFocusReason);
  });
}

QString QuestionNameField::counterText() const {
  return counter_->text();
}

void QuestionNameField::refreshCounter() {
  const int count = graphemeCount(field_->text());
  if (overLong_) {
    counter_->setText(QStringLiteral("当前名称已超过 30 字，确认后将按原样保存"));
    counter_->setRole(views::TextRole::destructive);
  } else if (count >= kProblemNameMaxCharacters) {
    counter_->setText(QStringLiteral("已达 30 字上限"));
    counter_->setRole(views::TextRole::destructive);
  } else {
    counter_->setText(QStringLiteral("%1 / %2").arg(count).arg(kProblemNameMaxCharacters));
    counter_->setRole(views::TextRole::mutedForeground);
  }
}

void QuestionNameField::confirm() {
  if (closed_) return;
  closed_ = true;
  QPointer<QuestionNameField> self(this);
  shell::startGuarded(QStringLiteral("QuestionNameField.confirm"), this,
                      [self, confirm = onConfirm_, text = field_->text()]() -> QCoro::Task<void> {
                        bool stored = false;
                        if (confirm) {
                          auto confirming = confirm(text);
                          stored = co_await std::move(confirming);
                        }
                        if (self) views::closeScopedDialog(self, stored);
                      });
}

void QuestionNameField::cancel() {
  if (closed_) return;
  closed_ = true;
  views::closeScopedDialog(this, false);
}

QCoro::Task<bool> showQuestionNameDialog(QWidget* context, Problem question, int index,
                                         QuestionNameConfirm onConfirm) {
  auto showing = views::showScopedDialog<bool>(context, [question, index, onConfirm]() -> QWidget* {
    auto* field = new QuestionNameField(question, onConfirm);
    field->setFixedWidth(style::kNameDialogWidth);
    auto* cancel = new views::KitButton(QStringLiteral("取消"), views::ButtonVariant::outline);
    cancel->setObjectName(QStringLiteral("problem-name-cancel"));
    auto* confirm = new views::KitButton(QStringLiteral("确认"), views::ButtonVariant::primary);
    confirm->setObjectName(QStringLiteral("problem-name-confirm"));
    auto* dialog = new views::KitDialog(questionNameHeading(question, index), field, {cancel, confirm});
    dialog->setObjectName(QStringLiteral("problem-name-dialog"));
    QObject::connect(cancel, &QPushButton::clicked, field, &QuestionNameField::cancel);
    QObject::connect(confirm, &QPushButton::clicked, field, &QuestionNameField::confirm);
    return dialog;
  });
  const std::optional<bool> answer = co_await std::move(showing);
  co_return answer.value_or(false);
}

}  // namespace vorlen::node_editor

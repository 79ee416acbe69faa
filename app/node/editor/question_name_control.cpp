#include "node/editor/question_name_control.h"

#include <QEvent>
#include <QHBoxLayout>

#include "frame/phase/frame_phase.h"
#include "frame/shell/guarded_action.h"
#include "frame/views/icon_view.h"
#include "frame/views/icons.h"
#include "frame/views/kit_button.h"
#include "node/editor/question_editor_style.h"
#include "node/editor/question_name_field.h"
#include "node/sessions/edit_content.h"
#include "spectrum/document/mindmap_toasts.h"

namespace vorlen::node_editor {

QuestionNameControl::QuestionNameControl(QuestionNameControlInputs inputs, QWidget* parent)
    : QWidget(parent), inputs_(std::move(inputs)) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* button = new views::KitButton(QStringLiteral("题目名称"), views::ButtonVariant::ghost);
  button->setObjectName(QStringLiteral("problem-name-edit-button"));
  button->setIcon(views::iconOf(views::AppIcon::edit, style::kNameIconSize,
                                views::iconRoleColor(this, views::IconRole::foreground)));
  button->setIconSize(QSize(style::kNameIconSize, style::kNameIconSize));
  button->setToolTip(QStringLiteral("设置题目名称"));
  button->setAccessibleName(QStringLiteral("设置题目名称"));
  button->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
  button_ = button;
  layout->addWidget(button_);
  QPointer<QuestionNameControl> self(this);
  connect(button_, &QPushButton::clicked, this, [self] {
    if (!self) return;
    shell::startGuarded(QStringLiteral("QuestionNameControl.open"), self, [self]() -> QCoro::Task<void> {
      if (!self) co_return;
      auto opening = self->openQuestionNameDialog();
      co_await std::move(opening);
    });
  });
}

void QuestionNameControl::refreshIcon() {
  // Drawn where it sits, so that it takes the theme's colour.
  button_->setIcon(views::iconOf(views::AppIcon::edit, style::kNameIconSize,
                                 views::iconRoleColor(this, views::IconRole::foreground)));
}

void QuestionNameControl::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange) refreshIcon();
}

void QuestionNameControl::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  refreshIcon();
}

void QuestionNameControl::setQuestion(const Problem& question, int index) {
  inputs_.question = question;
  inputs_.index = index;
}

QCoro::Task<bool> QuestionNameControl::openQuestionNameDialog() {
  const std::shared_ptr<bool> busy = inputs_.busy;
  if (*busy) co_return false;
  *busy = true;
  renaming_ = node_sessions::ProblemIdentity::of(inputs_.question);
  QPointer<QuestionNameControl> self(this);
  const QPointer<QWidget> focusAfter = inputs_.focusAfter;
  std::exception_ptr failure;
  try {
    auto showing = showQuestionNameDialog(
        this, inputs_.question, inputs_.index,
        [self](QString text) -> QCoro::Task<bool> { co_return self ? self->renameQuestion(text) : false; });
    co_await std::move(showing);
  } catch (...) {
    failure = std::current_exception();
  }
  *busy = false;
  if (self) self->renaming_.reset();
  frame::addPostFrameCallback([focusAfter] {
    if (focusAfter && focusAfter->isEnabled() && focusAfter->isVisible())
      focusAfter->setFocus(Qt::OtherFocusReason);
  });
  if (failure) std::rethrow_exception(failure);
  co_return true;
}

bool QuestionNameControl::renameQuestion(const QString& submitted) {
  const QString next = submitted.trimmed();
  const QString old = inputs_.question.name.value_or(QString()).trimmed();
  if (next == old) return false;
  state::StateContainer* container = inputs_.container;
  if (!container || container->isDisposed()) return false;
  auto& content = container->notifier(node_sessions::editContentProvider(inputs_.owner));
  const node_sessions::NodeContentState* state = content.state().valueOrNull();
  const std::optional<QString> wanted =
      renaming_ ? renaming_->key : node_sessions::ProblemIdentity::of(inputs_.question).key;
  int position = -1;
  if (state && wanted) {
    for (size_t i = 0; i < state->problems.size(); ++i) {
      if (node_sessions::ProblemIdentity::of(state->problems[i]).key == wanted) {
        position = int(i);
        break;
      }
    }
  }
  if (position < 0) {
    spectrum::showMindmapToast(*container, this, QStringLiteral("题目已不存在，无法保存名称"));
    return false;
  }
  content.renameProblemAt(position, next.isEmpty() ? std::nullopt : std::optional<QString>(next));
  if (inputs_.onNameChanged) inputs_.onNameChanged();
  return true;
}

}  // namespace vorlen::node_editor

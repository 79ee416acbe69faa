#include "node/fields/node_title_field.h"

#include <QAbstractTextDocumentLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QUuid>
#include <QVBoxLayout>

#include "frame/phase/frame_phase.h"
#include "frame/shell/guarded_action.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/active_scope.h"
#include "frame/views/themed_label.h"
#include "node/fields/field_actions.h"
#include "node/fields/focus_outlined_box.h"
#include "node/fields/node_field_helpers.h"
#include "node/fields/node_fields_style.h"
#include "richtext/builders/keyed_embed_builders.h"
#include "richtext/editors/formula/math_input_dialog.h"
#include "richtext/editors/todo/todo_item_dialog.h"
#include "richtext/editors/toolbar/insert_symbol_button.h"
#include "richtext/editors/views/rich_toolbar_icon_button.h"

namespace vorlen::node_fields {

using richtext::editor::RichTextController;
using richtext::editor::RichTextEditor;
using views::AppFocusScope;

namespace {

// Formulas and to-dos only; a tap opens the formula's or the to-do's dialog.
richtext::editor::EmbedBuilders titleEmbedBuilders() {
  return {richtext::builders::mathEmbedBuilder(editFormulaOnTap()),
          richtext::builders::authorTodoEmbedBuilder(todo::editTodoOnTap())};
}

bool isEnterKey(const QKeyEvent& key) {
  return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
}

}  // namespace

QString NodeTitleField::placeholderFor(ServerNodeKind kind) {
  switch (kind) {
    case ServerNodeKind::section:
      return QString::fromUtf8(style::kLecturePlaceholder);
    case ServerNodeKind::directory:
      return QString::fromUtf8(style::kGuidePlaceholder);
    case ServerNodeKind::problem:
      break;
  }
  return QString::fromUtf8(style::kQuestionPlaceholder);
}

NodeTitleField::NodeTitleField(state::StateContainer& container, NodeTitleFieldInputs inputs, QWidget* parent)
    : QWidget(parent),
      container_(container),
      inputs_(std::move(inputs)),
      editorKey_(QUuid::createUuid().toString(QUuid::WithoutBraces)) {
  setObjectName(QStringLiteral("NodeTitleField"));
  editor_ = new RichTextEditor(inputs_.controller.get(), {titleEmbedBuilders(), {}, inputs_.placeholder});
  editor_->setObjectName(QString::fromLatin1(style::kTitleEditorName));
  editor_->setFrameShape(QFrame::NoFrame);
  editor_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  editor_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  editor_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  QFont font = theme::ThemeScope::themeOf(this).font(theme::ThemeScope::themeOf(this).typography.body);
  font.setPixelSize(style::kTitleTextSize);
  editor_->setFont(font);
  editor_->installEventFilter(this);
  connect(editor_->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
          &NodeTitleField::fitHeight);
  applyKeyBindings();

  auto* formula = new editor_views::RichToolbarIconButton(QString::fromUtf8(style::kInsertFormula),
                                                          editor_views::EditorIcon::formula,
                                                          [this] { openFormulaDialog(); });
  formula->setObjectName(QString::fromLatin1(style::kTitleFormulaName));
  formulaButton_ = formula;

  auto* body = new QWidget;
  row_ = new QHBoxLayout(body);
  row_->setContentsMargins(0, 0, 0, 0);
  row_->setSpacing(style::kTitleRowSpacing);
  row_->addWidget(editor_, 1, Qt::AlignVCenter);
  row_->addWidget(formulaButton_, 0, Qt::AlignVCenter);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* label = new views::ThemedLabel(QString::fromUtf8(style::kTitleLabel), views::TextRole::foreground,
                                       views::TextSize::body14);
  label->setWeight(600);
  layout->addWidget(label);
  layout->addSpacing(style::kLabelGap);
  layout->addWidget(new FocusOutlinedBox(body, editor_));

  slashTodo_ = new SlashTodoTrigger(
      [self = QPointer<NodeTitleField>(this)] {
        if (self) self->openTodoDialog();
      },
      this);
  setController(inputs_.controller);
  fitHeight();
  onFocusChange();
  leaveWhenInactive();
}

NodeTitleField::~NodeTitleField() = default;

void NodeTitleField::setController(std::shared_ptr<RichTextController> controller) {
  const bool same = controller == inputs_.controller && symbolButton_;
  inputs_.controller = std::move(controller);
  slashTodo_->setController(inputs_.controller.get());
  if (same) return;
  if (editor_->controller() != inputs_.controller.get()) editor_->setController(inputs_.controller.get());
  applyKeyBindings();
  // The symbol picker is made for one controller.
  delete symbolButton_;
  toolbar::InsertSymbolButtonOptions options;
  options.label = QString::fromUtf8(style::kSymbolLabel);
  options.tooltip = QString::fromUtf8(style::kInsertSymbol);
  options.compact = true;
  options.onBeforeAction = [self = QPointer<NodeTitleField>(this)] {
    if (self && !self->editor_->hasFocus()) self->editor_->setFocus(Qt::OtherFocusReason);
  };
  auto* symbol = new toolbar::InsertSymbolButton(inputs_.controller.get(), options);
  symbol->setObjectName(QString::fromLatin1(style::kTitleSymbolName));
  symbolButton_ = symbol;
  row_->addWidget(symbolButton_, 0, Qt::AlignVCenter);
  onFocusChange();
}

void NodeTitleField::setPlaceholder(const QString& placeholder) {
  inputs_.placeholder = placeholder;
  editor_->setPlaceholderText(placeholder);
}

void NodeTitleField::setActive(bool active) {
  if (inputs_.active == active) return;
  inputs_.active = active;
  onFocusChange();
  leaveWhenInactive();
}

void NodeTitleField::applyKeyBindings() {
  auto keys = richtext::editor::buildEditorKeyBindings(inputs_.controller.get());
  QPointer<NodeTitleField> self(this);
  keys.actions = std::map<richtext::editor::EditorIntent, richtext::editor::IntentAction>{
      {richtext::editor::EditorIntent::insertTodo, [self](const richtext::editor::IntentEvent&) {
         if (self) self->openTodoDialog();
       }}};
  editor_->setKeyBindings(std::move(keys));
}

bool NodeTitleField::eventFilter(QObject* watched, QEvent* event) {
  if (watched == editor_) {
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::ShortcutOverride:
        // One line: Enter, also the keypad's, is taken and does nothing.
        if (isEnterKey(*static_cast<QKeyEvent*>(event))) {
          event->accept();
          return event->type() == QEvent::KeyPress;
        }
        break;
      case QEvent::FocusIn:
      case QEvent::FocusOut: {
        QPointer<NodeTitleField> self(this);
        frame::scheduleMicrotask([self] {
          if (self) self->onFocusChange();
        });
        break;
      }
      default:
        break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void NodeTitleField::onFocusChange() {
  if (container_.isDisposed()) return;
  auto& scopes = container_.notifier(views::activeScopeProvider);
  const bool ours = container_.read(views::activeScopeProvider).scope == AppFocusScope::titleEditor;
  if (inputs_.active && editor_->hasFocus()) {
    scopes.enter(AppFocusScope::titleEditor, inputs_.controller.get());
    return;
  }
  if (ours) scopes.enter(AppFocusScope::none);
}

void NodeTitleField::leaveWhenInactive() {
  if (inputs_.active) return;
  QPointer<NodeTitleField> self(this);
  frame::addPostFrameCallback([self] {
    if (self && !self->inputs_.active && self->editor_->hasFocus()) self->editor_->clearFocus();
  });
}

void NodeTitleField::fitHeight() {
  const int content = qCeil(editor_->document()->size().height());
  const int line = editor_->fontMetrics().height() + 2 * qCeil(editor_->document()->documentMargin());
  editor_->setFixedHeight(std::max(content, line) + 2 * editor_->frameWidth());
}

void NodeTitleField::openFormulaDialog() {
  openFormulaDialogAt(this, inputs_.controller.get(), QStringLiteral("NodeTitleField.openFormula"));
}

void NodeTitleField::openTodoDialog() {
  openTodoDialogAt(this, inputs_.controller.get(), QStringLiteral("NodeTitleField.insertTodo"));
}

}  // namespace vorlen::node_fields

#include "todo_type_editor_dialog.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include "frame/errors/app_error.h"
#include "frame/errors/error_views.h"
#include "frame/views/kit_button.h"
#include "frame/views/kit_dialog.h"
#include "frame/views/scoped_dialogs.h"
#include "frame/views/themed_label.h"
#include "richtext/editors/todo/todo_form_widgets.h"
#include "richtext/editors/todo/todo_style.h"
#include "richtext/editors/todo/todo_type_badge.h"
#include "richtext/editors/todo/todo_type_holders.h"

namespace vorlen::todo {

namespace {

const QString kPreviewPlaceholder = QStringLiteral("预览效果");
constexpr int kSwatchesPerRow = 6;

}  // namespace

TodoTypeEditorDialog::TodoTypeEditorDialog(state::StateContainer& container, QWidget* parent)
    : QWidget(parent),
      container_(&container),
      iconKey_(QStringLiteral("checklist")),
      color_(QStringLiteral("#4F46E5")) {
  setObjectName(QStringLiteral("todo-type-editor"));
  auto* body = new QWidget;
  body->setFixedWidth(style::kTypeEditorWidth);
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(style::kFieldSpacing);

  preview_ = new TodoTypeBadge(kPreviewPlaceholder, iconKey_, parseTodoTypeColor(color_));
  preview_->setObjectName(QStringLiteral("todo-type-preview"));
  column->addWidget(preview_, 0, Qt::AlignLeft);

  name_ = new TodoLineField;
  name_->setObjectName(QStringLiteral("todo-type-name"));
  name_->setPlaceholderText(QStringLiteral("例如：排版优化"));
  connect(name_, &QLineEdit::textChanged, this, &TodoTypeEditorDialog::refreshPreview);
  connect(name_, &QLineEdit::returnPressed, this, &TodoTypeEditorDialog::save);
  column->addWidget(todo::labeledField(QStringLiteral("类型名称"), name_));

  icon_ = new TodoSelect(QStringLiteral("选择图标"));
  icon_->setObjectName(QStringLiteral("todo-type-icon"));
  connect(icon_, &QComboBox::activated, this,
          [this](int index) { chooseIcon(icon_->itemData(index).toString()); });
  column->addWidget(todo::labeledField(QStringLiteral("图标"), icon_));

  auto* colours = new QWidget;
  auto* grid = new QGridLayout(colours);
  grid->setContentsMargins(0, 0, 0, 0);
  // Each swatch keeps half the gap around itself for its ring.
  grid->setSpacing(0);
  int n = 0;
  for (const auto& option : todoTypeColorOptions()) {
    auto* swatch = new ColorSwatch(option.label, option.color);
    swatch->setObjectName(QStringLiteral("todo-type-swatch-%1").arg(n));
    connect(swatch, &QAbstractButton::clicked, this, [this, color = option.color] { chooseColor(color); });
    grid->addWidget(swatch, n / kSwatchesPerRow, n % kSwatchesPerRow);
    swatches_.push_back(swatch);
    ++n;
  }
  grid->setColumnStretch(kSwatchesPerRow, 1);
  column->addWidget(todo::labeledField(QStringLiteral("主色调"), colours));

  cancel_ = new views::KitButton(QStringLiteral("取消"), views::ButtonVariant::outline);
  cancel_->setObjectName(QStringLiteral("todo-type-cancel"));
  connect(cancel_, &QPushButton::clicked, this, [this] { views::closeScopedDialog(this, std::any()); });
  save_ = new views::KitButton(QStringLiteral("保存"), views::ButtonVariant::primary);
  save_->setObjectName(QStringLiteral("todo-type-save"));
  connect(save_, &QPushButton::clicked, this, &TodoTypeEditorDialog::save);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new views::KitDialog(QStringLiteral("新增待办类型"), body, {cancel_, save_}));
  chooseColor(color_);
}

void TodoTypeEditorDialog::chooseIcon(const QString& key) {
  iconKey_ = key;
  icon_->setShown(key, key);
  refreshPreview();
}

void TodoTypeEditorDialog::chooseColor(const QString& color) {
  color_ = color;
  for (ColorSwatch* swatch : swatches_) swatch->setChosen(swatch->colorText() == color_);
  // The icon entries are drawn in the chosen colour.
  std::vector<SelectEntry> entries;
  const QColor ink = parseTodoTypeColor(color_);
  for (const QString& key : todoTypeIconKeys()) entries.push_back({key, key, ink, false, key});
  icon_->setEntries(entries);
  icon_->setShown(iconKey_, iconKey_);
  refreshPreview();
}

void TodoTypeEditorDialog::refreshPreview() {
  const QString typed = name_->text();
  preview_->setType(typed.isEmpty() ? kPreviewPlaceholder : typed, iconKey_, parseTodoTypeColor(color_));
}

void TodoTypeEditorDialog::setSaving(bool saving) {
  saving_ = saving;
  save_->setText(saving ? QStringLiteral("保存中...") : QStringLiteral("保存"));
  save_->setEnabled(!saving);
  cancel_->setEnabled(!saving);
}

void TodoTypeEditorDialog::save() {
  if (saving_ || !container_) return;
  const QString name = name_->text().trimmed();
  if (name.isEmpty()) {
    errors::ErrorToast::show(this, QStringLiteral("请输入类型名称"));
    return;
  }
  setSaving(true);
  create(QPointer<TodoTypeEditorDialog>(this), container_, name, iconKey_, color_);
}

QCoro::Task<void> TodoTypeEditorDialog::create(QPointer<TodoTypeEditorDialog> self,
                                               QPointer<state::StateContainer> container, QString name,
                                               QString icon, QString color) {
  try {
    auto creating = createTodoTypeAndRefresh(*container, name, icon, color);
    const TodoTypeView created = co_await std::move(creating);
    if (!self) co_return;
    self->setSaving(false);
    views::closeScopedDialog(self, created.id);
  } catch (...) {
    // The dialog stays open for another try.
    if (self) self->setSaving(false);
    errors::reportAppError(std::current_exception(), std::nullopt,
                           QStringLiteral("TodoTypeEditorDialog.save"), errors::ErrorDisplayMode::toast,
                           self.data());
  }
}

QCoro::Task<std::optional<qint64>> showTodoTypeEditor(QWidget* context, state::StateContainer& container) {
  state::StateContainer* c = &container;
  auto showing =
      views::showScopedDialog<qint64>(context, [c]() -> QWidget* { return new TodoTypeEditorDialog(*c); });
  co_return co_await std::move(showing);
}

}  // namespace vorlen::todo

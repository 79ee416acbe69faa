#include "todo_type_manager_dialog.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include "frame/errors/app_error.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/kit_button.h"
#include "frame/views/kit_dialog.h"
#include "frame/views/scoped_dialogs.h"
#include "richtext/editors/todo/todo_form_widgets.h"
#include "richtext/editors/todo/todo_icons.h"
#include "richtext/editors/todo/todo_style.h"
#include "richtext/editors/todo/todo_type_editor_dialog.h"
#include "richtext/editors/todo/todo_type_holders.h"

namespace vorlen::todo {

namespace {

QString kindText(const TodoTypeView& type) {
  return type.isDefault ? QStringLiteral("默认类型") : QStringLiteral("自定义类型");
}

}  // namespace

TodoTypeRow::TodoTypeRow(const TodoTypeView& type, bool selected, QWidget* parent)
    : QAbstractButton(parent), type_(type), selected_(selected) {
  setObjectName(QStringLiteral("todo-type-row-%1").arg(type.id));
  setAccessibleName(type.name);
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, style::kRowPaddingX / 2, 0);
  row->addStretch();
  if (!type.isDefault) {
    auto* remove = new TodoIconButton(TodoActionIcon::remove, QStringLiteral("删除"), this);
    remove->setObjectName(QStringLiteral("todo-type-delete"));
    connect(remove, &QAbstractButton::clicked, this, [this] { emit deleteRequested(type_.id); });
    row->addWidget(remove);
  }
}

QSize TodoTypeRow::sizeHint() const {
  const auto& theme = theme::ThemeScope::themeOf(this);
  const int lines = fontMetrics().height() + QFontMetrics(theme.font(theme.typography.small)).height() + 2;
  return {200, std::max(lines, style::kIconButtonSize) + 2 * style::kRowPaddingY};
}

void TodoTypeRow::enterEvent(QEnterEvent* event) {
  hovered_ = true;
  update();
  QAbstractButton::enterEvent(event);
}

void TodoTypeRow::leaveEvent(QEvent* event) {
  hovered_ = false;
  update();
  QAbstractButton::leaveEvent(event);
}

void TodoTypeRow::paintEvent(QPaintEvent*) {
  const auto& theme = theme::ThemeScope::themeOf(this);
  const auto& c = theme.colors;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  if (selected_) {
    QColor fill = c.primary;
    fill.setAlphaF(style::kSelectedRowOpacity);
    p.setPen(QPen(c.primary, 1));
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), style::kRowRadius, style::kRowRadius);
  } else if (hovered_) {
    p.setPen(Qt::NoPen);
    p.setBrush(c.muted);
    p.drawRoundedRect(QRectF(rect()), style::kRowRadius, style::kRowRadius);
  }
  const QColor ink = parseTodoTypeColor(type_.color);
  int x = style::kRowPaddingX;
  p.drawPixmap(x, (height() - style::kRowGlyphSize) / 2,
               todoTypeGlyph(type_.icon, style::kRowGlyphSize, ink, devicePixelRatioF()));
  x += style::kRowGlyphSize + style::kRowPaddingX;
  const int right = width() - style::kRowPaddingX - (type_.isDefault ? 0 : style::kIconButtonSize);
  const QFont small = theme.font(theme.typography.small);
  const int nameHeight = fontMetrics().height();
  const int kindHeight = QFontMetrics(small).height();
  const int top = (height() - nameHeight - kindHeight - 2) / 2;
  const int textWidth = std::max(0, right - x);
  QFont name = font();
  name.setWeight(QFont::Medium);
  p.setFont(name);
  p.setPen(c.foreground);
  p.drawText(QRect(x, top, textWidth, nameHeight), Qt::AlignLeft | Qt::AlignVCenter,
             QFontMetrics(name).elidedText(type_.name, Qt::ElideRight, textWidth));
  p.setFont(small);
  p.setPen(c.mutedForeground);
  p.drawText(QRect(x, top + nameHeight + 2, textWidth, kindHeight), Qt::AlignLeft | Qt::AlignVCenter,
             kindText(type_));
}

TodoTypeManagerDialog::TodoTypeManagerDialog(state::StateContainer& container, qint64 selectedTypeId,
                                             QWidget* parent)
    : QWidget(parent), container_(&container), selectedTypeId_(selectedTypeId) {
  setObjectName(QStringLiteral("todo-type-manager"));
  auto* scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("todo-type-list"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setFixedSize(style::kManagerWidth, style::kManagerHeight);
  list_ = new QWidget;
  list_->setAutoFillBackground(false);
  scroll->viewport()->setAutoFillBackground(false);
  listLayout_ = new QVBoxLayout(list_);
  listLayout_->setContentsMargins(0, 0, 0, 0);
  listLayout_->setSpacing(4);
  scroll->setWidget(list_);

  auto* close = new views::KitButton(QStringLiteral("关闭"), views::ButtonVariant::outline);
  close->setObjectName(QStringLiteral("todo-type-manager-close"));
  connect(close, &QPushButton::clicked, this, [this] { views::closeScopedDialog(this, std::any()); });
  auto* add = new views::KitButton(QStringLiteral("新增类型"), views::ButtonVariant::primary);
  add->setObjectName(QStringLiteral("todo-type-manager-add"));
  connect(add, &QPushButton::clicked, this, &TodoTypeManagerDialog::addType);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new views::KitDialog(QStringLiteral("管理待办类型"), scroll, {close, add}));

  auto* types = container.watch(todoTypesProvider, this);
  connect(types, &state::Subscription::changed, this, &TodoTypeManagerDialog::rebuildRows);
  rebuildRows();
}

QList<TodoTypeRow*> TodoTypeManagerDialog::rows() const {
  return list_->findChildren<TodoTypeRow*>(QString(), Qt::FindDirectChildrenOnly);
}

void TodoTypeManagerDialog::rebuildRows() {
  if (!container_) return;
  const std::vector<TodoTypeView> types = todoTypeListOf(container_->peek(todoTypesProvider));
  while (QLayoutItem* item = listLayout_->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  for (const TodoTypeView& type : types) {
    auto* row = new TodoTypeRow(type, type.id == selectedTypeId_, list_);
    connect(row, &QAbstractButton::clicked, this,
            [this, id = type.id] { views::closeScopedDialog(this, id); });
    connect(row, &TodoTypeRow::deleteRequested, this,
            [this](qint64 id) { removeType(QPointer<TodoTypeManagerDialog>(this), container_, id); });
    listLayout_->addWidget(row);
  }
  listLayout_->addStretch();
}

void TodoTypeManagerDialog::addType() {
  openEditor(QPointer<TodoTypeManagerDialog>(this), container_);
}

QCoro::Task<void> TodoTypeManagerDialog::removeType(QPointer<TodoTypeManagerDialog> self,
                                                    QPointer<state::StateContainer> container,
                                                    qint64 typeId) {
  if (!container) co_return;
  try {
    auto deleting = deleteTodoTypeAndRefresh(*container, typeId);
    co_await std::move(deleting);
  } catch (...) {
    // The row stays; the list was not reloaded.
    errors::reportAppError(std::current_exception(), std::nullopt,
                           QStringLiteral("TodoTypeManagerDialog.delete"), errors::ErrorDisplayMode::toast,
                           self.data());
  }
}

QCoro::Task<void> TodoTypeManagerDialog::openEditor(QPointer<TodoTypeManagerDialog> self,
                                                    QPointer<state::StateContainer> container) {
  if (!self || !container) co_return;
  try {
    auto editing = showTodoTypeEditor(self, *container);
    const std::optional<qint64> created = co_await std::move(editing);
    if (created && self) views::closeScopedDialog(self, *created);
  } catch (...) {
    errors::reportAppError(std::current_exception(), std::nullopt,
                           QStringLiteral("TodoTypeManagerDialog.add"), errors::ErrorDisplayMode::toast,
                           self.data());
  }
}

QCoro::Task<std::optional<qint64>> showTodoTypeManager(QWidget* context, state::StateContainer& container,
                                                       qint64 selectedTypeId) {
  state::StateContainer* c = &container;
  auto showing = views::showScopedDialog<qint64>(
      context, [c, selectedTypeId]() -> QWidget* { return new TodoTypeManagerDialog(*c, selectedTypeId); });
  co_return co_await std::move(showing);
}

}  // namespace vorlen::todo

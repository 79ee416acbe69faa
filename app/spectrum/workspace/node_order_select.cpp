#include "spectrum/workspace/node_order_select.h"

#include <QVBoxLayout>

#include "frame/errors/app_error.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/icons.h"
#include "frame/views/kit_select.h"
#include "frame/views/themed_label.h"
#include "spectrum/document/edit_mindmap.h"
#include "spectrum/workspace/workspace_style.h"

namespace vorlen::workspace {

NodeOrderSelect::NodeOrderSelect(state::StateContainer& container, QWidget* parent)
    : QWidget(parent), container_(&container) {
  setObjectName(QStringLiteral("nodeOrderSelect"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(style::kSheetSpacing);
  label_ =
      new views::ThemedLabel(QString(), views::TextRole::mutedForeground, views::TextSize::small12, this);
  label_->setObjectName(QStringLiteral("nodeOrderLabel"));
  column->addWidget(label_);
  select_ = new views::KitSelect(this);
  select_->setObjectName(QStringLiteral("nodeOrderPositions"));
  select_->setFixedHeight(style::kSelectHeight);
  column->addWidget(select_);
  connect(select_, &QComboBox::activated, this, [this](int index) { choose(index); });
  connect(container.watch(spectrum::editMindmapProvider, this), &state::Subscription::changed, this,
          [this] { refresh(); });
  hide();
}

void NodeOrderSelect::setTarget(std::optional<NodeTarget> target) {
  target_ = std::move(target);
  refresh();
}

void NodeOrderSelect::refresh() {
  NodeActions actions(*container_, this);
  const spectrum::SiblingPosition position =
      target_ && container_ ? actions.siblingPosition(*target_) : spectrum::SiblingPosition{};
  const bool movable = position.count > 1 && position.index >= 0;
  setVisible(movable);
  if (!movable) return;
  const int current = position.index + 1;
  label_->setText(QStringLiteral("更改排序（当前 %1）").arg(current));
  filling_ = true;
  select_->clear();
  const QColor checkColor = theme::ThemeScope::themeOf(this).colors.primary;
  for (int p = 1; p <= position.count; ++p) {
    if (p == current) {
      select_->addItem(views::iconOf(views::AppIcon::check, style::kToolIconSize, checkColor),
                       QStringLiteral("%1 (当前)").arg(p), p);
      QFont bold = select_->font();
      bold.setBold(true);
      select_->setItemData(p - 1, bold, Qt::FontRole);
    } else {
      select_->addItem(QString::number(p), p);
    }
  }
  select_->setCurrentIndex(position.index);
  // The chosen value shows as its number.
  select_->setPlaceholderText(QString::number(current));
  filling_ = false;
}

void NodeOrderSelect::choose(int index) {
  if (filling_ || !target_ || !container_) return;
  try {
    // Out of range or the current place: the move ignores it.
    NodeActions(*container_, this).moveTo(*target_, index + 1);
  } catch (...) {
    errors::reportAppError(std::current_exception(), std::nullopt, QStringLiteral("NodeOrderSelect.choose"),
                           errors::ErrorDisplayMode::toast, this);
  }
  refresh();
}

}  // namespace vorlen::workspace

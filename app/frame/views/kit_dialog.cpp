/*
 * Stacks up to three parts from top to bottom: a heading if the title is not empty, the body if
 * there is one, and the actions if the list is not empty. The layouts make the body and the action
 * widgets children of the dialog, which then deletes them with itself.
 */
#include "frame/views/kit_dialog.h"

#include <QPainter>

#include "frame/theme/theme_scope.h"
#include "frame/views/themed_label.h"
#include "frame/views/views_style.h"

namespace vorlen::views {

KitDialog::KitDialog(const QString& title, QWidget* body, QList<QWidget*> actions,
                     Qt::Orientation actionsAxis, QWidget* parent)
    : QFrame(parent), body_(body) {
  setObjectName(QStringLiteral("KitDialog"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(style::kDialogPadding, style::kDialogPadding, style::kDialogPadding,
                             style::kDialogPadding);
  layout->setSpacing(style::kDialogSpacing);
  if (!title.isEmpty()) {
    auto* heading = new ThemedLabel(title, TextRole::foreground, TextSize::title18, this);
    heading->setObjectName(QStringLiteral("title"));
    heading->setWeight(600);
    layout->addWidget(heading);
  }
  if (body) layout->addWidget(body);
  if (!actions.isEmpty()) {
    auto* row =
        new QBoxLayout(actionsAxis == Qt::Horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    row->setSpacing(style::kButtonSpacing);
    // The stretch takes the spare width in front, so the actions of a row gather at its end; a
    // column gets none.
    if (actionsAxis == Qt::Horizontal) row->addStretch();
    for (QWidget* action : actions) row->addWidget(action);
    layout->addLayout(row);
  }
}

void KitDialog::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  theme::paintCardSurface(painter, QRectF(rect()), theme::ThemeScope::themeOf(this));
}

}  // namespace vorlen::views

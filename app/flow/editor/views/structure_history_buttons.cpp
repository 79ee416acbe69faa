/*
 * Lays out two icon buttons in a tight row, undo before redo, from one set of inputs. The
 * constructor hands each flag and callback to a shared factory, which styles the button and wires
 * its click. Nothing here changes a button after construction.
 */
#include "flow/editor/views/structure_history_buttons.h"

#include <QHBoxLayout>

#include "flow/editor/views/flow_header_views_style.h"
#include "frame/views/icon_button.h"

namespace vorlen::flow_editor {

namespace {

using namespace history_style;

views::IconButton* historyButton(views::AppIcon icon, const char* key, const char* tooltip, bool enabled,
                                 std::function<void()> action, QWidget* parent) {
  // The icon role is picked once from enabled; this code does not pick it again if the button is
  // later enabled or disabled.
  auto* button = new views::IconButton(
      icon, kIconSize, enabled ? views::IconRole::foreground : views::IconRole::mutedForeground, parent);
  button->setObjectName(QString::fromLatin1(key));
  button->setToolTip(QString::fromUtf8(tooltip));
  button->setAccessibleName(QString::fromUtf8(tooltip));
  button->setAutoRaise(true);
  button->setEnabled(enabled);
  if (enabled) button->setCursor(Qt::PointingHandCursor);
  // The button is also the context object, so the stored callback goes away with it. An empty
  // std::function throws when called, hence the test at click time.
  QObject::connect(button, &QToolButton::clicked, button, [action = std::move(action)] {
    if (action) action();
  });
  return button;
}

}  // namespace

StructureHistoryButtons::StructureHistoryButtons(StructureHistoryButtonsInputs inputs, QWidget* parent)
    : QWidget(parent) {
  // A new revision is a new pair.
  setObjectName(QStringLiteral("structure-history-%1").arg(inputs.revision));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  undo_ = historyButton(views::AppIcon::undo, "solution-flow-structure-undo-button", kUndoTooltip,
                        inputs.canUndo, std::move(inputs.onUndo), this);
  redo_ = historyButton(views::AppIcon::redo, "solution-flow-structure-redo-button", kRedoTooltip,
                        inputs.canRedo, std::move(inputs.onRedo), this);
  row->addWidget(undo_);
  row->addWidget(redo_);
  setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

}  // namespace vorlen::flow_editor

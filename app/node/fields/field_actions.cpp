#include "node/fields/field_actions.h"

#include <QPointer>
#include <QWidget>
#include <algorithm>

#include "frame/shell/guarded_action.h"
#include "node/fields/node_field_helpers.h"
#include "richtext/editors/formula/math_input_dialog.h"
#include "richtext/editors/todo/todo_item_dialog.h"

namespace vorlen::node_fields {

using richtext::editor::RichTextController;

void openTodoDialogAt(QWidget* context, RichTextController* controller, const QString& label) {
  QPointer<RichTextController> target(controller);
  if (!target || target->isReadOnly()) return;
  QPointer<QWidget> screen(context);
  shell::startGuarded(label, context, [screen, target]() -> QCoro::Task<void> {
    if (!target || !screen) co_return;
    auto showing = todo::openTodoEmbedDialog(screen, target.data());
    co_await std::move(showing);
  });
}

void openFormulaDialogAt(QWidget* context, RichTextController* controller, const QString& label) {
  if (!controller || controller->isReadOnly()) return;
  const qint64 caret =
      std::clamp<qint64>(controller->selection().base, 0, std::max<qint64>(0, controller->length() - 1));
  const auto formula = mathEmbedAt(*controller, caret);
  QPointer<RichTextController> target(controller);
  QPointer<QWidget> screen(context);
  shell::startGuarded(label, context, [screen, target, formula]() -> QCoro::Task<void> {
    if (!target || !screen) co_return;
    if (formula) {
      auto editing = formula::showMathInputDialogFor(screen, target.data(), *formula);
      co_await std::move(editing);
    } else {
      auto inserting = formula::showMathInputDialog(screen, target.data());
      co_await std::move(inserting);
    }
  });
}

ToolbarBinding fieldToolbarBinding(RichTextController* field, const QString& editorKey,
                                   const FieldInsertActions& actions) {
  QPointer<RichTextController> controller(field);
  ToolbarBinding binding;
  binding.controller = controller;
  binding.editorKey = editorKey;
  if (actions.onInsertImage)
    binding.onInsertImage = [pick = actions.onInsertImage, controller] {
      if (controller) pick(controller);
    };
  if (actions.onInsertVideo)
    binding.onInsertVideo = [pick = actions.onInsertVideo, controller] {
      if (controller) pick(controller);
    };
  binding.onImportDocx = actions.onImportDocx;
  binding.onIntroduceChildNodes = actions.onIntroduceChildNodes;
  return binding;
}

}  // namespace vorlen::node_fields

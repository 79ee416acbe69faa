/*
 * Wraps the basic information editor in two scoped dialogs, one that is only closed and one that
 * returns a name and description. Each function hands a builder to the dialog helper and awaits
 * its end. The builders hold the container through a QPointer and give no widget if it has gone by
 * the time they run. The create dialog reads its answer straight from the controllers in the
 * editor's loaded state.
 */
#include "library/spectrum_basic_info_dialog.h"

#include <QPointer>
#include <QVBoxLayout>

#include "frame/views/kit_button.h"
#include "frame/views/kit_dialog.h"
#include "frame/views/scoped_dialogs.h"
#include "frame/views/themed_label.h"
#include "library/basic_info_style.h"
#include "library/spectrum_basic_info_editor.h"
#include "richtext/description/rich_description_field.h"
#include "richtext/editor/rich_text_controller.h"

namespace vorlen::library {

// Completes when the dialog does and drops its result, so the caller learns nothing about how it
// was closed.
QCoro::Task<void> showSpectrumBasicInfoDialog(QWidget* context, state::StateContainer& container,
                                              std::optional<qint64> spectrumId) {
  QPointer<state::StateContainer> scope(&container);
  auto showing = views::showScopedDialogAny(context, [scope, spectrumId]() -> QWidget* {
    if (!scope) return nullptr;
    auto* editor = new SpectrumBasicInfoEditor(*scope, {.spectrumId = spectrumId});
    auto* close = new views::KitButton(QStringLiteral("关闭"), views::ButtonVariant::outline);
    close->setObjectName(QStringLiteral("spectrum-basic-info-close"));
    QObject::connect(close, &QPushButton::clicked, close, [close] { views::closeScopedDialog(close, true); });
    auto* dialog = new views::KitDialog(QStringLiteral("题谱基本信息"), editor, {close});
    dialog->setObjectName(QStringLiteral("spectrum-basic-info-dialog"));
    dialog->setMaximumWidth(basic_info_style::kDialogMaxWidth);
    return dialog;
  });
  co_await std::move(showing);
}

QCoro::Task<std::optional<NewSpectrumInfo>> askForNewSpectrumInfo(QWidget* context,
                                                                  state::StateContainer& container,
                                                                  media::ImagePicker pickCover) {
  QPointer<state::StateContainer> scope(&container);
  auto showing = views::showScopedDialog<NewSpectrumInfo>(context, [scope, pickCover]() -> QWidget* {
    if (!scope) return nullptr;
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    // spectrumId is left unset, which selects the dialog state of a new spectrum rather than that
    // of an existing one.
    auto* editor = new SpectrumBasicInfoEditor(
        *scope, {.nameFieldKey = QStringLiteral("newSpectrumName"), .pickCover = pickCover}, body);
    column->addWidget(editor);
    auto* problem =
        new views::ThemedLabel(QString(), views::TextRole::destructive, views::TextSize::small12, body);
    problem->setObjectName(QStringLiteral("newSpectrumProblem"));
    // Its line is kept from the start, so that the dialog need not grow when it speaks.
    problem->setMinimumHeight(problem->fontMetrics().height());
    column->addWidget(problem);
    auto* cancel = new views::KitButton(QStringLiteral("取消"), views::ButtonVariant::outline);
    cancel->setObjectName(QStringLiteral("cancel"));
    auto* create = new views::KitButton(QStringLiteral("创建"), views::ButtonVariant::primary);
    create->setObjectName(QStringLiteral("create"));
    auto* dialog = new views::KitDialog(QStringLiteral("新建题谱"), body, {cancel, create});
    dialog->setObjectName(QStringLiteral("newSpectrumDialog"));
    dialog->setMaximumWidth(basic_info_style::kDialogMaxWidth);
    // The empty std::any carries no NewSpectrumInfo, which is how a cancel differs from an answer.
    QObject::connect(cancel, &QPushButton::clicked, cancel,
                     [cancel] { views::closeScopedDialog(cancel, std::any()); });
    // The editor is the context object, so the connection ends with it; `problem` lives under the
    // same body.
    QObject::connect(create, &QPushButton::clicked, editor, [editor, problem] {
      // There is no state while it loads or after it failed, and a press then does nothing. Past
      // this point both controllers can be read.
      const EditSpectrumDialogState* state = editor->loaded();
      if (!state) return;
      // Trimmed before the test, so a name of spaces counts as empty, and "  Etude " is returned
      // as "Etude".
      const QString name = state->nameController->text().trimmed();
      if (name.isEmpty()) {
        // The dialog stays open with everything typed, and the focus goes to the field that needs
        // an answer.
        problem->setText(QStringLiteral("题谱名称不能为空"));
        if (editor->form()) editor->form()->titleField()->setFocus();
        return;
      }
      // The value has to be a NewSpectrumInfo, the type the dialog was asked for above. The
      // description is turned into text here, while the controllers are still at hand.
      views::closeScopedDialog(editor,
                               NewSpectrumInfo{name, state->descriptionController->document().toJsonText()});
    });
    return dialog;
  });
  const std::optional<NewSpectrumInfo> chosen = co_await std::move(showing);
  co_return chosen;
}

}  // namespace vorlen::library

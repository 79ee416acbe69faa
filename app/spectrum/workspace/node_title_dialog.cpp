#include "spectrum/workspace/node_title_dialog.h"

#include <QLineEdit>
#include <QVBoxLayout>

#include "delta_json.h"
#include "frame/views/kit_button.h"
#include "frame/views/kit_dialog.h"
#include "frame/views/scoped_dialogs.h"
#include "spectrum/document/notice_dialog.h"
#include "spectrum/workspace/workspace_style.h"

namespace vorlen::workspace {

QString titleDeltaOf(const QString& plainTitle) {
  return richtext::plainTextToDeltaJson(plainTitle.trimmed());
}

QCoro::Task<std::optional<QString>> editNodeTitle(QWidget* context, QString currentTitle) {
  auto showing = views::showScopedDialog<QString>(context, [currentTitle]() -> QWidget* {
    QLineEdit* field =
        spectrum::dialogTextField(QStringLiteral("节点标题"), QStringLiteral("nodeTitleField"));
    field->setText(currentTitle);
    field->setMinimumWidth(style::kTitleFieldWidth);
    field->selectAll();
    auto* cancel = new views::KitButton(QStringLiteral("取消"), views::ButtonVariant::outline);
    cancel->setObjectName(QStringLiteral("cancel"));
    auto* save = new views::KitButton(QStringLiteral("保存"), views::ButtonVariant::primary);
    save->setObjectName(QStringLiteral("save"));
    save->setDefault(true);
    auto* dialog = new views::KitDialog(QStringLiteral("编辑节点"), field, {cancel, save});
    dialog->setObjectName(QStringLiteral("nodeTitleDialog"));
    QObject::connect(cancel, &QPushButton::clicked, cancel,
                     [cancel] { views::closeScopedDialog(cancel, std::any()); });
    auto accept = [field] { views::closeScopedDialog(field, field->text()); };
    QObject::connect(save, &QPushButton::clicked, field, accept);
    QObject::connect(field, &QLineEdit::returnPressed, field, accept);
    field->setFocus();
    return dialog;
  });
  const std::optional<QString> title = co_await std::move(showing);
  co_return title;
}

}  // namespace vorlen::workspace

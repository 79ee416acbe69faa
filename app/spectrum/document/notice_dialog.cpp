#include "spectrum/document/notice_dialog.h"

#include "frame/views/scoped_dialogs.h"
#include "frame/views/themed_label.h"

#include <QLineEdit>

namespace vorlen::spectrum {

namespace {
constexpr int kFieldHeight = 36;
constexpr int kFieldPaddingX = 8;
}  // namespace

QLineEdit* dialogTextField(const QString& placeholder, const QString& objectName, QWidget* parent) {
  auto* field = new QLineEdit(parent);
  field->setObjectName(objectName);
  field->setPlaceholderText(placeholder);
  field->setMinimumHeight(kFieldHeight);
  field->setTextMargins(kFieldPaddingX, 0, kFieldPaddingX, 0);
  return field;
}

QCoro::Task<void> showNoticeDialog(QPointer<QWidget> context, QString title, QString text, QString button,
                                   QString objectName) {
  if (!context) co_return;
  auto showing = views::showActionDialog(
      context, title,
      [text]() -> QWidget* {
        auto* body = new views::ThemedLabel(text, views::TextRole::mutedForeground, views::TextSize::body14);
        body->setWordWrap(true);
        return body;
      },
      {views::DialogAction{.label = button,
                           .variant = views::ButtonVariant::primary,
                           .value = true,
                           .objectName = QStringLiteral("ok")}},
      objectName);
  co_await std::move(showing);
}

}  // namespace vorlen::spectrum

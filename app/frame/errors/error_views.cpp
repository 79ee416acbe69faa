#include "frame/errors/error_views.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "frame/errors/error_view_style.h"

namespace vorlen::errors {

ErrorToast::ErrorToast(const QString& title, QWidget* window) : QLabel(title, window) {
  setObjectName(QStringLiteral("AppErrorToast"));
  setWordWrap(true);
  setAlignment(Qt::AlignCenter);
  setMargin(style::kToastPadding);
  setMaximumWidth(style::kToastMaxWidth);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setStyleSheet(QStringLiteral("background-color: %1; color: %2; border-radius: %3px;")
                    .arg(style::kToastBackground.name(QColor::HexArgb), style::kToastText.name())
                    .arg(style::kToastRadius));
}

ErrorToast* ErrorToast::show(QWidget* context, const QString& title) {
  QWidget* window = context->window();
  auto* toast = new ErrorToast(title, window);
  toast->adjustSize();
  toast->move((window->width() - toast->width()) / 2, style::kToastTopMargin);
  toast->raise();
  toast->QLabel::show();
  QTimer::singleShot(style::kToastDurationMs, toast, &QObject::deleteLater);
  return toast;
}

ErrorDialog::ErrorDialog(const QString& body, QWidget* window) : QDialog(window, Qt::Popup) {
  setObjectName(QStringLiteral("AppErrorDialog"));
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedWidth(style::kDialogWidth);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(style::kDialogPadding, style::kDialogPadding, style::kDialogPadding,
                             style::kDialogPadding);

  auto* title = new QLabel(QStringLiteral("提示"), this);
  title->setObjectName(QStringLiteral("title"));
  QFont titleFont = title->font();
  titleFont.setPixelSize(style::kDialogTitleFontSize);
  titleFont.setBold(true);
  title->setFont(titleFont);
  layout->addWidget(title);

  auto* text = new QLabel(body, this);
  text->setObjectName(QStringLiteral("body"));
  text->setWordWrap(true);
  QFont bodyFont = text->font();
  bodyFont.setPixelSize(style::kDialogBodyFontSize);
  text->setFont(bodyFont);
  layout->addWidget(text);

  auto* actions = new QHBoxLayout;
  actions->addStretch();
  auto* ok = new QPushButton(QStringLiteral("知道了"), this);
  ok->setObjectName(QStringLiteral("ok"));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  actions->addWidget(ok);
  layout->addLayout(actions);
}

ErrorDialog* ErrorDialog::open(QWidget* context, const QString& body) {
  auto* dialog = new ErrorDialog(body, context->window());
  dialog->show();
  return dialog;
}

}  // namespace vorlen::errors

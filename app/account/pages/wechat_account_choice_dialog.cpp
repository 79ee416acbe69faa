#include "account/pages/wechat_account_choice_dialog.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "account/one_shot.h"
#include "account/pages/wechat_qr_dialog.h"
#include "account/pages/wechat_qr_style.h"
#include "frame/views/kit_button.h"

namespace vorlen::account {

QCoro::Task<bool> askWechatAccountChoice(QPointer<QWidget> page) {
  if (!page) co_return false;
  auto* dialog = new QDialog(page);
  applyPageTheme(dialog, page);
  dialog->setObjectName(QStringLiteral("wechat-account-choice"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle(QStringLiteral("这个微信已经在另一个账号上"));
  dialog->setFixedWidth(wechat_style::kDialogWidth);
  auto* column = new QVBoxLayout(dialog);
  column->setSpacing(wechat_style::kDialogSpacing);
  auto* title = new QLabel(QStringLiteral("这个微信已经在另一个账号上"));
  QFont tf = title->font();
  tf.setBold(true);
  title->setFont(tf);
  column->addWidget(title);
  auto* text =
      new QLabel(QStringLiteral("这个微信以前打开过另一个账号。继续会进入那个账号。\n"
                                "学习记录留在原处。确认后，这个微信打不开原来的账号。"));
  text->setWordWrap(true);
  column->addWidget(text);
  auto* buttons = new QHBoxLayout;
  auto* cancel = new views::KitButton(QStringLiteral("取消"), views::ButtonVariant::outline);
  cancel->setObjectName(QStringLiteral("wechat-choice-cancel"));
  auto* enter = new views::KitButton(QStringLiteral("进入已有账号"), views::ButtonVariant::primary);
  enter->setObjectName(QStringLiteral("wechat-choice-enter"));
  buttons->addStretch();
  buttons->addWidget(cancel);
  buttons->addWidget(enter);
  column->addLayout(buttons);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  QObject::connect(enter, &QPushButton::clicked, dialog, &QDialog::accept);

  OneShot answer;
  QObject::connect(dialog, &QDialog::finished, &answer, [&answer](int result) { answer.finish(result); });
  QObject::connect(dialog, &QObject::destroyed, &answer, [&answer] { answer.finish(QDialog::Rejected); });
  dialog->open();
  const int result = co_await answer.wait();
  co_return result == QDialog::Accepted;
}

}  // namespace vorlen::account

#include "account/pages/wechat_account_choice_dialog.h"

#include "frame/views/scoped_dialogs.h"

namespace vorlen::account {

QCoro::Task<bool> askWechatAccountChoice(QPointer<QWidget> page) {
  if (!page) co_return false;
  // Closing the dialog counts as declining.
  const views::DialogAction cancel{.label = QStringLiteral("取消"),
                                   .objectName = QStringLiteral("wechat-choice-cancel")};
  const views::DialogAction enter{.label = QStringLiteral("进入已有账号"),
                                  .variant = views::ButtonVariant::primary,
                                  .objectName = QStringLiteral("wechat-choice-enter")};
  co_return co_await views::askToConfirm(
      page, QStringLiteral("这个微信已经在另一个账号上"),
      QStringLiteral("这个微信以前打开过另一个账号。继续会进入那个账号。\n"
                     "学习记录留在原处。确认后，这个微信打不开原来的账号。"),
      cancel, enter, QStringLiteral("wechat-account-choice"));
}

}  // namespace vorlen::account

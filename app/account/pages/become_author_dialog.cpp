#include "account/pages/become_author_dialog.h"

#include "account/registration.h"
#include "account/sign_in_flow.h"
#include "account/user_state.h"
#include "frame/app_state/is_author.h"
#include "frame/errors/app_error.h"
#include "frame/router/router.h"
#include "frame/views/modal_overlay.h"
#include "frame/views/scoped_dialogs.h"

namespace vorlen::account {

namespace {

// Closes `count` pages from the top: first the dialog or sheet that holds `page` (the me panel), then
// pages of the router, as long as something is there to close.
void closePages(QWidget* page, QWidget* routed, int count) {
  QPointer<Router> router = Router::of(page) ? Router::of(page) : routed ? Router::of(routed) : nullptr;
  int closed = 0;
  if (closed < count) {
    if (views::ModalOverlay* overlay = views::ModalOverlay::of(page)) {
      overlay->dismiss();
      ++closed;
    }
  }
  for (; closed < count && router && router->canPop(); ++closed) router->pop();
}

}  // namespace

QCoro::Task<void> showBecomeAuthorDialog(QPointer<QWidget> page, QPointer<state::StateContainer> container,
                                         AccountContext* context, QPointer<QWidget> toastContext,
                                         int pagesToClose) {
  const QString label = QStringLiteral("showBecomeAuthorDialog");
  try {
    if (!page) co_return;
    const views::DialogAction cancel{.label = QStringLiteral("取消"),
                                     .objectName = QStringLiteral("become-author-cancel")};
    const views::DialogAction confirm{.label = QStringLiteral("立即开通"),
                                      .variant = views::ButtonVariant::primary,
                                      .objectName = QStringLiteral("become-author-confirm")};
    const bool confirmed = co_await views::askToConfirm(
        page, QStringLiteral("开通教师身份"),
        QStringLiteral("开通后将为您增加教师身份，读者身份仍保留。教师身份开通后不能自行取消。"
                       "欢迎金与注册优惠券与首次选择教师注册同等。"),
        cancel, confirm, QStringLiteral("become-author-dialog"));
    if (!confirmed || !page) co_return;
    closePages(page, toastContext, pagesToClose);
    const std::optional<User> user = co_await context->user->addUser(true);
    if (!toastContext) co_return;
    if (container) container->notifier(app_state::isAuthorProvider).set(true);
    showAccountToast(toastContext, QStringLiteral("已开通教师身份"), QStringLiteral("读者身份仍保留"));
    const auto& current = context->user->user();
    if (current && firstUseManifestoCheck()) firstUseManifestoCheck()(toastContext, *current);
  } catch (...) {
    const std::exception_ptr error = std::current_exception();
    AppError::from(error)->log(label);
    if (toastContext) {
      const auto message = registrationFailureMessage(error);
      showAccountToast(toastContext, QStringLiteral("开通失败"), message.value_or(QString()));
    }
  }
}

}  // namespace vorlen::account

#include "account/pages/become_author_dialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "account/registration.h"
#include "account/sign_in_flow.h"
#include "account/user_state.h"
#include "frame/app_state/is_author.h"
#include "frame/errors/app_error.h"
#include "frame/router/router.h"

namespace vorlen::account {

namespace {

bool confirmBecomeAuthor(QWidget* parent) {
  QDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("become-author-dialog"));
  dialog.setWindowTitle(QStringLiteral("开通教师身份"));
  auto* layout = new QVBoxLayout(&dialog);
  auto* text =
      new QLabel(QStringLiteral("开通后将为您增加教师身份，读者身份仍保留。教师身份开通后不能自行取消。"
                                "欢迎金与注册优惠券与首次选择教师注册同等。"));
  text->setWordWrap(true);
  layout->addWidget(text);
  auto* buttons = new QDialogButtonBox;
  auto* cancel = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
  auto* confirm = buttons->addButton(QStringLiteral("立即开通"), QDialogButtonBox::AcceptRole);
  cancel->setObjectName(QStringLiteral("become-author-cancel"));
  confirm->setObjectName(QStringLiteral("become-author-confirm"));
  confirm->setDefault(true);
  QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
  QObject::connect(confirm, &QPushButton::clicked, &dialog, &QDialog::accept);
  layout->addWidget(buttons);
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace

QCoro::Task<void> showBecomeAuthorDialog(QPointer<QWidget> page, QPointer<state::StateContainer> container,
                                         AccountContext* context, QPointer<QWidget> toastContext,
                                         int pagesToClose) {
  const QString label = QStringLiteral("showBecomeAuthorDialog");
  try {
    if (!page || !confirmBecomeAuthor(page)) co_return;
    if (!page) co_return;
    if (Router* router = Router::of(page)) {
      for (int i = 0; i < pagesToClose && router->canPop(); ++i) router->pop();
    }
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

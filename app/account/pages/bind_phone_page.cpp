#include "account/pages/bind_phone_page.h"

#include <qcoro/qcorosignal.h>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "account/pages/bind_phone_style.h"
#include "account/pages/sign_in_widgets.h"
#include "frame/errors/app_error.h"
#include "frame/errors/error_views.h"
#include "frame/views/kit_button.h"

#include "frame/views/scoped_dialogs.h"
#include "frame/views/themed_label.h"

namespace vorlen::account {

namespace {

QLabel* labelIn(QPalette::ColorRole role, const QString& text) {
  auto* label = new QLabel(text);
  label->setForegroundRole(role);
  return label;
}

// Runs a page action; whatever it throws is reported instead of reaching the event loop.
QCoro::Task<void> guarded(QPointer<QWidget> page, QString label, std::function<QCoro::Task<void>()> action) {
  try {
    co_await action();
  } catch (...) {
    reportAppError(std::current_exception(), std::nullopt, label, ErrorDisplayMode::toast, page);
  }
}

}  // namespace

QCoro::Task<std::optional<SmsBindFinishDecision>> showBindConflictDialog(QWidget* page,
                                                                         SmsVerifyBindResultV2 result) {
  const QString text = bindConflictText(result);
  auto showing = views::showActionDialog(
      page, QStringLiteral("手机号已绑定其他账号"),
      [text]() -> QWidget* {
        auto* label = new views::ThemedLabel(text, views::TextRole::foreground, views::TextSize::body14);
        label->setObjectName(QStringLiteral("bind-conflict-text"));
        label->setWordWrap(true);
        return label;
      },
      {{.label = QStringLiteral("取消"),
        .value = false,
        .objectName = QStringLiteral("bind-conflict-cancel")},
       {.label = QStringLiteral("绑定并登录"),
        .variant = views::ButtonVariant::primary,
        .value = true,
        .objectName = QStringLiteral("bind-conflict-confirm"),
        .enabled = result.bindAndLoginEnabled}},
      QStringLiteral("bind-conflict-dialog"));
  const std::optional<std::any> answer = co_await std::move(showing);
  const bool* confirmed = answer ? std::any_cast<bool>(&*answer) : nullptr;
  if (confirmed && *confirmed && result.bindAndLoginEnabled) co_return SmsBindFinishDecision::bindAndLogin;
  co_return std::nullopt;
}

BindPhonePage::BindPhonePage(AccountContext* context, QWidget* parent)
    : BindPhonePage(context, &showBindConflictDialog, parent) {}

BindPhonePage::BindPhonePage(AccountContext* context, BindConflictPrompt prompt, QWidget* parent)
    : QWidget(parent), controller_(new PhoneBindController(context, std::move(prompt), this)) {
  setObjectName(QStringLiteral("bind-phone-page"));
  stack_ = new QStackedLayout(this);

  auto* form = new QWidget;
  form->setObjectName(QStringLiteral("bind-phone-form"));
  auto* column = new QVBoxLayout(form);
  column->setSpacing(style::kFormSpacing);
  auto* header = labelIn(bind_style::kHeader, QStringLiteral("绑定手机号"));
  QFont hf = header->font();
  hf.setPointSize(hf.pointSize() + bind_style::kHeaderFontDelta);
  hf.setBold(true);
  header->setFont(hf);
  column->addWidget(header);

  column->addWidget(labelIn(bind_style::kLabel, QStringLiteral("手机号")));
  phone_ = new FormField;
  phone_->setObjectName(QStringLiteral("phone-field"));
  phone_->setPlaceholderText(QStringLiteral("请输入手机号"));
  phone_->setInputMethodHints(Qt::ImhDialableCharactersOnly);
  // Only what a phone keyboard can type: letters never reach the server.
  phone_->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9+\\- ]*")), phone_));
  column->addWidget(phone_);

  send_ = new views::KitButton(QStringLiteral("发送验证码"), views::ButtonVariant::primary);
  send_->setObjectName(QStringLiteral("send-code"));
  column->addWidget(send_);

  codeLabel_ = labelIn(bind_style::kLabel, QStringLiteral("验证码"));
  column->addWidget(codeLabel_);
  code_ = new FormField;
  code_->setObjectName(QStringLiteral("code-field"));
  code_->setPlaceholderText(QStringLiteral("请输入验证码"));
  code_->setInputMethodHints(Qt::ImhDigitsOnly);
  code_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9 ]*")), code_));
  column->addWidget(code_);
  codeRow_ = new QWidget;
  auto* row = new QHBoxLayout(codeRow_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(bind_style::kButtonRowSpacing);
  auto* verify = new views::KitButton(QStringLiteral("验证验证码"), views::ButtonVariant::primary);
  verify->setObjectName(QStringLiteral("verify-code"));
  auto* resend = new views::KitButton(QStringLiteral("重新发送"), views::ButtonVariant::ghost);
  resend->setObjectName(QStringLiteral("resend-code"));
  row->addWidget(verify, 1);
  row->addWidget(resend);
  column->addWidget(codeRow_);
  column->addStretch();

  auto* loading = new QWidget;
  auto* loadingColumn = new QVBoxLayout(loading);
  auto* spinner = new QProgressBar;
  spinner->setObjectName(QStringLiteral("bind-phone-loading"));
  spinner->setRange(0, 0);
  spinner->setTextVisible(false);
  loadingColumn->addStretch();
  loadingColumn->addWidget(spinner);
  loadingColumn->addStretch();

  stack_->addWidget(new AuthFormScaffold(form));
  stack_->addWidget(loading);

  connect(send_, &QPushButton::clicked, this, &BindPhonePage::send);
  connect(resend, &QPushButton::clicked, this, &BindPhonePage::send);
  connect(verify, &QPushButton::clicked, this, &BindPhonePage::verify);
  connect(phone_, &QLineEdit::returnPressed, this, [this] {
    if (controller_->state().bindRequestId) {
      code_->setFocus();
    } else {
      send();
    }
  });
  connect(code_, &QLineEdit::returnPressed, this, &BindPhonePage::verify);
  connect(controller_, &PhoneBindController::stateChanged, this, &BindPhonePage::sync);
  sync();
}

void BindPhonePage::sync() {
  const PhoneBindState& s = controller_->state();
  const bool requested = s.bindRequestId.has_value();
  send_->setVisible(!requested);
  codeLabel_->setVisible(requested);
  code_->setVisible(requested);
  codeRow_->setVisible(requested);
  const bool wasBusy = stack_->currentIndex() == 1;
  stack_->setCurrentIndex(s.busy ? 1 : 0);
  if (wasBusy && !s.busy) (requested ? code_ : phone_)->setFocus();
}

void BindPhonePage::send() {
  QPointer<BindPhonePage> self(this);
  guarded(this, QStringLiteral("BindPhonePage.send"), [self]() -> QCoro::Task<void> {
    if (!self) co_return;
    co_await self->controller_->startBind(self.data(), self->phone_->text());
    if (self) self->code_->clear();
  });
}

void BindPhonePage::verify() {
  QPointer<BindPhonePage> self(this);
  guarded(this, QStringLiteral("BindPhonePage.verify"), [self]() -> QCoro::Task<void> {
    if (!self) co_return;
    co_await self->controller_->verifyCode(self.data(), self->code_->text(), self->phone_->text());
  });
}

QWidget* buildBindPhonePage(AccountContext* context, const RouterState&) {
  return new BindPhonePage(context);
}

}  // namespace vorlen::account

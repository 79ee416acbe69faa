#include "account/pages/sign_in_widgets.h"

#include <QDesktopServices>
#include <QDialog>
#include <QUrl>

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>
#include "frame/errors/error_views.h"

#include "account/device_stores.h"
#include "account/pages/account_style.h"
#include "frame/theme/theme_scope.h"

namespace vorlen::account {

AuthFormScaffold::AuthFormScaffold(QWidget* content, QWidget* parent) : QScrollArea(parent) {
  setWidgetResizable(true);
  setFrameShape(QFrame::NoFrame);
  auto* holder = new QWidget;
  auto* outer = new QVBoxLayout(holder);
  outer->setContentsMargins(style::kFormMargin, style::kFormMargin, style::kFormMargin, style::kFormMargin);
  // The content takes the width first (up to its maximum); the spacers take only what is left over.
  content->setMaximumWidth(style::kFormMaxWidth);
  content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  auto* row = new QHBoxLayout;
  row->addStretch(0);
  row->addWidget(content, 1);
  row->addStretch(0);
  outer->addStretch();
  outer->addLayout(row);
  outer->addStretch();
  setWidget(holder);
}

LastLoginBadge::LastLoginBadge(bool shown, QWidget* parent) : QLabel(QStringLiteral("上次登录"), parent) {
  QFont f = font();
  f.setPointSize(style::kBadgeFontPt);
  setFont(f);
  setVisible(shown);
}

void LastLoginBadge::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QColor c = palette().color(style::kForeground);
  c.setAlphaF(style::kBadgeOpacity);
  painter.setPen(c);
  painter.setFont(font());
  painter.drawText(contentsRect(), int(alignment()), text());
}

FormField::FormField(QWidget* parent) : QLineEdit(parent) {
  setFrame(false);
  setTextMargins(style::kFieldPaddingH, style::kFieldPaddingV, style::kFieldPaddingH, style::kFieldPaddingV);
}

QSize FormField::sizeHint() const {
  return QLineEdit::sizeHint() + QSize(0, 2 * int(style::kFieldBorderWidth));
}

void FormField::paintEvent(QPaintEvent* event) {
  {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette().color(style::kFieldBackground));
    painter.drawRoundedRect(QRectF(rect()), style::kFieldRadius, style::kFieldRadius);
  }
  QLineEdit::paintEvent(event);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QPalette::ColorRole border = hasFocus() ? style::kPrimary : style::kFieldBorder;
  painter.setPen(QPen(palette().color(border), style::kFieldBorderWidth));
  painter.setBrush(Qt::NoBrush);
  const double inset = style::kFieldBorderWidth / 2;
  painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), style::kFieldRadius,
                          style::kFieldRadius);
}

TextButton::TextButton(const QString& text, QPalette::ColorRole role, QWidget* parent)
    : QAbstractButton(parent), role_(role) {
  setText(text);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize TextButton::sizeHint() const {
  const QFontMetrics metrics(font());
  return metrics.size(Qt::TextSingleLine, text()) + QSize(4, 8);
}

void TextButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QFont f = font();
  f.setUnderline(hasFocus() || underMouse());
  painter.setFont(f);
  painter.setPen(palette().color(role_));
  painter.drawText(rect(), Qt::AlignCenter, text());
}

ConsentCheckBox::ConsentCheckBox(QWidget* parent) : QCheckBox(parent) {
  setCursor(Qt::PointingHandCursor);
}

QSize ConsentCheckBox::sizeHint() const {
  return {style::kCheckBoxSize + 2, style::kCheckBoxSize + 2};
}

bool ConsentCheckBox::hitButton(const QPoint& pos) const {
  return rect().contains(pos);
}

void ConsentCheckBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const double size = style::kCheckBoxSize;
  const QRectF box(QPointF((width() - size) / 2, (height() - size) / 2), QSizeF(size, size));
  const QRectF inner = box.adjusted(style::kCheckBoxBorderWidth / 2, style::kCheckBoxBorderWidth / 2,
                                    -style::kCheckBoxBorderWidth / 2, -style::kCheckBoxBorderWidth / 2);
  const QPalette& p = palette();
  if (isChecked()) {
    painter.setPen(QPen(p.color(style::kPrimary), style::kCheckBoxBorderWidth));
    painter.setBrush(p.color(style::kPrimary));
  } else {
    painter.setPen(QPen(p.color(style::kCheckBoxOutline), style::kCheckBoxBorderWidth));
    painter.setBrush(Qt::NoBrush);
  }
  painter.drawRoundedRect(inner, style::kCheckBoxRadius, style::kCheckBoxRadius);
  if (isChecked()) {
    QPen mark(p.color(style::kOnPrimary), style::kCheckMarkWidth);
    mark.setCapStyle(Qt::RoundCap);
    mark.setJoinStyle(Qt::RoundJoin);
    painter.setPen(mark);
    painter.setBrush(Qt::NoBrush);
    const QPointF o = box.topLeft();
    QPainterPath check;
    check.moveTo(o + QPointF(size * 0.25, size * 0.52));
    check.lineTo(o + QPointF(size * 0.43, size * 0.70));
    check.lineTo(o + QPointF(size * 0.76, size * 0.32));
    painter.drawPath(check);
  }
  if (hasFocus()) {
    painter.setPen(QPen(p.color(style::kPrimary), 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), style::kCheckBoxRadius,
                            style::kCheckBoxRadius);
  }
}

QWidget* createWechatBrandIcon(QWidget* parent) {
  auto* icon = new QLabel(parent);
  icon->setObjectName(QStringLiteral("wechat-brand-icon"));
  icon->setFixedSize(style::kBrandIconSize, style::kBrandIconSize);
  icon->setScaledContents(true);
  icon->setPixmap(QPixmap(QStringLiteral(":/assets/icons/wechat.svg")));
  return icon;
}

RememberPasswordCheckbox::RememberPasswordCheckbox(QWidget* parent)
    : QWidget(parent), box_(new ConsentCheckBox) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  auto* label = new TextButton(QStringLiteral("记住密码"), style::kForeground);
  row->addWidget(box_);
  row->addSpacing(style::kCheckBoxLabelGap);
  row->addWidget(label);
  row->addSpacing(style::kRememberSpacing);
  connect(box_, &QCheckBox::clicked, this, &RememberPasswordCheckbox::changed);
  connect(label, &TextButton::clicked, this, [this] { emit changed(!box_->isChecked()); });
}

void RememberPasswordCheckbox::setValue(bool value) {
  box_->setChecked(value);
}

bool RememberPasswordCheckbox::value() const {
  return box_->isChecked();
}

namespace {

// Dialogs are windows of their own, which Qt gives the application's palette: they take the page's
// theme instead.
void takePageTheme(QDialog& dialog, const QWidget* page) {
  if (!page) return;
  // An inherited palette carries no roles of its own: mark every role as set, or the window ignores it.
  QPalette palette = page->palette();
  palette.setResolveMask(~QPalette::ResolveMask(0));
  dialog.setPalette(palette);
  dialog.setFont(page->font());
}

// The agreement with "我知道了" and "同意并继续"; true when the user agreed.
bool showAgreementDialog(QWidget* parent, const QString& text) {
  QDialog dialog(parent);
  takePageTheme(dialog, parent);
  dialog.setObjectName(QStringLiteral("agreement-dialog"));
  dialog.setWindowTitle(QStringLiteral("用户协议与隐私政策"));
  auto* layout = new QVBoxLayout(&dialog);
  auto* body = new QPlainTextEdit(text);
  body->setReadOnly(true);
  if (const QScreen* screen = dialog.screen())
    body->setMaximumHeight(int(screen->availableGeometry().height() * 0.6));
  layout->addWidget(body);
  auto* buttons = new QDialogButtonBox;
  auto* close = buttons->addButton(QStringLiteral("我知道了"), QDialogButtonBox::RejectRole);
  auto* agree = buttons->addButton(QStringLiteral("同意并继续"), QDialogButtonBox::AcceptRole);
  agree->setDefault(true);
  close->setObjectName(QStringLiteral("agreement-close"));
  agree->setObjectName(QStringLiteral("agreement-agree"));
  QObject::connect(close, &QPushButton::clicked, &dialog, &QDialog::reject);
  QObject::connect(agree, &QPushButton::clicked, &dialog, &QDialog::accept);
  layout->addWidget(buttons);
  dialog.resize(style::kAgreementDialogWidth, dialog.sizeHint().height());
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace

AgreementConsentRow::AgreementConsentRow(Preferences* preferences, AppConfig config, QWidget* parent)
    : QWidget(parent), box_(new ConsentCheckBox), preferences_(preferences), config_(std::move(config)) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  box_->setObjectName(QStringLiteral("agreement-check"));
  auto* text = new TextButton(QStringLiteral("我已阅读并同意"), style::kForeground);
  text->setObjectName(QStringLiteral("agreement-text"));
  auto* link = new TextButton(QStringLiteral("《用户协议与隐私政策》"));
  link->setObjectName(QStringLiteral("agreement-link"));
  row->addWidget(box_);
  row->addSpacing(style::kCheckBoxLabelGap);
  row->addWidget(text);
  row->addWidget(link);
  row->addStretch();
  connect(box_, &QCheckBox::clicked, this, [this](bool checked) { emit changed(checked); });
  connect(text, &TextButton::clicked, this, [this] { emit changed(!box_->isChecked()); });
  connect(link, &TextButton::clicked, this, [this] {
    const QString agreement = AgreementConsentStore(preferences_).resolveAgreementText(config_);
    if (showAgreementDialog(this, agreement)) emit changed(true);
  });
}

void AgreementConsentRow::setAccepted(bool accepted) {
  box_->setChecked(accepted);
}

namespace {

void showReadingDialog(QWidget* parent, const QString& title, const QString& text, const QString& loadingText,
                       const std::optional<QString>& browserAddress) {
  QDialog dialog(parent);
  takePageTheme(dialog, parent);
  dialog.setWindowTitle(title);
  auto* layout = new QVBoxLayout(&dialog);
  auto* body = new QPlainTextEdit(text.isEmpty() ? loadingText : text);
  body->setReadOnly(true);
  if (const QScreen* screen = dialog.screen())
    body->setMaximumHeight(int(screen->availableGeometry().height() * 0.6));
  layout->addWidget(body);
  auto* buttons = new QDialogButtonBox;
  if (browserAddress) {
    auto* open =
        buttons->addButton(QStringLiteral("在浏览器打开隐私政策独立页"), QDialogButtonBox::ActionRole);
    open->setObjectName(QStringLiteral("open-privacy-policy"));
    QObject::connect(open, &QPushButton::clicked, &dialog, [&dialog, address = *browserAddress] {
      const QUrl url(address, QUrl::StrictMode);
      if (url.isValid() && QDesktopServices::openUrl(url)) {
        dialog.accept();
      } else if (QWidget* owner = dialog.parentWidget()) {
        errors::ErrorToast::show(owner, QStringLiteral("无法打开链接"));
      }
    });
  }
  auto* close = buttons->addButton(QStringLiteral("知道了"), QDialogButtonBox::AcceptRole);
  close->setObjectName(QStringLiteral("reading-close"));
  QObject::connect(close, &QPushButton::clicked, &dialog, &QDialog::accept);
  layout->addWidget(buttons);
  dialog.exec();
}

}  // namespace

void showAgreementReadingDialog(QWidget* parent, Preferences* preferences, const AppConfig& config) {
  showReadingDialog(parent, QStringLiteral("用户协议与隐私政策"),
                    AgreementConsentStore(preferences).resolveAgreementText(config),
                    QStringLiteral("正在加载协议内容..."), config.privacyPolicyAddress());
}

void showChildrenPrivacyDialog(QWidget* parent, Preferences* preferences, const AppConfig& config) {
  showReadingDialog(parent, QStringLiteral("儿童个人信息保护专章"),
                    AgreementConsentStore(preferences).resolveChildrenPrivacyText(config),
                    QStringLiteral("正在加载专章内容..."), std::nullopt);
}

bool confirmSignOut(QWidget* parent) {
  QDialog dialog(parent);
  takePageTheme(dialog, parent);
  dialog.setWindowTitle(QStringLiteral("退出登录"));
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(new QLabel(QStringLiteral("确定要退出当前账号吗？")));
  auto* buttons = new QDialogButtonBox;
  auto* cancel = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
  auto* confirm = buttons->addButton(QStringLiteral("退出登录"), QDialogButtonBox::DestructiveRole);
  confirm->setObjectName(QStringLiteral("confirm-sign-out"));
  confirm->setIcon(dialog.style()->standardIcon(QStyle::SP_DialogCloseButton));
  confirm->setStyleSheet(
      QStringLiteral("color: %1;").arg(theme::ThemeScope::themeOf(parent).colors.destructive.name()));
  QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
  QObject::connect(confirm, &QPushButton::clicked, &dialog, &QDialog::accept);
  layout->addWidget(buttons);
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace vorlen::account

/*
 * Provides the painted controls, labelled check-box rows and dialogs that account views share. The
 * painted controls read their colours from the widget palette at each paint, so they hold no
 * colours of their own. The two check-box rows report a wished-for value through changed and
 * expect their owner to write the accepted value back with setValue() or setAccepted(). The
 * dialogs are tasks that finish when the dialog is answered or closed; the legal ones take their
 * text from AgreementConsentStore and show it through legalTextBody(). Code that resumes after a
 * dialog or a browser call checks its QPointer before touching a widget.
 */
#include "account/pages/sign_in_widgets.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSvgRenderer>
#include <QVBoxLayout>

#include "account/device_stores.h"
#include "account/pages/account_style.h"
#include "account/sign_in_flow.h"
#include "frame/links/link_opener.h"
#include "frame/shell/guarded_action.h"
#include "frame/state/state_scope.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/kit_button.h"
#include "frame/views/kit_dialog.h"
#include "frame/views/scoped_dialogs.h"
#include "frame/views/themed_label.h"

namespace vorlen::account {

namespace {

// The scrolled widget of the scaffold. Its layout would measure wrapped texts at the full width, while
// the form is at most 360 wide: the height it asks for is that of the form at the width it really gets,
// so no row of the form is squeezed.
class ScaffoldHolder : public QWidget {
 public:
  // The content is only measured through this pointer. It becomes a child of the holder when the
  // scaffold adds it to the holder's layout.
  explicit ScaffoldHolder(QWidget* content) : content_(content) {}
  bool hasHeightForWidth() const override { return true; }
  // Works out the width the form really gets, asks the form for its height there, and adds the top
  // and bottom margins. With a margin of 24 and a maximum of 360, a holder 1000 wide measures the
  // form at 360, and one 300 wide measures it at 252.
  int heightForWidth(int width) const override {
    const int inner = std::min(width - 2 * style::kFormMargin, style::kFormMaxWidth);
    const int form =
        content_->hasHeightForWidth() ? content_->heightForWidth(inner) : content_->sizeHint().height();
    // The form's own minimum height is the floor, in case its height for this width comes out
    // smaller.
    return std::max(form, content_->minimumSizeHint().height()) + 2 * style::kFormMargin;
  }
  // A resizable scroll area does not make its widget smaller than this hint and scrolls instead.
  // The height therefore has to match the current width: when the window narrows and texts wrap
  // onto more lines, the minimum grows with them.
  QSize minimumSizeHint() const override {
    const QSize inner = QWidget::minimumSizeHint();
    return {inner.width(), heightForWidth(std::max(width(), inner.width()))};
  }

 private:
  QWidget* content_;
};

}  // namespace

AuthFormScaffold::AuthFormScaffold(QWidget* content, QWidget* parent) : QScrollArea(parent) {
  setWidgetResizable(true);
  setFrameShape(QFrame::NoFrame);
  auto* holder = new ScaffoldHolder(content);
  auto* outer = new QVBoxLayout(holder);
  outer->setContentsMargins(style::kFormMargin, style::kFormMargin, style::kFormMargin, style::kFormMargin);
  // The content takes the width first (up to its maximum); the spacers take only what is left over.
  content->setMaximumWidth(style::kFormMaxWidth);
  content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  auto* row = new QHBoxLayout;
  row->addStretch(0);
  row->addWidget(content, 1);
  row->addStretch(0);
  // The stretches above and below share the spare height, which centres the form vertically. When
  // the form is taller than the viewport they shrink to nothing and the area scrolls.
  outer->addStretch();
  outer->addLayout(row);
  outer->addStretch();
  // The layout is installed before this call, as QScrollArea requires. The scroll area then owns
  // the holder, and through it the content.
  setWidget(holder);
}

LastLoginBadge::LastLoginBadge(bool shown, QWidget* parent) : QLabel(QStringLiteral("上次登录"), parent) {
  // The font is set on the widget and not just on the painter, so that QLabel's size hint measures
  // the text at the size paintEvent() draws it.
  QFont f = font();
  f.setPointSize(style::kBadgeFontPt);
  setFont(f);
  setVisible(shown);
}

// Replaces QLabel's own painting to apply the opacity to whatever text colour the palette has at
// that moment. Only plain text is drawn, so a pixmap or rich text set on this label would not
// appear as such.
void LastLoginBadge::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QColor c = palette().color(style::kForeground);
  c.setAlphaF(style::kBadgeOpacity);
  painter.setPen(c);
  painter.setFont(font());
  painter.drawText(contentsRect(), int(alignment()), text());
}

// The built-in frame is off because paintEvent() draws a rounded border itself; the text margins
// keep the text clear of that border.
FormField::FormField(QWidget* parent) : QLineEdit(parent) {
  setFrame(false);
  setTextMargins(style::kFieldPaddingH, style::kFieldPaddingV, style::kFieldPaddingH, style::kFieldPaddingV);
}

// Adds room for the painted border at the top and bottom. The cast drops any fraction before
// doubling, so a border width of 1.5 would add 2.
QSize FormField::sizeHint() const {
  return QLineEdit::sizeHint() + QSize(0, 2 * int(style::kFieldBorderWidth));
}

// Paints in three layers: the rounded background, then QLineEdit's text, cursor and selection,
// then the border on top. The inner block ends the first painter before the base class opens its
// own, since a widget can have only one active painter at a time.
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
  // A stroke is centred on its path, so the path moves inwards by half the stroke. With a width of
  // 2 the inset is 1 and the line covers 0 to 2; without it the outer half would be clipped at the
  // widget's edge.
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
  // The text is centred, so the extra 4 by 8 leaves 2 at each side and 4 above and below it.
  return metrics.size(Qt::TextSingleLine, text()) + QSize(4, 8);
}

void TextButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QFont f = font();
  // The underline marks both hover and keyboard focus, as no focus frame is drawn. It does not
  // widen the text, so sizeHint() stays right in either state.
  f.setUnderline(hasFocus() || underMouse());
  painter.setFont(f);
  painter.setPen(palette().color(role_));
  painter.drawText(rect(), Qt::AlignCenter, text());
}

ConsentCheckBox::ConsentCheckBox(QWidget* parent) : QCheckBox(parent) {
  setCursor(Qt::PointingHandCursor);
}

// One extra point on each side leaves room for the dotted focus ring around the box.
QSize ConsentCheckBox::sizeHint() const {
  return {style::kCheckBoxSize + 2, style::kCheckBoxSize + 2};
}

// The box is painted centred by paintEvent(), not where the platform style would place its
// indicator, so the whole widget has to accept clicks instead of the style's hit area.
bool ConsentCheckBox::hitButton(const QPoint& pos) const {
  return rect().contains(pos);
}

void ConsentCheckBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const double size = style::kCheckBoxSize;
  const QRectF box(QPointF((width() - size) / 2, (height() - size) / 2), QSizeF(size, size));
  // Half the border width is taken off each side so that the stroke stays within the nominal box
  // size.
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
    // The tick is given in fractions of the box so that it scales with it. For a box of 20 the
    // points are (5, 10.4), (8.6, 14) and (15.2, 6.4), counted from its top left corner.
    check.moveTo(o + QPointF(size * 0.25, size * 0.52));
    check.lineTo(o + QPointF(size * 0.43, size * 0.70));
    check.lineTo(o + QPointF(size * 0.76, size * 0.32));
    painter.drawPath(check);
  }
  if (hasFocus()) {
    painter.setPen(QPen(p.color(style::kPrimary), 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    // The half-point inset puts the one-point pen exactly on the outermost row and column of the
    // widget, outside the box when the widget has its hinted size.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), style::kCheckBoxRadius,
                            style::kCheckBoxRadius);
  }
}

WechatBrandIcon::WechatBrandIcon(QWidget* parent)
    : QWidget(parent), renderer_(new QSvgRenderer(QStringLiteral(":/assets/icons/wechat.svg"), this)) {
  setObjectName(QStringLiteral("wechat-brand-icon"));
  setFixedSize(style::kBrandIconSize, style::kBrandIconSize);
}

// Tells whether the picture was found and parsed. If not, the renderer draws nothing and the icon
// stays as blank space of the same fixed size.
bool WechatBrandIcon::loaded() const {
  return renderer_->isValid();
}

void WechatBrandIcon::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  renderer_->render(&painter, QRectF(rect()));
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
  // The signal used is clicked, not toggled, because setChecked() does not emit clicked. The owner
  // can thus call setValue() from its handler of changed without starting a loop.
  connect(box_, &QCheckBox::clicked, this, &RememberPasswordCheckbox::changed);
  // A click on the label leaves the box as it is and only asks for the opposite value; the box
  // follows once the owner calls setValue(). A click on the box itself has already toggled it when
  // changed is emitted.
  connect(label, &TextButton::clicked, this, [this] { emit changed(!box_->isChecked()); });
}

void RememberPasswordCheckbox::setValue(bool value) {
  box_->setChecked(value);
}

bool RememberPasswordCheckbox::value() const {
  return box_->isChecked();
}

namespace {

// A long legal text that scrolls inside the dialog, at most 60 % of the screen high.
QWidget* legalTextBody(const QString& text, const QWidget* context) {
  auto* label = new views::ThemedLabel(text, views::TextRole::foreground, views::TextSize::body14);
  label->setObjectName(QStringLiteral("legal-text"));
  label->setWordWrap(true);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  label->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  auto* scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("legal-text-scroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->viewport()->setAutoFillBackground(false);
  label->setAutoFillBackground(false);
  scroll->setWidget(label);
  // The height limit follows the screen the context is on, then the primary screen, and falls back
  // to 480 when there is none. On a screen with 1000 points available, a share of 0.6 gives 600.
  const QScreen* screen = context && context->screen() ? context->screen() : QGuiApplication::primaryScreen();
  const int limit = screen ? int(screen->availableGeometry().height() * style::kLegalTextHeightShare) : 480;
  scroll->setMinimumWidth(style::kLegalTextWidth);
  // Capping the minimum at the limit keeps it from exceeding the maximum on a low screen.
  scroll->setMinimumHeight(std::min(limit, style::kLegalTextMinHeight));
  scroll->setMaximumHeight(limit);
  return scroll;
}

}  // namespace

// The text is taken by value so that it lives in the coroutine's frame while the dialog is open.
QCoro::Task<bool> showAgreementDialog(QWidget* context, QString text) {
  auto showing = views::showActionDialog(
      context, QStringLiteral("用户协议与隐私政策"), [text, context] { return legalTextBody(text, context); },
      {{.label = QStringLiteral("我知道了"),
        .variant = views::ButtonVariant::outline,
        .value = false,
        .objectName = QStringLiteral("agreement-close")},
       {.label = QStringLiteral("同意并继续"),
        .variant = views::ButtonVariant::primary,
        .value = true,
        .objectName = QStringLiteral("agreement-agree")}},
      QStringLiteral("agreement-dialog"));
  const std::optional<std::any> answer = co_await std::move(showing);
  // The pointer form of any_cast gives null instead of throwing when the stored type is not bool.
  // A dialog that ends without an answer, or with another type, therefore counts as not agreed.
  const bool* agreed = answer ? std::any_cast<bool>(&*answer) : nullptr;
  co_return agreed&&* agreed;
}

// The row keeps the preferences pointer without owning it, so the preferences must outlive the
// row. The config is stored by value for later clicks on the link.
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
  // As with the password row, the text only requests the opposite value, and the owner confirms it
  // through setAccepted().
  connect(text, &TextButton::clicked, this, [this] { emit changed(!box_->isChecked()); });
  connect(link, &TextButton::clicked, this, [this] {
    shell::startGuarded(QStringLiteral("AgreementConsentRow.openAgreement"), this,
                        [self = QPointer<AgreementConsentRow>(this)]() -> QCoro::Task<void> {
                          const QString agreement =
                              AgreementConsentStore(self->preferences_).resolveAgreementText(self->config_);
                          const bool agreed = co_await showAgreementDialog(self, agreement);
                          // Only agreement is reported. Closing or declining the dialog leaves a
                          // consent given earlier untouched.
                          if (self && agreed) emit self->changed(true);
                        });
  });
}

void AgreementConsentRow::setAccepted(bool accepted) {
  box_->setChecked(accepted);
}

namespace {

// The text, "知道了" and, when there is an address, first the button that opens it in the browser:
// opened, the dialog closes; not opened, "无法打开链接" on the panel and the dialog stays.
QCoro::Task<void> showReadingDialog(QPointer<QWidget> context, QString title, QString text,
                                    QString loadingText, std::optional<QString> browserAddress) {
  // Without a live widget to attach to, the task ends at once and no dialog appears.
  if (!context) co_return;
  // The builder captures everything by value, so it does not depend on the lifetime of this
  // function's locals.
  auto showing = views::showScopedDialog<bool>(context, [context, title, text, loadingText,
                                                         browserAddress]() {
    QList<QWidget*> actions;
    if (browserAddress) {
      auto* open =
          new views::KitButton(QStringLiteral("在浏览器打开隐私政策独立页"), views::ButtonVariant::outline);
      open->setObjectName(QStringLiteral("open-privacy-policy"));
      QObject::connect(open, &QPushButton::clicked, open, [open, context, address = *browserAddress] {
        shell::startGuarded(QStringLiteral("AgreementReadingDialog.openPrivacyPolicy"), open,
                            [open = QPointer<QWidget>(open), context, address]() -> QCoro::Task<void> {
                              state::StateContainer* container = state::StateScope::containerOf(open);
                              // The opener comes from the state scope around the button, which
                              // lets the app replace it there; outside a scope the system opener
                              // is used.
                              const auto opener = container ? container->read(links::linkOpenerProvider)
                                                            : std::make_shared<const links::LinkOpener>(
                                                                  links::LinkOpener::system());
                              const bool opened = co_await opener->openExternal(address);
                              // The user may close the dialog while the browser is being asked,
                              // which destroys this button. Nothing may be closed or shown through
                              // it after that.
                              if (!open) co_return;
                              if (opened) {
                                views::closeScopedDialog(open, true);
                              } else if (context) {
                                // The message goes on the panel behind the dialog, which can be
                                // gone on its own and is checked separately.
                                showAccountToast(context, QStringLiteral("无法打开链接"));
                              }
                            });
      });
      actions << open;
    }
    auto* close = new views::KitButton(QStringLiteral("知道了"), views::ButtonVariant::primary);
    close->setObjectName(QStringLiteral("reading-close"));
    QObject::connect(close, &QPushButton::clicked, close, [close] { views::closeScopedDialog(close, true); });
    actions << close;
    auto* dialog =
        new views::KitDialog(title, legalTextBody(text.isEmpty() ? loadingText : text, context), actions);
    dialog->setObjectName(QStringLiteral("reading-dialog"));
    return dialog;
  });
  // The result is dropped: closing with either button or in another way means the same to the
  // caller.
  co_await std::move(showing);
}

}  // namespace

QCoro::Task<void> showAgreementReadingDialog(QPointer<QWidget> context, Preferences* preferences,
                                             AppConfig config) {
  const QString text = AgreementConsentStore(preferences).resolveAgreementText(config);
  // The address is optional, and when it does not resolve the dialog has just the closing button.
  co_await showReadingDialog(context, QStringLiteral("用户协议与隐私政策"), text,
                             QStringLiteral("正在加载协议内容..."), resolvePrivacyPolicyUrl(config));
}

QCoro::Task<void> showChildrenPrivacyDialog(QPointer<QWidget> context, Preferences* preferences,
                                            AppConfig config) {
  const QString text = AgreementConsentStore(preferences).resolveChildrenPrivacyText(config);
  // The children's section passes no address, so the browser button is left out.
  co_await showReadingDialog(context, QStringLiteral("儿童个人信息保护专章"), text,
                             QStringLiteral("正在加载专章内容..."), std::nullopt);
}

// Only asks the question and passes on the task with the answer. Signing out is up to the caller,
// which must wait for true.
QCoro::Task<bool> confirmSignOut(QWidget* context) {
  return views::askToConfirm(context, QStringLiteral("退出登录"), QStringLiteral("确定要退出当前账号吗？"),
                             {.label = QStringLiteral("取消"),
                              .variant = views::ButtonVariant::outline,
                              .objectName = QStringLiteral("cancel-sign-out")},
                             {.label = QStringLiteral("退出登录"),
                              .variant = views::ButtonVariant::destructive,
                              .objectName = QStringLiteral("confirm-sign-out"),
                              .icon = views::AppIcon::logout},
                             QStringLiteral("sign-out-dialog"));
}

}  // namespace vorlen::account

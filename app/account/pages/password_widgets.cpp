/*
 * Supplies the password field, the rule displays and the gated submit button used by the password
 * steps. They don't call each other: the field writes its result to the password validation
 * provider in the state container, and checklist and button watch that provider. Since the
 * provider is shared, the field resets or revalidates it soon after it is made. NewPasswordForm
 * joins the three and reports the accepted text through a signal.
 */
#include "account/pages/password_widgets.h"

#include <QCheckBox>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QProxyStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <array>

#include "account/pages/account_style.h"
#include "account/pages/sign_in_widgets.h"
#include "frame/errors/app_error.h"
#include "frame/feature_holders/phone_password_holders.h"
#include "frame/theme/theme_scope.h"
#include "frame/values/input_formatters.h"
#include "frame/values/line_edit_formatting.h"
#include "frame/views/icon_fonts.h"
#include "frame/views/themed_label.h"

namespace vorlen::account {

using feature_holders::passwordValidationProvider;
using values::PasswordValidationState;

namespace {

const PasswordValidationState& currentRules(state::StateContainer* container) {
  return container->read(passwordValidationProvider);
}

// Changes one style hint, the Unicode code of the masking character, and passes the others on to
// the base style.
class BulletPasswordStyle : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == SH_LineEdit_PasswordCharacter) return 0x2022;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};

// One rule: a check box that only shows, and the rule's text, whose colour follows the box.
class CheckboxLabelRow : public QWidget {
 public:
  CheckboxLabelRow(const QString& text, const QString& name, QWidget* parent)
      : QWidget(parent), box_(new ConsentCheckBox), label_(new QLabel(text)) {
    setObjectName(name);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    // Shuts out mouse and keyboard without disabling the box, which would draw it greyed out.
    box_->setAttribute(Qt::WA_TransparentForMouseEvents);
    box_->setFocusPolicy(Qt::NoFocus);
    row->addWidget(box_);
    row->addWidget(label_, 1);
    fade_ = new QVariantAnimation(this);
    fade_->setDuration(style::kRuleAnimationMs);
    fade_->setEasingCurve(QEasingCurve::InOutQuad);
    // The fade runs between the theme's colours; at rest the label follows the theme by its role.
    connect(fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
      QPalette p = label_->palette();
      p.setColor(QPalette::WindowText, v.value<QColor>());
      label_->setPalette(p);
    });
    connect(fade_, &QVariantAnimation::finished, this, [this] { restRole(); });
    restRole();
  }
  // Updates the box at once and fades only the label. An unchanged rule returns early, so typing
  // does not restart fades that have nothing to show.
  void setMet(bool met, bool animate) {
    box_->setChecked(met);
    if (met == met_) return;
    // The old colour has to be read before met_ changes. It comes from the row's palette, because
    // a running fade overrides the label's own.
    const QColor from = palette().color(roleOf(met_));
    met_ = met;
    // stop() does not emit finished, so the branch without animation restores the role itself.
    fade_->stop();
    if (animate) {
      fade_->setStartValue(from);
      fade_->setEndValue(palette().color(roleOf(met)));
      fade_->start();
    } else {
      restRole();
    }
  }

 private:
  QCheckBox* box_;
  QLabel* label_;
  QVariantAnimation* fade_;
  bool met_ = false;

  static QPalette::ColorRole roleOf(bool met) { return met ? style::kPrimary : style::kMutedForeground; }
  void restRole() {
    // Drops the colour left by the fade. With it still set, the label would keep that colour after
    // a theme change instead of following its role.
    label_->setPalette(QPalette());
    label_->setForegroundRole(roleOf(met_));
  }
};

// The eye at the field's end: the line icons' eye while the text is hidden, the crossed-out eye while it
// shows; drawn when painted, so it takes the theme of the moment.
class EyeButton : public QToolButton {
 public:
  EyeButton() {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
  }
  QSize sizeHint() const override { return {style::kEyeButtonWidth, style::kEyeButtonWidth}; }

 protected:
  void paintEvent(QPaintEvent*) override {
    const auto& c = theme::ThemeScope::themeOf(this).colors;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (isDown() || underMouse()) {
      p.setPen(Qt::NoPen);
      p.setBrush(c.muted);
      p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), style::kEyeHoverRadius,
                        style::kEyeHoverRadius);
    }
    const int side = style::kEyeIconSize;
    // Centres the icon: a 40 px wide button with a 20 px icon leaves (40 - 20) / 2 = 10 px on each
    // side.
    const QRect box((width() - side) / 2, (height() - side) / 2, side, side);
    views::paintFontGlyph(p, box, views::lineGlyph(isChecked() ? style::kEyeOffGlyph : style::kEyeGlyph),
                          c.mutedForeground);
  }
};

}  // namespace

// Joins the masked edit, the eye that reveals it and the helper text. Typing validates through
// textEdited, which text set by code does not emit; such callers use setPassword or call validate
// afterwards.
PasswordInputField::PasswordInputField(state::StateContainer* container, const QString& label,
                                       const QString& hint, QWidget* parent)
    : QWidget(parent), container_(container), field_(new FormField), eye_(new EyeButton) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(new QLabel(label));
  auto* row = new QHBoxLayout;
  field_->setObjectName(QStringLiteral("password-field"));
  field_->setPlaceholderText(hint);
  field_->setEchoMode(QLineEdit::Password);
  // "•" for hidden characters; a style sheet would cut the field off the theme's palette.
  auto* bullets = new BulletPasswordStyle;
  // QWidget::setStyle does not take ownership, so the field is made the parent and the style is
  // deleted with it.
  bullets->setParent(field_);
  field_->setStyle(bullets);
  field_->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
  values::installHalfWidthInput(field_);
  eye_->setObjectName(QStringLiteral("password-visibility"));
  eye_->setCheckable(true);
  eye_->setToolTip(QStringLiteral("显示密码"));
  eye_->setAccessibleName(QStringLiteral("显示密码"));
  // As tall as the field beside it.
  eye_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  row->addWidget(field_, 1);
  row->addWidget(eye_);
  column->addLayout(row);
  // The size of every hint under a field.
  auto* helper = new views::ThemedLabel(values::kHalfWidthInputHelperText, views::TextRole::mutedForeground,
                                        views::TextSize::small12);
  column->addWidget(helper);
  connect(eye_, &QToolButton::toggled, this, [this](bool shown) {
    // The tooltip names what the next click does, so it reads "隐藏密码" while the text is visible.
    // The accessible name is kept equal to it.
    field_->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
    eye_->setToolTip(shown ? QStringLiteral("隐藏密码") : QStringLiteral("显示密码"));
    eye_->setAccessibleName(eye_->toolTip());
  });
  // Connected after the formatter, so the rules see the kept text.
  connect(field_, &QLineEdit::textEdited, this, [this] { validate(); });
  // The rules are shared by every password form; a form that lingers below this one (a page left on
  // the stack) must not pass its password's result on. After the frame, so a filled-in text counts.
  QTimer::singleShot(0, this, [this] {
    if (field_->text().isEmpty()) {
      withRules([](feature_holders::PasswordValidation& rules) { rules.reset(); });
    } else {
      validate();
    }
  });
}

void PasswordInputField::setPassword(const QString& text) {
  field_->setText(text);
  validate();
}

void PasswordInputField::validate() {
  withRules([text = field_->text()](feature_holders::PasswordValidation& rules) { rules.validate(text); });
}

// The single route from this field to the shared rules, for reset and validate alike. Without a
// container the change is dropped.
void PasswordInputField::withRules(const std::function<void(feature_holders::PasswordValidation&)>& change) {
  if (!container_) return;
  try {
    change(container_->notifier(passwordValidationProvider));
  } catch (...) {
    // Called from slots: a container that is being disposed takes nothing, and nothing escapes.
    qWarning().noquote() << QStringLiteral("[PasswordInputField] rules not updated: ") +
                                errors::AppError::from(std::current_exception())->message();
  }
}

// Builds six rows and ties each to a flag by its position. The subscription redraws them on every
// change of the rules, whichever field caused it.
PasswordRuleChecklist::PasswordRuleChecklist(state::StateContainer* container, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("password-rule-checklist"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(style::kRuleRowSpacing);
  const std::array<QString, 6> texts = {QStringLiteral("至少 8 个字符"),
                                        QStringLiteral("包含大写字母 (A-Z)"),
                                        QStringLiteral("包含小写字母 (a-z)"),
                                        QStringLiteral("包含数字 (0-9)"),
                                        QStringLiteral("包含半角特殊符号 (例如 !@#$)"),
                                        QStringLiteral("仅使用英文半角字符")};
  std::array<CheckboxLabelRow*, 6> rows{};
  for (size_t i = 0; i < texts.size(); ++i) {
    rows[i] = new CheckboxLabelRow(texts[i], QStringLiteral("password-rule-%1").arg(i), this);
    column->addWidget(rows[i]);
  }
  const auto show = [rows, container](bool animate) {
    const PasswordValidationState& s = currentRules(container);
    // Must keep the order of texts above: index 3 is the digit rule in both arrays and the row
    // named password-rule-3. A swap would tick the wrong line without any error.
    const std::array<bool, 6> met = {s.hasMinLength, s.hasUppercase,    s.hasLowercase,
                                     s.hasDigits,    s.hasSpecialChars, s.isAllAscii};
    for (size_t i = 0; i < rows.size(); ++i) rows[i]->setMet(met[i], animate);
  };
  auto* watch = container->watch(passwordValidationProvider, this);
  connect(watch, &state::Subscription::changed, this, [show] { show(true); });
  // The first pass has no fade, so rules that are already met appear ticked from the start.
  show(false);
}

PasswordRuleHint::PasswordRuleHint(state::StateContainer* container, QWidget* parent)
    : QWidget(parent),
      toggle_(new views::KitButton(QStringLiteral("查看密码规则"), views::ButtonVariant::ghost)),
      clip_(new QWidget) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  toggle_->setObjectName(QStringLiteral("password-rules-toggle"));
  toggle_->setAppIcon(views::AppIcon::chevronRight, style::kPickerIconSize);
  column->addWidget(toggle_, 0, Qt::AlignLeft);
  auto* clipColumn = new QVBoxLayout(clip_);
  clipColumn->setContentsMargins(0, 0, 0, 0);
  checklist_ = new PasswordRuleChecklist(container, clip_);
  clipColumn->addWidget(checklist_);
  // Collapsed by height rather than hidden, so the checklist exists and follows the rules while
  // closed, and opening only has to raise this limit.
  clip_->setMaximumHeight(0);
  column->addWidget(clip_);
  connect(toggle_, &QPushButton::clicked, this, &PasswordRuleHint::toggle);
}

void PasswordRuleHint::toggle() {
  expanded_ = !expanded_;
  // A quarter turn of the arrow, and the list opening below it.
  toggle_->setAppIcon(expanded_ ? views::AppIcon::chevronDown : views::AppIcon::chevronRight,
                      style::kPickerIconSize);
  auto* grow = new QPropertyAnimation(clip_, "maximumHeight", this);
  grow->setDuration(style::kRuleAnimationMs);
  grow->setEasingCurve(QEasingCurve::InOutQuad);
  // Starts from the present limit, not from a fixed end. A click when the list has opened to 60 of
  // 120 px closes it from 60 to 0 without a jump.
  grow->setStartValue(clip_->maximumHeight());
  // The size hint is taken at each click, so the open height fits the current font.
  grow->setEndValue(expanded_ ? checklist_->sizeHint().height() : 0);
  // Each click makes a new animation, which deletes itself when it stops.
  grow->start(QAbstractAnimation::DeleteWhenStopped);
}

// Enabled exactly while the shared rules are all met. It knows nothing of the field, so a form
// using it needs a PasswordInputField on the same container.
RuleGatedSubmitButton::RuleGatedSubmitButton(state::StateContainer* container, const QString& label,
                                             QWidget* parent)
    : views::KitButton(label, views::ButtonVariant::primary, parent) {
  setObjectName(QStringLiteral("password-submit"));
  setDefault(true);
  const auto sync = [this, container] { setEnabled(values::meetsAllPasswordRules(currentRules(container))); };
  auto* watch = container->watch(passwordValidationProvider, this);
  connect(watch, &state::Subscription::changed, this, sync);
  // Sets the enabled state from the rules as they stand, without waiting for the first change.
  sync();
}

// Field, visible checklist and button for choosing a new password. It does no request itself: the
// owner connects submitted to its own flow, which lets the reset and set-up steps share it.
NewPasswordForm::NewPasswordForm(state::StateContainer* container, const QString& label, const QString& hint,
                                 const QString& buttonLabel, QWidget* parent)
    : QWidget(parent), field_(new PasswordInputField(container, label, hint)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(style::kFormSpacing);
  column->addWidget(field_);
  column->addWidget(new PasswordRuleChecklist(container));
  auto* submit = new RuleGatedSubmitButton(container, buttonLabel);
  column->addWidget(submit);
  connect(submit, &QPushButton::clicked, this, [this] { emit submitted(field_->text()); });
  // Return in the field submits too, but only while the button would.
  connect(field_->lineEdit(), &QLineEdit::returnPressed, submit, [submit] {
    // Going through click() means that submitted is emitted in one place for both the button and
    // Return.
    if (submit->isEnabled()) submit->click();
  });
}

}  // namespace vorlen::account

/*
 * Lets the user pick a role on two cards, enter an invite code and the birth date details, and
 * send them as one registration. The role lives in a provider of the state container, while date,
 * consent and the busy flag live in the page. Every change to these ends in sync(), which pushes
 * the values back into the cards, the fields and the button. submit() copies the input into a
 * coroutine, so the request does not depend on the page staying alive. Colours and fonts take a
 * separate path, from the nearest theme scope through applyTheme() down to the cards and fields.
 */
#include "account/pages/pick_user_type_page.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QtMath>

#include "account/pages/minor_protection_fields.h"
#include "account/pages/sign_in_widgets.h"
#include "account/pages/user_type_style.h"
#include "account/registration.h"
#include "account/sign_in_flow.h"
#include "frame/errors/app_error.h"
#include "frame/shell/help_hint_bubble.h"
#include "frame/shell/help_popover_button.h"
#include "frame/views/icons.h"
#include "frame/views/kit_button.h"

namespace vorlen::account {

namespace style = user_type_style;

// The face has no layout above it: setScale() sizes and places it by hand inside the fixed slot.
// setScale() and applyTheme() both reach the title and subtitle labels, so they can run only after
// those are created.
RoleCard::RoleCard(const QString& icon, const QString& title, const QString& subtitle, QWidget* parent)
    : QWidget(parent), icon_(icon), face_(new QFrame(this)), picture_(new QLabel) {
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
  // The slot has room for the chosen size from the start.
  setFixedSize(qCeil(style::kRoleCardWidth * style::kSelectedScale),
               qCeil(style::kRoleCardHeight * style::kSelectedScale));
  face_->setObjectName(QStringLiteral("role-card-face"));
  auto* column = new QVBoxLayout(face_);
  column->setContentsMargins(style::kRoleCardPadding, style::kRoleCardPadding, style::kRoleCardPadding,
                             style::kRoleCardPadding);
  column->setSpacing(style::kTightSpacing);
  picture_->setObjectName(QStringLiteral("role-card-picture"));
  picture_->setAlignment(Qt::AlignCenter);
  column->addWidget(picture_, 0, Qt::AlignHCenter);
  title_ = new QLabel(title);
  title_->setAlignment(Qt::AlignCenter);
  column->addWidget(title_);
  subtitle_ = new QLabel(subtitle);
  subtitle_->setAlignment(Qt::AlignCenter);
  subtitle_->setWordWrap(true);
  column->addWidget(subtitle_);
  setScale(1.0);
  applyTheme();
}

// Setter of the animated "scale" property, so it runs for each animation step. The face is centred
// by halving the space left over: in a slot 130 wide, a face 120 wide starts at x = 5. Fonts and
// picture are redone at the new size instead of being stretched.
void RoleCard::setScale(qreal scale) {
  scale_ = scale;
  const QSize face(qRound(style::kRoleCardWidth * scale), qRound(style::kRoleCardHeight * scale));
  face_->setFixedSize(face);
  face_->move((width() - face.width()) / 2, (height() - face.height()) / 2);
  applyFonts();
  drawPicture();
}

namespace {
QFont scaledFont(QFont font, qreal scale) {
  if (font.pixelSize() > 0) {
    font.setPixelSize(qRound(font.pixelSize() * scale));
  } else {
    font.setPointSizeF(font.pointSizeF() * scale);
  }
  return font;
}
}  // namespace

void RoleCard::applyFonts() {
  // The texts grow and shrink with the card.
  QFont title = style::bodyFont(this);
  // Each call starts from the theme's fonts and not from those on the labels. Scaling the current
  // label font would multiply the factors of successive animation steps.
  title.setBold(true);
  title_->setFont(scaledFont(title, scale_));
  subtitle_->setFont(scaledFont(style::smallFont(this), scale_));
}

// Renders the icon again for the present size, colour and screen pixel ratio, so it has to run
// after a change of scale, selection or theme.
void RoleCard::drawPicture() {
  const int side = qRound(style::kRoleIconSize * scale_);
  const style::Colors colors = style::colorsOf(this);
  // The pictures are one-colour line drawings: they take the theme's colour, the primary one when chosen.
  picture_->setPixmap(QPixmap::fromImage(views::tintedPicture(
      icon_, side, selected_ ? colors.primary : colors.foreground, devicePixelRatioF())));
  picture_->setFixedSize(side, side);
}

void RoleCard::setSelected(bool selected) {
  // sync() passes the selection on after every input change, so most calls may bring nothing new;
  // without this return each would start another animation.
  if (selected == selected_) return;
  selected_ = selected;
  // Border and picture colours read selected_, so they switch at once while the size follows
  // gradually.
  applyTheme();
  auto* grow = new QPropertyAnimation(this, "scale", this);
  grow->setDuration(style::kScaleAnimationMs);
  // Starting from the present scale avoids a jump when the choice is reversed halfway: a card at
  // 1.1 shrinks from 1.1.
  grow->setStartValue(scale_);
  grow->setEndValue(selected ? style::kSelectedScale : 1.0);
  grow->start(QAbstractAnimation::DeleteWhenStopped);
}

void RoleCard::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange) applyTheme();
}

void RoleCard::applyTheme() {
  // Setting styles and fonts can raise change events that lead back here through changeEvent();
  // the flag ends such a nested call at once.
  if (applying_) return;
  applying_ = true;
  const style::Colors colors = style::colorsOf(this);
  applyFonts();
  subtitle_->setStyleSheet(style::colorRule(colors.mutedForeground));
  title_->setStyleSheet(style::colorRule(colors.foreground));
  // The rule names the face by its object name because QLabel is itself a QFrame: a bare QFrame
  // selector would draw the border round the labels inside as well.
  face_->setStyleSheet(QStringLiteral("QFrame#role-card-face { background: %1; border: %2px solid %3; "
                                      "border-radius: %4px; }")
                           .arg(colors.card.name())
                           .arg(selected_ ? 2 : 1)
                           .arg((selected_ ? colors.primary : colors.border).name())
                           .arg(style::kRoleCardRadius));
  drawPicture();
  applying_ = false;
}

void RoleCard::mouseReleaseEvent(QMouseEvent* event) {
  QWidget::mouseReleaseEvent(event);
  // A release outside the card does not count, so a press can be cancelled by dragging away before
  // letting go.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit tapped();
}

void RoleCard::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    emit tapped();
    // Returning without the base call leaves the key event accepted, so it does not travel on to
    // the parent widgets.
    return;
  }
  QWidget::keyPressEvent(event);
}

namespace {

QWidget* helpButton(const QString& tooltip, const QString& title, const QString& text, const QString& topic) {
  return new shell::HelpPopoverButton(
      shell::HelpButtonContent{.title = title, .text = text, .topicKey = topic, .tooltip = tooltip});
}

QWidget* userTypeHelp() {
  return helpButton(QStringLiteral("查看说明"), QStringLiteral("作者与读者的区别"),
                    QStringLiteral("作者：可创建和编辑题谱、管理节点内容、发布题谱供他人学习。\n\n"
                                   "读者：可浏览和学习已发布的题谱。\n\n"
                                   "两种身份均可通过邀请码建立邀请关系。\n\n"
                                   "若先选读者，之后可在账户页开通教师身份；教师身份开通后不能自行取消。"),
                    QStringLiteral("home.user_type"));
}

QWidget* inviteCodeHelp() {
  return helpButton(
      QStringLiteral("如何获得邀请码"), QStringLiteral("如何获得邀请码"),
      QStringLiteral("可以到抖音、B 站、小红书等视频平台搜索「Vorlen」，找博主分享的邀请码。\n\n"
                     "填写后 14 天小班券入账，体验额度 75.00，成为作者后可用；也可以先跳过。"),
      QStringLiteral("home.invite_code"));
}

}  // namespace

// Builds the widgets first and connects afterwards, because sync() touches both cards, the minor
// fields and the button. The closing sync() takes over a role already held in the container and
// sets the button's first state.
PickUserTypePage::PickUserTypePage(AccountContext* context, state::StateContainer& container, Clock clock,
                                   QWidget* parent)
    : QWidget(parent), context_(context), container_(container), clock_(std::move(clock)) {
  setObjectName(QStringLiteral("pick-user-type-page"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea;
  // The holder follows the size of the viewport, which gives the centring layout spare room to
  // share out; it scrolls once the content needs more.
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  outer->addWidget(scroll);
  auto* holder = new QWidget;
  auto* centring = new QHBoxLayout(holder);
  centring->setContentsMargins(style::kPageMargin, style::kPageMargin, style::kPageMargin,
                               style::kPageMargin);
  auto* content = new QWidget;
  content->setMaximumWidth(style::kPageMaxWidth);
  content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  // Both side stretches have factor 0 against 1 for the content, so the content widens to its
  // maximum first and only the remaining width goes to the sides.
  centring->addStretch(0);
  // Centred in the window both ways, as the sign-in pages stand.
  centring->addWidget(content, 1, Qt::AlignVCenter);
  centring->addStretch(0);
  scroll->setWidget(holder);

  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(style::kSpacing);

  auto* titleRow = new QHBoxLayout;
  title_ = new QLabel(QStringLiteral("请选择您的身份"));
  titleRow->addWidget(title_);
  titleRow->addWidget(userTypeHelp());
  titleRow->addStretch();
  column->addLayout(titleRow);

  author_ = new RoleCard(QStringLiteral(":/assets/icons/author.svg"), QStringLiteral("作者"),
                         QStringLiteral("创建与发布题谱"), this);
  author_->setObjectName(QStringLiteral("author-card"));
  reader_ = new RoleCard(QStringLiteral(":/assets/icons/viewer.svg"), QStringLiteral("读者"),
                         QStringLiteral("浏览与学习题谱"), this);
  reader_->setObjectName(QStringLiteral("reader-card"));
  auto* cards = new QWidget;
  // Room for a grown card, so that the page does not move while a card grows.
  cards->setMinimumHeight(qRound(style::kRoleCardHeight * style::kSelectedScale));
  auto* cardRow = new QHBoxLayout(cards);
  cardRow->setContentsMargins(0, 0, 0, 0);
  cardRow->setSpacing(style::kRoleCardSpacing);
  cardRow->addStretch();
  cardRow->addWidget(author_, 0, Qt::AlignCenter);
  cardRow->addWidget(reader_, 0, Qt::AlignCenter);
  cardRow->addStretch();
  column->addWidget(cards);

  auto* inviteRow = new QHBoxLayout;
  inviteRow->addWidget(new QLabel(QStringLiteral("邀请码（选填）")));
  inviteRow->addWidget(inviteCodeHelp());
  inviteRow->addStretch();
  column->addLayout(inviteRow);
  inviteCode_ = new FormField;
  inviteCode_->setObjectName(QStringLiteral("invite-code-field"));
  inviteCode_->setPlaceholderText(QStringLiteral("如有邀请码请输入"));
  column->addWidget(inviteCode_);
  inviteNote_ = new QLabel(
      QStringLiteral("填写邀请码，14 天小班券入账，体验额度 75.00，成为作者后可用；没有也可先跳过。"));
  inviteNote_->setWordWrap(true);
  column->addWidget(inviteNote_);

  minorFields_ = new MinorProtectionFields(clock_, this);
  column->addWidget(minorFields_);

  submit_ = new views::KitButton(QStringLiteral("确定"), views::ButtonVariant::primary);
  submit_->setObjectName(QStringLiteral("submit-user-type"));
  submit_->setDefault(true);
  column->addWidget(submit_);
  column->addStretch();

  // A tap only writes the provider. The cards change when the subscription below reports the new
  // value, so a selection made elsewhere in the container shows up the same way.
  connect(author_, &RoleCard::tapped, this,
          [this] { container_.notifier(registerAuthorSelectionProvider).select(true); });
  connect(reader_, &RoleCard::tapped, this,
          [this] { container_.notifier(registerAuthorSelectionProvider).select(false); });
  connect(minorFields_, &MinorProtectionFields::birthDateChanged, this, [this](QDate date) {
    birthDate_ = date;
    // Consent belongs to the date it was given for, so a new date clears it; sync() then passes
    // the cleared value back to the fields.
    guardianConsented_ = false;
    sync();
  });
  connect(minorFields_, &MinorProtectionFields::guardianConsentChanged, this, [this](bool consented) {
    guardianConsented_ = consented;
    sync();
  });
  connect(submit_, &QPushButton::clicked, this, &PickUserTypePage::submit);
  connect(inviteCode_, &QLineEdit::returnPressed, this, &PickUserTypePage::submit);
  auto* watched = container_.watch(registerAuthorSelectionProvider, this);
  connect(watched, &state::Subscription::changed, this, &PickUserTypePage::sync);
  sync();
}

bool PickUserTypePage::event(QEvent* event) {
  if (event->type() == QEvent::Polish || event->type() == QEvent::ParentChange) {
    // The page may have moved under another scope, so the old connection goes first; otherwise
    // moves would leave it listening to several scopes.
    QObject::disconnect(themeWatch_);
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
      if (auto* scope = qobject_cast<theme::ThemeScope*>(w)) {
        themeWatch_ = connect(scope, &theme::ThemeScope::themeChanged, this, &PickUserTypePage::applyTheme);
        // Only the nearest scope above the page counts. With none found, the styles are still
        // applied once below.
        break;
      }
    }
    applyTheme();
  }
  return QWidget::event(event);
}

void PickUserTypePage::applyTheme() {
  const style::Colors colors = style::colorsOf(this);
  title_->setFont(style::titleFont(this));
  title_->setStyleSheet(style::colorRule(colors.foreground));
  inviteNote_->setFont(style::smallFont(this));
  inviteNote_->setStyleSheet(style::colorRule(colors.mutedForeground));
  author_->applyTheme();
  reader_->applyTheme();
  minorFields_->applyTheme();
}

// Three answers are possible: true for author, false for reader, and empty for no choice yet. A
// null result from peek() is treated as no choice too.
std::optional<bool> PickUserTypePage::selection() const {
  const auto* value = container_.peek(registerAuthorSelectionProvider);
  return value ? *value : std::nullopt;
}

bool PickUserTypePage::canSubmit() const {
  // The date is read from the clock on every call, so a page left open past midnight is judged by
  // the new day.
  return canSubmitUserType(birthDate_, guardianConsented_, selection(), localDateOf(clock_()));
}

void PickUserTypePage::sync() {
  const auto role = selection();
  // Comparing the optional itself keeps an empty choice apart from reader: an empty value equals
  // neither true nor false, so both cards stay unselected.
  author_->setSelected(role == true);
  reader_->setSelected(role == false);
  minorFields_->setValues(birthDate_, guardianConsented_);
  submit_->setEnabled(!busy_ && canSubmit());
}

void PickUserTypePage::submit() {
  // The button is off while a request runs or the input is incomplete; Enter in the field lands here too.
  if (busy_ || !canSubmit()) return;
  const auto role = selection();
  // The dereferences of role and birth date rely on canSubmit() having refused input that lacks
  // either. The invite code is passed on as typed, and is empty when the field was left blank.
  UserTypeChoice choice{.isAuthor = *role,
                        .inviteCode = inviteCode_->text(),
                        .birthDate = *birthDate_,
                        .guardianConsented = guardianConsented_};
  // Set before the coroutine starts, since it runs at once up to its first suspension. From here a
  // second Enter is stopped by the test at the top.
  busy_ = true;
  sync();
  // Everything the request needs is passed by value and lives in the coroutine frame. A capture
  // would be lost when submit() returns, because the lambda is a local there.
  const auto run = [](AccountContext* context, UserTypeChoice choice, Clock clock,
                      QPointer<PickUserTypePage> page) -> QCoro::Task<void> {
    try {
      co_await submitUserType(context, std::move(choice), std::move(clock));
    } catch (...) {
      // Catching everything keeps control in the coroutine, so the busy flag is cleared after a
      // failure as well and the user can try again. A failure that has a registration message is
      // logged and shown with that text; others go to the general error report.
      const std::exception_ptr error = std::current_exception();
      if (page) {
        if (const auto message = registrationFailureMessage(error)) {
          AppError::from(error)->log(QStringLiteral("PickUserTypePage.submit"));
          showAccountToast(page, QStringLiteral("注册失败"), *message);
        } else {
          reportAppError(error, std::nullopt, QStringLiteral("PickUserTypePage.submit"),
                         ErrorDisplayMode::toast, page.data());
        }
      }
    }
    // The page may have been destroyed during the wait; its members may be touched only after this
    // test.
    if (!page) co_return;
    page->busy_ = false;
    page->sync();
  };
  run(context_, std::move(choice), clock_, this);
}

// The route state is left unnamed because the page takes nothing from it. The page is created
// without a parent, so the caller has to place it.
QWidget* buildPickUserTypePage(AccountContext* context, state::StateContainer& container, const RouterState&,
                               Clock clock) {
  return new PickUserTypePage(context, container, std::move(clock));
}

}  // namespace vorlen::account

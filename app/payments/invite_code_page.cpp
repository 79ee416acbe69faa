/*
 * Shows an author's invite codes with their sharing actions, the rebate figures and the recent
 * invitees, and creates or deletes codes through the server. The page has one drawing routine:
 * rebuild clears the body and lays it out again from the member state, so handlers change the
 * state first and redraw afterwards. The load methods fill that state, while refreshing, creating
 * and deleting set busy_ around their server work so that they do not overlap. Coroutines that
 * touch the page after a wait hold a QPointer to it and stop when the page is gone.
 */
#include "payments/invite_code_page.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "endpoints.h"
#include "frame/app_state/app_sources.h"
#include "frame/errors/app_error.h"
#include "frame/errors/error_views.h"
#include "frame/shell/guarded_action.h"
#include "frame/shell/help_hint_bubble.h"
#include "frame/shell/help_popover_button.h"
#include "frame/views/back_header.h"
#include "frame/views/icon_button.h"
#include "frame/views/icon_view.h"
#include "frame/views/scoped_dialogs.h"
#include "frame/views/skeletons.h"
#include "frame/views/themed_label.h"
#include "frame/views/views_style.h"
#include "media/format_hundredths.h"
#include "payments/payment_widgets.h"
#include "payments/payments_style.h"

namespace vorlen::payments {

namespace st = style;
using views::ButtonVariant;
using views::KitButton;
using views::TextRole;
using views::TextSize;
using views::ThemedLabel;

namespace {

// Gives the moment in the machine's own time zone, so the day can differ from the UTC day: 23:30
// UTC reads as 07:30 on the next day at UTC+8.
QString localText(const Timestamp& at, const QString& pattern) {
  return QDateTime::fromMSecsSinceEpoch(at.millisecondsSinceEpoch(), Qt::LocalTime).toString(pattern);
}

// The share card's diagonal wash of the accent colour over the card.
class GradientCard : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override {
    // The colours are looked up on each paint, so a theme change needs no more than a repaint.
    const auto& c = st::colorsOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient wash(rect().topLeft(), rect().bottomRight());
    QColor accent = c.primary;
    accent.setAlphaF(0.14);
    wash.setColorAt(0, accent);
    wash.setColorAt(1, c.card);
    p.setPen(QPen(c.border, 1));
    p.setBrush(wash);
    // The 1 px pen is centred on the path. The inset of half a pixel puts the stroke on whole
    // pixels and inside the widget; without it the outer half of the border would be cut off.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), st::kCardRadius, st::kCardRadius);
  }
};

// An icon centred on a rounded square in a pale tint of the primary colour. The size is fixed, so
// a layout cannot stretch the square or move the icon off its centre.
class TintedIcon : public QWidget {
 public:
  explicit TintedIcon(views::AppIcon icon) : icon_(icon) {
    setFixedSize(st::kBenefitIconBox, st::kBenefitIconBox);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const auto& c = st::colorsOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor tint = c.primary;
    tint.setAlphaF(0.15);
    p.setPen(Qt::NoPen);
    p.setBrush(tint);
    p.drawRoundedRect(rect(), 10, 10);
    // Half of the spare room goes on each side: a box of 40 with an icon of 20 would give 10. The
    // pixmap is rendered for the screen's pixel ratio, which keeps it sharp on dense displays.
    const int offset = (st::kBenefitIconBox - st::kBenefitIconSize) / 2;
    p.drawPixmap(offset, offset,
                 views::iconPixmap(icon_, st::kBenefitIconSize, c.primary, devicePixelRatioF()));
  }

 private:
  views::AppIcon icon_;
};

// The round marker before an invitee's name. Width and height are fixed to the same value, so the
// ellipse that fills the widget stays a circle.
class RecordDot : public QWidget {
 public:
  RecordDot() { setFixedSize(st::kRecordDot, st::kRecordDot); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(st::colorsOf(this).primary);
    p.drawEllipse(rect());
  }
};

// Installs the column on the card, which owns it from then on. The card must not have a layout
// yet, because Qt does not accept a second one on the same widget.
QVBoxLayout* cardColumn(QWidget* card) {
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(st::kCardPadding, st::kCardPadding, st::kCardPadding, st::kCardPadding);
  column->setSpacing(st::kSmallGap);
  return column;
}

// The icon keeps its own width at the top left, and the texts take the rest of the row through
// their stretch factor.
QWidget* benefitCard(views::AppIcon icon, const QString& title, const QString& text) {
  auto* card = new PaymentCard;
  card->setObjectName(QStringLiteral("invite-benefit-card"));
  auto* row = new QHBoxLayout(card);
  row->setContentsMargins(st::kCardPadding, st::kCardPadding, st::kCardPadding, st::kCardPadding);
  row->setSpacing(st::kSectionGap);
  row->addWidget(new TintedIcon(icon), 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->addWidget(boldText(title));
  texts->addWidget(mutedText(text));
  // Side by side the shorter card keeps its text at the top, level with its neighbour's.
  texts->addStretch(1);
  row->addLayout(texts, 1);
  return card;
}

}  // namespace

// A code without expiredAt does not expire: the empty optional ends the test before it is
// dereferenced.
bool isInviteCodeExpired(const AuthorInviteCode& code, const Timestamp& now) {
  return code.expiredAt && *code.expiredAt < now;
}

// Works on a sorted copy, so the caller's order stays as it was. With codes created on day 1 (no
// expiry) and day 3 (already expired), the day 3 code is skipped and day 1 is returned; if both
// have expired, the result is day 3.
std::optional<QString> currentInviteCode(const std::vector<AuthorInviteCode>& codes, const Timestamp& now) {
  if (codes.empty()) return std::nullopt;
  std::vector<AuthorInviteCode> newestFirst = codes;
  // The stable sort leaves codes with the same createdAt in the order they came in, so equal times
  // do not make the chosen code jump between rebuilds of the same list.
  std::stable_sort(
      newestFirst.begin(), newestFirst.end(),
      [](const AuthorInviteCode& a, const AuthorInviteCode& b) { return a.createdAt > b.createdAt; });
  for (const AuthorInviteCode& code : newestFirst) {
    if (!isInviteCodeExpired(code, now)) return code.code;
  }
  // Reached when all codes have expired. As the newest is still returned, nullopt means that there
  // are no codes at all, which shareCard relies on to offer the first creation.
  return newestFirst.front().code;
}

QString invitePitchText(const QString& code) {
  return QStringLiteral("我在用「Vorlen」做题谱教学，用我的邀请码 ") + code +
         QStringLiteral(" 注册，可得 14 天小班与体验额度 75.00，成为作者后可用～");
}

QString formatInviteDate(const Timestamp& at) {
  return localText(at, QStringLiteral("yyyy-MM-dd"));
}

QString formatInviteRecordTime(const Timestamp& at) {
  return localText(at, QStringLiteral("yyyy-MM-dd HH:mm"));
}

// Each list entry becomes one paragraph, since join puts an empty line between them. The amounts
// and day counts are plain text, and some of them stand again in invitePitchText and benefitCards,
// so a change of terms has to reach those places too.
QString inviteRulesText() {
  return QStringList{QStringLiteral("生成专属邀请码分享给新用户，对方注册时填写即可绑定邀请关系。"),
                     QStringLiteral("注册体验券是 7 天专业与体验额度 112.50，只开讲解演示，不加人数。"),
                     QStringLiteral("好友：注册或补填邀请码绑定后，新邀请券是 14 天小班与体验额度 "
                                    "75.00，成为作者后可用。体验券不加人数。"
                                    "体验额度与每月 Agent 额度不能买订阅或名额。"),
                     QStringLiteral("尚未核销的旧 14 天专业券仍按专业核销，体验额度 225.00，不是小班。"),
                     QStringLiteral("你：好友每次充值，你获得 30% 额度返利。"),
                     QStringLiteral("「已返利好友」指已产生充值返利的好友数；「邀请动态」会展示所有已绑定的好"
                                    "友。小班券以作者身份核销生效，"
                                    "读者身份也可先领取。")}
      .join(QStringLiteral("\n\n"));
}

// The order matters: framePage makes the header and the outer column, addScrollingBody then makes
// the layout behind body_, and rebuild can only run after that, because body_ has no default
// value. The refresh starts last, as it rebuilds the page as well.
InviteCodeManagementPage::InviteCodeManagementPage(state::StateContainer& container, QWidget* parent)
    : QWidget(parent), container_(&container) {
  setObjectName(QStringLiteral("invite-code-management-page"));
  const PageFrame frame = framePage(this, QStringLiteral("邀请返利"));
  auto* help = new shell::HelpPopoverButton({.title = QStringLiteral("邀请返利规则"),
                                             .text = inviteRulesText(),
                                             .topicKey = QStringLiteral("social.invite_code"),
                                             .tooltip = QStringLiteral("查看说明"),
                                             .iconSize = 16});
  help->setObjectName(QStringLiteral("invite-rules-help"));
  frame.trailing->addWidget(help);
  body_ = addScrollingBody(frame.column, st::kInviteBlockGap);
  rebuild();
  shell::startGuarded(QStringLiteral("InviteCodeManagementPage.refresh"), this,
                      [this] { return refreshInvitePage(); });
}

// Rebuilds only when the width crosses the limit between stacked and side-by-side cards, not on
// each resize step. The padding on both sides is taken off first: with a padding of 16 and a limit
// of 600, the cards would go side by side from a page width of 632.
void InviteCodeManagementPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const bool wide = width() - 2 * st::kPagePadding >= st::kInviteWideFrom;
  if (wide != wide_) {
    wide_ = wide;
    rebuild();
  }
}

// Codes and figures are judged separately, so when one load fails the other's content still shows.
// The old widgets are only scheduled for deletion, which lets this run from a click on one of
// them. State that must outlive a redraw has to be kept in members, not in the widgets.
void InviteCodeManagementPage::rebuild() {
  clearLayout(body_);
  // All three conditions are needed. A page that has codes keeps showing them while busy, and
  // after a failed load the error placeholder stays. Creating the first code also comes through
  // here, because busy_ is set while codes_ is still empty.
  if (busy_ && codes_.empty() && !codesFailed_) {
    auto* hero = new QWidget;
    hero->setObjectName(QStringLiteral("invite-code-hero-skeleton"));
    auto* heroColumn = new QVBoxLayout(hero);
    heroColumn->setContentsMargins(0, 0, 0, 0);
    heroColumn->addWidget(new views::SkeletonShape(std::nullopt, st::kInviteHeroHeight, st::kCardRadius));
    heroColumn->addWidget(new views::SkeletonBox(200, 14));
    heroColumn->addWidget(new views::SkeletonBox(140, 12));
    body_->addWidget(hero);
    body_->addWidget(benefitCards());
    auto* stats = new QWidget;
    stats->setObjectName(QStringLiteral("invite-code-stats-skeleton"));
    auto* statsColumn = new QVBoxLayout(stats);
    statsColumn->setContentsMargins(0, 0, 0, 0);
    statsColumn->addWidget(new views::SkeletonBox(100, 14));
    auto* blocks = new QHBoxLayout;
    for (int i = 0; i < 3; ++i)
      blocks->addWidget(new views::SkeletonShape(std::nullopt, st::kStatBlockHeight));
    statsColumn->addLayout(blocks);
    body_->addWidget(stats);
    body_->addStretch();
    return;
  }
  // A failed reload with codes_ still filled goes to the other branch: the older codes stay on
  // screen and only the toast tells of the error.
  if (codesFailed_ && codes_.empty()) {
    QAbstractButton* retry = nullptr;
    body_->addWidget(retryErrorPlaceholder(
        QStringLiteral("邀请码加载失败"), QStringLiteral("invite_codes_error_placeholder"),
        [this] {
          // Repeats this load alone and leaves the figures untouched; the placeholder for the
          // figures further down does the same with loadStats.
          shell::startGuarded(QStringLiteral("InviteCodeManagementPage.retry"), this,
                              [this] { return loadInviteCodes(); });
        },
        &retry));
    // The pointer is set by now, since retryErrorPlaceholder writes its button to the address it
    // was given. While a refresh is running the same data is already being fetched, so the button
    // is off.
    retry->setEnabled(!busy_);
  } else {
    body_->addWidget(shareCard());
  }
  body_->addWidget(benefitCards());
  // stats_ keeps the last good figures, so the placeholder appears only if none have been loaded.
  // Before the first answer there is neither a failure nor a value: the figures are then left out
  // and recordList shows its empty text.
  if (statsFailed_ && !stats_) {
    QAbstractButton* retry = nullptr;
    body_->addWidget(retryErrorPlaceholder(
        QStringLiteral("邀请数据加载失败"), QStringLiteral("invite_stats_error_placeholder"),
        [this] {
          shell::startGuarded(QStringLiteral("InviteCodeManagementPage.retry"), this,
                              [this] { return loadStats(); });
        },
        &retry));
    retry->setEnabled(!busy_);
  } else {
    if (stats_) body_->addWidget(statsCard());
    body_->addWidget(recordList());
  }
  // Without codes there is nothing to list, and the first one is made from the share card instead.
  if (!codes_.empty()) body_->addWidget(codeListCard());
  // Takes up the spare height, so that short content stays at the top and is not spread over the
  // page.
  body_->addStretch();
}

// Has two forms: the current code with its copy buttons, or the button that creates the first
// code. The choice is made when the card is built, so a code that expires while the page is open
// stays shown until the next rebuild.
QWidget* InviteCodeManagementPage::shareCard() {
  auto* card = new GradientCard;
  card->setObjectName(QStringLiteral("invite-share-card"));
  auto* column = cardColumn(card);
  auto* title = mutedText(QStringLiteral("我的邀请码"), TextSize::body14);
  title->setWeight(QFont::DemiBold);
  column->addWidget(title);
  const std::optional<QString> code = currentInviteCode(codes_, Timestamp::now());
  if (code) {
    // A plain label: the theme's text colour comes with the palette, the monospace face stays.
    auto* shown = new QLabel(*code);
    shown->setObjectName(QStringLiteral("invite-current-code"));
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(st::kInviteCodeFontPx);
    mono.setBold(true);
    mono.setLetterSpacing(QFont::AbsoluteSpacing, st::kInviteCodeSpacing);
    shown->setFont(mono);
    shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(shown);
    auto* buttons = new QHBoxLayout;
    auto* copyCode = new KitButton(QStringLiteral("复制码"), ButtonVariant::primary);
    copyCode->setObjectName(QStringLiteral("invite_copy_code_button"));
    copyCode->setAppIcon(views::AppIcon::document, 16);
    // The click handlers need a copy of their own: `code` ends with this method, and the next load
    // replaces codes_.
    const QString text = *code;
    connect(copyCode, &QPushButton::clicked, this,
            [this, text] { copyWithToast(text, QStringLiteral("已复制邀请码")); });
    buttons->addWidget(copyCode);
    auto* copyPitch = new KitButton(QStringLiteral("复制邀请话术"), ButtonVariant::outline);
    copyPitch->setObjectName(QStringLiteral("invite_copy_pitch_button"));
    connect(copyPitch, &QPushButton::clicked, this,
            [this, text] { copyWithToast(invitePitchText(text), QStringLiteral("已复制邀请话术")); });
    buttons->addWidget(copyPitch);
    buttons->addStretch();
    column->addLayout(buttons);
  } else {
    column->addWidget(mutedText(QStringLiteral("生成专属邀请码，分享给同行好友"), TextSize::body14));
    auto* create = new KitButton(QStringLiteral("生成邀请码"), ButtonVariant::primary);
    create->setObjectName(QStringLiteral("invite_create_first_button"));
    create->setEnabled(!busy_);
    connect(create, &QPushButton::clicked, this, [this] {
      shell::startGuarded(QStringLiteral("InviteCodeManagementPage.create"), this,
                          [this] { return createInviteCode(); });
    });
    column->addWidget(create, 0, Qt::AlignLeft);
  }
  return card;
}

QWidget* InviteCodeManagementPage::benefitCards() {
  auto* host = new QWidget;
  host->setObjectName(QStringLiteral("invite-benefit-cards"));
  // The cast gives both branches one pointer type. QHBoxLayout* and QVBoxLayout* do not convert to
  // each other, so the conditional would not compile without it.
  QBoxLayout* layout = wide_ ? static_cast<QBoxLayout*>(new QHBoxLayout(host)) : new QVBoxLayout(host);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(st::kInviteCardGap);
  layout->addWidget(
      benefitCard(
          views::AppIcon::gift, QStringLiteral("好友得 14 天小班"),
          QStringLiteral("好友注册或补填你的邀请码，14 天小班券入账，体验额度 75.00，成为作者后可用")),
      1);
  layout->addWidget(benefitCard(views::AppIcon::wallet, QStringLiteral("你得 30% 充值返利"),
                                QStringLiteral("好友每次充值，你得 30% 额度返利")),
                    1);
  return host;
}

// Reads stats_ without a check, so it may only be called when stats_ holds a value; rebuild tests
// that first.
QWidget* InviteCodeManagementPage::statsCard() {
  auto* card = new PaymentCard;
  card->setObjectName(QStringLiteral("invite-stats-card"));
  auto* row = new QHBoxLayout(card);
  row->setContentsMargins(st::kCardPadding, st::kCardPadding, st::kCardPadding, st::kCardPadding);
  // One figure, a muted label above a bold value. The key names the value label and not the box
  // around it, so a lookup by object name leads straight to the number.
  const auto tile = [](const QString& label, const QString& value, const QString& key) {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(mutedText(label));
    auto* shown = boldText(value, TextSize::large16);
    shown->setObjectName(key);
    column->addWidget(shown);
    return box;
  };
  row->addWidget(
      tile(QStringLiteral("已返利好友"), QString::number(stats_->activeInvitedCount) + QStringLiteral(" 人"),
           QStringLiteral("invite-stat-invited")),
      1);
  row->addWidget(tile(QStringLiteral("累计返利"),
                      media::formatHundredths(stats_->totalRebateEarned) + QStringLiteral(" 积分"),
                      QStringLiteral("invite-stat-rebate")),
                 1);
  return card;
}

// Can be called without figures, unlike statsCard: a missing stats_ counts as no records and leads
// to the same hint as an empty list.
QWidget* InviteCodeManagementPage::recordList() {
  auto* card = new PaymentCard;
  card->setObjectName(QStringLiteral("invite-record-list"));
  auto* column = cardColumn(card);
  column->addWidget(boldText(QStringLiteral("邀请动态")));
  const std::vector<InviteRecordItem> records =
      stats_ ? stats_->recentInviteRecords : std::vector<InviteRecordItem>{};
  if (records.empty()) {
    auto* row = new QHBoxLayout;
    row->addWidget(new views::IconView(views::AppIcon::inbox, 20, views::IconRole::mutedForeground), 0,
                   Qt::AlignTop);
    auto* text = mutedText(QStringLiteral("还没有好友通过你的邀请码注册，分享上方邀请码或话术开始拉新吧"));
    text->setObjectName(QStringLiteral("invite-records-empty"));
    row->addWidget(text, 1);
    column->addLayout(row);
    return card;
  }
  for (size_t i = 0; i < records.size(); ++i) {
    const InviteRecordItem& record = records[i];
    // The divider goes before each record but the first, so three records get two lines and none
    // is left hanging at the end.
    if (i > 0) {
      auto* divider = new QFrame;
      divider->setFrameShape(QFrame::HLine);
      divider->setForegroundRole(QPalette::Mid);
      column->addWidget(divider);
    }
    auto* top = new QHBoxLayout;
    top->addWidget(new RecordDot, 0, Qt::AlignVCenter);
    auto* name = boldText(record.inviteeDisplayName);
    name->setObjectName(QStringLiteral("invite-record-name"));
    // The name takes the spare width and so pushes the time to the right edge.
    top->addWidget(name, 1);
    top->addWidget(mutedText(formatInviteRecordTime(record.boundAt)));
    column->addLayout(top);
    column->addWidget(mutedText(record.rewardSummary));
  }
  return card;
}

// Builds header and body first and hands both to CollapsibleSection, which keeps the header
// visible while the body is folded. The rows follow the order of codes_ as the server sent it, not
// the newest-first order used by currentInviteCode.
QWidget* InviteCodeManagementPage::codeListCard() {
  auto* header = new QWidget;
  auto* headerColumn = new QVBoxLayout(header);
  headerColumn->setContentsMargins(0, 0, 0, 0);
  headerColumn->addWidget(boldText(QStringLiteral("更多邀请码")));
  headerColumn->addWidget(mutedText(QStringLiteral("共 %1 个 · 生成/删除/查看过期").arg(codes_.size())));
  auto* body = new QWidget;
  auto* bodyColumn = new QVBoxLayout(body);
  bodyColumn->setContentsMargins(0, 0, 0, 0);
  auto* create = new KitButton(QStringLiteral("生成新码"), ButtonVariant::outline);
  create->setObjectName(QStringLiteral("invite_create_button"));
  // Nothing switches this button back on directly: the rebuild at the end of a request makes a new
  // one, enabled because busy_ is false again.
  create->setEnabled(!busy_);
  connect(create, &QPushButton::clicked, this, [this] {
    shell::startGuarded(QStringLiteral("InviteCodeManagementPage.create"), this,
                        [this] { return createInviteCode(); });
  });
  bodyColumn->addWidget(create, 0, Qt::AlignRight);
  // One reading of the clock serves the whole list, so all rows are judged against the same
  // moment.
  const Timestamp now = Timestamp::now();
  for (const AuthorInviteCode& code : codes_) {
    auto* tile = new QWidget;
    tile->setObjectName(QStringLiteral("invite-code-tile"));
    auto* row = new QHBoxLayout(tile);
    row->setContentsMargins(0, st::kSmallGap, 0, st::kSmallGap);
    auto* texts = new QVBoxLayout;
    auto* shown = new QLabel(code.code);
    shown->setObjectName(QStringLiteral("invite-code-text"));
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(14);
    shown->setFont(mono);
    texts->addWidget(shown);
    QStringList lines{QStringLiteral("创建：") + formatInviteDate(code.createdAt),
                      QStringLiteral("使用次数：") + QString::number(code.usedCount)};
    // The expiry line appears only for codes that have a date, so a row shows two lines or three.
    if (code.expiredAt) lines << QStringLiteral("过期：") + formatInviteDate(*code.expiredAt);
    texts->addWidget(mutedText(lines.join(u'\n')));
    row->addLayout(texts, 1);
    auto* copy = new views::IconButton(views::AppIcon::document, 18, views::IconRole::mutedForeground);
    copy->setObjectName(QStringLiteral("invite-code-copy"));
    copy->setToolTip(QStringLiteral("复制"));
    const QString text = code.code;
    connect(copy, &QAbstractButton::clicked, this,
            [this, text] { copyWithToast(text, QStringLiteral("已复制邀请码")); });
    row->addWidget(copy);
    const bool expired = isInviteCodeExpired(code, now);
    auto* status =
        new ThemedLabel(expired ? QStringLiteral("已过期") : QStringLiteral("有效"),
                        expired ? TextRole::mutedForeground : TextRole::primary, TextSize::small12);
    status->setObjectName(QStringLiteral("invite-code-status"));
    if (!expired) status->setWeight(QFont::DemiBold);
    row->addWidget(status);
    // A code the server gave no id cannot be deleted: no delete action then.
    if (code.id) {
      auto* remove = new views::IconButton(views::AppIcon::trash, 18, views::IconRole::destructive);
      remove->setObjectName(QStringLiteral("invite-code-delete"));
      remove->setToolTip(QStringLiteral("删除"));
      // Captured by value, because codes_ may have been replaced by the time the button is clicked
      // or the dialog is answered.
      const qint64 id = *code.id;
      connect(remove, &QAbstractButton::clicked, this, [this, id] {
        shell::startGuarded(QStringLiteral("InviteCodeManagementPage.delete"), this,
                            [this, id] { return deleteInviteCode(id); });
      });
      row->addWidget(remove);
    }
    bodyColumn->addWidget(tile);
  }
  auto* card = new PaymentCard;
  card->setObjectName(QStringLiteral("invite-code-list-card"));
  auto* column = cardColumn(card);
  auto* section = new CollapsibleSection(header, body);
  // A new section starts closed, so the remembered state has to be put back after each rebuild.
  // Otherwise creating or deleting a code would fold the list the user is working in.
  if (codeListOpen_) section->setOpen(true);
  // CollapsibleSection connected its own click handler in its constructor, and Qt calls handlers
  // in the order they were connected. The section has therefore already switched when its state is
  // read here.
  connect(section->toggle(), &QAbstractButton::clicked, this,
          [this, section] { codeListOpen_ = section->isOpen(); });
  column->addWidget(section);
  return card;
}

void InviteCodeManagementPage::copyWithToast(const QString& text, const QString& message) {
  if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(text);
  errors::showToastWhileShown(this, message);
}

// Replaces codes_ only once the answer has arrived, so a failure leaves the last list in place.
// Errors are reported here and not passed on, and busy_ is left alone, which lets both reloadBoth
// and the retry button use this method.
QCoro::Task<void> InviteCodeManagementPage::loadInviteCodes() {
  if (!container_) co_return;
  QPointer<InviteCodeManagementPage> self(this);
  try {
    // Stands inside the try, so an exception raised while getting the client is reported like a
    // failed request.
    ApiClient& client = container_->read(app_state::serverAccessProvider).requireClient();
    std::vector<AuthorInviteCode> codes = co_await client.endpoints().user.getMyInviteCodes();
    // The page may have been destroyed during the wait. From here on no member may be touched
    // unless self is still set, and the catch block needs the same test.
    if (!self) co_return;
    codes_ = std::move(codes);
    codesFailed_ = false;
  } catch (...) {
    if (!self) co_return;
    codesFailed_ = true;
    errors::reportAppError(std::current_exception(), std::nullopt,
                           QStringLiteral("InviteCodeManagementPage._loadInviteCodes"),
                           errors::ErrorDisplayMode::toast, this);
  }
  rebuild();
}

// Follows the pattern of loadInviteCodes with its own value and failure flag. As the two loads
// write no common state, they may overlap and finish in either order; each one redraws the page
// with what has arrived so far.
QCoro::Task<void> InviteCodeManagementPage::loadStats() {
  if (!container_) co_return;
  QPointer<InviteCodeManagementPage> self(this);
  try {
    ApiClient& client = container_->read(app_state::serverAccessProvider).requireClient();
    const InviteStatsResult stats = co_await client.endpoints().user.getInviteStats(100);
    if (!self) co_return;
    stats_ = stats;
    statsFailed_ = false;
  } catch (...) {
    if (!self) co_return;
    statsFailed_ = true;
    errors::reportAppError(std::current_exception(), std::nullopt,
                           QStringLiteral("InviteCodeManagementPage._loadStats"),
                           errors::ErrorDisplayMode::toast, this);
  }
  rebuild();
}

// Needs no QPointer, because it uses no member after the first wait. The callers have to check
// whether the page still exists when this returns.
QCoro::Task<void> InviteCodeManagementPage::reloadBoth() {
  // Both loads run together.
  auto codes = loadInviteCodes();
  // A QCoro task starts running when its function is called, not when it is awaited, so both
  // requests are under way before the first co_await. Awaiting each call directly would run them
  // one after the other.
  auto stats = loadStats();
  co_await std::move(codes);
  co_await std::move(stats);
}

// A call while busy_ is set does nothing, so a refresh cannot run into a create or delete. No
// catch is needed, since both loads handle their own errors.
QCoro::Task<void> InviteCodeManagementPage::refreshInvitePage() {
  if (busy_) co_return;
  QPointer<InviteCodeManagementPage> self(this);
  busy_ = true;
  // Redraws before the wait, so the user sees skeletons on an empty page or disabled buttons on a
  // filled one.
  rebuild();
  co_await reloadBoth();
  if (!self) co_return;
  // The loads have already redrawn the page, but with busy_ still set. Only the rebuild after this
  // line enables the buttons.
  busy_ = false;
  rebuild();
}

// Does not insert the new code locally: the list and the figures are fetched again after the
// server has created it. The toast waits for that reload, and a reload error is handled inside the
// loads, so it does not end up in the catch below.
QCoro::Task<void> InviteCodeManagementPage::createInviteCode() {
  if (busy_ || !container_) co_return;
  QPointer<InviteCodeManagementPage> self(this);
  busy_ = true;
  rebuild();
  try {
    ApiClient& client = container_->read(app_state::serverAccessProvider).requireClient();
    co_await client.endpoints().user.createInviteCode(std::nullopt);
    if (!self) co_return;
    co_await reloadBoth();
    if (!self) co_return;
    errors::showToastWhileShown(this, QStringLiteral("邀请码已生成"));
  } catch (...) {
    if (!self) co_return;
    errors::reportAppError(std::current_exception(), std::nullopt,
                           QStringLiteral("InviteCodeManagementPage._createInviteCode"),
                           errors::ErrorDisplayMode::toast, this);
  }
  // Reached after success and after a reported error alike, so a failed request does not leave the
  // page stuck in its busy state.
  busy_ = false;
  rebuild();
}

// Asks first and sets busy_ only after a yes, so the page is not disabled while the dialog is
// open. After that it takes the same path as createInviteCode: request, reload of both parts,
// toast.
QCoro::Task<void> InviteCodeManagementPage::deleteInviteCode(qint64 id) {
  QPointer<InviteCodeManagementPage> self(this);
  const views::DialogAction cancel{.label = QStringLiteral("取消"),
                                   .variant = ButtonVariant::outline,
                                   .objectName = QStringLiteral("invite-delete-cancel")};
  const views::DialogAction confirm{.label = QStringLiteral("确定"),
                                    .variant = ButtonVariant::primary,
                                    .objectName = QStringLiteral("invite-delete-confirm")};
  const bool confirmed = co_await views::askToConfirm(
      this, QStringLiteral("删除邀请码"),
      QStringLiteral("确定要删除此邀请码吗？\n（已通过此码绑定的好友不受影响，你依然能获得返利）"), cancel,
      confirm, QStringLiteral("invite-delete-dialog"));
  // Tested only now, because the page may have closed or another request may have started while
  // the dialog was open. A test before the question would miss both.
  if (!self || !confirmed || busy_ || !container_) co_return;
  busy_ = true;
  rebuild();
  try {
    ApiClient& client = container_->read(app_state::serverAccessProvider).requireClient();
    co_await client.endpoints().user.deleteInviteCode(id);
    if (!self) co_return;
    co_await reloadBoth();
    if (!self) co_return;
    errors::showToastWhileShown(this, QStringLiteral("邀请码已删除"));
  } catch (...) {
    if (!self) co_return;
    errors::reportAppError(std::current_exception(), std::nullopt,
                           QStringLiteral("InviteCodeManagementPage._deleteInviteCode"),
                           errors::ErrorDisplayMode::toast, this);
  }
  busy_ = false;
  rebuild();
}

// The page is returned without a parent, so the receiver has to place it in a widget tree or
// delete it.
QWidget* buildInviteCodeManagementPage(state::StateContainer& container) {
  return new InviteCodeManagementPage(container);
}

}  // namespace vorlen::payments

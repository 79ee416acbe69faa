/*
 * Shows one feedback case out of the state kept under the normalised case id. A change of the
 * watched state runs rebuild, which picks the spinner, the failure notice or showDetail;
 * showDetail empties the column and builds its cards and bubbles anew. What has to outlive such a
 * redraw, like the open brief or the typed reply, therefore sits in the page and not in the
 * column. Sending, ending and pulling go through the notifier's coroutines, and their effect comes
 * back as a state change, not as a result. The page may be destroyed during a co_await, so a
 * QPointer to it is tested before it is touched again.
 */
#include "social/feedback_detail_page.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "frame/errors/error_views.h"
#include "frame/shell/guarded_action.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/form_fields.h"
#include "frame/views/icon_view.h"
#include "frame/views/kit_button.h"
#include "frame/views/themed_label.h"
#include "media/views/busy_spinner.h"
#include "social/feedback_cards.h"
#include "social/feedback_style.h"
#include "social/feedback_texts.h"
#include "social/social_parts.h"
#include "social/social_widgets.h"

namespace vorlen::social {

using views::ButtonVariant;
using views::KitButton;
using views::TextRole;
using views::TextSize;
using views::ThemedLabel;

namespace {

// A card of the page: the card colour in a rounded border.
class SectionCard : public QFrame {
 public:
  SectionCard() {
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(feedback_style::kPagePadding, feedback_style::kPagePadding,
                                feedback_style::kPagePadding, feedback_style::kPagePadding);
    column_->setSpacing(feedback_style::kItemGap);
  }
  QVBoxLayout* column() const { return column_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    // Looked up at each paint, so a repaint after a theme change picks up the new colours.
    const auto& c = theme::ThemeScope::themeOf(this).colors;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(c.border, 1));
    p.setBrush(c.card);
    // A pen one pixel wide is centred on its path, so the half pixel inset keeps the border whole:
    // at a width of 200 the path runs from 0.5 to 199.5 and the stroke covers the first and last
    // pixel column.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), feedback_style::kCardRadius,
                      feedback_style::kCardRadius);
  }

 private:
  QVBoxLayout* column_;
};

// The conversation oldest first.
std::vector<FeedbackMessage> conversationOrder(const FeedbackCase& c) {
  // Works on a copy, since the case is const; a case without a message list counts as an empty
  // conversation.
  std::vector<FeedbackMessage> messages = c.messages.value_or(std::vector<FeedbackMessage>{});
  // Stable, so messages with equal times keep the order they came in: times 5, 3, 5 become 3, 5, 5
  // with the first 5 still ahead of the second.
  std::stable_sort(messages.begin(), messages.end(), [](const FeedbackMessage& a, const FeedbackMessage& b) {
    return a.createdAt < b.createdAt;
  });
  return messages;
}

}  // namespace

// Builds the fixed parts once: the scrolled column and the reply bar below it. The key is
// normalised here and used for each provider lookup of the page.
FeedbackDetailPage::FeedbackDetailPage(state::StateContainer& container, const QString& caseId,
                                       QWidget* parent)
    : QWidget(parent), container_(&container), key_(normalizeKey(caseId)) {
  setObjectName(QStringLiteral("feedback-detail-page"));
  column_ = addRefreshingBody(this, QStringLiteral("反馈详情"), QStringLiteral("feedback-detail-column"));

  // The bar belongs to the page's own layout and not to the column, so clearing the column on a
  // redraw leaves a half-written reply alone.
  replyBar_ = new QWidget(this);
  replyBar_->setObjectName(QStringLiteral("feedback-reply-bar"));
  auto* bar = new QHBoxLayout(replyBar_);
  bar->setContentsMargins(feedback_style::kPagePadding, feedback_style::kSmallGap,
                          feedback_style::kPagePadding, feedback_style::kPagePadding);
  bar->setSpacing(feedback_style::kSmallGap);
  reply_ = new views::TextArea(feedback_style::kReplyMinLines, feedback_style::kReplyMaxLines,
                               QStringLiteral("补充说明或回复客服..."));
  reply_->setObjectName(QStringLiteral("feedback-reply"));
  bar->addWidget(reply_, 1);
  send_ = new BusyButton(QStringLiteral("发送"), ButtonVariant::primary);
  send_->setObjectName(QStringLiteral("feedback-send"));
  connect(send_, &QPushButton::clicked, this, [this] {
    shell::startGuarded(QStringLiteral("FeedbackDetailPage.send"), this, [this]() { return sendReply(); });
  });
  bar->addWidget(send_, 0, Qt::AlignBottom);
  // Stays hidden until showDetail has a case that can still be answered.
  replyBar_->hide();
  // The cast relies on addRefreshingBody having given the page a QVBoxLayout; with another kind of
  // layout there it would be undefined behaviour.
  static_cast<QVBoxLayout*>(layout())->addWidget(replyBar_);

  // The connection covers later changes, while the direct rebuild below draws whatever state
  // exists already.
  connect(container.watch(feedbackCaseDetailProvider(key_), this), &state::Subscription::changed, this,
          [this] { rebuild(); });
  rebuild();
}

// Null once the container is gone or disposed; the callers then return without a request or a
// toast.
FeedbackCaseDetailNotifier* FeedbackDetailPage::notifier() const {
  if (!container_ || container_->isDisposed()) return nullptr;
  return &container_->notifier(feedbackCaseDetailProvider(key_));
}

// A value is looked for first, so a case that can be shown wins over an error. Without one, an
// error gives the notice and everything else, a missing state included, counts as loading.
void FeedbackDetailPage::rebuild() {
  const auto* value = container_ ? container_->peek(feedbackCaseDetailProvider(key_)) : nullptr;
  const FeedbackCaseDetail* detail = value ? value->valueOrNull() : nullptr;
  if (detail) {
    showDetail(*detail);
    return;
  }
  replyBar_->hide();
  const Shown next = value && value->hasError() ? Shown::failure : Shown::loading;
  // The same placeholder is not built twice, so repeated loading states leave the running spinner
  // in place.
  if (next == showing_) return;
  showing_ = next;
  // Forgets the old case along with its widgets, so that shown_ holds a value only while a case is
  // on screen.
  shown_.reset();
  column_->clear();
  if (next == Shown::failure) {
    auto* failed = new NoticeAlert(views::AppIcon::warning, QStringLiteral("加载失败"),
                                   QStringLiteral("暂时无法加载反馈详情，请稍后重试。"), true);
    failed->setObjectName(QStringLiteral("feedback-detail-failed"));
    column_->column()->addWidget(failed);
    return;
  }
  auto* loading = new QWidget;
  loading->setObjectName(QStringLiteral("feedback-detail-loading"));
  auto* box = new QVBoxLayout(loading);
  box->setContentsMargins(0, feedback_style::kLoadingSpace, 0, feedback_style::kLoadingSpace);
  box->addWidget(new media::BusySpinner(24), 0, Qt::AlignCenter);
  column_->column()->addWidget(loading);
}

// Redraws the whole column for a new or changed case and puts the scroll position back afterwards.
// The brief's toggle uses it too, after clearing shown_ to get past the equality check.
void FeedbackDetailPage::showDetail(const FeedbackCaseDetail& detail) {
  const bool archived = detail.feedbackCase.status == FeedbackCaseStatus::archived;
  // An archived case takes no more replies, so the bar goes as soon as a reload brings that
  // status.
  replyBar_->setVisible(!archived);
  // A reload that brought nothing new leaves the page (and where it is scrolled) as it is.
  if (showing_ == Shown::detail && shown_ == detail) return;
  showing_ = Shown::detail;
  shown_ = detail;
  // Read before the clearing, because an emptied column shrinks the scroll range and the old
  // position would be lost.
  const int scrolled = column_->verticalScrollBar()->value();
  column_->clear();
  QVBoxLayout* column = column_->column();
  column->addWidget(caseCard(detail.feedbackCase));
  if (detail.brief) column->addWidget(briefCard(*detail.brief));
  const std::vector<FeedbackMessage> messages = conversationOrder(detail.feedbackCase);
  auto* heading = new ThemedLabel(QStringLiteral("会话记录 (%1)").arg(messages.size()), TextRole::foreground,
                                  TextSize::large16);
  heading->setObjectName(QStringLiteral("feedback-conversation-heading"));
  heading->setWeight(QFont::Bold);
  column->addWidget(heading);
  if (messages.empty()) {
    auto* none = new ThemedLabel(QStringLiteral("暂无会话记录"), TextRole::mutedForeground, TextSize::body14);
    none->setObjectName(QStringLiteral("feedback-no-messages"));
    none->setAlignment(Qt::AlignCenter);
    column->addWidget(none);
  }
  // Added for an empty conversation as well, below the hint, so the named container is there
  // whenever a case is shown.
  auto* bubbles = new QWidget;
  bubbles->setObjectName(QStringLiteral("feedback-conversation"));
  auto* list = new QVBoxLayout(bubbles);
  list->setContentsMargins(0, 0, 0, 0);
  list->setSpacing(feedback_style::kItemGap);
  for (const FeedbackMessage& message : messages) list->addWidget(new MessageBubble(message));
  column->addWidget(bubbles);
  QPointer<RefreshColumn> scroll(column_);
  // The new content gets its height only when the layout runs, so the position is restored one
  // event loop turn later. Set at once, 480 against a range still at 0 would end at 0. If the new
  // content is shorter, the scroll bar stops at its new maximum. With column_ as context the call
  // is dropped when the column is destroyed first.
  QTimer::singleShot(0, column_, [scroll, scrolled] {
    if (scroll) scroll->verticalScrollBar()->setValue(scrolled);
  });
}

QWidget* FeedbackDetailPage::caseCard(const FeedbackCase& c) {
  auto* card = new SectionCard;
  card->setObjectName(QStringLiteral("feedback-case-header"));
  auto* title = new ThemedLabel(c.title, TextRole::foreground, TextSize::large16);
  title->setObjectName(QStringLiteral("feedback-case-title"));
  title->setWeight(QFont::Bold);
  title->setWordWrap(true);
  // The title is free text, so a "<b>" in it has to appear as typed instead of being read as
  // markup.
  title->setTextFormat(Qt::PlainText);
  card->column()->addWidget(title);
  card->column()->addWidget(
      wrapRow({feedbackStatusBadge(c.status), feedbackLabelChip(c.tagsCsv)}, feedback_style::kSmallGap));
  // Once the case is archived there is nothing left to end, and the card is built without the
  // button.
  if (c.status != FeedbackCaseStatus::archived) {
    auto* end = new KitButton(QStringLiteral("我这边已解决，结束补充"), ButtonVariant::secondary);
    end->setObjectName(QStringLiteral("feedback-end"));
    connect(end, &QPushButton::clicked, this, [this] {
      shell::startGuarded(QStringLiteral("FeedbackDetailPage.end"), this, [this]() { return endCase(); });
    });
    card->column()->addWidget(end, 0, Qt::AlignLeft);
  }
  return card;
}

// The foldable summary: a flat button as its head and the filled-in rows below. Whether it is open
// is kept in briefOpen_ on the page, so a reload that rebuilds the card does not fold it.
QWidget* FeedbackDetailPage::briefCard(const AiRootCauseBrief& brief) {
  auto* card = new SectionCard;
  card->setObjectName(QStringLiteral("feedback-brief"));
  auto* toggle = new QPushButton;
  toggle->setObjectName(QStringLiteral("feedback-brief-toggle"));
  toggle->setFlat(true);
  toggle->setCursor(Qt::PointingHandCursor);
  // The button has no text of its own, only labels laid over it, so assistive tools need the name
  // set here.
  toggle->setAccessibleName(QStringLiteral("AI 提炼摘要"));
  auto* head = new QHBoxLayout(toggle);
  head->setContentsMargins(0, 0, 0, 0);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  auto* title = new ThemedLabel(QStringLiteral("AI 提炼摘要"), TextRole::foreground, TextSize::body14);
  title->setWeight(QFont::DemiBold);
  texts->addWidget(title);
  // arg replaces "%1" and leaves the last percent sign, which has no digit after it: 80 reads
  // "80%".
  auto* score =
      new ThemedLabel(QStringLiteral("信息完整度 %1%").arg(completenessPercent(brief.completenessScore)),
                      TextRole::mutedForeground, TextSize::small12);
  score->setObjectName(QStringLiteral("feedback-brief-score"));
  texts->addWidget(score);
  head->addLayout(texts, 1);
  head->addWidget(new views::IconView(briefOpen_ ? views::AppIcon::chevronUp : views::AppIcon::chevronDown,
                                      feedback_style::kChevronSize, views::IconRole::mutedForeground));
  // Lets clicks on the labels and the chevron reach the button beneath. It has to follow the calls
  // that fill the head, as findChildren sees only widgets already parented to the button.
  for (QWidget* w : toggle->findChildren<QWidget*>()) w->setAttribute(Qt::WA_TransparentForMouseEvents);
  // A push button takes its size hint from its own text and icon and ignores a layout inside it,
  // so without this height the two lines of text could be cut off.
  toggle->setMinimumHeight(head->sizeHint().height());
  card->column()->addWidget(toggle);
  auto* rows = new QWidget;
  rows->setObjectName(QStringLiteral("feedback-brief-rows"));
  auto* list = new QVBoxLayout(rows);
  list->setContentsMargins(0, 0, 0, 0);
  list->setSpacing(feedback_style::kSmallGap);
  // Points into brief instead of copying; the array is not used beyond this call.
  const std::pair<const char*, const std::optional<QString>*> fields[] = {
      {"问题定义", &brief.problemStatement}, {"复现步骤", &brief.reproSteps},
      {"期望结果", &brief.expectedResult},   {"实际结果", &brief.actualResult},
      {"环境信息", &brief.envInfo},          {"影响范围", &brief.impactScope},
      {"疑似模块", &brief.suspectedModules}};
  for (const auto& [label, value] : fields) {
    // A null row means there is nothing to show for the field, and its label is left out too.
    if (QWidget* row = labelValueRow(QString::fromUtf8(label), *value)) list->addWidget(row);
  }
  rows->setVisible(briefOpen_);
  card->column()->addWidget(rows);
  // Flips the flag and draws the same case again. The case is copied to a local first, because
  // showDetail takes a reference and assigns shown_, and shown_ is reset so that the unchanged
  // case is not skipped.
  connect(toggle, &QPushButton::clicked, this, [this] {
    briefOpen_ = !briefOpen_;
    if (!shown_) return;
    const FeedbackCaseDetail detail = *shown_;
    shown_.reset();
    showDetail(detail);
  });
  return card;
}

// Toasts and rethrows, so the one who started the pull learns of the failure as well. With no case
// loaded, the notifier turns a failure into state instead of throwing, and the notice appears
// without a toast.
QCoro::Task<void> FeedbackDetailPage::pullToRefresh() {
  QPointer<FeedbackDetailPage> self(this);
  FeedbackCaseDetailNotifier* holder = notifier();
  if (!holder) co_return;
  try {
    co_await holder->refresh();
  } catch (...) {
    if (self) {
      errors::showToastWhileShown(self, QStringLiteral("刷新失败"),
                                  QStringLiteral("暂时无法获取最新进展，请稍后重试。"));
    }
    throw;
  }
}

// Sends the trimmed text and holds the button busy until appendMessage is through, which includes
// its reload of the case.
QCoro::Task<void> FeedbackDetailPage::sendReply() {
  const QString text = reply_->text().trimmed();
  // "  hi " goes out as "hi"; a blank reply, or a second call while one is under way, ends here.
  if (text.isEmpty() || sending_) co_return;
  FeedbackCaseDetailNotifier* holder = notifier();
  if (!holder) co_return;
  QPointer<FeedbackDetailPage> self(this);
  // Set before the first co_await, so a click that arrives during the wait already finds it.
  sending_ = true;
  send_->setBusy(true);
  bool sent = false;
  try {
    co_await holder->appendMessage(text);
    sent = true;
  } catch (...) {
    // The failure is not rethrown, because the busy state below has to be cleared after a failure
    // too.
    if (self) {
      errors::showToastWhileShown(self, QStringLiteral("追加失败"),
                                  QStringLiteral("暂时无法发送，请稍后重试。"));
    }
  }
  if (!self) co_return;
  // Only a sent reply empties the field; after a failure the text stays for another try.
  if (sent) self->reply_->setText(QString());
  self->sending_ = false;
  self->send_->setBusy(false);
}

// Only a failed close request counts as a failure here. closeCase merely logs a failed reload
// after it, so the success toast still follows in that case.
QCoro::Task<void> FeedbackDetailPage::endCase() {
  FeedbackCaseDetailNotifier* holder = notifier();
  if (!holder) co_return;
  QPointer<FeedbackDetailPage> self(this);
  try {
    co_await holder->closeCase();
  } catch (...) {
    if (self) {
      errors::showToastWhileShown(self, QStringLiteral("操作失败"),
                                  QStringLiteral("暂时无法终止会话，请稍后重试。"));
    }
    co_return;
  }
  if (self)
    errors::showToastWhileShown(self, QStringLiteral("已终止会话"),
                                QStringLiteral("我们会整理已有信息并继续跟进。"));
}

}  // namespace vorlen::social

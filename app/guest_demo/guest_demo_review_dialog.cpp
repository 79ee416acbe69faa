/*
 * Shows the review start card and turns the guest's click into a dialog choice. The constructor
 * sets up the unfolding animation, reads the stored walk and calls rebuild, which makes a new
 * inner dialog from the loaded, progress and expanded flags. Route and resume buttons end in
 * close, which hands the choice to the scoped dialog that showGuestDemoReviewDialog awaits.
 * Starting over instead erases the stored walk and rebuilds the card in place, so the guest still
 * has to pick a route.
 */
#include "guest_demo/guest_demo_review_dialog.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "frame/views/kit_button.h"
#include "frame/views/kit_dialog.h"
#include "frame/views/scoped_dialogs.h"
#include "frame/views/themed_label.h"
#include "guest_demo/guest_demo_style.h"
#include "guest_demo/guest_demo_views.h"
#include "media/views/busy_spinner.h"

namespace vorlen::guest_demo {

namespace {

const char kSummary[] =
    "到达遗忘期限的题目进入当次练习，顺序按依赖关系排列，不随机逐题扫。系统根据学生长期学习行为与遗忘表现是否"
    "吻"
    "合，判断学习记录的可信程度，再决定从综合题入手还是从基础题向上推进。本页是官方示例，所有记录均视为该练；"
    "本次"
    "示例的默认为高可信模式，点击了解更多可进一步了解。";
// Each array element becomes one paragraph in rebuild. Neighbouring literals without a comma
// between them join into one element, so a comma added or lost changes where the paragraphs break.
const char* const kMore[] = {
    "每道题都有独立的遗忘记录，到达复习期限的题目进入当次练习目标。练习顺序按题目之间的依赖关系排列，不会无规"
    "律地"
    "逐题扫过去。",
    "系统将学生长期的学习行为与实际遗忘情况做对比，判断这份学习记录的可信程度，再决定用哪种方式练习。可信程度"
    "较高"
    "时，从当次目标中较综合的大题开始，由学生自行感受哪里有知识缺口。可信程度偏低时，从当次目标中最基础的小题"
    "起步，"
    "逐步向上推进，先把前置内容稳住。",
    "如果某道题多次没有做出来，这道题下所有已到期的依赖题，会单独整理成一组，再按从基础向上的顺序练一遍。",
    "本页是官方示例，所有记录均视为该练，不会现场重算遗忘队列。「开始复习」对应可信程度较高的路线，「体验低自"
    "由度复"
    "习」对应从基础向上的路线。",
};

views::ThemedLabel* paragraph(const QString& text, QWidget* parent) {
  auto* label = new views::ThemedLabel(text, views::TextRole::foreground, views::TextSize::body14, parent);
  label->setWordWrap(true);
  return label;
}

}  // namespace

ReviewSessionEntryCard::ReviewSessionEntryCard(GuestDemoProgressStore store, QWidget* parent)
    : QWidget(parent), store_(std::move(store)) {
  setObjectName(QStringLiteral("guest-demo-review-dialog"));
  setMinimumWidth(style::kDialogMinWidth);
  setMaximumWidth(style::kDialogMaxWidth);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  expand_.setDuration(style::kDialogExpandMs);
  QEasingCurve easeInOut(QEasingCurve::BezierSpline);
  easeInOut.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
  expand_.setEasingCurve(easeInOut);
  expand_.setStartValue(0.0);
  expand_.setEndValue(1.0);
  // The value scales the natural height of the section: at 0.5 a hint of 200 pixels gives a
  // maximum of 100. more_ is null while the spinner stands, so both animation handlers test it.
  connect(&expand_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    if (!more_) return;
    more_->setMaximumHeight(int(more_->sizeHint().height() * value.toDouble()));
  });
  // Hiding waits for the end of folding; hidden at the click, the section would vanish without its
  // animation. After unfolding, expanded_ is true and it stays visible.
  connect(&expand_, &QVariantAnimation::finished, this, [this] {
    if (more_ && !expanded_) more_->hide();
  });
  rebuild();
  // The store is on the device: it answers at once.
  const auto progress = store_.loadReview();
  hasProgress_ = progress && progress->isResumable();
  loaded_ = true;
  rebuild();
}

void ReviewSessionEntryCard::close(GuestDemoReviewDialogChoice choice) {
  views::closeScopedDialog(this, choice);
}

// May run repeatedly: the old dialog is hidden at once but destroyed later from the event loop,
// and the new one joins the same layout. more_ is cleared because it belongs to the old dialog,
// and the animation handlers would otherwise reach into it.
void ReviewSessionEntryCard::rebuild() {
  if (dialog_) {
    dialog_->hide();
    dialog_->deleteLater();
  }
  more_ = nullptr;
  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(style::kGap);
  QList<QWidget*> actions;
  if (!loaded_) {
    column->addWidget(new media::BusySpinner(style::kSpinnerSize, std::nullopt, body), 0, Qt::AlignHCenter);
  } else {
    column->addWidget(paragraph(QString::fromUtf8(kSummary), body));
    auto* learnMore = smallButton(QStringLiteral("了解更多"), views::ButtonVariant::ghost, body);
    learnMore->setObjectName(QStringLiteral("guest-demo-review-more"));
    connect(learnMore, &QPushButton::clicked, this, [this] {
      expanded_ = !expanded_;
      if (!more_) return;
      // The section must be visible before it can grow. A click during the animation only flips
      // its direction, so it turns back from the height it has reached.
      more_->show();
      expand_.setDirection(expanded_ ? QAbstractAnimation::Forward : QAbstractAnimation::Backward);
      if (expand_.state() != QAbstractAnimation::Running) expand_.start();
    });
    column->addWidget(learnMore, 0, Qt::AlignLeft);
    more_ = new QWidget(body);
    more_->setObjectName(QStringLiteral("guest-demo-review-more-section"));
    auto* moreColumn = new QVBoxLayout(more_);
    moreColumn->setContentsMargins(0, 0, 0, 0);
    auto* text = new QWidget;
    auto* textColumn = new QVBoxLayout(text);
    textColumn->setContentsMargins(0, 0, 0, 0);
    for (const char* p : kMore) textColumn->addWidget(paragraph(QString::fromUtf8(p), text));
    auto* scroll = new QScrollArea(more_);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setMaximumHeight(style::kDialogMoreMaxHeight);
    scroll->setWidget(text);
    moreColumn->addWidget(scroll);
    auto* strict = smallButton(QStringLiteral("体验低自由度复习"), views::ButtonVariant::outline, more_);
    strict->setObjectName(QStringLiteral("guest-demo-review-strict"));
    connect(strict, &QPushButton::clicked, this, [this] { close(GuestDemoReviewDialogChoice::startStrict); });
    moreColumn->addWidget(strict, 0, Qt::AlignLeft);
    column->addWidget(more_);
    more_->setVisible(expanded_);
    // A folded section starts at zero height, so showing it later does not flash it at full size
    // before the first animation step.
    if (!expanded_) more_->setMaximumHeight(0);

    if (!hasProgress_) {
      auto* start = new views::KitButton(QStringLiteral("开始复习"), views::ButtonVariant::primary);
      start->setObjectName(QStringLiteral("guest-demo-review-start"));
      connect(start, &QPushButton::clicked, this,
              [this] { close(GuestDemoReviewDialogChoice::startRobust); });
      actions << start;
    } else {
      auto* resume = new views::KitButton(QStringLiteral("继续复习"), views::ButtonVariant::primary);
      resume->setObjectName(QStringLiteral("guest-demo-review-resume"));
      connect(resume, &QPushButton::clicked, this, [this] { close(GuestDemoReviewDialogChoice::resume); });
      auto* over = new views::KitButton(QStringLiteral("从头再看"), views::ButtonVariant::outline);
      over->setObjectName(QStringLiteral("guest-demo-review-over"));
      connect(over, &QPushButton::clicked, this, [this] {
        store_.clearReview();
        hasProgress_ = false;
        expanded_ = false;
        // Stopped so that no later step resizes the new section, which rebuild creates folded.
        expand_.stop();
        // The rebuild waits for the next turn of the event loop because this code runs inside the
        // click of a button that the rebuild discards.
        QTimer::singleShot(0, this, [this] { rebuild(); });
      });
      actions << resume << over;
    }
  }
  auto* dialog = new views::KitDialog(QStringLiteral("复习的运作方式"), body, actions, Qt::Horizontal, this);
  dialog_ = dialog;
  layout()->addWidget(dialog);
}

QCoro::Task<std::optional<GuestDemoReviewDialogChoice>> showGuestDemoReviewDialog(
    QWidget* context, GuestDemoProgressStore store) {
  auto build = [store]() -> QWidget* { return new ReviewSessionEntryCard(store); };
  co_return co_await views::showScopedDialog<GuestDemoReviewDialogChoice>(context, std::move(build));
}

}  // namespace vorlen::guest_demo

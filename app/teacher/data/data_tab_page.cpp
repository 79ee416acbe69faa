/*
 * Builds the data tab by clearing one column and filling it again from what the state container
 * holds at that moment. Two lasting subscriptions from the constructor rebuild it when the author
 * flag or the user record changes; the section subscriptions are made anew in each build, because
 * the side shown decides which are needed. The section code peeks at the held states, turns them
 * into widgets and wires taps to router locations. A retry button only invalidates its holder, and
 * the watch on that holder is what brings the next rebuild.
 */
#include "teacher/data/data_tab_page.h"

#include <QVBoxLayout>

#include "frame/app_state/app_sources.h"
#include "frame/app_state/is_author.h"
#include "frame/app_state/server_holders.h"
#include "frame/app_state/social_holders.h"
#include "frame/hub/home_tab_pages.h"
#include "frame/hub/signed_home_page.h"
#include "frame/router/router.h"
#include "frame/views/kit_button.h"
#include "frame/views/themed_label.h"
#include "media/format_hundredths.h"
#include "social/social_parts.h"
#include "spectrum/document/product_holders.h"
#include "teacher/data/data_style.h"
#include "teacher/data/data_widgets.h"
#include "teacher/data/teacher_data_holders.h"

namespace vorlen::teacher {

namespace st = data_style;
using views::TextRole;
using views::TextSize;
using views::ThemedLabel;

namespace {

ThemedLabel* muted(const QString& text, const QString& key = {}) {
  auto* label = new ThemedLabel(text, TextRole::mutedForeground, TextSize::small12);
  if (!key.isEmpty()) label->setObjectName(key);
  return label;
}

// The state of a future holder as a section shows it: its value, else its failure, else loading.
template <class T>
struct Section {
  // Borrowed from the held state, not copied, so it is good for the current build only; click
  // handlers copy out what they need later.
  const T* value = nullptr;
  std::exception_ptr error;
};
template <class T>
Section<T> sectionOf(const state::AsyncValue<T>* state) {
  // A missing state gives the same empty Section as one with neither value nor error, and the
  // sections draw both as a skeleton.
  if (!state) return {};
  // The value is asked for first, so a state with both a value and an error keeps its figures on
  // screen instead of the failure box.
  if (const T* value = state->valueOrNull()) return {value, nullptr};
  if (state->hasError()) return {nullptr, state->error()};
  return {};
}

// Null means either that the seat figures are not there yet or that they have no entry for this
// product; the product tile then uses a subtitle without a count.
const SpectrumSeatSummary* seatsOf(const SeatUsageStats* stats, qint64 productId) {
  if (!stats) return nullptr;
  for (const SpectrumSeatSummary& seats : stats->perSpectrumSeats) {
    if (seats.spectrumProductId == productId) return &seats;
  }
  return nullptr;
}

}  // namespace

DataTabPage::DataTabPage(state::StateContainer& container, std::function<void(QWidget*)> openAccount,
                         QWidget* parent)
    : QWidget(parent), container_(&container) {
  setObjectName(QStringLiteral("dataTab"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // The title is the label of the first entry of homeTabs(), so it depends on the order of that
  // list.
  header_ = new hub::RoleTabHeader(container, hub::homeTabs()[0].label, {}, this);
  if (openAccount) header_->addAccountButton(std::move(openAccount));
  layout->addWidget(header_);
  column_ = addDataScrollBody(layout, QStringLiteral("data-tab-body"));
  // These two get no "data-section-watch" name, so the sweep in rebuild() leaves them alone.
  for (auto* sub : {container.watch(app_state::isAuthorProvider, this),
                    container.watch(app_state::userRecordSourceProvider, this)}) {
    connect(sub, &state::Subscription::changed, this, [this] { rebuild(); });
  }
  // The first build clears and fills column_ at once, so the scroll body has to exist by now.
  rebuild();
}

void DataTabPage::go(const QString& location) {
  // Without a router above this widget the tap does nothing.
  if (auto* router = router::Router::of(this)) router->push(location);
}

// With 3 counted and 2 live pending requests, 2 is stored and one reload is queued. If the reload
// still reports 3, the stored 2 stops an endless round of reloads and rebuilds. A live count of 1
// after that differs from both numbers and loads again.
void DataTabPage::reloadSeatsWhenRequestsMoved(qint64 counted) {
  const auto* requests = container_->peek(app_state::requestProvider);
  // A list that is still loading counts as unknown, not as zero pending requests, which could set
  // off a needless reload.
  const app_state::RequestState* held =
      requests && !requests->isLoading() ? requests->valueOrNull() : nullptr;
  if (!held) return;
  const qint64 pending =
      std::count_if(held->accessRequests.begin(), held->accessRequests.end(),
                    [](const SpectrumAccessRequest& r) { return r.status == AccessRequestStatus::pending; });
  if (pending == counted || seatsReloadedFor_ == pending) return;
  // Stored before the call is queued, so another build in between does not queue a second reload
  // for the same count.
  seatsReloadedFor_ = pending;
  // Not from inside the build that reads the figures.
  QMetaObject::invokeMethod(
      this,
      [this] {
        // Tested again here because the container can be destroyed between the queuing and the
        // call.
        if (container_) container_->invalidate(seatUsageStatsProvider);
      },
      Qt::QueuedConnection);
}

void DataTabPage::rebuild() {
  // Once the container is gone the page keeps showing its last build.
  if (!container_) return;
  // Subscriptions of the last build end with it; the side decides which holders are watched.
  for (auto* old :
       findChildren<state::Subscription*>(QStringLiteral("data-section-watch"), Qt::FindDirectChildrenOnly))
    old->deleteLater();
  clearDataColumn(column_);
  const bool* side = container_->peek(app_state::isAuthorProvider);
  // The flag can only narrow the result: an author whose flag is false gets the reader's side, and
  // a flag not held yet counts as true. A user who is not an author gets the reader's side
  // whatever the flag says.
  author_ = hub::signedInUserIsAuthor(*container_) && (!side || *side);
  if (author_) {
    addAuthorSections();
  } else {
    addReaderSections();
  }
  // Takes the spare height so that the sections stay at the top; the next clearing removes it with
  // the rest.
  column_->addStretch(1);
}

void DataTabPage::addAuthorSections() {
  state::StateContainer& c = *container_;
  auto watch = [this, &c](const auto& holder) {
    auto* sub = c.watch(holder, this);
    // The next rebuild() finds the subscription by this name; without it, old watches would pile
    // up with every build.
    sub->setObjectName(QStringLiteral("data-section-watch"));
    // One rebuild for the changes of one turn of the event loop.
    connect(sub, &state::Subscription::changed, this, [this] {
      // When all five holders change in one turn, the first change sets the flag and the other
      // four return here.
      if (rebuildQueued_) return;
      rebuildQueued_ = true;
      QMetaObject::invokeMethod(
          this,
          [this] {
            // Lowered before the build, so that a change arriving during it can still queue
            // another one.
            rebuildQueued_ = false;
            rebuild();
          },
          Qt::QueuedConnection);
    });
  };
  watch(app_state::authorBalanceProvider);
  watch(seatUsageStatsProvider);
  // No section draws this list. It is watched so that a change in it runs the comparison in
  // reloadSeatsWhenRequestsMoved() again.
  watch(app_state::requestProvider);
  watch(studentActivityStatsProvider);
  watch(spectrum::productionSpectrumsProvider);

  // The balance.
  column_->addWidget(dataSectionHeading(QStringLiteral("余额")));
  // There are two layers: the pointer tells whether an answer is held, the optional inside it
  // whether that answer has a balance. An answer without one still gives a tile that opens the
  // transactions.
  const auto* balanceState = c.peek(app_state::authorBalanceProvider);
  if (!balanceState || !balanceState->valueOrNull()) {
    column_->addWidget(dataSectionSkeleton(QStringLiteral("data-balance")));
  } else {
    const std::optional<AuthorBalance>& balance = *balanceState->valueOrNull();
    auto* group = new social::TileGroup;
    auto* subtitle = muted(balance ? QStringLiteral("额度 %1 · 积分 %2 · 1 额度 = ¥0.1")
                                         .arg(media::formatHundredths(balance->commercialBalance),
                                              media::formatHundredths(balance->promotionalBalance))
                                   : QStringLiteral("余额暂不可用，点按查看收支明细"));
    auto* tile =
        new social::ListTile(balance ? QStringLiteral("余额 ") + media::formatHundredths(balance->balance)
                                     : QStringLiteral("余额"),
                             subtitle, views::AppIcon::wallet, true);
    tile->setObjectName(QStringLiteral("data-balance"));
    connect(tile, &QAbstractButton::clicked, this, [this] { go(QStringLiteral("/balance-transactions")); });
    group->addTile(tile);
    column_->addWidget(group);
  }

  // Seats.
  column_->addSpacing(st::kSectionGap);
  column_->addWidget(dataSectionHeading(QStringLiteral("席位")));
  const Section<SeatUsageStats> seats = sectionOf(c.peek(seatUsageStatsProvider));
  if (seats.value) {
    // This build still draws the counted figures it already has; the reload only shows in a later
    // one.
    reloadSeatsWhenRequestsMoved(seats.value->pendingRequests);
    column_->addWidget(dataFigureRow({{QStringLiteral("data-seats-total"), QStringLiteral("总授权"),
                                       QString::number(seats.value->totalSeatsGranted)},
                                      {QStringLiteral("data-seats-active"), QStringLiteral("已开通学生"),
                                       QString::number(seats.value->activeSeats)},
                                      {QStringLiteral("data-seats-pending"), QStringLiteral("待处理申请"),
                                       QString::number(seats.value->pendingRequests)}}));
    if (seats.value->pendingRequests > 0) {
      auto* review =
          new views::KitButton(QStringLiteral("处理 %1 条访问申请").arg(seats.value->pendingRequests),
                               views::ButtonVariant::primary);
      review->setObjectName(QStringLiteral("data-seats-review"));
      connect(review, &QPushButton::clicked, this,
              [this] { go(QStringLiteral("/access-request-management")); });
      column_->addWidget(review, 0, Qt::AlignLeft);
    }
  } else if (seats.error) {
    // The handler keeps its own QPointer, so a click after the container is gone does nothing.
    column_->addWidget(dataSectionFailure(QStringLiteral("data-seats"), seats.error, [c = container_] {
      if (c) c->invalidate(seatUsageStatsProvider);
    }));
  } else {
    column_->addWidget(dataSectionSkeleton(QStringLiteral("data-seats")));
  }

  // Activity.
  column_->addSpacing(st::kSectionGap);
  column_->addWidget(dataSectionHeading(QStringLiteral("学生活跃")));
  const Section<StudentActivityOverview> activity = sectionOf(c.peek(studentActivityStatsProvider));
  if (activity.value) {
    const StudentActivityOverview& a = *activity.value;
    column_->addWidget(dataFigureRow({{QStringLiteral("data-activity-students"), QStringLiteral("学生总数"),
                                       QString::number(a.totalStudents)},
                                      {QStringLiteral("data-activity-7d"), QStringLiteral("近 7 天活跃"),
                                       QString::number(a.activeStudentsLast7d)},
                                      {QStringLiteral("data-activity-30d"), QStringLiteral("近 30 天活跃"),
                                       QString::number(a.activeStudentsLast30d)},
                                      {QStringLiteral("data-activity-visits"), QStringLiteral("近 7 天访问"),
                                       QString::number(a.totalVisits7d)},
                                      {QStringLiteral("data-activity-drills"), QStringLiteral("近 7 天下钻"),
                                       QString::number(a.totalDrillDowns7d)}}));
    // With no rows, both the caption and the chart are left out.
    if (!a.perSpectrumActivity.empty()) {
      column_->addWidget(muted(QStringLiteral("各题谱近 7 天活跃学生")));
      column_->addWidget(new ActivityChart(a.perSpectrumActivity));
    }
  } else if (activity.error) {
    column_->addWidget(dataSectionFailure(QStringLiteral("data-activity"), activity.error, [c = container_] {
      if (c) c->invalidate(studentActivityStatsProvider);
    }));
  } else {
    column_->addWidget(dataSectionSkeleton(QStringLiteral("data-activity")));
  }

  // Products.
  column_->addSpacing(st::kSectionGap);
  column_->addWidget(dataSectionHeading(QStringLiteral("已发布的题谱")));
  const Section<spectrum::ProductionSpectrums> products =
      sectionOf(c.peek(spectrum::productionSpectrumsProvider));
  // Tested before the general case, so that an empty list gets a sentence instead of a group
  // without tiles.
  if (products.value && products.value->products.empty()) {
    column_->addWidget(muted(QStringLiteral("暂无已发布的题谱"), QStringLiteral("data-products-empty")));
  } else if (products.value) {
    auto* group = new social::TileGroup;
    group->setObjectName(QStringLiteral("data-products"));
    for (const SpectrumProduct& product : products.value->products) {
      // The id is needed for both the tile's name and its route: product 7 becomes
      // "data-product-7" and opens /data/author/7.
      if (!product.id) continue;
      // The products do not wait for the seats. A tile built before the seat figures arrive gets
      // its count in the rebuild that their watch triggers.
      const SpectrumSeatSummary* productSeats = seatsOf(seats.value, *product.id);
      auto* tile = new social::ListTile(
          product.name.trimmed().isEmpty() ? QStringLiteral("未命名题谱") : product.name.trimmed(),
          muted(productSeats ? QStringLiteral("已开通 %1 人").arg(productSeats->activeSeats)
                             : QStringLiteral("查看学生与节点")),
          std::nullopt, true);
      tile->setObjectName(QStringLiteral("data-product-%1").arg(*product.id));
      const qint64 id = *product.id;
      connect(tile, &QAbstractButton::clicked, this,
              [this, id] { go(QStringLiteral("/data/author/%1").arg(id)); });
      group->addTile(tile);
    }
    column_->addWidget(group);
  } else if (products.error) {
    column_->addWidget(dataSectionFailure(QStringLiteral("data-products"), products.error, [c = container_] {
      if (c) c->invalidate(spectrum::productionSpectrumsProvider);
    }));
  } else {
    column_->addWidget(dataSectionSkeleton(QStringLiteral("data-products")));
  }
}

void DataTabPage::addReaderSections() {
  state::StateContainer& c = *container_;
  auto* sub = c.watch(app_state::viewerClientProvider, this);
  sub->setObjectName(QStringLiteral("data-section-watch"));
  connect(sub, &state::Subscription::changed, this, [this] {
    QMetaObject::invokeMethod(
        this, [this] { rebuild(); }, Qt::QueuedConnection);
  });
  column_->addWidget(dataSectionHeading(QStringLiteral("我的学习")));
  const Section<app_state::ViewerClient> learning = sectionOf(c.peek(app_state::viewerClientProvider));
  if (learning.value && learning.value->learningSpectra.empty()) {
    column_->addWidget(muted(QStringLiteral("还没有学习中的题谱"), QStringLiteral("data-learning-empty")));
  } else if (learning.value) {
    auto* group = new social::TileGroup;
    group->setObjectName(QStringLiteral("data-learning"));
    // Taken once, so that the due counts of all tiles refer to the same moment.
    const Timestamp now = Timestamp::now();
    for (const LearningSpectrum& l : learning.value->learningSpectra) {
      if (!l.id) continue;
      // With 3 of 10 problem nodes mastered and 2 due, the subtitle reads "已掌握 3/10 · 待复习 2".
      const LearningFigures f = learningFiguresOf(l, now);
      auto* tile = new social::ListTile(
          learningSpectrumName(l),
          muted(QStringLiteral("已掌握 %1/%2 · 待复习 %3").arg(f.mastered).arg(f.problemNodes).arg(f.due)),
          std::nullopt, true);
      tile->setObjectName(QStringLiteral("data-learning-%1").arg(*l.id));
      // Copied because l belongs to the held state, which may be replaced before the tap comes.
      const qint64 id = *l.id;
      connect(tile, &QAbstractButton::clicked, this,
              [this, id] { go(QStringLiteral("/data/student/%1").arg(id)); });
      group->addTile(tile);
    }
    column_->addWidget(group);
  } else if (learning.error) {
    column_->addWidget(dataSectionFailure(QStringLiteral("data-learning"), learning.error, [c = container_] {
      if (c) c->invalidate(app_state::viewerClientProvider);
    }));
  } else {
    column_->addWidget(dataSectionSkeleton(QStringLiteral("data-learning")));
  }
}

}  // namespace vorlen::teacher

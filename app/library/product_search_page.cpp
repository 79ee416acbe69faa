/*
 * Runs a catalogue search and turns each hit into a row whose button depends on the viewer's
 * learning list and access requests. search() fills hits_, rebuild() draws the whole result column
 * from the current fields, and act() carries out a row's button. The free functions decide on
 * plain data, while actionOf() feeds them from the container and adds what the page remembers
 * about reloads. Both holders are watched, so a change in either first runs reloadForApprovals()
 * and then redraws. Both coroutines can outlive the page, so after a co_await they test a QPointer
 * before touching members.
 */
#include "library/product_search_page.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

#include "client/endpoints.h"
#include "frame/app_state/server_holders.h"
#include "frame/app_state/social_holders.h"
#include "frame/errors/error_views.h"
#include "frame/router/router.h"
#include "frame/shell/guarded_action.h"
#include "frame/views/back_header.h"
#include "frame/views/empty_state_view.h"
#include "frame/views/icon_button.h"
#include "frame/views/kit_button.h"
#include "frame/views/skeletons.h"
#include "frame/views/themed_label.h"
#include "frame/views/views_style.h"
#include "library/library_style.h"
#include "richtext/editors/views/hover_highlight_box.h"
#include "social/report_menu_button.h"

namespace vorlen::library {

using views::TextRole;
using views::TextSize;
using views::ThemedLabel;

namespace {

// Null stands for a holder without a value, which callers must tell apart from an empty list. The
// pointer leads into the container's own value, so use it at once and don't keep it across a
// co_await or a reload.
const std::vector<LearningSpectrum>* learningOf(state::StateContainer& c) {
  const auto* v = c.peek(app_state::viewerClientProvider);
  return v && v->valueOrNull() ? &v->valueOrNull()->learningSpectra : nullptr;
}

const std::vector<SpectrumAccessRequest>* requestsOf(state::StateContainer& c) {
  const auto* v = c.peek(app_state::requestProvider);
  return v && v->valueOrNull() ? &v->valueOrNull()->accessRequests : nullptr;
}

// The static empty vector gives the returned reference something that outlives the call when no
// requests are loaded.
const std::vector<SpectrumAccessRequest>& requestsOrNone(state::StateContainer& c) {
  static const std::vector<SpectrumAccessRequest> none;
  const auto* requests = requestsOf(c);
  return requests ? *requests : none;
}

}  // namespace

std::optional<social::UgcReportTarget> searchHitReportTarget(const SpectrumProductSearchResult& hit) {
  social::UgcReportTarget target;
  target.path = QStringLiteral("searchSpectrumProduct");
  target.title = hit.name;
  // The product is tested first, so a hit with product 5 and spectrum 9 is reported as product 5.
  // For a hit with neither id, hitRow() adds no report button.
  if (hit.productId) {
    target.type = UgcReportTargetType::spectrumProduct;
    target.intId = hit.productId;
  } else if (hit.spectrumId) {
    target.type = UgcReportTargetType::spectrum;
    target.intId = hit.spectrumId;
  } else {
    return std::nullopt;
  }
  return target;
}

// Returns the first match as a pointer into `requests`, valid only while that vector stays
// unchanged. A hit without a product id matches nothing.
const SpectrumAccessRequest* approvedRequestOf(const SpectrumProductSearchResult& hit,
                                               const std::vector<SpectrumAccessRequest>& requests) {
  for (const SpectrumAccessRequest& r : requests) {
    if (hit.productId && r.spectrumProductId == *hit.productId && r.status == AccessRequestStatus::approved)
      return &r;
  }
  return nullptr;
}

SearchHitAction searchHitAction(const SpectrumProductSearchResult& hit,
                                const std::vector<LearningSpectrum>& learning,
                                const std::vector<SpectrumAccessRequest>& requests) {
  // The learning list outranks everything else: a spectrum already in it gives `learn` even if a
  // request for its product is still pending.
  for (const LearningSpectrum& l : learning) {
    if (hit.spectrumId && l.spectrumId == *hit.spectrumId) return SearchHitAction::learn;
  }
  if (hit.canSelfGrant) return SearchHitAction::selfGrant;
  // Pending is looked for before approved. With an old approved request and a newer pending one
  // for the same product, the hit therefore shows `requested`, not `granted`.
  for (const SpectrumAccessRequest& r : requests) {
    if (hit.productId && r.spectrumProductId == *hit.productId && r.status == AccessRequestStatus::pending)
      return SearchHitAction::requested;
  }
  if (approvedRequestOf(hit, requests)) return SearchHitAction::granted;
  return SearchHitAction::requestAccess;
}

// Passes every answer of searchHitAction() through except `granted`, which it checks against
// reloadedFor_. Say request 7 is approved but the spectrum is not in the list: the hit stays
// `granted` until 7 is in reloadedFor_ and the list has finished loading. If the list then holds
// the spectrum, the answer is already `learn`; if not, it becomes `requestAccess`.
SearchHitAction ProductSearchPage::actionOf(const SpectrumProductSearchResult& hit) const {
  static const std::vector<LearningSpectrum> noLearning;
  if (!container_) return SearchHitAction::requestAccess;
  const auto* learning = learningOf(*container_);
  const std::vector<SpectrumAccessRequest>& requests = requestsOrNone(*container_);
  const SearchHitAction action = searchHitAction(hit, learning ? *learning : noLearning, requests);
  if (action != SearchHitAction::granted) return action;
  const auto* list = container_->peek(app_state::viewerClientProvider);
  const SpectrumAccessRequest* approved = approvedRequestOf(hit, requests);
  // The isLoading() test keeps the hit at `granted` while the reload is under way; without it the
  // row would offer a new request before the fresh list had a chance to arrive.
  const bool reloaded = approved->id && reloadedFor_.contains(*approved->id) && list && !list->isLoading();
  return reloaded ? SearchHitAction::requestAccess : action;
}

// Collects the approvals among the current hits that still lack their spectrum and reloads the
// learning list once for all of them. Nothing happens before the first successful search, as hits_
// is unset, or while an earlier reload is still queued. An approval without an id is passed over,
// since it could not be remembered and would ask for a reload again and again.
void ProductSearchPage::reloadForApprovals() {
  if (!container_ || !hits_ || reloadQueued_) return;
  const std::vector<SpectrumAccessRequest>& requests = requestsOrNone(*container_);
  QSet<qint64> approvals;
  for (const SpectrumProductSearchResult& hit : *hits_) {
    const SpectrumAccessRequest* approved = approvedRequestOf(hit, requests);
    if (approved && approved->id && !reloadedFor_.contains(*approved->id) &&
        actionOf(hit) == SearchHitAction::granted) {
      approvals.insert(*approved->id);
    }
  }
  if (approvals.isEmpty()) return;
  // After the change being told: holders are not reloaded from inside their own notices.
  reloadQueued_ = true;
  // With `this` as context, Qt drops the queued call if the page is destroyed first. The container
  // has no such cover, hence the second test of container_ inside.
  QMetaObject::invokeMethod(
      this,
      [this, approvals] {
        reloadQueued_ = false;
        // The ids are recorded before the invalidation, so a notice that comes from it finds them
        // in reloadedFor_ and does not queue another reload for the same approvals.
        reloadedFor_ += approvals;
        if (container_) container_->invalidate(app_state::viewerClientProvider);
      },
      Qt::QueuedConnection);
}

ProductSearchPage::ProductSearchPage(state::StateContainer& container, QWidget* parent)
    : QWidget(parent), container_(&container) {
  setObjectName(QStringLiteral("product-search-page"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* header = new QWidget(this);
  header->setFixedHeight(views::style::kHeaderHeight + 8);
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(views::style::kHeaderPaddingX, 4, 16, 4);
  row->addWidget(new views::HeaderBackButton({}, header));
  field_ = new QLineEdit(header);
  field_->setObjectName(QStringLiteral("product-search-field"));
  field_->setPlaceholderText(QStringLiteral("搜索题谱名称或简介"));
  field_->setMinimumHeight(views::style::kButtonHeight);
  row->addWidget(field_, 1);
  auto* go = new views::KitButton(QStringLiteral("搜索"), views::ButtonVariant::primary, header);
  go->setObjectName(QStringLiteral("product-search-button"));
  row->addWidget(go);
  column->addWidget(header);
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("product-search-results"));
  results_ = new QVBoxLayout(content);
  results_->setContentsMargins(16, 8, 16, 16);
  results_->setSpacing(search_style::kRowGap);
  scroll->setWidget(content);
  column->addWidget(scroll, 1);
  // The button and the Return key share this starter. A failure that search() rethrows ends up in
  // the guarded action, not in the event loop.
  auto start = [this] {
    shell::startGuarded(QStringLiteral("ProductSearchPage.search"), this, [this]() { return search(); });
  };
  connect(go, &QPushButton::clicked, this, start);
  connect(field_, &QLineEdit::returnPressed, this, start);
  // Which action a hit offers follows the learning list and the requests.
  for (auto* sub : {container.watch(app_state::viewerClientProvider, this),
                    container.watch(app_state::requestProvider, this)}) {
    // Both holders lead to the same two steps, because either one can change a hit's action: a new
    // approval asks for a reload, and a new learning list turns `granted` into `learn`.
    connect(sub, &state::Subscription::changed, this, [this] {
      reloadForApprovals();
      rebuild();
    });
  }
  rebuild();
}

// Shows the skeleton, awaits the server and then swaps in the hits. Searches may overlap, and
// generation_ lets only the latest one finish: if a first search (1) answers after a second (2)
// has started, 1 != 2 and its result or failure is dropped, while the skeleton stays for the
// second.
QCoro::Task<void> ProductSearchPage::search() {
  if (!container_) co_return;
  QPointer<ProductSearchPage> self(this);
  const QString text = field_->text();
  const quint64 generation = ++generation_;
  searching_ = true;
  rebuild();
  ApiClient& client = container_->read(app_state::serverAccessProvider).requireClient();
  // The exception is held back so that the page can leave its searching state and redraw before
  // the caller hears of the failure.
  std::exception_ptr failure;
  std::vector<SpectrumProductSearchResult> found;
  try {
    found = co_await client.endpoints().spectrumProduct.searchSpectrumProducts(text);
  } catch (...) {
    failure = std::current_exception();
  }
  // `self` must be tested first: generation_ is a member and can't be read once the page is gone.
  if (!self || generation != generation_) co_return;
  searching_ = false;
  // A failed search leaves hits_ alone, so the previous results come back on screen.
  if (!failure) hits_ = std::move(found);
  reloadForApprovals();
  rebuild();
  if (failure) std::rethrow_exception(failure);
}

// Empties the column and draws exactly one of four states: searching, not searched yet, no hits,
// or the rows. searching_ is tested first, so older hits are hidden while a new search runs.
void ProductSearchPage::rebuild() {
  while (QLayoutItem* item = results_->takeAt(0)) {
    // deleteLater() rather than delete, because act() redraws while the button of one of these
    // rows may still be delivering its click. The layout item itself belongs to the caller after
    // takeAt(), and the trailing stretch has no widget.
    if (item->widget()) item->widget()->deleteLater();
    delete item;
  }
  if (searching_) {
    results_->addWidget(new views::SkeletonRows(QStringLiteral("product-search-skeleton"),
                                                QStringLiteral("product-search-skeleton"), 4));
  } else if (!hits_) {
    results_->addWidget(new views::EmptyStateView(
        QStringLiteral("找题谱"), QStringLiteral("输入题谱名称或简介中的词语搜索已发布的题谱")));
  } else if (hits_->empty()) {
    auto* empty =
        new views::EmptyStateView(QStringLiteral("没有找到相关题谱"), QStringLiteral("试试换个词搜索"));
    empty->setObjectName(QStringLiteral("product-search-empty"));
    results_->addWidget(empty);
  } else {
    for (const SpectrumProductSearchResult& hit : *hits_)
      results_->addWidget(new editor_views::HoverHighlightBox(hitRow(hit)));
  }
  results_->addStretch(1);
}

QWidget* ProductSearchPage::hitRow(const SpectrumProductSearchResult& hit) {
  auto* row = new QWidget;
  row->setObjectName(QStringLiteral("product-search-hit-%1").arg(hit.productId.value_or(0)));
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, search_style::kRowPaddingY, 0, search_style::kRowPaddingY);
  layout->setSpacing(12);
  auto* text = new QVBoxLayout;
  text->setSpacing(2);
  auto* name = new ThemedLabel(hit.name, TextRole::foreground, TextSize::body14, row);
  name->setObjectName(QStringLiteral("product-search-name"));
  name->setWeight(QFont::Medium);
  name->setWordWrap(true);
  text->addWidget(name);
  if (!hit.description.trimmed().isEmpty()) {
    auto* description =
        new ThemedLabel(hit.description.trimmed(), TextRole::mutedForeground, TextSize::small12, row);
    description->setWordWrap(true);
    text->addWidget(description);
  }
  layout->addLayout(text, 1);
  const SearchHitAction action = actionOf(hit);
  // The first test matters: two empty optionals compare equal, so without it a hit lacking a
  // product id would look busy whenever nothing is being done.
  const bool busy = acting_ && acting_ == hit.productId;
  QString label;
  views::ButtonVariant variant = views::ButtonVariant::primary;
  switch (action) {
    case SearchHitAction::learn:
    case SearchHitAction::granted:
      label = QStringLiteral("进入学习");
      break;
    case SearchHitAction::selfGrant:
      label = QStringLiteral("免费授予作者本人");
      variant = views::ButtonVariant::outline;
      break;
    case SearchHitAction::requestAccess:
      label = QStringLiteral("申请访问");
      break;
    case SearchHitAction::requested:
      label = QStringLiteral("已申请");
      variant = views::ButtonVariant::secondary;
      break;
  }
  auto* button = new views::KitButton(busy ? QStringLiteral("处理中…") : label, variant, row);
  button->setObjectName(QStringLiteral("product-search-action"));
  // A granted access waits for the reader's list to hold it.
  button->setEnabled(!busy && action != SearchHitAction::requested && action != SearchHitAction::granted);
  // The hit is captured by value, since a later search replaces hits_ and would leave a reference
  // dangling.
  connect(button, &QPushButton::clicked, this, [this, hit] {
    shell::startGuarded(QStringLiteral("ProductSearchPage.act"), this, [this, hit]() { return act(hit); });
  });
  layout->addWidget(button, 0, Qt::AlignVCenter);
  if (const std::optional<social::UgcReportTarget> target = searchHitReportTarget(hit)) {
    auto* report = new social::ReportMenuButton(*target);
    report->setObjectName(QStringLiteral("product-search-report"));
    layout->addWidget(report, 0, Qt::AlignVCenter);
  }
  return row;
}

// Takes the hit by value so that the coroutine owns it across its suspensions, when the row and
// hits_ may have been replaced.
QCoro::Task<void> ProductSearchPage::act(SpectrumProductSearchResult hit) {
  if (!container_ || acting_) co_return;
  QPointer<ProductSearchPage> self(this);
  // A separate guarded pointer, because container_ is a member and can't be read after the page is
  // gone, while the holders must still be brought up to date then.
  QPointer<state::StateContainer> container = container_;
  // Worked out afresh at the press, so a list or request that changed since the row was drawn
  // counts.
  const SearchHitAction action = actionOf(hit);
  if (action == SearchHitAction::granted) co_return;
  if (action == SearchHitAction::learn) {
    // Dereferencing is sound here: actionOf() answers `learn` only after finding the spectrum in
    // this same list, and nothing has suspended in between.
    for (const LearningSpectrum& l : *learningOf(*container)) {
      if (l.spectrumId == hit.spectrumId && l.id) {
        if (auto* router = router::Router::of(this)) router->push(QStringLiteral("/learning/%1").arg(*l.id));
      }
    }
    co_return;
  }
  if (action == SearchHitAction::requested) co_return;
  ApiClient& client = container->read(app_state::serverAccessProvider).requireClient();
  // Set before the redraw, so that the hit's row comes back disabled with the busy label.
  acting_ = hit.productId;
  rebuild();
  std::exception_ptr failure;
  try {
    if (action == SearchHitAction::selfGrant) {
      co_await client.endpoints().spectrumProduct.addOwnSpectrumToSelf(hit.spectrumId.value_or(0));
    } else {
      co_await client.endpoints().spectrumAccess.requestAccess(hit.productId.value_or(0), std::nullopt);
    }
  } catch (...) {
    failure = std::current_exception();
  }
  // Runs after success and failure alike, so the button is usable again before a failure is passed
  // on.
  if (self) {
    acting_.reset();
    rebuild();
  }
  if (failure) std::rethrow_exception(failure);
  if (!container) co_return;
  // A self-grant changes the learning list and a request changes only the request list, so each
  // path reloads its own holder. The watchers in the constructor then redraw the row.
  if (action == SearchHitAction::selfGrant) {
    container->invalidate(app_state::viewerClientProvider);
    if (self) errors::showToastWhileShown(self, QStringLiteral("已加入学习列表"));
    co_return;
  }
  if (self)
    errors::showToastWhileShown(self, QStringLiteral("申请已发送"), QStringLiteral("作者同意后即可学习"));
  // Comes after the toast, so the reader is told of the sent request without waiting for the
  // refresh.
  co_await container->notifier(app_state::requestProvider).refreshAccessRequests();
}

}  // namespace vorlen::library

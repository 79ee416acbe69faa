/*
 * Turns an id into a data page and fills the author's page with readers and nodes. Each route's
 * rebuild() runs once from the constructor and again on each change of the watched list, and swaps
 * a single child widget through replaceShown(). The author's page has two independent sections:
 * the nodes follow their provider, while the readers arrive through fetchPage(), which appends to
 * students_ and redraws with showStudents(). That redraw reads loading_, failure_, hasMore_ and
 * nextCursor_, so they must be set before it is called.
 */
#include "teacher/data/data_detail_routes.h"

#include <QLabel>
#include <QUrlQuery>
#include <QVBoxLayout>

#include "frame/app_state/app_sources.h"
#include "frame/app_state/server_holders.h"
#include "frame/router/router.h"
#include "frame/shell/guarded_action.h"
#include "frame/views/kit_button.h"
#include "frame/views/skeletons.h"
#include "frame/views/themed_label.h"
#include "social/social_parts.h"
#include "spectrum/document/product_holders.h"
#include "teacher/data/data_nodes.h"
#include "teacher/data/data_style.h"
#include "teacher/data/data_widgets.h"
#include "teacher/data/student_detail_pages.h"
#include "teacher/data/teacher_data_endpoints.h"
#include "teacher/data/teacher_data_holders.h"
#include "teacher/teacher_page_header.h"

namespace vorlen::teacher {

namespace st = data_style;
using views::TextRole;
using views::TextSize;
using views::ThemedLabel;

namespace {

// The label has no parent yet; the layout in replaceShown() gives it one.
QWidget* notFound() {
  auto* label = new QLabel(QString::fromUtf8(kNoDataItemText));
  label->setObjectName(QStringLiteral("data-detail-not-found"));
  label->setAlignment(Qt::AlignCenter);
  return label;
}

// Swaps the one page a route shows. The old page is taken out and hidden at once because
// deleteLater() destroys it only when control is back in the event loop, and until then it would
// stay visible beside the new one. The delay also lets a running signal handler of the old page
// finish. On the first call shown is null and only the adding happens.
void replaceShown(QVBoxLayout* layout, QPointer<QWidget>& shown, QWidget* next) {
  if (shown) {
    layout->removeWidget(shown);
    shown->hide();
    shown->deleteLater();
  }
  shown = next;
  layout->addWidget(next, 1);
}

// With 3 of 10 nodes mastered, 2 in review, 1 due, 0 overdue and 5 visits this gives "已掌握 3/10 ·
// 复习中 2 · 待复习 1 · 逾期 0 · 近 7 天访问 5".
QString summaryText(const SpectrumStudentSummary& s) {
  QString text = QStringLiteral("已掌握 %1/%2 · 复习中 %3 · 待复习 %4 · 逾期 %5 · 近 7 天访问 %6")
                     .arg(s.masteredNodeCount)
                     .arg(s.totalProblemNodeCount)
                     .arg(s.inReviewCycleNodeCount)
                     .arg(s.dueNodeCount)
                     .arg(s.overdueNodeCount)
                     .arg(s.visits7d);
  if (s.isAnomalousLearning) text += QStringLiteral(" · 学习数据异常");
  return text;
}

// A name of blanks only counts as missing and gets the fallback text.
QString productName(const SpectrumProduct& product) {
  const QString name = product.name.trimmed();
  return name.isEmpty() ? QStringLiteral("未命名题谱") : name;
}

}  // namespace

// The direct rebuild() at the end gives the route its first content without waiting for a change
// of the list.
AuthorDataDetailRoute::AuthorDataDetailRoute(state::StateContainer& container, qint64 spectrumProductId,
                                             QWidget* parent)
    : QWidget(parent), container_(&container), productId_(spectrumProductId), layout_(new QVBoxLayout(this)) {
  setObjectName(QStringLiteral("author-data-detail-route"));
  layout_->setContentsMargins(0, 0, 0, 0);
  connect(container.watch(spectrum::productionSpectrumsProvider, this), &state::Subscription::changed, this,
          [this] { rebuild(); });
  rebuild();
}

// Checks the list's value first, then its error, and takes what is left as loading. An error is
// therefore shown only when there is no list to search.
void AuthorDataDetailRoute::rebuild() {
  if (!container_) return;
  const auto* state = container_->peek(spectrum::productionSpectrumsProvider);
  const spectrum::ProductionSpectrums* list = state ? state->valueOrNull() : nullptr;
  if (!list) {
    if (state && state->hasError()) {
      auto* page = new QWidget;
      auto* column = new QVBoxLayout(page);
      column->setContentsMargins(0, 0, 0, 0);
      column->addWidget(teacherPageHeader(QStringLiteral("题谱数据"), page));
      column->addWidget(dataSectionFailure(QStringLiteral("author-data-detail"), state->error(),
                                           [c = container_] {
                                             // c is the handler's own guarded pointer, so a retry
                                             // after the container is gone does nothing.
                                             if (c) c->invalidate(spectrum::productionSpectrumsProvider);
                                           }),
                        1);
      // Forgetting the product matters here: if the same product came back after the failure, the
      // equality check below would otherwise return early and leave the failure page up.
      product_.reset();
      replaceShown(layout_, shown_, page);
    } else if (!shown_ || product_) {
      // Reached when nothing is shown yet or a product page has lost its list. With product_ empty
      // and something already shown, a further loading state leaves that widget alone, so the
      // skeleton is not rebuilt on each change.
      product_.reset();
      replaceShown(layout_, shown_,
                   new views::SkeletonRows(QStringLiteral("author-data-detail-route-skeleton"),
                                           QStringLiteral("author-data-detail-route-skeleton"), 4, 12,
                                           QMargins(16, 16, 16, 16)));
    }
    return;
  }
  for (const SpectrumProduct& product : list->products) {
    if (product.id != productId_) continue;
    // An unchanged product keeps its page, and with it the readers already loaded. A changed one
    // gets a new page that starts again from the first page of readers.
    if (product_ && *product_ == product && shown_) return;
    product_ = product;
    replaceShown(layout_, shown_, new AuthorSpectrumDataDetailPage(*container_, product));
    return;
  }
  // Cleared so that the product gets a new page if a later list holds it again.
  product_.reset();
  replaceShown(layout_, shown_, notFound());
}

// Same pattern as the author's route, but the id is matched against the learning spectra of the
// viewer's client data.
StudentDataDetailRoute::StudentDataDetailRoute(state::StateContainer& container, qint64 accessId,
                                               QWidget* parent)
    : QWidget(parent), container_(&container), accessId_(accessId), layout_(new QVBoxLayout(this)) {
  setObjectName(QStringLiteral("student-data-detail-route"));
  layout_->setContentsMargins(0, 0, 0, 0);
  connect(container.watch(app_state::viewerClientProvider, this), &state::Subscription::changed, this,
          [this] { rebuild(); });
  rebuild();
}

// Follows the same order as the author's rebuild(): value, error, loading, then a search by
// accessId_.
void StudentDataDetailRoute::rebuild() {
  if (!container_) return;
  const auto* state = container_->peek(app_state::viewerClientProvider);
  const app_state::ViewerClient* list = state ? state->valueOrNull() : nullptr;
  if (!list) {
    if (state && state->hasError()) {
      auto* page = new QWidget;
      auto* column = new QVBoxLayout(page);
      column->setContentsMargins(0, 0, 0, 0);
      column->addWidget(teacherPageHeader(QStringLiteral("学习数据"), page));
      column->addWidget(dataSectionFailure(QStringLiteral("student-data-detail"), state->error(),
                                           [c = container_] {
                                             if (c) c->invalidate(app_state::viewerClientProvider);
                                           }),
                        1);
      // Without this reset, an equal learning spectrum after a retry would be taken as already
      // shown.
      learning_.reset();
      replaceShown(layout_, shown_, page);
    } else if (!shown_ || learning_) {
      learning_.reset();
      replaceShown(layout_, shown_,
                   new views::SkeletonRows(QStringLiteral("student-data-detail-route-skeleton"),
                                           QStringLiteral("student-data-detail-route-skeleton"), 4, 12,
                                           QMargins(16, 16, 16, 16)));
    }
    return;
  }
  for (const LearningSpectrum& learning : list->learningSpectra) {
    if (learning.id != accessId_) continue;
    // LearningSpectrum is compared as a whole, so a change in a field that its equality covers
    // replaces the page.
    if (learning_ && *learning_ == learning && shown_) return;
    learning_ = learning;
    replaceShown(layout_, shown_, new StudentSpectrumDataDetailPage(learning));
    return;
  }
  learning_.reset();
  replaceShown(layout_, shown_, notFound());
}

// Lays out both sections once; later updates refill only studentsColumn_ and nodesColumn_, so the
// headings and the scroll body stay. Both columns must exist before showNodes() and the first
// fetchPage(), which clear and fill them.
AuthorSpectrumDataDetailPage::AuthorSpectrumDataDetailPage(state::StateContainer& container,
                                                           SpectrumProduct product, QWidget* parent)
    : QWidget(parent), container_(&container), product_(std::move(product)) {
  setObjectName(QStringLiteral("author-spectrum-data-detail"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(teacherPageHeader(productName(product_), this));
  QVBoxLayout* column = addDataScrollBody(layout, QStringLiteral("author-spectrum-data-body"));
  column->addWidget(dataSectionHeading(QStringLiteral("学生")));
  auto* students = new QWidget;
  studentsColumn_ = new QVBoxLayout(students);
  studentsColumn_->setContentsMargins(0, 0, 0, 0);
  studentsColumn_->setSpacing(st::kHeadingGap);
  column->addWidget(students);
  column->addSpacing(st::kSectionGap);
  column->addWidget(dataSectionHeading(QStringLiteral("节点")));
  auto* nodes = new QWidget;
  nodesColumn_ = new QVBoxLayout(nodes);
  nodesColumn_->setContentsMargins(0, 0, 0, 0);
  column->addWidget(nodes);
  column->addStretch(1);
  // product_ is read here, not the product parameter, which was moved from. A product without an
  // id is asked for as 0.
  const qint64 id = product_.id.value_or(0);
  connect(container.watch(spectrum::productMindMapProvider(id), this), &state::Subscription::changed, this,
          [this] { showNodes(); });
  showNodes();
  // Until a first page has answered there is no cursor to go on from, so loadMore() has to stay
  // without effect.
  hasMore_ = false;
  // No cursor means the first page.
  shell::startGuarded(QStringLiteral("AuthorSpectrumDataDetailPage.load"), this,
                      [this] { return fetchPage(std::nullopt); });
}

// Goes on from the cursor of the last page that arrived. The cursor is captured by value, so the
// request does not depend on later changes to nextCursor_.
void AuthorSpectrumDataDetailPage::loadMore() {
  if (loading_ || !hasMore_ || !nextCursor_) return;
  shell::startGuarded(QStringLiteral("AuthorSpectrumDataDetailPage.loadMore"), this,
                      [this, cursor = nextCursor_] { return fetchPage(cursor); });
}

// Fetches one page and appends it. loading_ lets one request run at a time, so two answers for the
// same cursor cannot both be appended. The column is redrawn twice, once with the skeleton before
// the request and once with the result or the failure.
QCoro::Task<void> AuthorSpectrumDataDetailPage::fetchPage(std::optional<QString> cursor) {
  if (!container_ || loading_) co_return;
  QPointer<AuthorSpectrumDataDetailPage> self(this);
  loading_ = true;
  // An earlier failure is dropped before the redraw, so a retry shows the skeleton in place of the
  // failure.
  failure_ = nullptr;
  showStudents();
  ApiClient& client = container_->read(app_state::serverAccessProvider).requireClient();
  ReaderAnalyticsEndpoint endpoint(&client);
  std::optional<SpectrumStudentsOverview> page;
  std::exception_ptr failure;
  try {
    page = co_await endpoint.getSpectrumStudents(product_.id.value_or(0), kSpectrumStudentsPageSize,
                                                 std::move(cursor));
  } catch (...) {
    // The exception is only kept here, because members may be touched only after the check of self
    // below.
    failure = std::current_exception();
  }
  // The widget can be destroyed while the request is on its way; from here on this is valid only
  // if self still is.
  if (!self) co_return;
  loading_ = false;
  if (failure) {
    // The pages shown stay; the failure offers a retry of the same page.
    failure_ = failure;
    // nextCursor_ and hasMore_ keep their values from the last good page, which is what makes the
    // retry ask for the right one.
    showStudents();
    co_return;
  }
  // With 50 a page and 120 readers, students_ grows to 50, 100 and then 120 over three requests.
  students_.insert(students_.end(), page->students.begin(), page->students.end());
  total_ = page->totalAuthorizedStudents;
  nextCursor_ = page->nextCursor;
  // A page that claims more but brings no cursor counts as the last, since there would be nothing
  // to ask with.
  hasMore_ = page->hasMore && page->nextCursor.has_value();
  showStudents();
}

// Redraws the whole column from the members. First load: skeleton alone. First load failed:
// failure alone. Loaded without readers: count and empty text. Later pages: count and tiles,
// followed by the skeleton, the failure or the button for more.
void AuthorSpectrumDataDetailPage::showStudents() {
  clearDataColumn(studentsColumn_);
  // total_ is still 0 before the first answer, so the count is held back until there is a result
  // to back it.
  if (!students_.empty() || (!loading_ && !failure_)) {
    auto* count = new ThemedLabel(QStringLiteral("共 %1 名学生").arg(total_), TextRole::mutedForeground,
                                  TextSize::small12);
    count->setObjectName(QStringLiteral("data-students-total"));
    studentsColumn_->addWidget(count);
  }
  if (!students_.empty()) {
    auto* group = new social::TileGroup;
    group->setObjectName(QStringLiteral("data-students"));
    for (const SpectrumStudentSummary& s : students_) {
      auto* subtitle = new ThemedLabel(
          summaryText(s), s.isAnomalousLearning ? TextRole::destructive : TextRole::mutedForeground,
          TextSize::small12);
      subtitle->setWordWrap(true);
      auto* tile = new social::ListTile(s.displayName, subtitle, views::AppIcon::user, true);
      tile->setObjectName(QStringLiteral("data-student-%1").arg(s.learningSpectrumId));
      QUrlQuery query;
      query.addQueryItem(QStringLiteral("displayName"), s.displayName);
      query.addQueryItem(QStringLiteral("spectrumName"), productName(product_));
      // The encoded query must be filled in last: it can contain sequences such as %20, which a
      // later arg() would take for a placeholder. Product 7, access 42 and the name "A B" give
      // "/data/author/7/students/42?displayName=A%20B&spectrumName=...".
      const QString location = QStringLiteral("/data/author/%1/students/%2?%3")
                                   .arg(product_.id.value_or(0))
                                   .arg(s.learningSpectrumId)
                                   .arg(query.toString(QUrl::FullyEncoded));
      connect(tile, &QAbstractButton::clicked, this, [this, location] {
        // Without a router around the page the tap does nothing.
        if (auto* router = router::Router::of(this)) router->push(location);
      });
      group->addTile(tile);
    }
    studentsColumn_->addWidget(group);
  } else if (!loading_ && !failure_) {
    auto* empty =
        new ThemedLabel(QStringLiteral("暂无已开通的学生"), TextRole::mutedForeground, TextSize::body14);
    empty->setObjectName(QStringLiteral("data-students-empty"));
    studentsColumn_->addWidget(empty);
  }
  // The order matters: after a failed later page hasMore_ is still true, and the failure with its
  // retry takes the place of the button.
  if (loading_) {
    studentsColumn_->addWidget(dataSectionSkeleton(QStringLiteral("data-students")));
  } else if (failure_) {
    studentsColumn_->addWidget(dataSectionFailure(QStringLiteral("data-students"), failure_, [this] {
      // After a failed first page nextCursor_ is empty, so this asks for the first page again.
      shell::startGuarded(QStringLiteral("AuthorSpectrumDataDetailPage.retry"), this,
                          [this, cursor = nextCursor_] { return fetchPage(cursor); });
    }));
  } else if (hasMore_) {
    auto* more = new views::KitButton(QStringLiteral("加载更多"), views::ButtonVariant::outline);
    more->setObjectName(QStringLiteral("data-students-more"));
    connect(more, &QPushButton::clicked, this, [this] { loadMore(); });
    studentsColumn_->addWidget(more, 0, Qt::AlignHCenter);
  }
}

// Refills the node section on each change of the product's mind map, independent of the readers'
// requests.
void AuthorSpectrumDataDetailPage::showNodes() {
  if (!container_) return;
  clearDataColumn(nodesColumn_);
  const qint64 id = product_.id.value_or(0);
  const auto* state = container_->peek(spectrum::productMindMapProvider(id));
  if (const spectrum::IndexedSpectrum* shown = state ? state->valueOrNull() : nullptr) {
    // DataNodeList takes the spectrum by value, so its tiles do not depend on the provider's state
    // staying alive.
    nodesColumn_->addWidget(
        new DataNodeList(shown->spectrum, {node_sessions::ViewerPreviewSource::authorProduct(id),
                                           QStringLiteral("previewNode/authorSpectrumDataDetail")}));
  } else if (state && state->hasError()) {
    nodesColumn_->addWidget(
        dataSectionFailure(QStringLiteral("data-nodes"), state->error(), [c = container_, id] {
          // Invalidates the mind map of this product id alone.
          if (c) c->invalidate(spectrum::productMindMapProvider(id));
        }));
  } else {
    nodesColumn_->addWidget(dataSectionSkeleton(QStringLiteral("data-nodes")));
  }
}

}  // namespace vorlen::teacher

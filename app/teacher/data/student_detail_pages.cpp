/*
 * Builds two pages about one learning spectrum from the same headings, figure rows and node list.
 * The author's page watches a holder keyed by product and learning spectrum, and redraws its
 * column on every change as a skeleton, a failure or the full detail. The reader's page gets a
 * finished record and draws it once in its constructor, with no container and no later updates.
 * Both leave the header outside the scrolling column, so a redraw does not touch it.
 */
#include "teacher/data/student_detail_pages.h"

#include <QHash>
#include <QVBoxLayout>

#include "frame/views/themed_label.h"
#include "teacher/data/data_nodes.h"
#include "teacher/data/data_style.h"
#include "teacher/data/data_widgets.h"
#include "teacher/data/teacher_data_holders.h"
#include "teacher/teacher_page_header.h"

namespace vorlen::teacher {

namespace st = data_style;
using views::TextRole;
using views::TextSize;
using views::ThemedLabel;

namespace {

// The timestamp is converted to the local time zone of the machine showing the page, so the same
// moment can read differently on two machines.
QString lastActiveText(const std::optional<Timestamp>& at) {
  if (!at) return QStringLiteral("暂无活跃记录");
  return QStringLiteral("最近活跃 ") +
         at->toQDateTime().toLocalTime().toString(QStringLiteral("yyyy/MM/dd HH:mm"));
}

// A drill-down may name a node that is not among the spectrum's nodes; it then shows as "未知节点" and
// its line is kept.
QString titleOf(const QHash<QString, QString>& titles, const Uuid& id) {
  return titles.value(id.text(), QStringLiteral("未知节点"));
}

}  // namespace

TeacherStudentSpectrumDetailPage::TeacherStudentSpectrumDetailPage(state::StateContainer& container,
                                                                   qint64 spectrumProductId,
                                                                   qint64 learningSpectrumId,
                                                                   std::optional<QString> displayName,
                                                                   QWidget* parent)
    : QWidget(parent),
      container_(&container),
      productId_(spectrumProductId),
      learningSpectrumId_(learningSpectrumId) {
  setObjectName(QStringLiteral("teacher-student-spectrum-detail"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // A name of nothing but spaces counts as missing and gives the general title "学生详情".
  const QString name = displayName ? displayName->trimmed() : QString();
  layout->addWidget(teacherPageHeader(name.isEmpty() ? QStringLiteral("学生详情") : name, this));
  column_ = addDataScrollBody(layout, QStringLiteral("teacher-student-detail-body"));
  // Watched before the first build, so that a detail arriving later leads to a redraw. One
  // subscription serves the page's whole life, since the two ids do not change.
  connect(container.watch(spectrumStudentDetailProvider({productId_, learningSpectrumId_}), this),
          &state::Subscription::changed, this, [this] { rebuild(); });
  rebuild();
}

// Each call starts from an empty column and reads the state afresh, so nothing carries over from
// the previous build.
void TeacherStudentSpectrumDetailPage::rebuild() {
  if (!container_) return;
  clearDataColumn(column_);
  const auto& holder = spectrumStudentDetailProvider({productId_, learningSpectrumId_});
  const auto* state = container_->peek(holder);
  const SpectrumStudentDetail* detail = state ? state->valueOrNull() : nullptr;
  // The failure box appears only when there is no detail to show; a held detail is drawn without
  // looking at the error.
  if (!detail) {
    if (state && state->hasError()) {
      column_->addWidget(dataSectionFailure(QStringLiteral("data-student-detail"), state->error(),
                                            [c = container_, &holder] {
                                              if (c) c->invalidate(holder);
                                            }));
    } else {
      column_->addWidget(dataSectionSkeleton(QStringLiteral("data-student-detail")));
    }
    // This branch returns early, so it needs its own stretch to keep the skeleton or the failure
    // at the top.
    column_->addStretch(1);
    return;
  }
  const SpectrumStudentDetail& d = *detail;
  // The notice only warns: the figures below are drawn unchanged.
  if (d.isAnomalousLearning) {
    auto* notice = new ThemedLabel(QStringLiteral("该学生近期的学习数据异常，以下数字仅供参考"),
                                   TextRole::destructive, TextSize::body14);
    notice->setObjectName(QStringLiteral("data-student-anomalous"));
    notice->setWordWrap(true);
    column_->addWidget(notice);
  }
  auto* active =
      new ThemedLabel(lastActiveText(d.lastActiveAt), TextRole::mutedForeground, TextSize::small12);
  active->setObjectName(QStringLiteral("data-student-last-active"));
  column_->addWidget(active);
  column_->addWidget(dataSectionHeading(QStringLiteral("近 7 天")));
  column_->addWidget(dataFigureRow(
      {{QStringLiteral("data-student-visits"), QStringLiteral("访问"), QString::number(d.visits7d)},
       {QStringLiteral("data-student-drills"), QStringLiteral("下钻"), QString::number(d.drillDowns7d)},
       {QStringLiteral("data-student-answers"), QStringLiteral("查看答案"),
        QString::number(d.answerViews7d)}}));
  column_->addSpacing(st::kSectionGap);
  column_->addWidget(dataSectionHeading(QStringLiteral("掌握与复习")));
  // The mastered tile shows a share, such as "3/10" for 3 of 10 problem nodes, while the other
  // three show plain counts.
  column_->addWidget(dataFigureRow(
      {{QStringLiteral("data-student-mastered"), QStringLiteral("已掌握"),
        QStringLiteral("%1/%2").arg(d.masteredNodeCount).arg(d.totalProblemNodeCount)},
       {QStringLiteral("data-student-in-review"), QStringLiteral("复习中"),
        QString::number(d.inReviewCycleNodeCount)},
       {QStringLiteral("data-student-due"), QStringLiteral("待复习"), QString::number(d.dueNodeCount)},
       {QStringLiteral("data-student-overdue"), QStringLiteral("已逾期"),
        QString::number(d.overdueNodeCount)}}));

  // A learning spectrum that carries no spectrum falls back to an empty one, so the title table
  // has no entries and each drill-down end shows as unknown.
  const Spectrum spectrum = d.learningSpectrum->spectrum ? *d.learningSpectrum->spectrum : Spectrum{};
  QHash<QString, QString> titles;
  // The table is built once before the loop below, so each edge needs two lookups instead of two
  // searches through the nodes. Should two nodes share an id, the later title wins.
  for (const ServerNode& node : spectrum.nodes) titles.insert(node.id.text(), dataNodeTitle(node));
  column_->addSpacing(st::kSectionGap);
  column_->addWidget(dataSectionHeading(QStringLiteral("下钻记录")));
  if (d.drillStats->edges.empty()) {
    auto* none =
        new ThemedLabel(QStringLiteral("暂无下钻记录"), TextRole::mutedForeground, TextSize::small12);
    none->setObjectName(QStringLiteral("data-student-drills-empty"));
    column_->addWidget(none);
  }
  // The edges keep the order in which they came. An edge counted 3 times from A to B reads "A → B
  // · 3 次".
  for (const DrillDownEdgeCount& edge : d.drillStats->edges) {
    auto* line =
        new ThemedLabel(QStringLiteral("%1 → %2 · %3 次")
                            .arg(titleOf(titles, edge.parentNodeId), titleOf(titles, edge.childNodeId))
                            .arg(edge.count),
                        TextRole::foreground, TextSize::body14);
    // All edge lines share this name, unlike the tiles of the data tab, which carry an id; a
    // search for a single child finds just one of them.
    line->setObjectName(QStringLiteral("data-student-drill-edge"));
    column_->addWidget(line);
  }
  column_->addSpacing(st::kSectionGap);
  column_->addWidget(dataSectionHeading(QStringLiteral("节点")));
  // The list gets the same spectrum that gave the titles above, and a preview source that needs
  // both ids, the product's and the learning spectrum's.
  column_->addWidget(new DataNodeList(
      spectrum, {node_sessions::ViewerPreviewSource::authorAnalytics(productId_, learningSpectrumId_),
                 QStringLiteral("previewNode/teacherStudentSpectrumDetail")}));
  column_->addStretch(1);
}

// The record is read only while the constructor runs, so a change in the reader's progress shows
// only when the page is made again.
StudentSpectrumDataDetailPage::StudentSpectrumDataDetailPage(const LearningSpectrum& learning,
                                                             QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("student-spectrum-data-detail"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(teacherPageHeader(learningSpectrumName(learning), this));
  QVBoxLayout* column = addDataScrollBody(layout, QStringLiteral("student-spectrum-data-body"));
  // The same calculation feeds the reader's tiles on the data tab, so both places count in the
  // same way. The due count is that of the moment the page opens and does not move on while it
  // stays open.
  const LearningFigures f = learningFiguresOf(learning, Timestamp::now());
  column->addWidget(dataSectionHeading(QStringLiteral("我的进度")));
  column->addWidget(dataFigureRow(
      {{QStringLiteral("data-own-mastered"), QStringLiteral("已掌握"),
        QStringLiteral("%1/%2").arg(f.mastered).arg(f.problemNodes)},
       {QStringLiteral("data-own-in-review"), QStringLiteral("复习中"), QString::number(f.inReview)},
       {QStringLiteral("data-own-due"), QStringLiteral("待复习"), QString::number(f.due)}}));
  column->addSpacing(st::kSectionGap);
  column->addWidget(dataSectionHeading(QStringLiteral("节点")));
  // The reader's own source takes the learning spectrum's id alone, with no product id. A record
  // without an id passes 0, and one without a spectrum gives the list an empty one.
  column->addWidget(new DataNodeList(learning.spectrum ? *learning.spectrum : Spectrum{},
                                     {node_sessions::ViewerPreviewSource::viewer(learning.id.value_or(0)),
                                      QStringLiteral("previewNode/studentSpectrumDataDetail")}));
  column->addStretch(1);
}

}  // namespace vorlen::teacher

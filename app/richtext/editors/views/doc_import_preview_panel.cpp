/*
 * Lays out an import preview response as one scrolling column of text lines, built once in the
 * constructor from top to bottom. The image section is the exception: it has its own block, which
 * buildImageBlock can fill again. Small Deltas are counted at once; for large ones a worker counts
 * while a placeholder holds the spot, and the result then refills the block and emits
 * imageSummaryReady. The size methods measure the column, so a short preview stays small and a
 * long one scrolls.
 */
#include "doc_import_preview_panel.h"

#include <QFutureWatcher>
#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include "editor_views_style.h"
#include "frame/views/skeletons.h"
#include "frame/views/themed_label.h"

namespace vorlen::richtext::editors {

namespace {

using vorlen::views::TextRole;
using vorlen::views::TextSize;
using vorlen::views::ThemedLabel;

constexpr int kPlaceholderWidth = 240;
constexpr int kPlaceholderHeight = 14;

// How a line departs from the plain body text. A weight of -1 and a pixel size of 0 mean "leave
// the label's own value", as addLine applies just values above zero.
struct Look {
  TextRole role = TextRole::foreground;
  int weight = -1;
  int pixelSize = 0;
};

constexpr Look kHeading{TextRole::foreground, style::kPreviewHeadingWeight};
constexpr Look kDestructiveHeading{TextRole::destructive, style::kPreviewHeadingWeight};
constexpr Look kMuted{TextRole::mutedForeground};
constexpr Look kDestructive{TextRole::destructive};

// The label starts without a parent and is adopted by the widget that owns the column's layout, so
// the layout must already be installed on a widget.
ThemedLabel* addLine(QVBoxLayout* column, const QString& text, Look look = {}) {
  auto* label = new ThemedLabel(text, look.role, TextSize::body14);
  if (look.weight > 0) label->setWeight(look.weight);
  if (look.pixelSize > 0) label->setPixelSize(look.pixelSize);
  label->setWordWrap(true);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  column->addWidget(label);
  return label;
}

void addBullet(QVBoxLayout* column, const QString& text, Look look = {}) {
  addLine(column, QStringLiteral("• ") + text, look);
  column->addSpacing(style::kPreviewBulletGap);
}

void addBullets(QVBoxLayout* column, const std::vector<QString>& texts) {
  for (const QString& text : texts) addBullet(column, text);
}

// The three statuses that cannot be written share the last sentence. Keep the cases in step with
// canWrite, which picks the colour of this same line.
QString statusLine(DocImportPreviewStatus status) {
  switch (status) {
    case DocImportPreviewStatus::needsReview:
      return QStringLiteral("以下内容可能需要人工核对，确认写入后将替换当前题目内容正文。");
    case DocImportPreviewStatus::success:
      return QStringLiteral("确认后将用导入结果替换当前题目内容（不含最终答案）。");
    case DocImportPreviewStatus::blockingFailure:
    case DocImportPreviewStatus::oracleUnavailable:
    case DocImportPreviewStatus::unsupportedFormat:
      break;
  }
  return QStringLiteral("无法写入题目内容，请修正 docx 后重试。");
}

bool canWrite(DocImportPreviewStatus status) {
  return status == DocImportPreviewStatus::success || status == DocImportPreviewStatus::needsReview;
}

// The starting title and looks serve review-required items; the two other known severities replace
// them. A blocking group also gets a small note under its header.
void addReviewGroup(QVBoxLayout* column, const ReviewGroup& group) {
  Look header = kHeading;
  Look line;
  QString title = QStringLiteral("需复核");
  if (group.severity == QLatin1String(kInformationalWarning)) {
    title = QStringLiteral("转换提示");
    header.role = TextRole::mutedForeground;
    line = kMuted;
  } else if (group.severity == QLatin1String(kBlockingRisk)) {
    title = QStringLiteral("内容占位 / 可能缺失");
    header.role = TextRole::destructive;
    line = {TextRole::destructive, style::kPreviewEmphasisWeight};
  }
  // The header carries the item count: three blocking items give "内容占位 / 可能缺失（3）".
  addLine(column, title + QStringLiteral("（%1）").arg(group.items.size()), header);
  if (group.severity == QLatin1String(kBlockingRisk)) {
    column->addSpacing(style::kPreviewHintGap);
    addLine(column, QStringLiteral("以下结构在预览中仅为占位，写入后可能无法编辑或内容不完整，请逐项核对。"),
            {TextRole::destructive, -1, style::kPreviewNoteSize});
  }
  column->addSpacing(style::kPreviewSectionGap);
  for (const DocImportNeedsReviewItem& item : group.items) addBullet(column, reviewItemLine(item), line);
  column->addSpacing(style::kPreviewSectionGap);
}

}  // namespace

DocImportPreviewPanel::DocImportPreviewPanel(const DocImportPreviewResponse& r, QWidget* parent)
    : QScrollArea(parent), column_(new QWidget), imageBlock_(new QWidget) {
  setObjectName(QStringLiteral("doc-import-preview"));
  setFrameShape(QFrame::NoFrame);
  setWidgetResizable(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  viewport()->setAutoFillBackground(false);
  column_->setAutoFillBackground(false);
  auto* column = new QVBoxLayout(column_);
  column->setContentsMargins(0, 0, 0, 0);
  // Layout spacing is zero because the gaps differ from section to section and are added by hand
  // after the lines.
  column->setSpacing(0);

  if (r.usedFallback) {
    addLine(column, degradedConversionNotice(r), kDestructive);
    column->addSpacing(style::kPreviewBlockGap);
  }
  if (r.primaryTrack) {
    addLine(column, QStringLiteral("转换路径：") + primaryTrackLabel(*r.primaryTrack), kMuted);
    column->addSpacing(style::kPreviewBlockGap);
  }

  auto* images = new QVBoxLayout(imageBlock_);
  images->setContentsMargins(0, 0, 0, 0);
  images->setSpacing(0);
  // The block joins the column before its content is known, which fixes its place between the
  // track and the warnings. It also gives the block a parent: without one, the setVisible(true) in
  // buildImageBlock would open it as a separate window.
  column->addWidget(imageBlock_);
  // The length is in UTF-16 units: 1,048,575 is still counted here, 1,048,576 goes to the worker.
  // A missing Delta has length 0 and is counted here.
  if (r.deltaJson.value_or(QString()).size() < kImageCountOnWorkerFrom) {
    summary_ = DocImportImageSummary::fromPreview(r.deltaJson, r.needsReviewItems);
  } else {
    // The watcher is a child of the panel, so closing the panel early also drops the connection,
    // and the late result is not delivered to a dead object.
    auto* watcher = new QFutureWatcher<DocImportImageSummary>(this);
    // Connected before setFuture, so a worker that ends quickly cannot finish unnoticed.
    connect(watcher, &QFutureWatcher<DocImportImageSummary>::finished, this, [this, watcher] {
      // The summary is stored first because buildImageBlock reads it, and the signal comes last so
      // that listeners find the finished block.
      summary_ = watcher->result();
      watcher->deleteLater();
      buildImageBlock();
      emit imageSummaryReady();
    });
    // The worker gets its own copies of the Delta and the items, as the response is a reference
    // that may be gone before the count ends.
    watcher->setFuture(QtConcurrent::run([delta = r.deltaJson, items = r.needsReviewItems] {
      return DocImportImageSummary::fromPreview(delta, items);
    }));
  }
  // Runs on both paths: with a summary it writes the lines, without one it shows the placeholder.
  buildImageBlock();

  if (r.conversionWarnings && !r.conversionWarnings->empty()) {
    addLine(column, QStringLiteral("转换告警"), kDestructiveHeading);
    column->addSpacing(style::kPreviewSectionGap);
    addBullets(column, *r.conversionWarnings);
    column->addSpacing(style::kPreviewSectionGap);
  }

  addLine(column, statusLine(r.status), canWrite(r.status) ? kMuted : kDestructive);
  column->addSpacing(style::kPreviewBlockGap);

  if (r.needsReviewItems) {
    for (const ReviewGroup& group : groupReviewItems(*r.needsReviewItems)) addReviewGroup(column, group);
  }

  if (r.blockingIssues && !r.blockingIssues->empty()) {
    addLine(column, QStringLiteral("阻塞原因"), kDestructiveHeading);
    column->addSpacing(style::kPreviewSectionGap);
    addBullets(column, *r.blockingIssues);
  }
  // Takes up spare height, so a short preview stays at the top.
  column->addStretch();
  // Called after the layout is installed, as QScrollArea requires; the scroll area then owns the
  // column.
  setWidget(column_);
}

// Empties the block before filling it, so the second call replaces the placeholder. takeAt hands
// over the item but not its widget, hence the two deletes; for a spacing item the widget is null
// and its delete does nothing.
void DocImportPreviewPanel::buildImageBlock() {
  auto* images = static_cast<QVBoxLayout*>(imageBlock_->layout());
  while (QLayoutItem* item = images->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  if (!summary_) {
    auto* placeholder = new vorlen::views::SkeletonBox(kPlaceholderWidth, kPlaceholderHeight);
    placeholder->setObjectName(QStringLiteral("doc-import-image-count-placeholder"));
    images->addWidget(placeholder);
    images->addSpacing(style::kPreviewBlockGap);
    return;
  }
  // With no images the whole block is hidden, so it takes no room in the column.
  imageBlock_->setVisible(summary_->hasAnyImages());
  if (!summary_->hasAnyImages()) return;
  addLine(images, QStringLiteral("图片导入"), kHeading);
  images->addSpacing(style::kPreviewSectionGap);
  for (const QString& line : summary_->message()) addBullet(images, line);
  if (summary_->hasEmbeddedImages()) {
    addLine(images, QStringLiteral("Word 内嵌图表将以图片形式导入，无法恢复为可编辑的图表数据。"),
            {TextRole::mutedForeground, -1, style::kPreviewNoteSize});
    images->addSpacing(style::kPreviewBulletGap);
  }
  images->addSpacing(style::kPreviewSectionGap);
  // Tells the surrounding layout that the height may have changed, which matters when the counts
  // arrive after the panel is shown.
  updateGeometry();
}

QList<QLabel*> DocImportPreviewPanel::lines() const {
  QList<QLabel*> found;
  // Layout order is the reading order; findChildren's is creation order.
  std::function<void(QLayout*)> walk = [&](QLayout* layout) {
    for (int i = 0; i < layout->count(); ++i) {
      QLayoutItem* item = layout->itemAt(i);
      // Spacing items have no widget and fall through both tests. isHidden looks at the block's
      // own flag, so the image lines are found even before the panel is on screen, while a hidden
      // image block is skipped.
      if (auto* label = qobject_cast<QLabel*>(item->widget())) {
        found << label;
      } else if (QWidget* widget = item->widget(); widget && widget->layout() && !widget->isHidden()) {
        walk(widget->layout());
      }
    }
  };
  walk(column_->layout());
  return found;
}

QStringList DocImportPreviewPanel::lineTexts() const {
  QStringList texts;
  for (const QLabel* label : lines()) texts << label->text();
  return texts;
}

int DocImportPreviewPanel::heightForWidth(int width) const {
  // The layout gets the width inside the frame, held at zero or more; wrapped lines make its
  // height depend on that width.
  const int content = column_->layout()->heightForWidth(std::max(0, width - 2 * frameWidth()));
  return std::min(content, style::kPreviewMaxHeight);
}

QSize DocImportPreviewPanel::sizeHint() const {
  // The height is measured at the very width being proposed, so the two fit together.
  return {style::kPreviewMinWidth, heightForWidth(style::kPreviewMinWidth)};
}

QSize DocImportPreviewPanel::minimumSizeHint() const {
  // Half the preferred width, and a height of six block gaps or the content's height if that is
  // less.
  return {style::kPreviewMinWidth / 2,
          std::min(heightForWidth(style::kPreviewMinWidth), style::kPreviewBlockGap * 6)};
}

}  // namespace vorlen::richtext::editors

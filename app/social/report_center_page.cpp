/*
 * Shows a page of three sections: a tile that starts a report, the user's records, and the public
 * notice of the report channel. The whole body is rebuilt when the watched reports provider
 * changes, so refreshing that provider is what updates the list. Starting a report, retrying and
 * pulling each lead to such a refresh, while opening a record shows a dialog from its own copy of
 * the report. The asynchronous methods can outlive the page, so those that go on after a wait hold
 * guarded pointers and test them first.
 */
#include "social/report_center_page.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "frame/app_state/app_sources.h"
#include "frame/errors/error_views.h"
#include "frame/shell/guarded_action.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/clamped_text.h"
#include "frame/views/kit_button.h"
#include "frame/views/scoped_dialogs.h"
#include "frame/views/themed_label.h"
#include "social/content_reports.h"
#include "social/feedback_style.h"
#include "social/report_menu_button.h"
#include "social/social_parts.h"

namespace vorlen::social {

using views::ButtonVariant;
using views::KitButton;
using views::TextRole;
using views::TextSize;
using views::ThemedLabel;

namespace {

ThemedLabel* sectionHeading(const QString& text) {
  auto* heading = new ThemedLabel(text, TextRole::foreground, TextSize::large16);
  heading->setWeight(QFont::DemiBold);
  return heading;
}

// A section: its heading above its content.
QWidget* section(const QString& name, const QString& heading, QWidget* content) {
  auto* box = new QWidget;
  box->setObjectName(name);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(feedback_style::kSmallGap);
  column->addWidget(sectionHeading(heading));
  column->addWidget(content);
  return box;
}

// The lower part of a record's tile: status and time in one row, then the target's title when
// there is one. It keeps no reference to the report.
class RecordCard : public QWidget {
 public:
  explicit RecordCard(const UgcContentReport& report) {
    setObjectName(QStringLiteral("report-record-card"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* badge = new LabelBadge(ugcReportStatusLabel(report.status), BadgeVariant::secondary, std::nullopt,
                                 QFont::DemiBold);
    badge->setObjectName(QStringLiteral("report-status-badge"));
    auto* time =
        new ThemedLabel(formatReportTime(report.createdAt), TextRole::mutedForeground, TextSize::small12);
    time->setObjectName(QStringLiteral("report-record-time"));
    column->addWidget(wrapRow({badge, time}, feedback_style::kSmallGap));
    // A missing title and one of spaces alone both end up empty here, so neither leaves a blank
    // line in the card.
    const QString title = report.targetDisplayTitle.value_or(QString()).trimmed();
    if (!title.isEmpty()) {
      auto* line = new views::ClampedText(title, 1, TextRole::mutedForeground, TextSize::small12);
      line->setObjectName(QStringLiteral("report-record-title"));
      column->addWidget(line);
    }
  }
};

// The notice's card: a faint secondary fill inside a rounded border.
class NoticeCard : public QFrame {
 protected:
  void paintEvent(QPaintEvent*) override {
    const auto& c = theme::ThemeScope::themeOf(this).colors;
    QColor fill = c.muted;
    fill.setAlphaF(0.35);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(c.border, 1));
    p.setBrush(fill);
    // A 1 pixel pen is centred on its path, so the half pixel inset keeps the border inside the
    // widget and on whole pixels: a width of 200 is drawn from 0.5 to 199.5.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), feedback_style::kCardRadius,
                      feedback_style::kCardRadius);
  }
};

ThemedLabel* noticeHeading(const QString& text) {
  auto* heading = new ThemedLabel(text, TextRole::foreground, TextSize::body14);
  heading->setWeight(QFont::DemiBold);
  return heading;
}

ThemedLabel* noticeText(const QString& text) {
  auto* label = new ThemedLabel(text, TextRole::mutedForeground, TextSize::body14);
  label->setWordWrap(true);
  // Plain text, so markup characters in a configured address appear as written.
  label->setTextFormat(Qt::PlainText);
  return label;
}

}  // namespace

QWidget* reportChannelNotice(const QString& email) {
  auto* card = new NoticeCard;
  card->setObjectName(QStringLiteral("report-channel-notice"));
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(feedback_style::kPagePadding, feedback_style::kItemGap,
                             feedback_style::kPagePadding, feedback_style::kPagePadding);
  column->setSpacing(feedback_style::kSmallGap);
  auto* head = new QHBoxLayout;
  head->addWidget(noticeHeading(QStringLiteral("举报邮箱")));
  head->addStretch(1);
  auto* copy = new KitButton(QStringLiteral("复制"), ButtonVariant::ghost);
  copy->setObjectName(QStringLiteral("report-email-copy"));
  // The address is captured by value because the reference passed in need not live until the
  // click.
  QObject::connect(copy, &QPushButton::clicked, copy, [copy, email] {
    QApplication::clipboard()->setText(email);
    errors::showToastWhileShown(copy, QStringLiteral("已复制举报邮箱"));
  });
  head->addWidget(copy);
  column->addLayout(head);
  auto* address = noticeText(email);
  address->setObjectName(QStringLiteral("report-email"));
  address->setRole(TextRole::foreground);
  address->setTextInteractionFlags(Qt::TextSelectableByMouse);
  column->addWidget(address);
  QStringList reasons;
  // Taken from reportReasons(), the source of the submit page's chips, so the notice and the form
  // name the same reasons.
  for (UgcReportReason reason : reportReasons()) reasons << ugcReportReasonLabel(reason);
  column->addWidget(noticeHeading(QStringLiteral("可举报内容")));
  column->addWidget(noticeText(reasons.join(QStringLiteral("、"))));
  column->addWidget(noticeHeading(QStringLiteral("处理说明")));
  column->addWidget(noticeText(QStringLiteral(
      "我们会对收到的举报进行结构化受理与核实，并按处理状态更新结果；账户注销后举报记录将匿名化保留。")));
  return card;
}

// The report comes by value: the coroutine suspends while the dialog is open, and the list it came
// from may be replaced meanwhile. This task completes after the dialog's does.
QCoro::Task<void> showReportDetailDialog(QWidget* context, UgcContentReport report) {
  auto body = [report]() -> QWidget* {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("report-detail"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(feedback_style::kItemGap);
    // Trimmed before the tests below, so a title or detail of blanks gets the fallback wording
    // rather than an empty field.
    const QString title = report.targetDisplayTitle.value_or(QString()).trimmed();
    const QString detail = report.detail.value_or(QString()).trimmed();
    const std::pair<QString, QString> fields[] = {
        {QStringLiteral("举报原因"), ugcReportReasonLabel(report.reason)},
        {QStringLiteral("举报对象"), title.isEmpty() ? QStringLiteral("无具体对象") : title},
        {QStringLiteral("处理状态"), ugcReportStatusLabel(report.status)},
        {QStringLiteral("提交时间"), formatReportTime(report.createdAt)},
        {QStringLiteral("补充说明"), detail.isEmpty() ? QStringLiteral("无") : detail}};
    for (const auto& [label, value] : fields) {
      auto* field = new QWidget;
      field->setObjectName(QStringLiteral("report-detail-field"));
      auto* lines = new QVBoxLayout(field);
      lines->setContentsMargins(0, 0, 0, 0);
      lines->setSpacing(2);
      lines->addWidget(new ThemedLabel(label, TextRole::mutedForeground, TextSize::small12));
      auto* text = new ThemedLabel(value, TextRole::foreground, TextSize::body14);
      text->setObjectName(QStringLiteral("report-detail-value"));
      text->setWordWrap(true);
      text->setTextFormat(Qt::PlainText);
      text->setTextInteractionFlags(Qt::TextSelectableByMouse);
      lines->addWidget(text);
      column->addWidget(field);
    }
    box->setMinimumWidth(360);
    return box;
  };
  const views::DialogAction close{.label = QStringLiteral("关闭"),
                                  .variant = ButtonVariant::primary,
                                  .value = true,
                                  .objectName = QStringLiteral("report-detail-close")};
  auto showing = views::showActionDialog(context, QStringLiteral("举报详情"), std::move(body), {close},
                                         QStringLiteral("report-detail-dialog"));
  co_await std::move(showing);
}

ReportCenterPage::ReportCenterPage(state::StateContainer& container, QWidget* parent)
    : QWidget(parent), container_(&container) {
  setObjectName(QStringLiteral("report-center-page"));
  column_ = addRefreshingBody(this, QStringLiteral("举报中心"), QStringLiteral("report-center-column"));
  // Later builds come from changes of the reports; the direct call below makes the first one,
  // which shows whatever state the provider has by then.
  connect(container.watch(myUgcReportsProvider, this), &state::Subscription::changed, this,
          [this] { rebuild(); });
  rebuild();
}

void ReportCenterPage::rebuild() {
  // The old content is dropped and new widgets are made, so no pointer to a tile or card may be
  // kept from one build to the next.
  column_->clear();
  auto* start = new TileGroup;
  auto* tile = new ListTile(QStringLiteral("举报不良信息"),
                            new ThemedLabel(QStringLiteral("举报违法违规或危害未成年人的内容"),
                                            TextRole::mutedForeground, TextSize::small12),
                            views::AppIcon::flag);
  tile->setObjectName(QStringLiteral("report-start"));
  connect(tile, &QAbstractButton::clicked, this, [this] {
    // The page is the context, not the tile, because the refresh after a report rebuilds the
    // column and replaces the tile while this task is still running.
    shell::startGuarded(QStringLiteral("ReportCenterPage.start"), this, [this]() { return startReport(); });
  });
  start->addTile(tile);
  column_->column()->addWidget(
      section(QStringLiteral("report-start-section"), QStringLiteral("发起举报"), start));
  column_->column()->addWidget(
      section(QStringLiteral("report-records-section"), QStringLiteral("我的举报记录"), records()));
  // The config is peeked, not watched, and a default AppConfig supplies the address when none can
  // be read.
  const AppConfig* config = container_ ? container_->peek(app_state::appConfigSourceProvider) : nullptr;
  const QString email = config ? config->effectiveReportEmail() : AppConfig().effectiveReportEmail();
  column_->column()->addWidget(section(QStringLiteral("report-channel-section"),
                                       QStringLiteral("举报渠道公示"), reportChannelNotice(email)));
}

// Chooses one of four views in order: failure, placeholders, the empty text, the list. Held
// reports win over an error, so a failed refresh that still carries the earlier records keeps them
// on screen.
QWidget* ReportCenterPage::records() {
  const auto* value = container_ ? container_->peek(myUgcReportsProvider) : nullptr;
  const std::vector<UgcContentReport>* reports = value ? value->valueOrNull() : nullptr;
  if (!reports && value && value->hasError()) {
    auto* retry = new KitButton(QStringLiteral("重试"), ButtonVariant::secondary);
    retry->setObjectName(QStringLiteral("report-retry"));
    connect(retry, &QPushButton::clicked, this, [this] {
      // Silent, because pullToRefresh() shows its own toast and then rethrows; otherwise the same
      // failure could be shown twice.
      shell::startGuarded(
          QStringLiteral("ReportCenterPage.retry"), this, [this]() { return pullToRefresh(); },
          errors::ErrorDisplayMode::silent);
    });
    auto* failed = new NoticeAlert(views::AppIcon::warning, QStringLiteral("加载失败"),
                                   QStringLiteral("暂时无法加载举报记录，请稍后重试。"), true, retry);
    failed->setObjectName(QStringLiteral("report-load-failed"));
    return failed;
  }
  // No reports and no error is treated as a load still under way; a container already gone ends up
  // here too.
  if (!reports)
    return skeletonTiles(QStringLiteral("report-record-skeleton-tile-"), feedback_style::kSkeletonTiles);
  if (reports->empty()) {
    auto* none = new ThemedLabel(QStringLiteral("暂无举报记录"), TextRole::mutedForeground, TextSize::body14);
    none->setObjectName(QStringLiteral("report-records-empty"));
    none->setAlignment(Qt::AlignCenter);
    none->setContentsMargins(0, feedback_style::kPagePadding, 0, feedback_style::kPagePadding);
    return none;
  }
  auto* group = new TileGroup;
  group->setObjectName(QStringLiteral("report-record-list"));
  for (const UgcContentReport& report : *reports) {
    auto* tile = new ListTile(ugcReportReasonLabel(report.reason), new RecordCard(report));
    tile->setObjectName(QStringLiteral("report-record-tile"));
    // The copy is needed because reports points into the provider's value, which a refresh can
    // replace before the click.
    connect(tile, &QAbstractButton::clicked, this, [this, report] {
      shell::startGuarded(QStringLiteral("ReportCenterPage.detail"), this,
                          [this, report]() { return showReportDetailDialog(this, report); });
    });
    group->addTile(tile);
  }
  return group;
}

// Refreshes the provider and leaves the redrawing to its change signal. On failure the toast
// appears only if the page still exists, and the exception goes on to the caller, which decides
// how to show or swallow it.
QCoro::Task<void> ReportCenterPage::pullToRefresh() {
  QPointer<ReportCenterPage> self(this);
  QPointer<state::StateContainer> container = container_;
  if (!container) co_return;
  try {
    co_await container->notifier(myUgcReportsProvider).refresh();
  } catch (...) {
    if (self) {
      errors::showToastWhileShown(self, QStringLiteral("刷新失败"),
                                  QStringLiteral("暂时无法获取最新举报记录，请稍后重试。"));
    }
    throw;
  }
}

QCoro::Task<void> ReportCenterPage::startReport() {
  QPointer<ReportCenterPage> self(this);
  // Waits until the report page has closed, whether or not a report was sent, so the refresh below
  // can pick up a new one.
  auto reporting = openReportSubmit(this, generalReportTarget());
  co_await std::move(reporting);
  // Page and container may both have gone during that wait, so no member may be touched before
  // this test.
  if (!self || !self->container_) co_return;
  try {
    // Unlike a pull, this refresh was not asked for by the user, so its failure is dropped without
    // a toast.
    co_await self->container_->notifier(myUgcReportsProvider).refresh();
  } catch (...) {
    // The records shown stay.
  }
}

}  // namespace vorlen::social

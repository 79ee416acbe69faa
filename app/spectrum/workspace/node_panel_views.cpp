#include "spectrum/workspace/node_panel_views.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>

#include "frame/theme/theme_scope.h"
#include "frame/views/icon_button.h"
#include "frame/views/icon_view.h"
#include "frame/views/themed_label.h"
#include "node/fields/pending_issue_row.h"
#include "node/previews/node_content_preview.h"
#include "spectrum/workspace/node_panel_style.h"

namespace vorlen::workspace {

namespace st = node_panel_style;

namespace {

// The drawer's header: its bottom border in the theme's border colour.
class DrawerHeader : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(QRect(0, height() - 1, width(), 1), theme::ThemeScope::themeOf(this).colors.border);
  }
};

}  // namespace

NodePreviewDrawer::NodePreviewDrawer(state::StateContainer& container,
                                     node_sessions::NodeEmbedContext context, std::function<void()> onClose,
                                     QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("node-preview-drawer"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* header = new DrawerHeader(this);
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(st::kDrawerHeaderPaddingX, st::kDrawerHeaderPaddingY, st::kDrawerHeaderPaddingX,
                          st::kDrawerHeaderPaddingY + 1);
  auto* title = new views::ThemedLabel(QString::fromUtf8(st::kDrawerTitle), views::TextRole::foreground,
                                       views::TextSize::body14, header);
  title->setObjectName(QStringLiteral("node-preview-drawer-title"));
  title->setWeight(st::kDrawerTitleWeight);
  row->addWidget(title);
  row->addStretch(1);
  close_ =
      new views::IconButton(views::AppIcon::close, st::kCloseIconSize, views::IconRole::foreground, header);
  close_->setObjectName(QStringLiteral("node-preview-drawer-close"));
  close_->setAutoRaise(true);
  close_->setToolTip(QStringLiteral("关闭"));
  close_->setAccessibleName(QStringLiteral("关闭"));
  connect(close_, &QToolButton::clicked, this, [onClose = std::move(onClose)] {
    if (onClose) onClose();
  });
  row->addWidget(close_);
  column->addWidget(header);
  column->addWidget(new node_previews::NodeContentPreview(&container, std::move(context)), 1);
}

QString prefixedIssueMessage(const flow::SolutionFlowIssue& issue,
                             const std::optional<node_checks::ProblemIssuePrefixes>& prefixes) {
  if (!prefixes) return issue.message;
  const QString label = prefixes->of(issue.locator.problemContentId);
  return label.isEmpty() || issue.message.startsWith(label) ? issue.message : label + issue.message;
}

QString pendingIssueBadgeTitle(int count) {
  return QStringLiteral("此节点有 ") + QString::number(count) + QStringLiteral(" 项待处理问题");
}

PendingIssueBadge::PendingIssueBadge(PendingIssueBadgeInputs inputs, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("pending-issue-badge"));
  setMaximumWidth(st::kBadgeMaxWidth);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(st::kBadgePadding, st::kBadgePadding, st::kBadgePadding, st::kBadgePadding);
  column->setSpacing(st::kBadgeGap);
  auto* head = new QHBoxLayout;
  head->setSpacing(st::kBadgeGap);
  head->addWidget(
      new views::IconView(views::AppIcon::warning, st::kBadgeIconSize, views::IconRole::primary, this), 0,
      Qt::AlignVCenter);
  auto* title = new views::ThemedLabel(pendingIssueBadgeTitle(int(inputs.issues.size())),
                                       views::TextRole::primary, views::TextSize::body14, this);
  title->setObjectName(QStringLiteral("pending-issue-badge-title"));
  title->setWeight(600);
  head->addWidget(title, 1);
  column->addLayout(head);
  for (const flow::SolutionFlowIssue& issue : inputs.issues) {
    std::optional<values::ModerationIssueLocateTarget> target =
        inputs.targetOf ? inputs.targetOf(issue) : std::nullopt;
    auto* row = new node_fields::PendingIssueRow(prefixedIssueMessage(issue, inputs.prefixes),
                                                 target.value_or(values::ModerationIssueLocateTarget{}),
                                                 target ? inputs.canLocate : nullptr, inputs.locate, this);
    column->addWidget(row);
    rows_.push_back(row);
  }
}

void PendingIssueBadge::paintEvent(QPaintEvent*) {
  const theme::ThemeColors& colors = theme::ThemeScope::themeOf(this).colors;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QColor fill = colors.primary;
  fill.setAlphaF(0.06);
  p.setPen(QPen(colors.primary, 1));
  p.setBrush(fill);
  p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), st::kBadgeRadius, st::kBadgeRadius);
}

namespace {

class LockedCard : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    const theme::ThemeColors& colors = theme::ThemeScope::themeOf(this).colors;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colors.border, 1));
    p.setBrush(colors.card);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), st::kLockedCardRadius,
                      st::kLockedCardRadius);
  }
};

}  // namespace

NodeLockedOverlay::NodeLockedOverlay(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("node-locked-overlay"));
  setFocusPolicy(Qt::StrongFocus);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(st::kLockedCardMargin, 0, st::kLockedCardMargin, 0);
  outer->addStretch(1);
  card_ = new LockedCard(this);
  card_->setObjectName(QStringLiteral("node-locked-card"));
  card_->setMaximumWidth(st::kLockedCardMaxWidth);
  auto* column = new QVBoxLayout(card_);
  column->setContentsMargins(st::kLockedCardPadding, st::kLockedCardPadding, st::kLockedCardPadding,
                             st::kLockedCardPadding);
  column->setSpacing(st::kLockedCardGap);
  auto* title = new views::ThemedLabel(QString::fromUtf8(st::kLockedTitle), views::TextRole::foreground,
                                       views::TextSize::large16, card_);
  title->setObjectName(QStringLiteral("node-locked-title"));
  title->setWeight(600);
  column->addWidget(title);
  auto* text = new views::ThemedLabel(QString::fromUtf8(st::kLockedText), views::TextRole::mutedForeground,
                                      views::TextSize::body14, card_);
  text->setObjectName(QStringLiteral("node-locked-text"));
  text->setWordWrap(true);
  column->addWidget(text);
  outer->addWidget(card_, 0, Qt::AlignHCenter);
  outer->addStretch(1);
  parent->installEventFilter(this);
  fitParent();
  raise();
}

void NodeLockedOverlay::fitParent() {
  setGeometry(parentWidget()->rect());
  // The card is at most 420 wide and leaves 16 on each side; its text wraps within that.
  const int cardWidth = std::max(0, std::min(st::kLockedCardMaxWidth, width() - 2 * st::kLockedCardMargin));
  card_->setFixedSize(cardWidth, card_->heightForWidth(cardWidth));
}

bool NodeLockedOverlay::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) fitParent();
  return QWidget::eventFilter(watched, event);
}

void NodeLockedOverlay::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QColor barrier(Qt::black);
  barrier.setAlphaF(st::kBarrierOpacity);
  p.fillRect(rect(), barrier);
}

}  // namespace vorlen::workspace

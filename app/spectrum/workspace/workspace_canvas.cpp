#include "spectrum/workspace/workspace_canvas.h"

#include <QCheckBox>
#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "frame/errors/app_error.h"
#include "frame/errors/toast_clearance.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/icons.h"
#include "frame/views/kit_button.h"
#include "frame/views/themed_label.h"
#include "spectrum/workspace/canvas_style.h"
#include "spectrum/workspace/mindmap_drawer.h"
#include "spectrum/workspace/mindmap_tree_layout.h"
#include "spectrum/workspace/mindmap_tree_view.h"
#include "spectrum/workspace/rollback_switches.h"
#include "spectrum/workspace/switch_check_box.h"
#include "spectrum/workspace/workspace_bars.h"

namespace vorlen::workspace {

namespace {

// A triangle with an exclamation mark, in the colour given.
QPixmap warningIcon(int size, const QColor& color, qreal dpr) {
  return views::iconPixmap(views::AppIcon::warning, size, color, dpr);
}

}  // namespace

std::vector<ModerationIssueRow> moderationIssueRows(const spectrum::MindmapEditorStatus& status) {
  return library::buildModerationIssueRows(status.state());
}

ModerationIssueCard::ModerationIssueCard(state::StateContainer& container, QWidget* parent)
    : QWidget(parent), container_(&container) {
  setObjectName(QStringLiteral("moderationIssueCard"));
  setMaximumWidth(canvas_style::kModerationCardMaxWidth);
  const int pad = canvas_style::kModerationCardPadding;
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(pad, pad, pad, pad);
  column->setSpacing(0);
  auto* row = new QHBoxLayout;
  row->setSpacing(6);
  auto* icon = new QLabel(this);
  icon->setObjectName(QStringLiteral("moderationWarningIcon"));
  icon->setFixedSize(canvas_style::kModerationIconSize, canvas_style::kModerationIconSize);
  row->addWidget(icon);
  auto* title = new views::ThemedLabel(QString(), views::TextRole::foreground, views::TextSize::body14, this);
  title->setObjectName(QStringLiteral("moderationIssueTitle"));
  title->setWeight(700);
  title_ = title;
  row->addWidget(title, 1);
  column->addLayout(row);
  column->addSpacing(4);
  auto* hint = new views::ThemedLabel(QStringLiteral("请逐项处理后重新发布"),
                                      views::TextRole::mutedForeground, views::TextSize::small12, this);
  column->addWidget(hint);
  column->addSpacing(8);
  auto* open = new views::KitButton(QStringLiteral("查看问题并定位"), views::ButtonVariant::outline, this);
  open->setObjectName(QStringLiteral("moderationLocateButton"));
  column->addWidget(open, 0, Qt::AlignLeft);
  connect(open, &QPushButton::clicked, this, [this] {
    if (!container_) return;
    auto neighbours = container_->read(workspaceNeighboursProvider);
    [](auto neighbours, QPointer<QWidget> context,
       std::vector<ModerationIssueRow> rows) -> QCoro::Task<void> {
      try {
        co_await neighbours->showFixIssues(context, std::move(rows));
      } catch (...) {
        errors::reportAppError(std::current_exception(), std::nullopt,
                               QStringLiteral("ModerationIssueCard.showFixIssues"),
                               errors::ErrorDisplayMode::toast);
      }
    }(neighbours, this, rows_);
  });
  auto* shadow = new QGraphicsDropShadowEffect(this);
  shadow->setColor(QColor(0, 0, 0, canvas_style::kModerationShadowAlpha));
  shadow->setOffset(0, canvas_style::kModerationShadowOffsetY);
  shadow->setBlurRadius(canvas_style::kModerationShadowBlur);
  setGraphicsEffect(shadow);
  hide();
}

void ModerationIssueCard::showStatus(const spectrum::MindmapEditorStatus& status) {
  rows_ = moderationIssueRows(status);
  title_->setText(QStringLiteral("审核未通过 %1 处").arg(rows_.size()));
  const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
  if (auto* icon = findChild<QLabel*>(QStringLiteral("moderationWarningIcon"))) {
    icon->setPixmap(
        warningIcon(canvas_style::kModerationIconSize, theme.colors.destructive, devicePixelRatioF()));
  }
  setVisible(!rows_.empty());
  adjustSize();
}

void ModerationIssueCard::paintEvent(QPaintEvent*) {
  const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(theme.colors.border, 1));
  p.setBrush(theme.colors.card);
  const qreal r = canvas_style::kModerationCardRadius;
  p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), r, r);
}

SyncingLayer::SyncingLayer(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("mindmapSyncingLayer"));
  setAttribute(Qt::WA_NoMousePropagation);
  setFocusPolicy(Qt::StrongFocus);
  auto* column = new QVBoxLayout(this);
  column->addStretch();
  column->addSpacing(canvas_style::kSpinnerSize + canvas_style::kSyncingGap);
  auto* text = new QLabel(QStringLiteral("同步中..."), this);
  text->setObjectName(QStringLiteral("syncingText"));
  QFont font = text->font();
  font.setWeight(QFont::Weight(canvas_style::kSyncingWeight));
  text->setFont(font);
  QPalette palette = text->palette();
  palette.setColor(QPalette::WindowText, Qt::white);
  text->setPalette(palette);
  column->addWidget(text, 0, Qt::AlignHCenter);
  column->addStretch();
  hide();
}

bool SyncingLayer::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      // Whatever the sync will replace must not be touched meanwhile.
      event->accept();
      return true;
    default:
      return QWidget::event(event);
  }
}

void SyncingLayer::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!timer_) timer_ = startTimer(50);
}

void SyncingLayer::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  if (timer_) killTimer(timer_);
  timer_ = 0;
}

void SyncingLayer::timerEvent(QTimerEvent*) {
  angle_ = (angle_ + 30) % 360;
  update();
}

void SyncingLayer::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(0, 0, 0, canvas_style::kSyncingScrimAlpha));
  p.setRenderHint(QPainter::Antialiasing);
  const int s = canvas_style::kSpinnerSize;
  const QLabel* text = findChild<QLabel*>(QStringLiteral("syncingText"));
  const int bottom = text ? text->geometry().top() - canvas_style::kSyncingGap : height() / 2;
  const QRectF box((width() - s) / 2.0, bottom - s, s, s);
  // The white text stays readable over a light page: a second layer of the scrim behind it.
  if (text) {
    const QRectF plate = QRectF(box.united(QRectF(text->geometry())))
                             .adjusted(-canvas_style::kSyncingGap, -canvas_style::kSyncingGap,
                                       canvas_style::kSyncingGap, canvas_style::kSyncingGap);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, canvas_style::kSyncingScrimAlpha * 2));
    p.drawRoundedRect(plate, canvas_style::kSyncingGap, canvas_style::kSyncingGap);
  }
  p.setPen(QPen(QColor(255, 255, 255, 70), 3));
  p.drawEllipse(box.adjusted(2, 2, -2, -2));
  p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
  p.drawArc(box.adjusted(2, 2, -2, -2), -angle_ * 16, 90 * 16);
}

WorkspaceCanvas::WorkspaceCanvas(state::StateContainer& container, MindmapTreeView* tree, QWidget* parent)
    : QWidget(parent), tree_(tree) {
  setObjectName(QStringLiteral("workspaceCanvas"));
  tree_->setParent(this);
  connect(tree_, &MindmapTreeView::scrollBarsChanged, this, &WorkspaceCanvas::place, Qt::QueuedConnection);
  trailingColumn_ = new QWidget(this);
  trailingColumn_->setObjectName(QStringLiteral("canvasTrailingColumn"));
  trailingLayout_ = new QVBoxLayout(trailingColumn_);
  trailingLayout_->setContentsMargins(0, 0, 0, 0);
  trailingLayout_->setSpacing(canvas_style::kColumnGap);
  toolbar_ = new WorkspaceToolbar(container, trailingColumn_);
  trailingLayout_->addWidget(toolbar_, 0, Qt::AlignRight);
  // A line that comes or goes in the column (the lock-check hint) gives it a new size.
  trailingColumn_->installEventFilter(this);
  replace_.setSingleShot(true);
  replace_.setInterval(0);
  connect(&replace_, &QTimer::timeout, this, &WorkspaceCanvas::place);
  auto* toggle = new SwitchCheckBox(QStringLiteral("显示排序"), this);
  toggle->setObjectName(QStringLiteral("showNodeIndexToggle"));
  errors::keepToastsClearOf(toggle);
  indexToggle_ = toggle;
  rollbackSwitches_ = new RollbackSwitches(container, this);
  // The toolbar stands aside while a compare is shown.
  toolbar_->setVisible(!rollbackSwitches_->isVisibleTo(this));
  connect(rollbackSwitches_, &RollbackSwitches::modeChanged, this, [this](bool on) {
    toolbar_->setVisible(!on);
    place();
  });
  drawer_ = new MindmapDrawerHost(container, this);
  card_ = new ModerationIssueCard(container, this);
  syncing_ = new SyncingLayer(this);
}

void WorkspaceCanvas::setChrome(QWidget* header, QWidget* trailing, QMargins treePadding) {
  if (header_ && header_ != header && header_->parentWidget() == this) header_->hide();
  header_ = header;
  if (header_) {
    header_->setParent(this);
    header_->show();
  }
  if (trailing_ && trailing_ != trailing) {
    trailingLayout_->removeWidget(trailing_);
    if (trailing_->parentWidget() == trailingColumn_) trailing_->hide();
  }
  trailing_ = trailing;
  if (trailing_) {
    trailingLayout_->insertWidget(0, trailing_, 0, Qt::AlignRight);
    trailing_->show();
  }
  padding_ = treePadding;
  place();
}

void WorkspaceCanvas::showStatus(const spectrum::MindmapEditorStatus& status) {
  card_->showStatus(status);
  syncing_->setVisible(status.isSyncing());
  place();
}

void WorkspaceCanvas::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  place();
}

bool WorkspaceCanvas::eventFilter(QObject* watched, QEvent* event) {
  // Once after the pass of layouts that asked.
  if (watched == trailingColumn_ && event->type() == QEvent::LayoutRequest) replace_.start();
  return QWidget::eventFilter(watched, event);
}

void WorkspaceCanvas::place() {
  const int corner = canvas_style::kCornerPadding;
  tree_->setGeometry(rect().marginsRemoved(padding_).adjusted(0, canvas_style::kTreeTopSpace, 0, 0));
  if (header_) {
    header_->adjustSize();
    header_->move(corner, corner);
    header_->raise();
  }
  trailingColumn_->adjustSize();
  trailingColumn_->move(width() - trailingColumn_->width() - corner, corner);
  trailingColumn_->raise();
  // The switches float in the corner, clear of the map's scroll bars.
  const QMargins bars = tree_->scrollBarInsets();
  const int right = std::min(width(), tree_->geometry().right() + 1 - bars.right()) - corner;
  const int bottom = std::min(height(), tree_->geometry().bottom() + 1 - bars.bottom()) - corner;
  indexToggle_->adjustSize();
  indexToggle_->move(right - indexToggle_->width(), bottom - indexToggle_->height());
  indexToggle_->raise();
  if (rollbackSwitches_->isVisibleTo(this)) {
    rollbackSwitches_->adjustSize();
    rollbackSwitches_->move(right - rollbackSwitches_->width(),
                            indexToggle_->y() - canvas_style::kRollbackRowGap - rollbackSwitches_->height());
    rollbackSwitches_->raise();
  }
  drawer_->move(0, (height() - drawer_->height()) / 2);
  drawer_->raise();
  if (card_->isVisibleTo(this)) {
    card_->adjustSize();
    const int pad = canvas_style::kModerationPadding;
    card_->move(pad, height() - card_->height() - pad);
    card_->raise();
  }
  syncing_->setGeometry(rect());
  syncing_->raise();
}

}  // namespace vorlen::workspace

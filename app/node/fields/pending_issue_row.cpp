#include "node/fields/pending_issue_row.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>

#include "frame/theme/theme_scope.h"
#include "frame/views/icons.h"

namespace vorlen::node_fields {

namespace {
constexpr int kIconSize = 14;
constexpr int kMaxSpokenLength = 120;
constexpr int kPadding = 6;
}  // namespace

QString pendingIssueAccessibleLabel(const QString& label) {
  const QString spoken =
      label.size() > kMaxSpokenLength ? label.left(kMaxSpokenLength) + QStringLiteral("…") : label;
  return QStringLiteral("前往待补充位置，") + spoken;
}

PendingIssueRow::PendingIssueRow(QString label, values::ModerationIssueLocateTarget target,
                                 std::function<bool(const values::ModerationIssueLocateTarget&)> canLocate,
                                 std::function<void(const values::ModerationIssueLocateTarget&)> onLocate,
                                 QWidget* parent)
    : QWidget(parent), target_(std::move(target)), onLocate_(std::move(onLocate)) {
  setObjectName(QStringLiteral("pending-issue-row"));
  locatable_ = canLocate && canLocate(target_);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
  row->setSpacing(kPadding);
  icon_ = new QLabel(this);
  icon_->setFixedSize(kIconSize, kIconSize);
  row->addWidget(icon_, 0, Qt::AlignTop);
  label_ = new QLabel(label, this);
  label_->setObjectName(QStringLiteral("pending-issue-label"));
  label_->setWordWrap(true);
  row->addWidget(label_, 1);
  if (locatable_) {
    chevron_ = new QLabel(this);
    chevron_->setFixedSize(kIconSize, kIconSize);
    row->addWidget(chevron_, 0, Qt::AlignVCenter);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(pendingIssueAccessibleLabel(label));
  } else {
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  applyTheme();
}

void PendingIssueRow::applyTheme() {
  const theme::ThemeColors& colors = theme::ThemeScope::themeOf(this).colors;
  const qreal dpr = devicePixelRatioF();
  icon_->setPixmap(views::iconPixmap(views::AppIcon::warning, kIconSize,
                                     locatable_ ? colors.destructive : colors.mutedForeground, dpr));
  QPalette palette = label_->palette();
  palette.setColor(QPalette::WindowText, locatable_ ? colors.foreground : colors.mutedForeground);
  label_->setPalette(palette);
  if (chevron_)
    chevron_->setPixmap(
        views::iconPixmap(views::AppIcon::chevronRight, kIconSize, colors.mutedForeground, dpr));
}

void PendingIssueRow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::ParentChange || event->type() == QEvent::PaletteChange) applyTheme();
}

void PendingIssueRow::paintEvent(QPaintEvent*) {
  if (!locatable_ || !(hovered_ || pressed_ || hasFocus())) return;
  const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(hasFocus() ? QPen(theme.colors.ring, 1) : Qt::NoPen);
  p.setBrush(hovered_ || pressed_ ? theme.colors.muted : Qt::transparent);
  p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), theme.radius, theme.radius);
}

void PendingIssueRow::locate() {
  if (locatable_ && onLocate_) onLocate_(target_);
}

void PendingIssueRow::mousePressEvent(QMouseEvent* event) {
  QWidget::mousePressEvent(event);
  pressed_ = true;
  update();
}

void PendingIssueRow::mouseReleaseEvent(QMouseEvent* event) {
  QWidget::mouseReleaseEvent(event);
  const bool inside = rect().contains(event->position().toPoint());
  pressed_ = false;
  update();
  if (inside) locate();
}

void PendingIssueRow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    locate();
    return;
  }
  QWidget::keyPressEvent(event);
}

void PendingIssueRow::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  hovered_ = true;
  update();
}

void PendingIssueRow::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  hovered_ = false;
  update();
}

}  // namespace vorlen::node_fields

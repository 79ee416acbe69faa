#include "spectrum/workspace/local_marks.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include "frame/theme/theme_scope.h"
#include "frame/views/icon_button.h"
#include "frame/views/icons.h"
#include "frame/views/themed_label.h"
#include "spectrum/document/workflow_marks.h"
#include "spectrum/workspace/local_marks_style.h"

namespace vorlen::workspace {

namespace lm = local_marks_style;

namespace {

QFont labelFont(const QWidget* widget) {
  const theme::AppTheme& theme = theme::ThemeScope::themeOf(widget);
  QFont font = theme.font(theme.typography.body);
  font.setWeight(QFont::Weight(lm::kToggleLabelWeight));
  return font;
}

}  // namespace

LocalMarksToggle::LocalMarksToggle(QWidget* parent)
    : QAbstractButton(parent), animation_(new QVariantAnimation(this)) {
  setObjectName(QStringLiteral("local-annotation-toggle"));
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  animation_->setDuration(lm::kChevronTurnMs);
  connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    turn_ = value.toDouble();
    update();
  });
  refreshTexts();
}

void LocalMarksToggle::setExpanded(bool expanded) {
  if (expanded_ == expanded) return;
  expanded_ = expanded;
  animation_->stop();
  animation_->setStartValue(turn_);
  animation_->setEndValue(expanded ? 1.0 : 0.0);
  animation_->start();
  refreshTexts();
}

void LocalMarksToggle::setHasRemark(bool hasRemark) {
  if (hasRemark_ == hasRemark) return;
  hasRemark_ = hasRemark;
  updateGeometry();
  update();
}

void LocalMarksToggle::setCompact(bool compact) {
  if (compact_ == compact) return;
  compact_ = compact;
  refreshTexts();
  updateGeometry();
  update();
}

void LocalMarksToggle::refreshTexts() {
  setAccessibleName(QString::fromUtf8(expanded_ ? lm::kCollapse : lm::kExpand));
  setToolTip(compact_ ? QString::fromUtf8(lm::kLabel) : QString());
}

int LocalMarksToggle::measuredWidth(const QFont& font, bool hasRemark) {
  const int text = QFontMetrics(font).horizontalAdvance(QString::fromUtf8(lm::kLabel));
  return text + lm::kChevronSize + 2 * lm::kTogglePadding + (hasRemark ? lm::kDotGap + lm::kDotSize : 0);
}

QSize LocalMarksToggle::sizeHint() const {
  if (!compact_) return {measuredWidth(labelFont(this), hasRemark_), lm::kButtonHeight};
  const int dot = hasRemark_ ? lm::kCompactDotGap + lm::kDotSize : 0;
  return {lm::kChevronSize + 2 * lm::kTogglePadding + dot, lm::kButtonHeight};
}

void LocalMarksToggle::paintEvent(QPaintEvent*) {
  const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  if (underMouse() || isDown() || hasFocus()) {
    p.setPen(hasFocus() ? QPen(theme.colors.ring, 1) : Qt::NoPen);
    p.setBrush(theme.colors.muted);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), theme.radius, theme.radius);
  }
  const int cy = height() / 2;
  // The chevron sits a little into the left padding so that a gap separates it from the label.
  qreal x = lm::kTogglePadding - lm::kChevronGap;
  // The chevron points right, a quarter turn down when unfolded.
  const QPixmap chevron = views::iconPixmap(views::AppIcon::chevronRight, lm::kChevronSize,
                                            theme.colors.mutedForeground, devicePixelRatioF());
  p.save();
  p.translate(x + lm::kChevronSize / 2.0, cy);
  p.rotate(90.0 * turn_);
  p.drawPixmap(QPointF(-lm::kChevronSize / 2.0, -lm::kChevronSize / 2.0), chevron);
  p.restore();
  x += lm::kChevronSize + lm::kChevronGap;
  if (!compact_) {
    const QFont font = labelFont(this);
    p.setFont(font);
    p.setPen(theme.colors.mutedForeground);
    const int advance = QFontMetrics(font).horizontalAdvance(QString::fromUtf8(lm::kLabel));
    p.drawText(QRectF(x, 0, advance + 1, height()), Qt::AlignVCenter | Qt::AlignLeft,
               QString::fromUtf8(lm::kLabel));
    x += advance;
  }
  if (hasRemark_) {
    x += compact_ ? lm::kCompactDotGap : lm::kDotGap;
    p.setPen(Qt::NoPen);
    p.setBrush(theme.colors.primary);
    p.drawEllipse(QRectF(x, cy - lm::kDotSize / 2.0, lm::kDotSize, lm::kDotSize));
  }
}

WorkflowFlagButton::WorkflowFlagButton(state::StateContainer& container, qint64 spectrumId, QString nodeId,
                                       QWidget* parent)
    : QWidget(parent), container_(&container), spectrumId_(spectrumId), nodeId_(std::move(nodeId)) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  button_ =
      new views::IconButton(views::AppIcon::flag, lm::kFlagIconSize, views::IconRole::mutedForeground, this);
  button_->setObjectName(QStringLiteral("local-annotation-flag-button"));
  button_->setAutoRaise(true);
  button_->setCursor(Qt::PointingHandCursor);
  layout->addWidget(button_);
  connect(button_, &QToolButton::clicked, this, [this] {
    if (container_ && !container_->isDisposed())
      container_->notifier(spectrum::workflowFlagsProvider(spectrumId_)).toggle(nodeId_);
  });
  connect(container.watch(spectrum::workflowFlagsProvider(spectrumId_), this), &state::Subscription::changed,
          this, [this] { refresh(); });
  refresh();
}

void WorkflowFlagButton::refresh() {
  const QStringList* flags =
      container_ ? container_->peek(spectrum::workflowFlagsProvider(spectrumId_)) : nullptr;
  flagged_ = flags && flags->contains(nodeId_);
  button_->setRole(flagged_ ? views::IconRole::primary : views::IconRole::mutedForeground);
  button_->setToolTip(flagged_ ? QStringLiteral("取消本机标记") : QStringLiteral("标记此节点（本机）"));
  button_->setAccessibleName(flagged_ ? QStringLiteral("取消本机标记")
                                      : QStringLiteral("标记此节点本机旗标"));
}

LocalMarksToggleRow::LocalMarksToggleRow(state::StateContainer& container, qint64 spectrumId, QString nodeId,
                                         QWidget* parent)
    : QWidget(parent), container_(&container), spectrumId_(spectrumId), nodeId_(std::move(nodeId)) {
  setObjectName(QStringLiteral("local-annotation-row"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(lm::kToggleToFlag);
  toggle_ = new LocalMarksToggle(this);
  layout->addWidget(toggle_);
  flag_ = new WorkflowFlagButton(container, spectrumId_, nodeId_, this);
  layout->addWidget(flag_);
  connect(toggle_, &QAbstractButton::clicked, this, &LocalMarksToggleRow::toggled);
  auto refresh = [this] {
    const bool before = toggle_->hasRemark();
    toggle_->setHasRemark(hasRemark());
    if (before != toggle_->hasRemark()) emit remarkPresenceChanged();
  };
  connect(container.watch(spectrum::workflowRemarksProvider(spectrumId_), this),
          &state::Subscription::changed, this, refresh);
  refresh();
}

bool LocalMarksToggleRow::hasRemark() const {
  const spectrum::WorkflowRemarkMap* remarks =
      container_ ? container_->peek(spectrum::workflowRemarksProvider(spectrumId_)) : nullptr;
  return remarks && spectrum::hasVisibleRemark(*remarks, nodeId_);
}

MemoField::MemoField(std::function<void(const QString&)> onChanged, QWidget* parent)
    : QLineEdit(parent), onChanged_(std::move(onChanged)) {
  setObjectName(QStringLiteral("local-annotation-memo"));
  setPlaceholderText(QString::fromUtf8(lm::kMemoHint));
  setMinimumHeight(lm::kButtonHeight + 4);
  connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (onChanged_) onChanged_(text);
  });
}

void MemoField::setInitialText(const std::optional<QString>& text) {
  const QString next = text.value_or(QString());
  // What the author is typing wins over what the store says meanwhile.
  if (hasFocus() || next == this->text()) return;
  setText(next);
}

MemoHost::MemoHost(state::StateContainer& container, qint64 spectrumId, QString nodeId, QWidget* parent)
    : QWidget(parent), container_(&container), spectrumId_(spectrumId), nodeId_(std::move(nodeId)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  field_ = new MemoField(
      [this](const QString& text) {
        if (!container_ || container_->isDisposed()) return;
        container_->notifier(spectrum::workflowRemarksProvider(spectrumId_))
            .setRemark(nodeId_, text.isEmpty() ? std::nullopt : std::optional(text));
      },
      this);
  layout->addWidget(field_);
  connect(container.watch(spectrum::workflowRemarksProvider(spectrumId_), this),
          &state::Subscription::changed, this, [this] { refresh(); });
  refresh();
}

void MemoHost::refresh() {
  const spectrum::WorkflowRemarkMap* remarks =
      container_ ? container_->peek(spectrum::workflowRemarksProvider(spectrumId_)) : nullptr;
  field_->setInitialText(remarks ? spectrum::remarkOf(*remarks, nodeId_) : std::nullopt);
}

QWidget* localMarksPanel(state::StateContainer& container, qint64 spectrumId, const QString& nodeId) {
  auto* panel = new QWidget;
  panel->setObjectName(QStringLiteral("local-annotation-panel"));
  auto* column = new QVBoxLayout(panel);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  for (const char* line : {lm::kPanelLine1, lm::kPanelLine2}) {
    auto* label = new views::ThemedLabel(QString::fromUtf8(line), views::TextRole::mutedForeground,
                                         views::TextSize::small12, panel);
    label->setWordWrap(true);
    column->addWidget(label);
    column->addSpacing(lm::kPanelGap);
  }
  column->addWidget(new MemoHost(container, spectrumId, nodeId, panel));
  return panel;
}

LocalMarksBlock::LocalMarksBlock(state::StateContainer& container, qint64 spectrumId, QString nodeId,
                                 QWidget* parent)
    : QWidget(parent), container_(&container), spectrumId_(spectrumId), nodeId_(std::move(nodeId)) {
  setObjectName(QStringLiteral("local-annotation-block"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  row_ = new LocalMarksToggleRow(container, spectrumId_, nodeId_, this);
  column->addWidget(row_, 0, Qt::AlignLeft);
  connect(row_, &LocalMarksToggleRow::toggled, this, [this] { flip(); });
}

void LocalMarksBlock::flip() {
  auto* column = static_cast<QVBoxLayout*>(layout());
  if (panel_) {
    panel_->deleteLater();
    panel_ = nullptr;
    // The spacing before the panel goes with it.
    if (QLayoutItem* gap = column->takeAt(1)) delete gap;
  } else if (container_ && !container_->isDisposed()) {
    column->addSpacing(lm::kPanelGap);
    panel_ = localMarksPanel(*container_, spectrumId_, nodeId_);
    column->addWidget(panel_);
  }
  row_->toggle()->setExpanded(panel_ != nullptr);
}

}  // namespace vorlen::workspace

/*
 * Draws the small building blocks of the learning page with layouts and custom painting. The
 * painted classes look up the theme inside paintEvent, so a repaint is enough to follow a theme
 * change. Widgets passed in are put into layouts and so become children of the block that shows
 * them. Larger blocks build on the simple ones: the final answer is a delta view in a
 * LearningPanelCard under a labelledSection heading, and the progress label ends its row with a
 * SecondaryBadge.
 */
#include "learning/learning_panels.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "frame/theme/theme_scope.h"
#include "frame/views/empty_state_view.h"
#include "frame/views/icon_view.h"
#include "frame/views/themed_label.h"
#include "frame/views/views_style.h"
#include "learning/learning_style.h"
#include "learning/restriction_notice.h"
#include "richtext/editors/views/readonly_delta_view.h"

namespace vorlen::learning {

namespace {

// The bar of the progress label: the muted track, filled in the primary colour up to the share.
class ProgressTrack : public QWidget {
 public:
  // The share is used as given, so it has to lie in 0..1; ProblemProgressLabel clamps it
  // beforehand.
  ProgressTrack(double share, QWidget* parent) : QWidget(parent), share_(share) {
    setFixedHeight(style::kProgressBarHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const qreal r = height() / 2.0;
    p.setBrush(theme.colors.muted);
    p.drawRoundedRect(QRectF(rect()), r, r);
    if (share_ <= 0) return;
    p.setBrush(theme.colors.primary);
    // At a share of 0.25 a track 200 wide gets a fill of 50, drawn over the muted one with the
    // same round ends.
    p.drawRoundedRect(QRectF(0, 0, width() * share_, height()), r, r);
  }

 private:
  double share_;
};

// A progress text in the foreground colour at 70 %, read from the theme when drawn.
class FadedText : public QLabel {
 public:
  FadedText(const QString& text, QWidget* parent) : QLabel(text, parent) {
    QFont f = font();
    f.setPixelSize(style::kProgressTextSize);
    setFont(f);
  }

 protected:
  // Replaces QLabel's painting altogether: word wrap, rich text and the label's own alignment have
  // no effect here. The size hint still comes from QLabel, which is why the constructor sets the
  // pixel size on the label's font and not just on the painter.
  void paintEvent(QPaintEvent*) override {
    QColor color = theme::ThemeScope::themeOf(this).colors.foreground;
    color.setAlphaF(float(style::kProgressTextOpacity));
    QPainter p(this);
    p.setPen(color);
    p.setFont(font());
    p.drawText(contentsRect(), Qt::AlignLeft | Qt::AlignVCenter, text());
  }
};

QLabel* progressText(const QString& text, QWidget* parent) {
  return new FadedText(text, parent);
}

}  // namespace

// The title may be null, and titleView() then returns null as well. The views handed in end up as
// children of the header and are deleted with it.
PageHeaderBar::PageHeaderBar(QWidget* title, QList<QWidget*> start, QList<QWidget*> end, QWidget* parent)
    : QWidget(parent), title_(title) {
  setObjectName(QStringLiteral("learning-page-header"));
  setFixedHeight(views::style::kHeaderHeight);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(views::style::kHeaderPaddingX, 0, views::style::kHeaderPaddingX, 0);
  row->setSpacing(views::style::kButtonSpacing);
  for (QWidget* view : start) row->addWidget(view);
  if (title) row->addWidget(title, 1, Qt::AlignVCenter);
  // Without a title nothing else would take up the spare width, and the end views would not stay
  // at the right edge.
  if (!title) row->addStretch(1);
  for (QWidget* view : end) row->addWidget(view, 0, Qt::AlignVCenter);
}

SecondaryBadge::SecondaryBadge(const QString& text, QWidget* parent) : QLabel(text, parent) {
  setAlignment(Qt::AlignCenter);
  QFont f = font();
  f.setPixelSize(12);
  f.setWeight(QFont::Medium);
  setFont(f);
}

// The width is the text plus the padding on both sides, and the height grows with a large font. A
// text 30 wide and 17 high asks for 30 + 2 * kBadgePaddingX by the larger of kBadgeHeight and 21.
QSize SecondaryBadge::sizeHint() const {
  const QSize text = fontMetrics().size(Qt::TextSingleLine, this->text());
  return {text.width() + 2 * style::kBadgePaddingX, std::max(style::kBadgeHeight, text.height() + 4)};
}

void SecondaryBadge::paintEvent(QPaintEvent*) {
  const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(theme.colors.muted);
  const qreal r = height() / 2.0;
  p.drawRoundedRect(QRectF(rect()), r, r);
  p.setPen(theme.colors.foreground);
  p.setFont(font());
  p.drawText(rect(), Qt::AlignCenter, text());
}

LearningModeBadge::LearningModeBadge(const QString& text, QWidget* parent) : SecondaryBadge(text, parent) {
  setObjectName(QStringLiteral("learning-mode-badge"));
}

QString learningModeBadgeText(const LearningPageState& state) {
  // Review is tested first, so a review that walks in bfs order still reads "复习".
  if (state.mode == LearningMode::review) return QStringLiteral("复习");
  if (state.traversalMode == TraversalMode::bfs) return QStringLiteral("挑战");
  return QStringLiteral("学习");
}

// The button has no setter for expanded_: it shows the state it was built with, and the other
// state needs a new button. Size md gives an icon of 20 in a kIconButtonSize box, sm an icon of 16
// in a box of 32; an explicit iconSize changes the icon but not the box.
StemToggleButton::StemToggleButton(bool expanded, std::function<void()> onToggle, Size size,
                                   std::optional<int> iconSize, QWidget* parent)
    : IconButton(views::AppIcon::document, iconSize.value_or(size == Size::md ? 20 : 16),
                 views::IconRole::foreground, parent),
      expanded_(expanded) {
  setObjectName(QStringLiteral("learning-stem-toggle-button"));
  const int box = size == Size::md ? views::style::kIconButtonSize : 32;
  setFixedSize(box, box);
  const QString tip = expanded ? QStringLiteral("收起题干") : QStringLiteral("展开题干");
  setToolTip(tip);
  setAccessibleName(QStringLiteral("题目内容"));
  setAccessibleDescription(tip);
  // The pressed state tells assistive tools whether the question is shown.
  setCheckable(true);
  setChecked(expanded);
  // An empty onToggle disables the button, so there is no click without effect.
  setEnabled(bool(onToggle));
  connect(this, &QToolButton::clicked, this, [this, onToggle] {
    // A checkable button flips its checked state before clicked is emitted. Putting expanded_ back
    // keeps the pressed state equal to what the button was built to show. It comes before onToggle
    // so that no member is touched once the callback has run.
    setChecked(expanded_);
    if (onToggle) onToggle();
  });
}

void StemToggleButton::paintEvent(QPaintEvent*) {
  const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  if (expanded_ || underMouse()) {
    p.setPen(Qt::NoPen);
    p.setBrush(theme.colors.muted);
    p.drawRoundedRect(QRectF(rect()), theme.radius, theme.radius);
  }
  const QSize s = iconSize();
  icon().paint(&p, QRect(QPoint((width() - s.width()) / 2, (height() - s.height()) / 2), s));
}

ProblemProgressLabel::ProblemProgressLabel(qint64 number, qint64 count, qint64 credits, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("problem-progress-label"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, style::kSectionGap);
  column->setSpacing(style::kProgressGap);
  auto* row = new QHBoxLayout;
  row->setSpacing(0);
  auto* position = progressText(QStringLiteral("题目 %1 / %2").arg(number).arg(count), this);
  position->setObjectName(QStringLiteral("problem-progress-position"));
  row->addWidget(position, 1);
  auto* creditText = progressText(QStringLiteral("信用 %1").arg(credits), this);
  creditText->setObjectName(QStringLiteral("problem-progress-credits"));
  row->addWidget(creditText);
  row->addSpacing(style::kProgressGap);
  row->addWidget(new SecondaryBadge(QStringLiteral("%1/%2").arg(number).arg(count), this));
  column->addLayout(row);
  // The test keeps a count of 0 out of the division and leaves progress_ empty. 3 of 12 gives
  // 0.25, and 5 of 4 is clamped to 1.0; without the casts to double, 3 / 12 would be 0.
  if (count >= 1) {
    progress_ = std::clamp(double(number) / double(count), 0.0, 1.0);
    auto* bar = new ProgressTrack(*progress_, this);
    bar->setObjectName(QStringLiteral("problem-progress-bar"));
    column->addWidget(bar);
  }
}

LearningDegradeBanner::LearningDegradeBanner(const LearningPageState& state, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("learning-degrade-banner"));
  const RestrictionNotice notice = showLearningRestrictionNotice(
      state.degradeLevel, ErrorType::RiskControlBlockedError, state.mode, RestrictionScene::banner);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(style::kPageMargin, style::kBannerMarginY, style::kPageMargin,
                             style::kBannerMarginY);
  auto* icon =
      new views::IconView(views::AppIcon::warning, style::kBannerIconSize, views::IconRole::destructive);
  auto* alert = new views::AlertPanel(icon, notice.title, notice.message, this);
  // The panel's labels are reached by object name. A name that is not found is skipped, and that
  // label keeps its own colour role.
  for (const char* name : {"title", "description"}) {
    if (auto* label = alert->findChild<views::ThemedLabel*>(QString::fromLatin1(name)))
      label->setRole(views::TextRole::destructive);
  }
  layout->addWidget(alert);
}

// A null child still installs the layout, which LearningNoticeCard relies on to add its label
// afterwards.
LearningPanelCard::LearningPanelCard(QWidget* child, std::optional<int> padding, QWidget* parent)
    : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  const int inset = padding.value_or(style::kPanelPadding);
  layout->setContentsMargins(inset, inset, inset, inset);
  if (child) layout->addWidget(child);
}

void LearningPanelCard::paintEvent(QPaintEvent*) {
  const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(theme.colors.card);
  p.setPen(QPen(theme.colors.border, theme.borderWidth));
  // A pen is centred on its path, so half of the border would fall outside the widget and be cut
  // off. With a border of 1 the rectangle shrinks by 0.5 on each side.
  const qreal inset = theme.borderWidth / 2.0;
  p.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), style::kPanelRadius,
                    style::kPanelRadius);
}

LearningNoticeCard::LearningNoticeCard(const QString& text, QWidget* parent)
    : LearningPanelCard(nullptr, style::kPanelPadding + style::kNoticePadding, parent) {
  setObjectName(QStringLiteral("learning-notice-card"));
  auto* label = new views::ThemedLabel(text, views::TextRole::foreground, views::TextSize::body14, this);
  label->setObjectName(QStringLiteral("learning-notice-text"));
  label->setWordWrap(true);
  layout()->addWidget(label);
}

QString LearningNoticeCard::text() const {
  // Has to use the name set in the constructor; a mismatch yields an empty string rather than an
  // error.
  const auto* label = findChild<QLabel*>(QStringLiteral("learning-notice-text"));
  return label ? label->text() : QString();
}

// The layout makes content a child of the section, so the caller hands it over and it is deleted
// with the section.
QWidget* labelledSection(const QString& label, QWidget* content, QWidget* parent) {
  auto* section = new QWidget(parent);
  auto* column = new QVBoxLayout(section);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(style::kLabelGap);
  auto* title = new views::ThemedLabel(label, views::TextRole::foreground, views::TextSize::body14, section);
  title->setWeight(600);
  column->addWidget(title);
  column->addWidget(content);
  return section;
}

FinalAnswerCard::FinalAnswerCard(const QString& finalAnswerDelta, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("final-answer-card"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  auto* view = new editor_views::ReadonlyDeltaView(finalAnswerDelta);
  view->setObjectName(QStringLiteral("final-answer-view"));
  column->addWidget(labelledSection(QStringLiteral("最终答案"), new LearningPanelCard(view), this));
}

}  // namespace vorlen::learning

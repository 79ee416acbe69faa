/*
 * Offers three ways of learning as clickable cards and starts the chosen one. LearningModeChooser
 * measures the window, picks roomy or compact metrics, asks the two stacked cards for the height
 * they need and gives both the same one; the wide card below sizes itself. LearningModeChooserPage
 * supplies the actions, which fetch the page notifier at the moment of a press and run its
 * operation through startGuarded. The page also keeps the report button's title in step with the
 * viewer's loaded spectra.
 */
#include "learning/learning_mode_chooser.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "frame/app_state/server_holders.h"
#include "frame/shell/guarded_action.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/back_header.h"
#include "frame/views/icon_view.h"
#include "frame/views/themed_label.h"
#include "learning/learning_page_notifier.h"
#include "learning/learning_panels.h"
#include "learning/learning_style.h"
#include "social/report_menu_button.h"

namespace vorlen::learning {

namespace {

// The line height goes in as rich text: a lineHeight of 1.5 becomes 150%. The text is escaped, and
// put in last so that a %1 inside it is not taken for a placeholder.
QString lineHeightHtml(const QString& text, double lineHeight) {
  return QStringLiteral("<div style=\"line-height:%1%\">%2</div>")
      .arg(int(lineHeight * 100))
      .arg(text.toHtmlEscaped());
}

}  // namespace

// Icon and title start in the roomy form; layoutFor may switch them later, which is why glyph_ and
// the plain titleText_ are kept. With an empty action the card does nothing when pressed.
LearningModeCard::LearningModeCard(Shape shape, int icon, const QString& title, const QString& description,
                                   std::function<void()> action, QWidget* parent)
    : QWidget(parent), shape_(shape), glyph_(icon), action_(std::move(action)), titleText_(title) {
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
  setAccessibleName(title);
  icon_ = new views::IconView(views::AppIcon(glyph_), style::kRoomyCard.icon, views::IconRole::primary, this);
  auto* heading = new views::ThemedLabel(title, views::TextRole::foreground, views::TextSize::large16, this);
  heading->setWeight(600);
  title_ = heading;
  title_->setObjectName(QStringLiteral("mode-card-title"));
  description_ =
      new views::ThemedLabel(QString(), views::TextRole::mutedForeground, views::TextSize::body14, this);
  description_->setObjectName(QStringLiteral("mode-card-description"));
  description_->setTextFormat(Qt::RichText);
  description_->setText(lineHeightHtml(description, style::kDescriptionLineHeight));
  description_->setWordWrap(true);
  if (shape_ == Shape::stacked) {
    auto* column = new QVBoxLayout(this);
    column->setSpacing(0);
    column->addStretch(1);
    column->addWidget(icon_, 0, Qt::AlignHCenter);
    // The two gaps are kept as members because layoutFor resizes them; the layout owns the items.
    iconGap_ = new QSpacerItem(0, style::kRoomyCard.iconGap, QSizePolicy::Minimum, QSizePolicy::Fixed);
    column->addItem(iconGap_);
    column->addWidget(title_);
    titleGap_ = new QSpacerItem(0, style::kRoomyCard.titleGap, QSizePolicy::Minimum, QSizePolicy::Fixed);
    column->addItem(titleGap_);
    column->addWidget(description_);
    column->addStretch(1);
    title_->setAlignment(Qt::AlignHCenter);
    description_->setAlignment(Qt::AlignHCenter);
  } else {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(style::kChallengePaddingX, style::kChallengePaddingY, style::kChallengePaddingX,
                            style::kChallengePaddingY);
    row->setSpacing(style::kChallengeIconGap);
    row->addWidget(icon_, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(style::kRoomyCard.titleGap);
    texts->addWidget(title_);
    texts->addWidget(description_);
    row->addLayout(texts, 1);
  }
}

// Not read from the label, which holds HTML in the compact form.
QString LearningModeCard::title() const {
  return titleText_;
}

// Fixes the width and returns the height the content needs. A stacked card's height is left open
// until setCardHeight, since it depends on its neighbour; a wide card fixes its own here and
// ignores roomy.
int LearningModeCard::layoutFor(int width, bool roomy) {
  auto* description = static_cast<views::ThemedLabel*>(description_);
  setFixedWidth(width);
  if (shape_ == Shape::wide) {
    // What is left for the text beside the icon. With a width of 400, paddings of 20, an icon of
    // 32 and a gap of 16, say, that is 400 - 40 - 32 - 16 = 312.
    const int textWidth = std::max(
        0, width - 2 * style::kChallengePaddingX - style::kRoomyCard.icon - style::kChallengeIconGap);
    const int height = 2 * style::kChallengePaddingY + title_->sizeHint().height() +
                       style::kRoomyCard.titleGap + description->heightForWidth(textWidth);
    setFixedHeight(std::max(height, 2 * style::kChallengePaddingY + style::kRoomyCard.icon));
    return height;
  }
  const style::ChooserMetrics& m = roomy ? style::kRoomyCard : style::kCompactCard;
  auto* column = static_cast<QVBoxLayout*>(layout());
  if (static_cast<views::IconView*>(icon_)->iconSize() != m.icon) {
    // The icon view draws at one size: a new one for the other metrics.
    auto* icon = new views::IconView(views::AppIcon(glyph_), m.icon, views::IconRole::primary, this);
    column->replaceWidget(icon_, icon);
    delete icon_;
    icon_ = icon;
  }
  // The compact title carries its line height as HTML and so needs RichText; the roomy one is
  // plain, where angle brackets in a title show as written.
  title_->setTextFormat(roomy ? Qt::PlainText : Qt::RichText);
  title_->setText(roomy ? titleText_ : lineHeightHtml(titleText_, style::kCompactTitleLineHeight));
  description->setPixelSize(roomy ? 0 : style::kCompactDescriptionSize);
  column->setContentsMargins(m.padding, m.padding, m.padding, m.padding);
  iconGap_->changeSize(0, m.iconGap, QSizePolicy::Minimum, QSizePolicy::Fixed);
  titleGap_->changeSize(0, m.titleGap, QSizePolicy::Minimum, QSizePolicy::Fixed);
  // changeSize alone does not tell the layout; without this it could go on using the old gaps.
  column->invalidate();
  const int inner = std::max(0, width - 2 * m.padding);
  // Adds up the column from top to bottom as the constructor built it. An item added there must be
  // added here too, or the card comes out too short.
  return 2 * m.padding + m.icon + m.iconGap + title_->heightForWidth(inner) + m.titleGap +
         description->heightForWidth(inner);
}

void LearningModeCard::setCardHeight(int height) {
  setFixedHeight(height);
}

void LearningModeCard::paintEvent(QPaintEvent*) {
  const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(hovered_ || pressed_ ? theme.colors.muted : theme.colors.card);
  // Focus shows in the border and hover in the fill, so both can be seen at once.
  p.setPen(QPen(hasFocus() ? theme.colors.ring : theme.colors.border, theme.borderWidth));
  p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), style::kCardRadius, style::kCardRadius);
}

void LearningModeCard::enterEvent(QEnterEvent*) {
  hovered_ = true;
  update();
}

void LearningModeCard::leaveEvent(QEvent*) {
  hovered_ = false;
  // The press is dropped too, so a card left behind does not stay muted or act on a later release.
  pressed_ = false;
  update();
}

void LearningModeCard::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  pressed_ = true;
  update();
}

void LearningModeCard::mouseReleaseEvent(QMouseEvent* event) {
  // Remembered before it is cleared. The action runs only if the left button went down on this
  // card and came up inside it, so dragging off cancels.
  const bool wasPressed = pressed_;
  pressed_ = false;
  update();
  if (wasPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
      action_)
    action_();
}

// Enter does what a click does, for a card that has the focus; other keys go to QWidget, which
// leaves them to the parent.
void LearningModeCard::keyPressEvent(QKeyEvent* event) {
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && action_) {
    action_();
    return;
  }
  QWidget::keyPressEvent(event);
}

// The stretches above and below centre the column vertically. Card sizes are not set here but in
// relayout, as they depend on the window's width.
LearningModeChooser::LearningModeChooser(const QString& title, std::function<void()> onLearn,
                                         std::function<void()> onReview, std::function<void()> onChallenge,
                                         QWidget* subtitle, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("learning-mode-chooser"));
  auto* outer = new QVBoxLayout(this);
  outer->addStretch(1);
  column_ = new QWidget(this);
  auto* column = new QVBoxLayout(column_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* heading =
      new views::ThemedLabel(title, views::TextRole::foreground, views::TextSize::title18, column_);
  heading->setObjectName(QStringLiteral("learning-mode-chooser-title"));
  heading->setWeight(600);
  heading->setAlignment(Qt::AlignHCenter);
  column->addWidget(heading);
  if (subtitle) {
    column->addSpacing(style::kChooserSubtitleGap);
    // The layout makes column_ the subtitle's parent, so the chooser takes ownership of it.
    column->addWidget(subtitle);
  }
  column->addSpacing(style::kChooserTitleGap);
  learn_ = new LearningModeCard(
      LearningModeCard::Shape::stacked, int(views::AppIcon::book), QStringLiteral("初步学习"),
      QStringLiteral("从基础小题过渡到综合大题，将新题纳入复习列表"), std::move(onLearn), column_);
  learn_->setObjectName(QStringLiteral("learning-mode-learn"));
  review_ = new LearningModeCard(
      LearningModeCard::Shape::stacked, int(views::AppIcon::refresh), QStringLiteral("复习"),
      QStringLiteral("按记忆曲线复习，巩固已经到达复习期限的题目"), std::move(onReview), column_);
  review_->setObjectName(QStringLiteral("learning-mode-review"));
  auto* pair = new QHBoxLayout;
  pair->setSpacing(style::kChooserCardGap);
  pair->addWidget(learn_);
  pair->addWidget(review_);
  column->addLayout(pair);
  column->addSpacing(style::kChooserCardGap);
  challenge_ = new LearningModeCard(
      LearningModeCard::Shape::wide, int(views::AppIcon::trophy), QStringLiteral("挑战"),
      QStringLiteral("掌握后的查漏补缺，从综合大题开始"), std::move(onChallenge), column_);
  challenge_->setObjectName(QStringLiteral("learning-mode-challenge"));
  column->addWidget(challenge_);
  outer->addWidget(column_, 0, Qt::AlignHCenter);
  outer->addStretch(1);
}

// Never negative: a window narrower than its two margins gives 0. At the maximum the column stops
// growing and stays centred.
int LearningModeChooser::usableWidth(int windowWidth) {
  return std::clamp(windowWidth - 2 * style::kChooserSideMargin, 0, style::kChooserMaxWidth);
}

bool LearningModeChooser::roomy(int usableWidth) {
  return usableWidth >= style::kChooserRoomyWidth;
}

// Half of what the gap leaves, rounded down: with a gap of 12, say, a width of 401 gives 389 / 2 =
// 194.
int LearningModeChooser::pairCardWidth(int usableWidth) {
  return std::max(0, (usableWidth - style::kChooserCardGap) / 2);
}

void LearningModeChooser::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  relayout();
}

// A resize may come before the chooser sits in its final window; once it is shown, window() is the
// right one to measure.
void LearningModeChooser::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  relayout();
}

void LearningModeChooser::relayout() {
  const int w = usableWidth(window() ? window()->width() : width());
  // The fixed sizes set below can cause further resize events; with the window's width unchanged
  // they end here. laidOutFor_ is set before that work for the same reason.
  if (w == laidOutFor_) return;
  laidOutFor_ = w;
  const bool isRoomy = roomy(w);
  const int cardWidth = pairCardWidth(w);
  const int tallest = std::max(learn_->layoutFor(cardWidth, isRoomy), review_->layoutFor(cardWidth, isRoomy));
  // At least square, taller if the text needs it, and the same for both: at a width of 194, needs
  // of 180 and 230 give 230, while needs of 150 and 170 give 194.
  const int height = std::max(cardWidth, tallest);
  learn_->setCardHeight(height);
  review_->setCardHeight(height);
  challenge_->layoutFor(w, true);
  column_->setFixedWidth(w);
}

// A missing, empty or blank title becomes the fixed name, so a report target never carries an
// empty one.
social::UgcReportTarget learningReportTarget(qint64 learningSpectrumId,
                                             const std::optional<QString>& spectrumTitle) {
  const QString title = spectrumTitle.value_or(QString()).trimmed();
  return {UgcReportTargetType::learningSpectrum, learningSpectrumId, std::nullopt,
          QStringLiteral("learningPage"), title.isEmpty() ? QStringLiteral("未命名题谱") : title};
}

LearningModeChooserPage::LearningModeChooserPage(state::StateContainer& container, QWidget* parent)
    : QWidget(parent), container_(&container) {
  setObjectName(QStringLiteral("learning-mode-chooser-page"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // Builds a card's handler from a label and a notifier method. The handlers capture this, which
  // holds because the cards that keep them are descendants of the page.
  auto start = [this](const QString& label, auto operation) {
    return [this, label, operation] {
      if (!container_) return;
      LearningPageNotifier* notifier = &container_->notifier(learningPageProvider);
      const ViewContext context(this);
      shell::startGuarded(label, this,
                          [notifier, context, operation] { return (notifier->*operation)(context); });
    };
  };
  chooser_ = new LearningModeChooser(
      QStringLiteral("请选择学习方式"),
      start(QStringLiteral("LearningModeChooserPage.startLearning"), &LearningPageNotifier::startLearning),
      start(QStringLiteral("LearningModeChooserPage.startReview"), &LearningPageNotifier::startReview),
      start(QStringLiteral("LearningModeChooserPage.startChallengeMode"),
            &LearningPageNotifier::startChallengeMode),
      nullptr, this);
  QList<QWidget*> end;
  const auto* page = container.peek(learningPageProvider);
  // The id comes from the loaded page state; without that state no report button is made and
  // refreshReportTarget has nothing to do.
  if (const LearningPageState* state = page ? page->valueOrNull() : nullptr) {
    report_ = new social::ReportMenuButton(learningReportTarget(state->learningSpectrumId, std::nullopt));
    end << report_;
  }
  column->addWidget(new PageHeaderBar(nullptr, {new views::HeaderBackButton}, end, this));
  column->addWidget(chooser_, 1);
  connect(container.watch(app_state::viewerClientProvider, this), &state::Subscription::changed, this,
          [this] { refreshReportTarget(); });
  // The subscription is for later changes, so spectra already loaded are read once here.
  refreshReportTarget();
}

void LearningModeChooserPage::refreshReportTarget() {
  if (!container_ || !report_) return;
  // Read back from the button's target, where learningReportTarget has put the id.
  const qint64 id = *report_->target().intId;
  std::optional<QString> title;
  const auto* accesses = container_->peek(app_state::viewerClientProvider);
  if (accesses && accesses->valueOrNull()) {
    for (const LearningSpectrum& access : accesses->valueOrNull()->learningSpectra) {
      // The last match wins; with no match, or one without a spectrum, the title stays none and
      // the fixed name is used.
      if (access.id == id && access.spectrum) title = access.spectrum->spectrumName;
    }
  }
  report_->setTarget(learningReportTarget(id, title));
}

}  // namespace vorlen::learning

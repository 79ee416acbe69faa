/*
 * Shows how many findings a flow has as a badge on a header button and lists them in a popover
 * under it. New inputs arrive through `setInputs`, which rebuilds the badge, renews a list that is
 * open and, the first time strict findings appear, schedules the list to open by itself. The list
 * is built from a copy of the inputs whose callbacks close it before they pass the tap on. The
 * panel is a child of the overlay host rather than of the button, so the button has to close it
 * when it goes.
 */
#include "flow/editor/views/solution_flow_issues_button.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "flow/editor/views/flow_header_views_style.h"
#include "frame/phase/frame_phase.h"
#include "frame/theme/theme_scope.h"
#include "frame/values/moderation_locate.h"
#include "frame/views/icons.h"
#include "frame/views/outlined_box.h"
#include "frame/views/overlay_host.h"

namespace vorlen::flow_editor {

using namespace issues_style;

// Each strict issue and warning counts one, and so does each of the two flags: two strict issues,
// one warning and a legacy structure give 4. Zero hides the button and keeps the list from
// opening.
int issuesCount(const SolutionFlowIssuesInputs& inputs) {
  return int(inputs.strictIssues.size() + inputs.warnings.size()) + (inputs.legacyStructure ? 1 : 0) +
         (inputs.stemMigrationPending ? 1 : 0);
}

// 99 still shows as "99"; from 100 on the text stays "99+", which bounds the badge's width.
QString issuesBadgeText(int count) {
  return count >= 100 ? QStringLiteral("99+") : QString::number(count);
}

// One strict issue is enough for the destructive colour. Warnings, a legacy structure or a pending
// stem migration alone give the warning colour, and the theme is not consulted.
QColor issuesColor(const SolutionFlowIssuesInputs& inputs, const QWidget* themed) {
  if (inputs.strictIssues.empty()) return kWarningColor;
  return theme::ThemeScope::themeOf(themed).colors.destructive;
}

// A warning can be tapped when its locator leads somewhere: a segment, a step key, or a path into
// the clue ledger. The dot in the prefix test matters: "propositionLedger.0" passes, while
// "propositionLedgerX" passes neither of the last two tests.
bool isWarningTappable(const flow::SolutionFlowIssue& warning) {
  const flow::SolutionFlowIssueLocator& at = warning.locator;
  if (at.segmentId || at.stepKey) return true;
  const QString path = at.fieldPath.trimmed();
  if (path.isEmpty()) return false;
  if (values::solutionFlowSectionForFieldPath(path) == QStringLiteral("propositions")) return true;
  return path == QStringLiteral("propositionLedger") || path.startsWith(QStringLiteral("propositionLedger."));
}

// --- Badge ---

namespace {

// Measuring and painting both go through this font; if they differed, the text would no longer fit
// the width computed for it.
QFont badgeFont(QFont font) {
  font.setPixelSize(kBadgeTextSize);
  font.setBold(true);
  return font;
}

}  // namespace

// The count stays fixed for the badge's life and the size is taken once, here, so a new count
// needs a new badge. Mouse events pass through to the button underneath.
SolutionFlowIssueBadge::SolutionFlowIssueBadge(int count, std::optional<QColor> color, QWidget* parent)
    : QWidget(parent), count_(count), color_(color) {
  setObjectName(QStringLiteral("solution-flow-issue-badge"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFixedSize(sizeHint());
}

// Without a colour of its own the badge asks the theme at each paint, so it follows the place
// where it sits.
QColor SolutionFlowIssueBadge::color() const {
  return color_.value_or(theme::ThemeScope::themeOf(this).colors.destructive);
}

namespace {

// The minimum equals the badge's height, so a short text such as "3" gives a circle and a longer
// one a pill.
int badgeWidth(int count, const QFont& font) {
  if (count <= 0) return 0;
  const QFontMetrics metrics(badgeFont(font));
  return std::max(kBadgeMinSide, metrics.horizontalAdvance(issuesBadgeText(count)) + 2 * kBadgePaddingX);
}

}  // namespace

// `reach` is how far the badge's left edge would lie left of the icon. With an icon 20 wide, an
// overhang of 6 and a badge 30 wide it is 4: the icon moves to x = 4 and the badge spans exactly 0
// to 30. A negative reach leaves the icon at 0.
QRect SolutionFlowIssueBadge::iconRect() const {
  // A wide badge ("99+") reaches left of the icon: the face makes room for it, nothing is clipped.
  const int reach = badgeWidth(count_, font()) - kBadgeOverhang - kIconSize;
  return {std::max(0, reach), kBadgeRise, kIconSize, kIconSize};
}

QRect SolutionFlowIssueBadge::badgeRect() const {
  if (count_ <= 0) return {};
  const int width = badgeWidth(count_, font());
  // QRect::right() is the last pixel inside the rectangle, so 1 is added to get the edge.
  const int right = iconRect().right() + 1 + kBadgeOverhang;
  return {right - width, iconRect().top() - kBadgeRise, width, kBadgeMinSide};
}

// Only the icon decides the height. The badge starts at the top, so kBadgeMinSide must not exceed
// kBadgeRise + kIconSize or its lower edge is cut off.
QSize SolutionFlowIssueBadge::sizeHint() const {
  const QRect icon = iconRect();
  return {icon.right() + 1 + kBadgeOverhang, icon.bottom() + 1};
}

void SolutionFlowIssueBadge::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRect icon = iconRect();
  const QColor ink = color();
  p.drawPixmap(icon, views::iconPixmap(views::AppIcon::warning, kIconSize, ink, devicePixelRatioF()));
  const QRect badge = badgeRect();
  // With a count of zero the rectangle is empty and the icon is drawn alone.
  if (badge.isEmpty()) return;
  p.setPen(Qt::NoPen);
  p.setBrush(ink);
  p.drawRoundedRect(badge, badge.height() / 2.0, badge.height() / 2.0);
  p.setPen(Qt::white);
  p.setFont(badgeFont(font()));
  p.drawText(badge, Qt::AlignCenter, issuesBadgeText(count_));
}

// --- Popover ---

namespace {

QLabel* coloured(const QString& text, const QColor& color, bool bold, bool wrap, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  // A style sheet: the rows are buttons, whose style would otherwise give their labels its own colour.
  label->setStyleSheet(QStringLiteral("color: rgba(%1, %2, %3, %4); font-size: %5px; font-weight: %6;")
                           .arg(color.red())
                           .arg(color.green())
                           .arg(color.blue())
                           .arg(color.alphaF())
                           .arg(kTextSize)
                           .arg(bold ? 700 : 400));
  label->setWordWrap(wrap);
  // Without this the label would take the press and the row button beneath it would not be
  // clicked.
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  return label;
}

// A tappable row: the message wrapping, an optional action label at its end, hover and press feedback.
class IssuesPopoverRow : public QAbstractButton {
 public:
  // The labels show the texts, since `paintEvent` draws only the background. An empty `action`
  // adds no second label, and an empty `tap` leaves a row that reacts to the mouse but does
  // nothing.
  IssuesPopoverRow(const QString& key, const QString& message, const QColor& color, const QString& action,
                   std::function<void()> tap, const QColor& hover)
      : color_(color), hover_(hover) {
    setObjectName(key);
    setText(message);
    setAccessibleName(message);
    setCursor(Qt::PointingHandCursor);
    // Makes Qt repaint the row when the pointer enters or leaves, which the `underMouse()` test in
    // `paintEvent` relies on.
    setAttribute(Qt::WA_Hover);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kRowPaddingX, kRowPaddingY, kRowPaddingX, kRowPaddingY);
    row->setSpacing(8);
    row->addWidget(coloured(message, color, false, true, this), 1);
    if (!action.isEmpty()) row->addWidget(coloured(action, color, true, false, this), 0, Qt::AlignVCenter);
    connect(this, &QAbstractButton::clicked, this, [tap = std::move(tap)] {
      if (tap) tap();
    });
  }
  QSize sizeHint() const override { return layout()->sizeHint(); }
  bool hasHeightForWidth() const override { return true; }
  // A wrapped message needs more height in a narrow list. The popover's height is computed from
  // this answer, so a fixed height here would cut long messages.
  int heightForWidth(int width) const override { return layout()->heightForWidth(width); }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!underMouse() && !isDown()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = isDown() ? color_ : hover_;
    // A pressed row is filled with its own text colour at 16 percent; a hovered one keeps the
    // alpha of the hover colour.
    fill.setAlphaF(isDown() ? 0.16 : fill.alphaF());
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(rect(), kRowRadius, kRowRadius);
  }

 private:
  QColor color_;
  QColor hover_;
};

// The colour is taken by value because its alpha is lowered here. The label starts without a
// parent and gets one from the layout it is added to. Its margins match those of the rows so that
// the texts line up.
QWidget* notice(const QString& key, const QString& message, QColor color) {
  color.setAlphaF(kNoticeOpacity);
  auto* label = coloured(message, color, false, true, nullptr);
  label->setObjectName(key);
  label->setAccessibleName(message);
  label->setContentsMargins(kRowPaddingX, kRowPaddingY, kRowPaddingX, kRowPaddingY);
  return label;
}

}  // namespace

// Colours are read once from `themed`, and the findings are copied into the rows, so the list does
// not depend on `inputs` after construction. It also does not follow later changes: the button
// builds a new one instead.
SolutionFlowIssuesPopover::SolutionFlowIssuesPopover(const SolutionFlowIssuesInputs& inputs,
                                                     const QWidget* themed, QWidget* parent)
    : QWidget(parent) {
  const theme::ThemeColors& colors = theme::ThemeScope::themeOf(themed).colors;
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(kRowGap);
  const auto title = [&](const char* text, const QColor& color) {
    // The layout already puts kRowGap between items, so only the difference is added to reach
    // kSectionGap. The first section gets no gap above it.
    if (column->count()) column->addSpacing(kSectionGap - kRowGap);
    column->addWidget(coloured(QString::fromUtf8(text), color, true, false, this));
  };
  const QColor hover = colors.muted;
  if (!inputs.strictIssues.empty()) {
    title(kStrictTitle, colors.destructive);
    for (size_t i = 0; i < inputs.strictIssues.size(); ++i) {
      const flow::StrayPropositionReference finding = inputs.strictIssues[i];
      column->addWidget(new IssuesPopoverRow(
          QStringLiteral("issues-popover-strict-%1").arg(i), finding.message, colors.destructive, {},
          [tap = inputs.onStrictIssueTap, finding] {
            if (tap) tap(finding);
          },
          hover));
    }
  }
  if (!inputs.warnings.empty()) {
    title(kWarningTitle, kWarningColor);
    for (size_t i = 0; i < inputs.warnings.size(); ++i) {
      const flow::SolutionFlowIssue warning = inputs.warnings[i];
      const QString key = QStringLiteral("issues-popover-warning-%1").arg(i);
      // A warning that leads nowhere keeps the same key but becomes a faded label, so it does not
      // look or act like a button.
      if (isWarningTappable(warning)) {
        column->addWidget(new IssuesPopoverRow(
            key, warning.message, kWarningColor, {},
            [tap = inputs.onWarningTap, warning] {
              if (tap) tap(warning);
            },
            hover));
      } else {
        column->addWidget(notice(key, warning.message, kWarningColor));
      }
    }
  }
  if (inputs.legacyStructure) {
    title(kLegacyTitle, colors.primary);
    // The whole row starts the migration, not just the action label at its end.
    column->addWidget(new IssuesPopoverRow(
        QStringLiteral("issues-popover-legacy"), QString::fromUtf8(kLegacyText), colors.primary,
        QString::fromUtf8(kMigrateAction), inputs.onMigrateStructure, hover));
  }
  if (inputs.stemMigrationPending) {
    // This section has no title, so the gap that `title` would add is added by hand.
    if (column->count()) column->addSpacing(kSectionGap - kRowGap);
    column->addWidget(
        notice(QStringLiteral("issues-popover-stem"), QString::fromUtf8(kStemNotice), colors.primary));
  }
}

// --- Button ---

SolutionFlowIssuesButton::SolutionFlowIssuesButton(SolutionFlowIssuesInputs inputs, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("solution-flow-issues"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  button_ = new QToolButton(this);
  button_->setObjectName(QStringLiteral("solution-flow-issues-button"));
  button_->setToolTip(QString::fromUtf8(kTooltip));
  button_->setAutoRaise(true);
  button_->setCursor(Qt::PointingHandCursor);
  auto* face = new QHBoxLayout(button_);
  face->setContentsMargins(kButtonPadding, kButtonPadding, kButtonPadding, kButtonPadding);
  row->addWidget(button_);
  connect(button_, &QToolButton::clicked, this, &SolutionFlowIssuesButton::togglePopover);
  // Comes last because it puts the badge into the layout of `button_`. With strict issues in the
  // first inputs it already schedules the automatic opening, before the button is on screen.
  setInputs(std::move(inputs));
}

SolutionFlowIssuesButton::~SolutionFlowIssuesButton() {
  closePopover();
}

void SolutionFlowIssuesButton::setInputs(SolutionFlowIssuesInputs inputs) {
  inputs_ = std::move(inputs);
  // Runs before the test for an open list: when nothing is left it closes the list, so the test
  // below does not reopen it.
  rebuildFace();
  // An open list shows the findings as they are now.
  if (popover()) openPopover();
  const bool strictEmpty = inputs_.strictIssues.empty();
  // Only the first appearance in the button's life opens the list; later ones only recolour the badge.
  if (strictWasEmpty_ && !strictEmpty && !autoOpened_) {
    // Set when the opening is scheduled, not when it happens, so an attempt that is dropped later
    // is not repeated. Going from 0 to 2 strict issues schedules it; going back to 0 and then to 1
    // does not.
    autoOpened_ = true;
    scheduleAutoOpen(++autoOpenGeneration_, kAutoOpenFrames);
  }
  strictWasEmpty_ = strictEmpty;
}

void SolutionFlowIssuesButton::scheduleAutoOpen(int generation, int framesLeft) {
  frame::addPostFrameCallback([self = QPointer(this), generation, framesLeft] {
    // The state is read again when the frame has passed: by then the findings may be gone or the
    // author may have opened the list by hand, and opening again would rebuild it.
    if (!self || self->autoOpenGeneration_ != generation || self->inputs_.strictIssues.empty() ||
        self->popover())
      return;
    // A button made with its findings is shown a frame or two after it was built.
    if (!self->isVisible()) {
      // `framesLeft` counts this attempt too: starting from 3, a button that stays hidden is tried
      // on three frames and then given up.
      if (framesLeft > 1) self->scheduleAutoOpen(generation, framesLeft - 1);
      return;
    }
    self->openPopover();
  });
}

void SolutionFlowIssuesButton::rebuildFace() {
  const int count = issuesCount(inputs_);
  // Deleting the old badge also takes it out of the button's layout, so there is only one badge in
  // it at a time.
  delete badge_;
  // A must-fix finding takes the theme's colour where the button sits then, not where it was made.
  const std::optional<QColor> color =
      inputs_.strictIssues.empty() ? std::optional<QColor>(kWarningColor) : std::nullopt;
  badge_ = new SolutionFlowIssueBadge(count, color, button_);
  button_->layout()->addWidget(badge_);
  // A QToolButton computes its size from its own text and icon and ignores a layout placed inside
  // it, so the size is set from the badge.
  button_->setFixedSize(badge_->sizeHint() + QSize(2 * kButtonPadding, 2 * kButtonPadding));
  // Nothing pending: the button takes no space and no list can open.
  button_->setVisible(count > 0);
  if (count <= 0) closePopover();
  button_->setAccessibleName(QString::fromUtf8(kAccessiblePrefix) + QString::number(count) +
                             QString::fromUtf8(kAccessibleSuffix));
}

SolutionFlowIssuesInputs SolutionFlowIssuesButton::withClosingCallbacks() const {
  // Each tap starts hiding the list, then hands the finding on.
  SolutionFlowIssuesInputs out = inputs_;
  // Building the copy changes nothing in the button, but closing the list does, hence the cast.
  // Each callback holds its own copy of the original handler, so the tap is still passed on if the
  // button is gone.
  const QPointer<SolutionFlowIssuesButton> self(const_cast<SolutionFlowIssuesButton*>(this));
  out.onStrictIssueTap = [self,
                          tap = inputs_.onStrictIssueTap](const flow::StrayPropositionReference& finding) {
    if (self) self->closePopover();
    if (tap) tap(finding);
  };
  out.onWarningTap = [self, tap = inputs_.onWarningTap](const flow::SolutionFlowIssue& warning) {
    if (self) self->closePopover();
    if (tap) tap(warning);
  };
  out.onMigrateStructure = [self, tap = inputs_.onMigrateStructure] {
    if (self) self->closePopover();
    if (tap) tap();
  };
  return out;
}

void SolutionFlowIssuesButton::togglePopover() {
  if (popover()) {
    closePopover();
  } else {
    openPopover();
  }
}

void SolutionFlowIssuesButton::openPopover() {
  // An open list is replaced rather than updated, so there is one at most. This also means that a
  // refresh with no findings or no overlay host leaves the list closed.
  closePopover();
  if (issuesCount(inputs_) <= 0) return;
  QWidget* host = views::overlayHostFor(this);
  if (!host) return;
  auto* panel = new views::OutlinedBox(kPopoverRadius, views::OutlinedBox::Fill::card, host);
  panel->setObjectName(QStringLiteral("solution-flow-issues-popover"));
  auto* frame = new QVBoxLayout(panel);
  frame->setContentsMargins(kPopoverPadding, kPopoverPadding, kPopoverPadding, kPopoverPadding);
  // The button is passed as the themed widget, so the colours come from where it sits and not from
  // the overlay host. The scroll area takes ownership of the content in `setWidget`.
  auto* content = new SolutionFlowIssuesPopover(withClosingCallbacks(), this);
  auto* scroll = new QScrollArea(panel);
  scroll->setObjectName(QStringLiteral("solution-flow-issues-scroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setWidgetResizable(true);
  scroll->viewport()->setAutoFillBackground(false);
  content->setAutoFillBackground(false);
  scroll->setWidget(content);
  frame->addWidget(scroll);
  panel->show();
  panel->raise();
  // As wide as the longest line wants, within the bounds; as tall as the rows, within the bound. Measured
  // once shown, in the rows' final fonts.
  content->layout()->activate();
  const int natural = content->sizeHint().width() + 2 * kPopoverPadding;
  // With bounds of 240 and 360, a natural width of 500 becomes 360 and the longer messages wrap.
  const int width = std::clamp(natural, kPopoverMinWidth, kPopoverMaxWidth);
  // The padding is taken off first because the rows wrap at the inner width; asking with the full
  // width could give too few lines.
  const int rows = content->layout()->heightForWidth(width - 2 * kPopoverPadding);
  // The minimum size hint covers a layout that reports no height for the width, which Qt answers
  // with -1. Rows beyond kPopoverMaxHeight are reached by scrolling.
  const int height =
      std::min(std::max(rows, content->minimumSizeHint().height()) + 2 * kPopoverPadding, kPopoverMaxHeight);
  panel->setFixedSize(width, height);
  // Under the button, its right edge at the button's, kept inside the host.
  QPoint at = button_->mapTo(host, QPoint(button_->width() - width, button_->height() + kPopoverGap));
  // The inner `max` keeps the upper bound from falling below the lower one, which std::clamp does
  // not allow. In a host 300 wide a panel of 360 gets the bound 0 and starts at the left edge.
  at.setX(std::clamp(at.x(), 0, std::max(0, host->width() - width)));
  panel->move(at);
  popover_.open(panel, button_);
  emit popoverShown();
}

// Also called when no list is open, by `openPopover` and the destructor among others, so `close()`
// has to accept that.
void SolutionFlowIssuesButton::closePopover() {
  popover_.close();
}

}  // namespace vorlen::flow_editor

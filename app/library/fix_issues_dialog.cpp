/*
 * Shows the moderation findings as a scrollable list and waits for a choice. Each row knows from
 * its target whether it can be located; activating such a row closes the dialog with the row's
 * index, which the waiting coroutine turns back into a target for the editor. The close button
 * ends the same wait with -1, an index no row has. Because the user may take any time to choose,
 * the container and the context widget are held weakly and checked again afterwards.
 */
#include "library/fix_issues_dialog.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include "frame/feature_holders/editor_holders.h"
#include "frame/feature_holders/workspace_holders.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/icons.h"
#include "frame/views/kit_button.h"
#include "frame/views/kit_dialog.h"
#include "frame/views/scoped_dialogs.h"
#include "frame/views/themed_label.h"
#include "library/moderation_style.h"

namespace vorlen::library {

namespace fis = fix_issues_style;
using views::TextRole;
using views::TextSize;
using views::ThemedLabel;

namespace {

// The 1-based position on a round badge.
class PositionBadge : public QWidget {
 public:
  // A strong badge takes the primary colours, a weak one the muted ones; the row passes its
  // locatable state here, so the badge tells both kinds apart.
  PositionBadge(int number, bool strong, QWidget* parent)
      : QWidget(parent), number_(number), strong_(strong) {
    setObjectName(QStringLiteral("issue-locate-badge"));
    setFixedSize(fis::kBadgeSize, fis::kBadgeSize);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const theme::ThemeColors& colors = theme::ThemeScope::themeOf(this).colors;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(strong_ ? colors.primary : colors.muted);
    p.drawEllipse(rect());
    QFont font = p.font();
    font.setPixelSize(11);
    font.setWeight(QFont::DemiBold);
    p.setFont(font);
    p.setPen(strong_ ? colors.primaryForeground : colors.mutedForeground);
    p.drawText(rect(), Qt::AlignCenter, QString::number(number_));
  }

 private:
  int number_;
  bool strong_;
};

// The label has no parent yet; the layout it is added to gives it one.
ThemedLabel* wrapped(const QString& text, TextRole role, TextSize size, const char* name) {
  auto* label = new ThemedLabel(text, role, size);
  label->setObjectName(QString::fromLatin1(name));
  label->setWordWrap(true);
  return label;
}

}  // namespace

// A target alone is not enough: buildModerationIssueRow sets one whenever the spectrum id is
// known, even for a finding on the spectrum as a whole, which names neither node nor question.
bool isLocatableIssueRow(const ModerationIssueRow& row) {
  return row.target && (row.target->nodeId || row.target->problemContentId);
}

IssueLocateRow::IssueLocateRow(int position, ModerationIssueRow row, std::function<void()> onTap,
                               QWidget* parent)
    : QWidget(parent), position_(position), row_(std::move(row)), onTap_(std::move(onTap)) {
  setObjectName(QStringLiteral("issue-locate-row"));
  // Computed before the children are made, because the badge, the colour of the confidence line
  // and the chevron depend on it.
  locatable_ = isLocatableIssueRow(row_);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(fis::kRowPadding, fis::kRowPadding, fis::kRowPadding, fis::kRowPadding);
  layout->setSpacing(10);
  badge_ = new PositionBadge(position_ + 1, locatable_, this);
  layout->addWidget(badge_, 0, Qt::AlignTop);
  auto* column = new QVBoxLayout;
  column->setSpacing(2);
  auto* title = wrapped(row_.title, TextRole::foreground, TextSize::body14, "issue-locate-title");
  title->setWeight(QFont::DemiBold);
  column->addWidget(title);
  column->addWidget(
      wrapped(row_.detail, TextRole::mutedForeground, TextSize::small12, "issue-locate-detail"));
  column->addWidget(wrapped(row_.summary, TextRole::foreground, TextSize::small12, "issue-locate-summary"));
  column->addWidget(wrapped(confidenceText(row_.confidence),
                            locatable_ ? TextRole::mutedForeground : TextRole::destructive, TextSize::small12,
                            "issue-locate-confidence"));
  layout->addLayout(column, 1);
  // Only a locatable row gets a chevron, the hand cursor and keyboard focus; in the others
  // chevron_ stays null and applyTheme does nothing.
  if (locatable_) {
    auto* chevron = new QLabel(this);
    chevron->setObjectName(QStringLiteral("issue-locate-chevron"));
    chevron->setFixedSize(fis::kChevronSize, fis::kChevronSize);
    chevron_ = chevron;
    layout->addWidget(chevron, 0, Qt::AlignVCenter);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
  }
  setAccessibleName(row_.title);
  // Disabled, a row that cannot be located still shows its texts.
  setEnabled(locatable_);
  applyTheme();
}

// The icon's colour is baked into the pixmap, so it has to be rendered again for each theme, at
// the device pixel ratio to stay sharp.
void IssueLocateRow::applyTheme() {
  if (auto* chevron = qobject_cast<QLabel*>(chevron_)) {
    chevron->setPixmap(views::iconPixmap(views::AppIcon::chevronRight, fis::kChevronSize,
                                         theme::ThemeScope::themeOf(this).colors.mutedForeground,
                                         devicePixelRatioF()));
  }
}

void IssueLocateRow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Rows are made without a parent and adopted by the list's layout later, so the theme is looked
  // up again on a parent change, not only on a palette change.
  if (event->type() == QEvent::ParentChange || event->type() == QEvent::PaletteChange) applyTheme();
}

void IssueLocateRow::paintEvent(QPaintEvent*) {
  const theme::ThemeColors& colors = theme::ThemeScope::themeOf(this).colors;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(hasFocus() ? colors.ring : colors.border, 1));
  p.setBrush(hovered_ && locatable_ ? colors.muted : colors.card);
  // The half-pixel inset puts the middle of the 1-pixel pen inside the widget: at a width of 100
  // the outline runs from 0.5 to 99.5 and its stroke fills pixels 0 and 99 instead of being
  // clipped.
  p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), fis::kRowRadius, fis::kRowRadius);
}

void IssueLocateRow::mouseReleaseEvent(QMouseEvent* event) {
  QWidget::mouseReleaseEvent(event);
  // Releasing outside the row cancels the tap. The callback comes last because it closes the
  // dialog this row belongs to.
  if (locatable_ && rect().contains(event->position().toPoint()) && onTap_) onTap_();
}

void IssueLocateRow::keyPressEvent(QKeyEvent* event) {
  if (locatable_ && onTap_ &&
      (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)) {
    onTap_();
    return;
  }
  // Other keys go to the base class, which ignores them, so they travel on to the parent widgets.
  QWidget::keyPressEvent(event);
}

void IssueLocateRow::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  hovered_ = true;
  update();
}

void IssueLocateRow::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  hovered_ = false;
  update();
}

// The widget, rows and callback are taken by value: the coroutine outlives the caller's statement
// and still needs them after the dialog closes.
QCoro::Task<void> showFixIssuesDialog(state::StateContainer& container, QPointer<QWidget> context,
                                      std::vector<ModerationIssueRow> rows, std::function<void()> onLocate) {
  if (rows.empty() || !context) co_return;
  // A weak pointer, since the container may be destroyed while the dialog is open.
  QPointer<state::StateContainer> held(&container);
  // The builder captures its own copy of the rows, so the indices it returns still fit the `rows`
  // kept here.
  auto showing = views::showScopedDialog<int>(context, [rows]() -> QWidget* {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(
        wrapped(QStringLiteral("请按下面的问题逐项修改。能定位的位置会自动打开对应节点或题目。"),
                TextRole::mutedForeground, TextSize::body14, "fix-issues-intro"));
    column->addSpacing(fis::kIntroGap);
    auto* group = new QWidget;
    group->setObjectName(QStringLiteral("fix-issues-rows"));
    auto* list = new QVBoxLayout(group);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(fis::kRowGap);
    for (size_t i = 0; i < rows.size(); ++i) {
      // A tap closes the list with the row's position.
      list->addWidget(
          new IssueLocateRow(int(i), rows[i], [group, i] { views::closeScopedDialog(group, int(i)); }));
    }
    // Keeps a short list at the top instead of spreading its rows over the height.
    list->addStretch();
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("fix-issues-scroll"));
    // Lets the rows follow the viewport's width, so their texts wrap rather than scroll sideways.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(group);
    column->addWidget(scroll, 1);
    body->setMaximumSize(fis::kMaxWidth, fis::kMaxHeight);
    auto* close = new views::KitButton(QStringLiteral("关闭"), views::ButtonVariant::outline);
    close->setObjectName(QStringLiteral("fix-issues-close"));
    QObject::connect(close, &QPushButton::clicked, close, [close] { views::closeScopedDialog(close, -1); });
    auto* dialog = new views::KitDialog(QStringLiteral("审核问题清单"), body, {close});
    dialog->setObjectName(QStringLiteral("fix-issues-dialog"));
    return dialog;
  });
  const std::optional<int> picked = co_await std::move(showing);
  // With three rows only 0, 1 and 2 go on. The close button's -1 and a dialog that ended without a
  // result stop here, so onLocate is not called for them.
  if (!picked || *picked < 0 || size_t(*picked) >= rows.size()) co_return;
  const ModerationIssueRow& row = rows[size_t(*picked)];
  if (isLocatableIssueRow(row) && held && !held->isDisposed()) {
    // The target is published before the layout is asked for two panes. The dereference relies on
    // isLocatableIssueRow having found a target.
    held->notifier(feature_holders::issueLocateTargetProvider).set(*row.target);
    // Without the context widget there is no window width to judge by: the target is still set,
    // but the layout stays as it is.
    if (context && context->window()->width() >= fis::kWideWindow)
      held->notifier(feature_holders::workspaceLayoutProvider).ensureDual();
  }
  if (onLocate) onLocate();
}

}  // namespace vorlen::library

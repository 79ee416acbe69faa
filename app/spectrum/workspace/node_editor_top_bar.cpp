/*
 * Lays out a row with the return button, title and local-mark actions, and fits it to the width it
 * has. Each resize, and each change in whether a remark exists, runs relayout(), which picks the
 * compact or the wide form and then shrinks or elides the title. The marks toggle opens a panel
 * between the row and the extra widget; flip() relies on the exact positions in the column to take
 * it out again.
 */
#include "spectrum/workspace/node_editor_top_bar.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "frame/theme/theme_scope.h"
#include "frame/views/icon_button.h"
#include "spectrum/document/workflow_marks.h"
#include "spectrum/workspace/local_marks.h"
#include "spectrum/workspace/local_marks_style.h"

namespace vorlen::workspace {

namespace lm = local_marks_style;

// Adds up the actions at their wide spacing and asks for one more action width to spare. With
// made-up sizes of 100 for the toggle, 8 for each gap and 40 for an action, a trailing widget
// makes 196 needed, so 235 is compact and 236 is not. Without local marks the bar is never
// compact.
bool nodeEditorTopBarIsCompact(bool showLocalMarks, int width, int toggleWidth, bool hasTrailing) {
  if (!showLocalMarks) return false;
  int needed = toggleWidth + lm::kToggleToFlag + lm::kActionWidth;
  if (hasTrailing) needed += lm::kTrailingGap + lm::kActionWidth;
  return width < needed + lm::kActionWidth;
}

NodeEditorTopBar::NodeEditorTopBar(state::StateContainer& container, NodeEditorTopBarInputs inputs,
                                   QWidget* parent)
    : QWidget(parent), container_(&container), inputs_(std::move(inputs)) {
  setObjectName(QStringLiteral("node-editor-top-bar"));
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(0);
  auto* bar = new QWidget(this);
  bar->setObjectName(QStringLiteral("node-editor-top-bar-row"));
  bar->setFixedHeight(lm::kBarHeight);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(lm::kBarPadding, 0, lm::kBarPadding, 0);
  row->setSpacing(lm::kBarPadding);
  return_ =
      new views::IconButton(views::AppIcon::arrowBack, lm::kReturnIconSize, views::IconRole::foreground, bar);
  return_->setObjectName(QStringLiteral("node-editor-return-preview-button"));
  return_->setAutoRaise(true);
  return_->setToolTip(QStringLiteral("返回预览"));
  return_->setAccessibleName(QStringLiteral("返回预览"));
  connect(return_, &QToolButton::clicked, this, [this] {
    if (inputs_.onReturnToPreview) inputs_.onReturnToPreview();
  });
  row->addWidget(return_);
  if (inputs_.title) {
    inputs_.title->setParent(bar);
    // The ignored size hint lets the title shrink below its text's width, so a long title cannot
    // force the bar wider; fitTitle() deals with the text.
    inputs_.title->setMinimumWidth(0);
    inputs_.title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(inputs_.title, 1);
  } else {
    row->addStretch(1);
  }
  actions_ = new QHBoxLayout;
  actions_->setContentsMargins(0, 0, 0, 0);
  actions_->setSpacing(0);
  if (inputs_.showLocalMarks) {
    marks_ = new LocalMarksToggleRow(container, inputs_.spectrumId, inputs_.nodeId, bar);
    actions_->addWidget(marks_);
    connect(marks_, &LocalMarksToggleRow::toggled, this, [this] { flip(); });
    connect(marks_, &LocalMarksToggleRow::remarkPresenceChanged, this, [this] { relayout(); });
  }
  if (inputs_.trailing) {
    if (marks_) {
      // Needed only between the marks and the trailing widget; relayout() gives it its width.
      gap_ = new QWidget(bar);
      actions_->addWidget(gap_);
    }
    inputs_.trailing->setParent(bar);
    actions_->addWidget(inputs_.trailing);
  }
  row->addLayout(actions_);
  column_->addWidget(bar);
  if (inputs_.extra) {
    column_->addSpacing(lm::kPanelGap);
    column_->addWidget(inputs_.extra);
  }
  // Runs last because it reads the marks and the gap created above.
  relayout();
}

int NodeEditorTopBar::trailingGap() const {
  return compact_ ? lm::kCompactTrailingGap : lm::kTrailingGap;
}

void NodeEditorTopBar::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  relayout();
}

// The order matters: compact_ is settled first, since trailingGap() reads it. The toggle's width
// is measured from font and remark alone, not from its present form, so the choice does not swing
// back and forth.
void NodeEditorTopBar::relayout() {
  const bool hasRemark = marks_ && marks_->hasRemark();
  const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
  QFont font = theme.font(theme.typography.body);
  font.setWeight(QFont::Weight(lm::kToggleLabelWeight));
  const int toggleWidth = LocalMarksToggle::measuredWidth(font, hasRemark);
  compact_ =
      nodeEditorTopBarIsCompact(inputs_.showLocalMarks, width(), toggleWidth, inputs_.trailing != nullptr);
  if (marks_) marks_->toggle()->setCompact(compact_);
  if (gap_) gap_->setFixedWidth(trailingGap());
  fitTitle();
}

void NodeEditorTopBar::fitTitle() {
  auto* label = qobject_cast<QLabel*>(inputs_.title);
  if (!label || label->width() <= 0) return;
  // The full text and font are kept on the first run, because the label is overwritten below;
  // later runs start from these and can grow the title back.
  if (titleText_.isNull()) {
    titleText_ = label->text();
    titleFont_ = label->font();
    label->setToolTip(titleText_);
  }
  // Scaled down to fit, to at most two thirds of its size; beyond that the end gives way.
  QFont font = titleFont_;
  // pixelSize() is -1 for a font set in points; QFontInfo then gives the size in pixels.
  const int full = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
  int size = full;
  // Integer division rounds the floor down: 18 px may shrink to 12, 16 px to 10.
  while (size > full * 2 / 3 && QFontMetrics(font).horizontalAdvance(titleText_) > label->width()) {
    font.setPixelSize(--size);
  }
  label->setFont(font);
  label->setText(QFontMetrics(font).elidedText(titleText_, Qt::ElideRight, label->width()));
}

void NodeEditorTopBar::flip() {
  if (!marks_) return;
  if (panel_) {
    // The panel and the spacing around it.
    panel_->deleteLater();
    panel_ = nullptr;
    // deleteLater() leaves the panel's item in the layout for now, so three items sit after the
    // row: gap, panel, gap. Each takeAt(1) moves the next one up, and what remains is the row and,
    // if given, the extra widget with its own spacing. Deleting the panel at once would remove its
    // item and make the loop take one too many.
    for (int i = 0; i < 3; ++i) {
      if (QLayoutItem* gap = column_->takeAt(1)) delete gap;
    }
  } else if (container_ && !container_->isDisposed()) {
    panel_ = localMarksPanel(*container_, inputs_.spectrumId, inputs_.nodeId);
    panel_->setContentsMargins(lm::kBarPadding, 0, lm::kBarPadding, 0);
    column_->insertSpacing(1, lm::kPanelGap);
    column_->insertWidget(2, panel_);
    column_->insertSpacing(3, lm::kPanelGap);
  }
  // Follows the panel that exists, so the toggle stays collapsed when a disposed container kept it
  // from opening.
  marks_->toggle()->setExpanded(panel_ != nullptr);
}

}  // namespace vorlen::workspace

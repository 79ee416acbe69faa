/*
 * Shows the reveal count between two step buttons. It keeps no reveal state: clicks go out through
 * the callbacks, and the owner calls `setCounts` to bring the text and the buttons up to date.
 */
#include "presentation/mode/presentation_reveal_bar.h"

#include <QHBoxLayout>

#include "frame/views/kit_button.h"
#include "frame/views/themed_label.h"
#include "presentation/mode/presentation_style.h"

namespace vorlen::presentation {

// The buttons and the label are created without a parent; adding them to the row makes them
// children of the bar. The stretches at both ends keep the group centred.
PresentationRevealBar::PresentationRevealBar(QWidget* parent)
    : QWidget(parent),
      previous_(new views::KitButton(QString(), views::ButtonVariant::outline)),
      next_(new views::KitButton(QString(), views::ButtonVariant::primary)),
      count_(new views::ThemedLabel(QString(), views::TextRole::foreground, views::TextSize::body14)) {
  setObjectName(QStringLiteral("presentation-reveal-bar"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(12, 8, 12, 10);
  row->setSpacing(style::kRevealGap);
  previous_->setObjectName(QStringLiteral("presentation-reveal-previous"));
  previous_->setAppIcon(views::AppIcon::chevronLeft, style::kRevealIconSize);
  previous_->setToolTip(QStringLiteral("上一步"));
  previous_->setAccessibleName(QStringLiteral("上一步"));
  next_->setObjectName(QStringLiteral("presentation-reveal-next"));
  next_->setAppIcon(views::AppIcon::chevronRight, style::kRevealIconSize);
  next_->setToolTip(QStringLiteral("下一步"));
  next_->setAccessibleName(QStringLiteral("下一步"));
  count_->setObjectName(QStringLiteral("presentation-reveal-count"));
  row->addStretch(1);
  row->addWidget(previous_);
  row->addWidget(count_);
  row->addWidget(next_);
  row->addStretch(1);
  // Keys drive the reveal: the buttons take no focus away from the page.
  previous_->setFocusPolicy(Qt::NoFocus);
  next_->setFocusPolicy(Qt::NoFocus);
  // The callback is read at the click, so it can be set or replaced after construction, and an
  // unset one is skipped.
  connect(previous_, &QAbstractButton::clicked, this, [this] {
    if (onPrevious) onPrevious();
  });
  connect(next_, &QAbstractButton::clicked, this, [this] {
    if (onNext) onNext();
  });
}

// The clamp applies to the text alone. With 5 revealed of 3 steps it reads 3 / 3, back is enabled
// and next is not. With 0 steps both are disabled. The inner max keeps the clamp's upper bound
// from falling below 0.
void PresentationRevealBar::setCounts(int revealed, int steps) {
  const int shown = std::clamp(revealed, 0, std::max(steps, 0));
  count_->setText(QStringLiteral("已揭示 %1 / %2").arg(shown).arg(steps));
  previous_->setEnabled(steps >= 1 && revealed >= 1);
  next_->setEnabled(steps >= 1 && revealed < steps);
}

QString PresentationRevealBar::countText() const {
  return count_->text();
}

}  // namespace vorlen::presentation

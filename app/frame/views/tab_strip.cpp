/*
 * Draws a row of tabs that scrolls sideways and keeps one of them selected. setTabs rebuilds the
 * buttons only when the labels differ; clicks, setCurrentIndex and rebuilds all end in
 * refreshChecks, which makes the checked states follow current_. labels_ and buttons_ run in
 * parallel by index. tabPicked is emitted for clicks alone, so selecting a tab from code sends no
 * signal.
 */
#include "frame/views/tab_strip.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "frame/theme/theme_scope.h"

namespace vorlen::views {

namespace {

constexpr int kTabHeight = 36;
constexpr int kTabPaddingX = 12;
constexpr int kTabMaxTextWidth = 160;
constexpr int kDotSize = 8;
constexpr int kDotGap = 4;
constexpr int kUnderline = 2;

class TabButton : public QAbstractButton {
 public:
  TabButton(TabLabel label, QWidget* parent) : QAbstractButton(parent), label_(std::move(label)) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setText(label_.text);
    setToolTip(label_.text);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
  }
  const TabLabel& label() const { return label_; }

  QSize sizeHint() const override {
    // Measured in the selected look, which is the wider one.
    QFont bold = labelFont();
    // With the weight fixed here the hint is the same in both states, so selecting a tab does not
    // shift its neighbours.
    bold.setWeight(QFont::DemiBold);
    const QFontMetrics metrics(bold);
    const int text = std::min(metrics.horizontalAdvance(label_.text), kTabMaxTextWidth);
    // A text 50 wide gives 24 + 50 + 2 = 76, or 88 with a dot. A text of 300 counts as 160 and is
    // elided when painted.
    return {kTabPaddingX * 2 + text + 2 + (label_.dot ? kDotGap + kDotSize : 0), kTabHeight};
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool selected = isChecked();
    if (underMouse() && !selected) p.fillRect(rect(), theme.colors.muted);
    p.setFont(labelFont());
    p.setPen(selected ? theme.colors.primary : theme.colors.mutedForeground);
    const int dotSpace = label_.dot ? kDotGap + kDotSize : 0;
    // Takes off the same padding and dot space that sizeHint added, which leaves the text its
    // width plus the 2 spare pixels.
    QRect textRect = rect().adjusted(kTabPaddingX, 0, -kTabPaddingX - dotSpace, 0);
    const QString shown = p.fontMetrics().elidedText(label_.text, Qt::ElideRight, textRect.width());
    p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, shown);
    if (label_.dot) {
      // The dot follows the text as drawn, not the right edge, so it moves with the narrower
      // unselected font. The min keeps it inside the space reserved for it.
      const int x =
          textRect.left() + std::min(p.fontMetrics().horizontalAdvance(shown), textRect.width()) + kDotGap;
      p.setPen(Qt::NoPen);
      p.setBrush(theme.colors.destructive);
      p.drawEllipse(QRectF(x, (height() - kDotSize) / 2.0, kDotSize, kDotSize));
    }
    if (selected) p.fillRect(QRect(0, height() - kUnderline, width(), kUnderline), theme.colors.primary);
    if (hasFocus()) {
      p.setPen(QPen(theme.colors.ring, 1));
      p.setBrush(Qt::NoBrush);
      // Inset so that the one-pixel outline stays within the button.
      p.drawRect(rect().adjusted(1, 1, -2, -2));
    }
  }
  void enterEvent(QEnterEvent* event) override {
    // The hover background is painted by hand from underMouse(), so entering and leaving must each
    // ask for a repaint.
    update();
    QAbstractButton::enterEvent(event);
  }
  void leaveEvent(QEvent* event) override {
    update();
    QAbstractButton::leaveEvent(event);
  }

 private:
  QFont labelFont() const {
    QFont f = font();
    f.setPixelSize(14);
    f.setWeight(isChecked() ? QFont::DemiBold : QFont::Normal);
    return f;
  }
  TabLabel label_;
};

}  // namespace

TabStrip::TabStrip(QWidget* parent) : QScrollArea(parent) {
  setObjectName(QStringLiteral("tab-strip"));
  setFrameShape(QFrame::NoFrame);
  setWidgetResizable(true);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setFixedHeight(kTabHeight);
  viewport()->setAutoFillBackground(false);
  row_ = new QWidget;
  row_->setAutoFillBackground(false);
  layout_ = new QHBoxLayout(row_);
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(0);
  // The stretch stays behind the tabs and takes the spare width, which keeps them packed to the
  // left.
  layout_->addStretch();
  setWidget(row_);
}

void TabStrip::setTabs(const std::vector<TabLabel>& tabs, int selected) {
  // std::clamp needs ordered bounds, and an empty list would give an upper bound of -1. With three
  // tabs, 7 becomes 2.
  const int clamped = tabs.empty() ? 0 : std::clamp(selected, 0, int(tabs.size()) - 1);
  // Equal labels keep the existing buttons, and with them the keyboard focus and hover state.
  if (tabs == labels_) {
    setCurrentIndex(clamped);
    return;
  }
  for (QAbstractButton* button : buttons_) {
    button->hide();
    // Deferred because setTabs may be called from a tabPicked handler, while the clicked button is
    // still on the call stack. Hidden at once, the old buttons take no room in the layout until
    // they go.
    button->deleteLater();
  }
  buttons_.clear();
  labels_ = tabs;
  for (size_t i = 0; i < tabs.size(); ++i) {
    auto* button = new TabButton(tabs[i], row_);
    button->setObjectName(QStringLiteral("tab-%1").arg(i));
    // The index is captured by value, as the loop variable is gone when the click comes.
    connect(button, &QAbstractButton::clicked, this, [this, index = int(i)] {
      // A click has already toggled the checkable button, so clicking the selected tab would
      // uncheck it; this restores the state. It runs before the signal so that handlers see the
      // new selection.
      setCurrentIndex(index);
      emit tabPicked(index);
    });
    // Inserting at i puts the new button ahead of the stretch and of old buttons still awaiting
    // deletion.
    layout_->insertWidget(int(i), button);
    buttons_.push_back(button);
  }
  current_ = clamped;
  refreshChecks();
}

void TabStrip::setCurrentIndex(int index) {
  // Without tabs the index is dropped, not remembered for a later setTabs.
  if (buttons_.empty()) return;
  current_ = std::clamp(index, 0, int(buttons_.size()) - 1);
  refreshChecks();
  // Scrolls the strip just far enough to show the tab, with no extra margin.
  ensureWidgetVisible(buttons_[size_t(current_)], 0, 0);
}

void TabStrip::refreshChecks() {
  for (size_t i = 0; i < buttons_.size(); ++i) {
    // setChecked does not emit clicked, so this cannot loop back into the click handler.
    buttons_[i]->setChecked(int(i) == current_);
    buttons_[i]->updateGeometry();
    buttons_[i]->update();
  }
}

QString TabStrip::tabText(int index) const {
  // An index out of range gives an empty string; the two lookups below answer false and null in
  // the same way.
  return index >= 0 && index < int(labels_.size()) ? labels_[size_t(index)].text : QString();
}

bool TabStrip::tabHasDot(int index) const {
  return index >= 0 && index < int(labels_.size()) && labels_[size_t(index)].dot;
}

QAbstractButton* TabStrip::tabButton(int index) const {
  return index >= 0 && index < int(buttons_.size()) ? buttons_[size_t(index)] : nullptr;
}

}  // namespace vorlen::views

#include "account/pages/account_tiles.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "account/pages/settings_style.h"
#include "frame/views/themed_label.h"

namespace vorlen::account {

namespace st = settings_style;
using views::TextRole;
using views::TextSize;
using views::ThemedLabel;

namespace {
void passMouseThrough(QWidget* w) {
  w->setAttribute(Qt::WA_TransparentForMouseEvents);
  for (auto* child : w->findChildren<QWidget*>()) child->setAttribute(Qt::WA_TransparentForMouseEvents);
}
}  // namespace

ActionTile::ActionTile(QWidget* leading, const QString& title, const QString& subtitle, QWidget* trailing,
                       views::TextRole titleRole, QWidget* parent)
    : QAbstractButton(parent), subtitle_(subtitle) {
  setText(title);
  setAccessibleName(title);
  // Labels inside draw with the text role that goes with this background: a button's would be
  // ButtonText, which the themed labels do not set.
  setBackgroundRole(QPalette::Window);
  setForegroundRole(QPalette::WindowText);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(st::kTilePaddingX, st::kTilePaddingY, st::kTilePaddingX, st::kTilePaddingY);
  row->setSpacing(st::kTileGap);
  if (leading) {
    passMouseThrough(leading);
    row->addWidget(leading, 0, Qt::AlignVCenter);
  }
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  auto* titleLabel = new ThemedLabel(title, titleRole, TextSize::body14);
  titleLabel->setObjectName(QStringLiteral("tile-title"));
  passMouseThrough(titleLabel);
  titleRow_ = new QHBoxLayout;
  titleRow_->setSpacing(4);
  titleRow_->addWidget(titleLabel);
  titleRow_->addStretch();
  texts->addLayout(titleRow_);
  if (!subtitle.isEmpty()) {
    auto* sub = new ThemedLabel(subtitle, TextRole::mutedForeground, TextSize::small12);
    sub->setObjectName(QStringLiteral("tile-subtitle"));
    sub->setWordWrap(true);
    passMouseThrough(sub);
    texts->addWidget(sub);
  }
  row->addLayout(texts, 1);
  if (trailing) {
    passMouseThrough(trailing);
    row->addWidget(trailing, 0, Qt::AlignVCenter);
  }
}

void ActionTile::addAfterTitle(QWidget* view) {
  passMouseThrough(view);
  titleRow_->insertWidget(titleRow_->count() - 1, view, 0, Qt::AlignVCenter);
}

QWidget* ActionTile::iconView(views::AppIcon icon, views::IconRole role) {
  auto* box = new QWidget;
  box->setFixedSize(st::kTileLeadingBox, st::kTileLeadingBox);
  auto* layout = new QHBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* view = new views::IconView(icon, st::kTileIconSize, role);
  view->setObjectName(QStringLiteral("tile-icon"));
  layout->addWidget(view, 0, Qt::AlignCenter);
  return box;
}

void ActionTile::paintEvent(QPaintEvent*) {
  if (!underMouse() && !hasFocus() && !isDown()) return;
  const auto& c = st::colorsOf(this);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath shape;
  shape.addRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), st::kTileRadius, st::kTileRadius);
  painter.fillPath(shape, c.muted);
  if (hasFocus()) {
    painter.setPen(QPen(c.ring, 1));
    painter.drawPath(shape);
  }
}

namespace {
// The rounded outline around a group's rows, in the theme's border colour.
class GroupOutline : public QFrame {
 public:
  GroupOutline() { setObjectName(QStringLiteral("tile-group-box")); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(st::colorsOf(this).border, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), st::kGroupRadius,
                            st::kGroupRadius);
  }
};
}  // namespace

TileGroup::TileGroup(const QString& title, QWidget* parent) : QWidget(parent) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(6);
  if (!title.isEmpty()) {
    auto* heading = new ThemedLabel(title, TextRole::mutedForeground, TextSize::small12);
    heading->setObjectName(QStringLiteral("group-title"));
    column->addWidget(heading);
  }
  box_ = new GroupOutline;
  rows_ = new QVBoxLayout(box_);
  rows_->setContentsMargins(2, 2, 2, 2);
  rows_->setSpacing(0);
  column->addWidget(box_);
}

void TileGroup::addTile(QWidget* tile) {
  rows_->addWidget(tile);
}

LongPressButton::LongPressButton(const QString& text, views::ButtonVariant variant, QWidget* parent)
    : KitButton(text, variant, parent) {
  hold_.setSingleShot(true);
  hold_.setInterval(settings_style::kLongPressMs);
  connect(&hold_, &QTimer::timeout, this, [this] {
    fired_ = true;
    emit longPressed();
  });
}

void LongPressButton::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    fired_ = false;
    hold_.start();
  }
  KitButton::mousePressEvent(event);
}

void LongPressButton::mouseReleaseEvent(QMouseEvent* event) {
  // The press counts only while it is held: a release before the time is a short tap.
  const bool wasHeld = fired_;
  hold_.stop();
  fired_ = false;
  if (event->button() == Qt::LeftButton && !wasHeld && rect().contains(event->position().toPoint())) {
    emit shortTapped();
  }
  KitButton::mouseReleaseEvent(event);
}

void LongPressButton::keyReleaseEvent(QKeyEvent* event) {
  if (!event->isAutoRepeat() &&
      (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
    emit shortTapped();
  }
  KitButton::keyReleaseEvent(event);
}

}  // namespace vorlen::account

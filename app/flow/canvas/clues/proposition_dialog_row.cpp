/*
 * Shows one clue as a row and turns pointer and key events on it into the callbacks it was given.
 * The constructor builds the parts once from the inputs: a body holding the main area and the
 * action buttons, then an optional note and divider below it. Hover arrives through the row's own
 * enter and leave events, presses and the Return key through an event filter on the main area.
 * Hover and press changes both go through shade(), which animates the body's background towards
 * the colour targetShade() picks.
 */
#include "flow/canvas/clues/proposition_dialog_row.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include "flow/canvas/clues/clue_panels_style.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/icon_button.h"
#include "frame/views/icon_view.h"
#include "frame/views/scroll_into_view.h"
#include "frame/views/themed_label.h"

namespace vorlen::flow_clues {

namespace {

// Scales the alpha the colour already has instead of replacing it: alpha 0.5 at opacity 0.4 gives
// 0.2.
QColor faded(QColor colour, double opacity) {
  colour.setAlphaF(float(colour.alphaF() * opacity));
  return colour;
}

// The 36-high body: its animated background and, when focused, the bar along its left edge.
class RowBody : public QWidget {
 public:
  RowBody(bool focused, QWidget* parent) : QWidget(parent), focused_(focused) {}
  // Written by the row, which must call update() afterwards for a new value to be painted.
  QColor shade;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), shade);
    if (focused_) {
      const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
      // The inset is left free above and below, hence twice in the height: 36 high with an inset
      // of, say, 8 gives a bar of 20.
      p.fillRect(QRect(0, style::kFocusBarInset, style::kFocusBarWidth, height() - 2 * style::kFocusBarInset),
                 theme.colors.primary);
    }
  }

 private:
  bool focused_;
};

class RowDivider : public QWidget {
 public:
  explicit RowDivider(QWidget* parent) : QWidget(parent) { setFixedHeight(1); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // The line keeps to the row's own paddings; adjusted() adds to the right edge, so that padding
    // goes in negative.
    p.fillRect(rect().adjusted(style::kRowPaddingLeft, 0, -style::kRowPaddingRight, 0),
               faded(theme::ThemeScope::themeOf(this).colors.border, style::kRowDividerOpacity));
  }
};

// Gives the three actions one size and look. The key becomes the object name, so callers end it
// with the clue's id to tell the rows apart.
views::IconButton* actionButton(views::AppIcon icon, views::IconRole role, const QString& key,
                                const QString& tooltip, QWidget* parent) {
  auto* button = new views::IconButton(icon, style::kRowActionIcon, role, parent);
  button->setObjectName(key);
  button->setToolTip(tooltip);
  button->setFixedSize(style::kRowAction, style::kRowAction);
  button->setAutoRaise(true);
  return button;
}

}  // namespace

PropositionDialogRow::PropositionDialogRow(PropositionDialogRowInputs inputs, QWidget* card, QWidget* parent)
    : QWidget(parent), inputs_(std::move(inputs)) {
  // Refers to the member, since the parameter has been moved from by now.
  const SolutionProposition& clue = inputs_.proposition;
  const QString id = clue.id.text();
  setObjectName(QStringLiteral("proposition-dialog-row-") + id);
  setAttribute(Qt::WA_Hover);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  auto* body = new RowBody(inputs_.isFocused, this);
  body_ = body;
  body_->setObjectName(QStringLiteral("proposition-dialog-row-bg-") + id);
  body_->setFixedHeight(style::kRowHeight);
  column->addWidget(body_);
  if (inputs_.isFocused) {
    // A named child so that views and tests find the bar; the body paints it.
    auto* bar = new QWidget(body_);
    bar->setObjectName(QStringLiteral("proposition-dialog-row-active-bar-") + id);
    bar->setGeometry(0, style::kFocusBarInset, style::kFocusBarWidth,
                     style::kRowHeight - 2 * style::kFocusBarInset);
    bar->setAttribute(Qt::WA_TransparentForMouseEvents);
  }

  auto* row = new QHBoxLayout(body_);
  row->setContentsMargins(0, 0, style::kRowPaddingRight, 0);
  row->setSpacing(0);

  main_ = new QWidget(body_);
  main_->setObjectName(QStringLiteral("proposition-dialog-row-main-") + id);
  // The mouse and key handling for this area sits in eventFilter(). The action buttons are its
  // siblings, not its children, so pressing one is no tap on the row.
  main_->installEventFilter(this);
  // Without a tap action Return would do nothing, so the area is then left out of the Tab order.
  if (inputs_.onTap) main_->setFocusPolicy(Qt::TabFocus);
  if (inputs_.locateEnabled && inputs_.displayable)
    main_->setAccessibleName(QStringLiteral("追溯线索：") + clue.text);
  auto* mainRow = new QHBoxLayout(main_);
  mainRow->setContentsMargins(style::kRowPaddingLeft, 0, 0, 0);
  mainRow->setSpacing(0);
  if (card) {
    card->setParent(main_);
    // Lets presses on the card fall through to the main area, where the filter watches; otherwise
    // the card would receive them first.
    card->setAttribute(Qt::WA_TransparentForMouseEvents);
    mainRow->addWidget(card, 1);
  }
  if (inputs_.isUnplacedDraft) {
    auto* badge = new views::ThemedLabel(QStringLiteral("未落点"), views::TextRole::mutedForeground,
                                         views::TextSize::small12, main_);
    badge->setObjectName(QStringLiteral("proposition-dialog-unplaced-") + id);
    badge->setPixelSize(style::kUnplacedBadgeSize);
    mainRow->addSpacing(style::kRowBadgeGap);
    mainRow->addWidget(badge);
  }
  // The tick needs both flags: outside insert mode a clue already in the field gets no mark.
  if (inputs_.alreadyInField && inputs_.insertMode) {
    auto* check =
        new views::IconView(views::AppIcon::check, style::kCheckIcon, views::IconRole::primary, main_);
    check->setObjectName(QStringLiteral("proposition-dialog-in-field-") + id);
    mainRow->addSpacing(style::kRowCheckGap);
    mainRow->addWidget(check);
  }
  row->addWidget(main_, 1);

  // Made when onLocate is given and locateEnabled is off. A clue that is not displayable keeps its
  // button, but disabled, and a click does nothing when locateHandler is empty.
  if (inputs_.onLocate && !inputs_.locateEnabled) {
    auto* locate = actionButton(views::AppIcon::search, views::IconRole::mutedForeground,
                                QStringLiteral("proposition-locate-") + id, QStringLiteral("追溯"), body_);
    locate->setEnabled(inputs_.displayable);
    connect(locate, &QToolButton::clicked, this, [this] {
      if (inputs_.locateHandler) inputs_.locateHandler(inputs_.proposition);
    });
    row->addWidget(locate);
  }
  if (inputs_.onEdit) {
    auto* edit = actionButton(views::AppIcon::edit, views::IconRole::mutedForeground,
                              QStringLiteral("proposition-edit-") + id, QStringLiteral("编辑内容"), body_);
    edit->setAccessibleName(QStringLiteral("编辑线索：") + clue.text);
    // Called without a check, because the button exists only if onEdit was given and the row does
    // not change its inputs later.
    connect(edit, &QToolButton::clicked, this, [this] { inputs_.onEdit(inputs_.proposition); });
    row->addWidget(edit);
  }
  // Both callbacks are needed: onDelete without canDelete gives no button. canDelete is asked
  // once, here, so a different answer later takes a new row to show.
  if (inputs_.onDelete && inputs_.canDelete && inputs_.canDelete(clue)) {
    auto* remove = actionButton(views::AppIcon::trash, views::IconRole::destructive,
                                QStringLiteral("proposition-delete-") + id, QStringLiteral("删除"), body_);
    connect(remove, &QToolButton::clicked, this, [this] { inputs_.onDelete(inputs_.proposition); });
    row->addWidget(remove);
  }

  // The note goes into the row's column below the body, so shading and focus bar do not cover it,
  // yet the pointer over it still counts as hovering the row.
  if (inputs_.showNoOccurrence) {
    auto* note = new views::ThemedLabel(QStringLiteral("暂无出现位置"), views::TextRole::mutedForeground,
                                        views::TextSize::small12, this);
    note->setObjectName(QStringLiteral("proposition-dialog-no-occurrence-") + id);
    note->setPixelSize(style::kNoOccurrenceTextSize);
    note->setContentsMargins(style::kRowPaddingLeft, 0, style::kRowPaddingRight, 6);
    column->addWidget(note);
  }
  if (inputs_.showDivider) {
    auto* divider = new RowDivider(this);
    divider->setObjectName(QStringLiteral("proposition-dialog-row-divider"));
    column->addWidget(divider);
  }

  shading_ = new QVariantAnimation(this);
  shading_->setDuration(style::kRowShadeMs);
  shading_->setEasingCurve(views::cubicBezierCurve(0, 0, 0.58, 1));
  connect(shading_, &QVariantAnimation::valueChanged, this, [body](const QVariant& value) {
    body->shade = value.value<QColor>();
    body->update();
  });
  // Set directly, without animation, so a focused row has its fill from the first paint.
  body->shade = targetShade();
}

// Press wins over hover and hover over focus, so a focused row shows the hover shade while the
// pointer is on it. darker(108) divides the colour's brightness by 1.08, for example 216 to 200.
QColor PropositionDialogRow::targetShade() const {
  const theme::ThemeColors& colors = theme::ThemeScope::themeOf(this).colors;
  if (pressed_) return faded(colors.muted.darker(108), style::kRowPressedShade);
  if (hovered_) return faded(colors.muted.darker(108), style::kRowHoverShade);
  if (inputs_.isFocused) return faded(colors.primary, style::kRowFocusFill);
  return Qt::transparent;
}

void PropositionDialogRow::shade() {
  auto* body = static_cast<RowBody*>(body_);
  shading_->stop();
  // Starts from the colour painted now, not from the last target, so a change in the middle of an
  // animation goes on without a jump.
  shading_->setStartValue(body->shade.isValid() ? body->shade : QColor(Qt::transparent));
  shading_->setEndValue(targetShade());
  shading_->start();
}

void PropositionDialogRow::enterEvent(QEnterEvent* event) {
  hovered_ = true;
  shade();
  QWidget::enterEvent(event);
}

void PropositionDialogRow::leaveEvent(QEvent* event) {
  hovered_ = false;
  shade();
  QWidget::leaveEvent(event);
}

void PropositionDialogRow::setPressed(bool pressed) {
  // Also covers a left release with no press before it, which would otherwise restart the
  // animation for nothing.
  if (pressed_ == pressed) return;
  pressed_ = pressed;
  shade();
}

// Returning true keeps an event from the main area and its parents; what is not handled here goes
// on as usual.
bool PropositionDialogRow::eventFilter(QObject* watched, QEvent* event) {
  if (watched != main_) return QWidget::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) setPressed(true);
      // Taken for every button, though only the left one shades the row.
      return true;
    case QEvent::MouseButtonRelease: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::LeftButton) return true;
      // Cleared before onTap runs, so no row state is touched after the callback. Qt sends the
      // release to the widget that was pressed, wherever the pointer is: on an area 200 wide, a
      // release at x 230 still arrives, ends the press and taps nothing.
      setPressed(false);
      // A tap ends where it started: a release dragged off the row does nothing.
      if (main_->rect().contains(mouse->position().toPoint()) && inputs_.onTap) inputs_.onTap();
      return true;
    }
    case QEvent::KeyPress: {
      const int key = static_cast<QKeyEvent*>(event)->key();
      // Covers the main Return key and the keypad's Enter; without a tap action the key is passed
      // on.
      if ((key == Qt::Key_Return || key == Qt::Key_Enter) && inputs_.onTap) {
        inputs_.onTap();
        return true;
      }
      break;
    }
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace vorlen::flow_clues

/*
 * Builds the shell of the table dialogs: a card with title row and action buttons, and inside it a
 * surface that stacks caption, notices and toolbar above the grid area. Colours and fonts come
 * from the theme found through a widget's place in the tree, so labels and the surface read it
 * again on a parent or palette change. Height changes travel upward: a group's layout request
 * makes the toolbar lay out its line again, and a change in the header's content makes the surface
 * ask for a new header height. The header's height cap depends on the surface's height, so it has
 * to be recomputed on resize before the header is measured. The confirmation at the end is a
 * separate dialog whose result is awaited.
 */
#include "table_dialog_frame.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "frame/theme/theme_scope.h"
#include "frame/views/scoped_dialogs.h"
#include "frame/views/themed_label.h"
#include "frame/views/views_style.h"
#include "table_dialog_style.h"

namespace vorlen::richtext::table {

namespace ds = dialog_style;

namespace {

QColor withOpacity(QColor colour, double opacity) {
  colour.setAlphaF(colour.alphaF() * opacity);
  return colour;
}

// A child placed `top` px below the previous one; hidden together with it.
QWidget* gapped(QWidget* child, int top) {
  // The gap is the top margin of a wrapper that becomes the child's parent. To remove the gap too,
  // hide the wrapper (child->parentWidget()); hiding just the child would leave the margin
  // standing.
  auto* box = new QWidget;
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, top, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(child);
  return box;
}

void transparent(QScrollArea* area) {
  area->setFrameShape(QFrame::NoFrame);
  area->viewport()->setAutoFillBackground(false);
  area->setAutoFillBackground(false);
}

}  // namespace

// With the shares 0.92 and 0.82 and the cap of 900, a 1000 × 800 window gives 900 × 656 (920 is
// capped), and an 800 × 800 one gives 736 × 656. The height has no cap in pixels.
QSizeF tableDialogBounds(QSizeF screen) {
  return {std::min(ds::kWidthShare * screen.width(), ds::kMaxWidth), ds::kHeightShare * screen.height()};
}

// Without a widget the result is a default QSizeF, whose sides are -1, not 0. For a widget not yet
// placed in a window, window() is the widget itself.
QSizeF tableDialogScreen(const QWidget* widget) {
  return widget ? QSizeF(widget->window()->size()) : QSizeF();
}

// The theme is looked up from the widget, so the result holds for its present place in the tree;
// callers ask again after a reparent or theme change.
TableTextStyle tableDialogCellStyle(const QWidget* widget) {
  const auto& theme = theme::ThemeScope::themeOf(widget);
  TableTextStyle s;
  s.family = theme.typography.body.family;
  s.fallback = theme.typography.body.fallback;
  s.size = ds::kCellTextSize;
  s.color = theme.colors.foreground;
  return s;
}

TableTextStyle tableDialogHeaderStyle(const QWidget* widget) {
  TableTextStyle s = tableDialogCellStyle(widget);
  s.weight = ds::kHeaderWeight;
  s.color = theme::ThemeScope::themeOf(widget).colors.mutedForeground;
  return s;
}

QFont tableDialogSmallFont(const QWidget* widget, bool italic, int weight) {
  const auto& theme = theme::ThemeScope::themeOf(widget);
  // A copy, so that changing the weight leaves the theme's own style alone.
  theme::TextStyle small = theme.typography.small;
  small.weight = weight;
  QFont font = theme.font(small);
  font.setItalic(italic);
  return font;
}

// ---- labels

TableThemedLabel::TableThemedLabel(const QString& text, LookOf look, bool wrap, QWidget* parent)
    : QLabel(text, parent), look_(std::move(look)) {
  // Markup in the text is shown literally, not interpreted.
  setTextFormat(Qt::PlainText);
  setWordWrap(wrap);
  // The label may have no parent yet, so this first look can come from another theme than the
  // final one; the ParentChange event corrects it.
  apply();
}

void TableThemedLabel::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  if (event->type() == QEvent::ParentChange || event->type() == QEvent::PaletteChange) apply();
}

void TableThemedLabel::apply() {
  // setPalette() below sends a PaletteChange to this same label, which leads back here through
  // changeEvent(); the flag stops that re-entry.
  if (applying_) return;
  applying_ = true;
  const Look look = look_(this);
  setFont(look.font);
  QPalette p = palette();
  p.setColor(QPalette::WindowText, look.colour);
  setPalette(p);
  setForegroundRole(QPalette::WindowText);
  applying_ = false;
}

TableThemedLabel* tableMutedSmallLabel(const QString& text, bool italic, QWidget* parent) {
  return new TableThemedLabel(
      text,
      [italic](const QWidget* w) {
        return TableThemedLabel::Look{tableDialogSmallFont(w, italic),
                                      theme::ThemeScope::themeOf(w).colors.mutedForeground};
      },
      true, parent);
}

// ---- caption field

TableCaptionField::TableCaptionField(const QString& key, const TableTextStyle& headerStyle, QWidget* parent)
    : QLineEdit(parent), placeholder_(QStringLiteral("可选表题")) {
  setObjectName(key);
  setFrame(false);
  setTextMargins(0, 0, 0, 0);
  // The placeholder is painted by paintEvent() and never handed to QLineEdit, so assistive tools
  // would not find a name for the field without this.
  setAccessibleName(placeholder_);
  setHeaderStyle(headerStyle);
}

void TableCaptionField::setHeaderStyle(const TableTextStyle& style) {
  // Kept because paintEvent() derives the placeholder's font from it.
  style_ = style;
  setFont(style.font());
  QPalette p = palette();
  p.setColor(QPalette::Text, style.color);
  // Lets the surface behind the field show through.
  p.setColor(QPalette::Base, Qt::transparent);
  setPalette(p);
}

void TableCaptionField::paintEvent(QPaintEvent* event) {
  // The base paints the frame, text and caret first; the placeholder is then added on top, and
  // just while the field is empty. It is drawn here because QLineEdit would use the field's own
  // font, while this one has to be italic and of weight 400.
  QLineEdit::paintEvent(event);
  if (!text().isEmpty()) return;
  QStyleOptionFrame option;
  initStyleOption(&option);
  // The style's contents rectangle, so the placeholder lines up with where typed text appears.
  const QRect area = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
  QPainter p(this);
  TableTextStyle placeholder = style_;
  placeholder.italic = true;
  placeholder.weight = 400;
  p.setFont(placeholder.font());
  p.setPen(palette().color(QPalette::PlaceholderText));
  // Past the caret, as the field's own placeholder would stand.
  p.drawText(area.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, placeholder_);
}

// ---- toolbar

TableToolbarGroup::TableToolbarGroup(const QString& label, QList<QWidget*> items, const QString& key,
                                     QWidget* parent)
    : QWidget(parent) {
  setObjectName(key);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(ds::kToolbarItemSpacing);
  auto* title = new TableThemedLabel(
      label,
      [](const QWidget* w) {
        return TableThemedLabel::Look{tableDialogSmallFont(w, false, ds::kHeaderWeight),
                                      theme::ThemeScope::themeOf(w).colors.mutedForeground};
      },
      false, this);
  layout->addWidget(title, 0, Qt::AlignVCenter);
  // Adding an item to the layout makes the group its parent, and so its owner.
  for (QWidget* item : items) layout->addWidget(item, 0, Qt::AlignVCenter);
}

namespace {
// The toolbar's strip: as tall as its groups and the always shown scroll bar.
class ToolbarStrip : public QScrollArea {
 public:
  explicit ToolbarStrip(QWidget* parent) : QScrollArea(parent) {
    setObjectName(QStringLiteral("table-edit-toolbar"));
    transparent(this);
    // A bar that is always there keeps the strip's height constant; sizeHint() counts its height
    // whether or not the groups overflow.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The line grows to the viewport when there is room and scrolls once its minimum width is
    // larger.
    setWidgetResizable(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }
  QSize sizeHint() const override {
    const QSize content = widget() ? widget()->sizeHint() : QSize();
    return {content.width(), content.height() + horizontalScrollBar()->sizeHint().height()};
  }
  // Width 0 lets the dialog become narrower than the groups, while the full height is kept so that
  // the scroll bar does not cover them.
  QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }
};
}  // namespace

TableToolbar::TableToolbar(QList<TableToolbarGroup*> groups, QWidget* parent)
    : QWidget(parent),
      strip_(new ToolbarStrip(this)),
      hint_(tableMutedSmallLabel(QStringLiteral("工具条可横滑"), true)) {
  auto* line = new QWidget;
  auto* row = new QHBoxLayout(line);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(ds::kToolbarGroupSpacing);
  for (TableToolbarGroup* group : groups) {
    row->addWidget(group, 0, Qt::AlignVCenter);
    // A group receives a LayoutRequest when one of its items changes its size hint; eventFilter()
    // waits for it.
    group->installEventFilter(this);
  }
  // Keeps the groups at the left when the line is wider than they need.
  row->addStretch();
  strip_->setWidget(line);
  line->setAutoFillBackground(false);  // the scroll area turns it on
  hint_->setObjectName(QStringLiteral("table-edit-toolbar-scroll-hint"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(ds::kToolbarHintGap);
  layout->addWidget(strip_);
  layout->addWidget(hint_);
  hint_->setVisible(false);
}

bool TableToolbar::eventFilter(QObject* watched, QEvent* event) {
  // An item changed its size (the cell hint's text): the group takes it, then the line places the groups
  // again, at once rather than a frame later.
  if (event->type() == QEvent::LayoutRequest)
    if (auto* group = qobject_cast<QWidget*>(watched); group && group->layout() && strip_->widget()) {
      // The order matters: the group settles first so that its size hint is current, then the line
      // drops its cached hints, then it places the groups with the new ones.
      group->layout()->activate();
      strip_->widget()->layout()->invalidate();
      strip_->widget()->layout()->activate();
    }
  // The event is not consumed, so the group still handles it itself.
  return QWidget::eventFilter(watched, event);
}

void TableToolbar::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Showing or hiding the hint changes the toolbar's height. The header's content then gets a
  // layout request, which TableDialogBody::eventFilter() passes on to the header.
  hint_->setVisible(width() < ds::kToolbarHintBelowWidth);
}

QLabel* tableReadonlyStyleNotice(const QString& key, QWidget* parent) {
  auto* notice = tableMutedSmallLabel(QStringLiteral("格底色/边框/对齐只读，保存原样保留"), true, parent);
  notice->setObjectName(key);
  return notice;
}

// ---- body

// The header's scroll area: as tall as its content up to its maximum.
class TableDialogBody::Header : public QScrollArea {
 public:
  explicit Header(QWidget* parent) : QScrollArea(parent) {
    setObjectName(QStringLiteral("table-edit-header-scroll"));
    transparent(this);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWidgetResizable(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }
  // The content's height at the current viewport width, limited by the maximum that fitHeader()
  // sets: with a maximum of 240, content of 120 px gives 120, and content of 300 px gives 240 and
  // scrolls. The vertical policy is Fixed, so the layout uses this height as it is.
  QSize sizeHint() const override {
    if (!widget()) return {};
    const int w = std::max(viewport()->width(), 1);
    const int h = widget()->hasHeightForWidth() ? widget()->heightForWidth(w) : widget()->sizeHint().height();
    return {widget()->sizeHint().width(), std::min(h, maximumHeight())};
  }
  QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }
};

TableDialogBody::TableDialogBody(Parts parts, QWidget* parent)
    : QWidget(parent),
      header_(new Header(this)),
      headerContent_(new QWidget),
      caption_(new TableCaptionField(parts.captionKey, tableDialogHeaderStyle(this))),
      error_(new QLabel),
      toolbar_(new TableToolbar(parts.groups)),
      noticeGap_(nullptr) {
  setObjectName(QStringLiteral("table-edit-surface"));
  error_->setObjectName(QStringLiteral("table-edit-structure-error"));
  error_->setTextFormat(Qt::PlainText);
  error_->setWordWrap(true);

  auto* content = new QVBoxLayout(headerContent_);
  content->setContentsMargins(0, 0, 0, 0);
  content->setSpacing(0);
  content->addWidget(caption_);
  content->addWidget(gapped(error_, ds::kErrorGap));
  // Hides the wrapper made by gapped(), so the gap goes with the label.
  error_->parentWidget()->setVisible(false);
  if (parts.leadingNotice) content->addWidget(gapped(parts.leadingNotice, ds::kNoticeGap));
  content->addWidget(gapped(toolbar_, ds::kToolbarGap));
  // An empty holder that keeps the place below the toolbar; setReadonlyNotice() can fill it later
  // without touching the order of the header.
  noticeGap_ = new QWidget;
  auto* noticeLayout = new QVBoxLayout(noticeGap_);
  noticeLayout->setContentsMargins(0, ds::kNoticeGap, 0, 0);
  noticeGap_->setVisible(false);
  content->addWidget(noticeGap_);
  header_->setWidget(headerContent_);
  // Has to follow setWidget(), which turns the background filling on.
  headerContent_->setAutoFillBackground(false);
  headerContent_->installEventFilter(this);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(ds::kSurfacePadding, ds::kSurfacePadding, ds::kSurfacePadding,
                             ds::kSurfacePadding);
  layout->setSpacing(ds::kHeaderGap);
  layout->addWidget(header_);
  // The stretch gives the grid area the height the header leaves.
  if (parts.gridArea) layout->addWidget(parts.gridArea, 1);
  applyTheme();
}

QScrollArea* TableDialogBody::headerScroll() const {
  return header_;
}

// The wrapper is shown or hidden, not the label, and the header is measured again because a
// wrapped message can add several lines.
void TableDialogBody::setStructureError(const QString& message) {
  error_->setText(message.isEmpty() ? QString() : QStringLiteral("表格结构异常：") + message);
  error_->parentWidget()->setVisible(!message.isEmpty());
  fitHeader();
}

void TableDialogBody::setReadonlyNotice(QWidget* notice) {
  // Without this check, passing the current notice again would delete the very widget to be shown.
  if (notice == notice_) return;
  // Deleting a notice also takes it out of the layout; on the first call there is none and this
  // does nothing.
  delete notice_;
  notice_ = notice;
  if (notice_) noticeGap_->layout()->addWidget(notice_);
  noticeGap_->setVisible(notice_ != nullptr);
  fitHeader();
}

void TableDialogBody::fitHeader() {
  // The header is at most 0.45 of the surface's inner height, and never more than 240 px.
  const int inner = height() - 2 * ds::kSurfacePadding;
  // With a share of 0.45 and a limit of 240, an inner height of 400 gives 180, and 600 gives 240
  // instead of 270. A surface smaller than its padding has a negative inner height, which becomes
  // 0. The maximum is set first because the header's size hint reads it.
  header_->setMaximumHeight(
      std::max(0, std::min(int(std::floor(ds::kHeaderHeightShare * inner)), ds::kHeaderMaxHeight)));
  headerContent_->adjustSize();
  // Needed even when the maximum stays the same, since the content's height may have changed.
  header_->updateGeometry();
}

bool TableDialogBody::eventFilter(QObject* watched, QEvent* event) {
  // The header's content grew or shrank (a notice, the toolbar's hint): the header follows.
  if (watched == headerContent_ && event->type() == QEvent::LayoutRequest) {
    // Activated first, so that the header measures the content with up-to-date hints.
    headerContent_->layout()->activate();
    header_->updateGeometry();
  }
  if (watched == headerContent_ && event->type() == QEvent::Resize) {
    // A new width can change how many lines the wrapped labels take, so the height is computed
    // again for the present viewport width.
    const int wanted =
        std::min(headerContent_->heightForWidth(header_->viewport()->width()), header_->maximumHeight());
    if (wanted != header_->height()) header_->updateGeometry();
  }
  return QWidget::eventFilter(watched, event);
}

void TableDialogBody::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  fitHeader();
}

void TableDialogBody::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::ParentChange || event->type() == QEvent::PaletteChange) applyTheme();
}

// The caption field and the error label do not read the theme themselves, unlike TableThemedLabel,
// so their fonts and colours are pushed to them here. The surface's own colours are read in
// paintEvent(), hence the update().
void TableDialogBody::applyTheme() {
  if (applying_) return;
  applying_ = true;
  const TableTextStyle header = tableDialogHeaderStyle(this);
  caption_->setHeaderStyle(header);
  TableTextStyle italic = header;
  italic.italic = true;
  error_->setFont(italic.font());
  QPalette p = error_->palette();
  p.setColor(QPalette::WindowText, header.color);
  error_->setPalette(p);
  update();
  applying_ = false;
}

void TableDialogBody::paintEvent(QPaintEvent*) {
  const auto& colors = theme::ThemeScope::themeOf(this).colors;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath shape;
  // The half-pixel inset centres the 1 px border on the outermost pixels: the left edge runs at
  // 0.5 and its stroke covers 0 to 1, so nothing is cut off at the widget's edge.
  shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), ds::kSurfaceRadius, ds::kSurfaceRadius);
  p.fillPath(shape, withOpacity(colors.muted, ds::kSurfaceFillOpacity));
  p.setPen(QPen(withOpacity(colors.border, ds::kSurfaceBorderOpacity), 1));
  p.drawPath(shape);
}

// ---- frame

TableDialogFrame::TableDialogFrame(const QString& title, std::function<void()> onCancel, QWidget* trailing,
                                   QWidget* parent)
    : views::KitDialog(QString(), new QWidget, {}, Qt::Horizontal, parent),
      save_(new views::KitButton(QStringLiteral("保存"), views::ButtonVariant::primary)),
      cancel_(new views::KitButton(QStringLiteral("取消"), views::ButtonVariant::outline)) {
  // Keeps the layout from imposing its own size limits on the dialog; sizeHint() and
  // minimumSizeHint() below state the sizes.
  layout()->setSizeConstraint(QLayout::SetNoConstraint);
  // The base gets an empty title, a blank widget and no buttons; title row, body and actions are
  // all laid out in this column instead.
  auto* column = new QVBoxLayout(KitDialog::body());
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(views::style::kDialogSpacing);
  auto* titleRow = new QHBoxLayout;
  titleRow->setSpacing(ds::kTitleGap);
  auto* heading = new TableThemedLabel(
      title,
      [](const QWidget* w) {
        const auto& theme = theme::ThemeScope::themeOf(w);
        theme::TextStyle style = theme.typography.title;
        style.weight = ds::kTitleWeight;
        return TableThemedLabel::Look{theme.font(style), theme.colors.foreground};
      },
      true);
  heading->setObjectName(QStringLiteral("title"));
  titleRow->addWidget(heading, 1, Qt::AlignVCenter);
  if (trailing) titleRow->addWidget(trailing, 0, Qt::AlignVCenter);
  column->addLayout(titleRow);

  save_->setObjectName(QStringLiteral("table-edit-save"));
  cancel_->setObjectName(QStringLiteral("table-edit-cancel"));
  auto* actions = new QHBoxLayout;
  actions->setSpacing(views::style::kButtonSpacing);
  actions->addStretch();
  actions->addWidget(save_);
  actions->addWidget(cancel_);
  column->addLayout(actions);
  setMaximumWidth(int(ds::kMaxWidth));
  // onSave_ is read at the time of the click, so setSaveAction() can replace the action without
  // reconnecting.
  connect(save_, &QPushButton::clicked, this, [this] {
    if (onSave_) onSave_();
  });
  connect(cancel_, &QPushButton::clicked, this, [onCancel = std::move(onCancel)] {
    if (onCancel) onCancel();
  });
  // Saving starts disabled until an action is given.
  setSaveAction({});
}

// A null body and any call after the first successful one are ignored. The vertical Ignored policy
// makes the layout count the body's hint height as 0, which sizeHint() relies on when it adds the
// body's height itself.
void TableDialogFrame::setBody(QWidget* body) {
  if (body_ || !body) return;
  body_ = body;
  // The body takes what the title and actions leave.
  body->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
  // Index 1 lies between the title row (0) and the actions, which move to 2.
  static_cast<QVBoxLayout*>(KitDialog::body()->layout())->insertWidget(1, body, 1);
}

void TableDialogFrame::setSaveAction(std::function<void()> onSave) {
  onSave_ = std::move(onSave);
  save_->setEnabled(bool(onSave_));
}

// In a 1000 × 800 window the bounds are 900 × 656; if title, actions and margins take 120, the
// hint is 900 × 776.
QSize TableDialogFrame::sizeHint() const {
  const QSizeF bounds = tableDialogBounds(tableDialogScreen(this));
  // Everything but the body, whose height is fixed at the bounds' height.
  const int chrome = layout()->sizeHint().height();
  return {int(std::floor(bounds.width())), chrome + int(std::floor(bounds.height()))};
}

QSize TableDialogFrame::minimumSizeHint() const {
  const QSizeF bounds = tableDialogBounds(tableDialogScreen(this));
  // In a window too narrow for the usual minimum, the bounds' width wins, so the minimum never
  // exceeds the preferred width.
  return {int(std::min(ds::kMinWidth, bounds.width())), 0};
}

// The strings are taken by value because they must outlive the caller's arguments while the
// coroutine is suspended; the lambda holds its own copies as well.
QCoro::Task<bool> confirmTableAction(QWidget* context, QString title, QString text, QString confirmLabel) {
  auto showing = views::showScopedDialog<bool>(context, [title, text, confirmLabel]() -> QWidget* {
    auto* body = new views::ThemedLabel(text, views::TextRole::mutedForeground, views::TextSize::body14);
    body->setWordWrap(true);
    body->setObjectName(QStringLiteral("table-edit-confirm-text"));
    auto* cancel = new views::KitButton(QStringLiteral("取消"), views::ButtonVariant::outline);
    cancel->setObjectName(QStringLiteral("table-edit-confirm-cancel"));
    auto* confirm = new views::KitButton(confirmLabel, views::ButtonVariant::outline);
    confirm->setObjectName(QStringLiteral("table-edit-confirm"));
    confirm->setDestructiveLabel(true);
    auto* dialog = new views::KitDialog(title, body, {cancel, confirm});
    QObject::connect(cancel, &QPushButton::clicked, cancel,
                     [cancel] { views::closeScopedDialog(cancel, false); });
    QObject::connect(confirm, &QPushButton::clicked, confirm,
                     [confirm] { views::closeScopedDialog(confirm, true); });
    return dialog;
  });
  const std::optional<bool> choice = co_await std::move(showing);
  // An empty result, meaning the dialog ended without either button's answer, counts as false.
  co_return choice.value_or(false);
}

}  // namespace vorlen::richtext::table

/*
 * Shows clues as a list of chips and inserts a clue's card into the field's controller when its
 * chip is chosen. The picker keeps its own copy of the clues, replaces all chips on each change of
 * the controller and marks those whose id is found in the document. A chip knows nothing of the
 * controller: it lays out its text, paints itself and runs the callback it was given. A change
 * raised by an insertion can replace the chip whose callback is still running, so old chips are
 * hidden first and deleted later.
 */
#include "richtext/editors/toolbar/proposition_insert_picker.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "flow/editor/model/proposition_embed.h"
#include "flow/model/clue_embed_controllers.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/divider_line.h"
#include "frame/views/icons.h"
#include "frame/views/themed_label.h"
#include "normalisation.h"
#include "plain_text.h"
#include "richtext/editors/toolbar/toolbar_style.h"
#include "richtext/editors/views/inline_delta_text.h"

namespace vorlen::toolbar {

using richtext::editor::RichTextController;
using richtext::editor::TextSelection;

void insertPropositionAtSelection(RichTextController& controller, const SolutionProposition& clue) {
  // The picker's QPointer notices only a deleted controller; one that is disposed but still exists
  // is stopped here.
  if (controller.isDisposed()) return;
  // The flow editor's insertion clamps the same way: an invalid selection goes before the final break.
  flow_editor::insertPropositionEmbedAt(controller.selection(), controller, clue);
}

namespace {

// One line, cut with an ellipsis; free to shrink.
class ElidedLabel : public views::ThemedLabel {
 public:
  using views::ThemedLabel::ThemedLabel;
  // A minimum width of 0 lets a layout make the label narrower than its text; the height stays
  // that of the base label.
  QSize minimumSizeHint() const override { return {0, views::ThemedLabel::minimumSizeHint().height()}; }

 protected:
  // The text is cut anew for the current width at each paint, so text() still returns the whole
  // string.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    p.setFont(font());
    p.drawText(rect(), Qt::AlignVCenter | Qt::AlignLeft,
               fontMetrics().elidedText(text(), Qt::ElideRight, width()));
  }
};

// A link in the primary colour: a release inside it runs the action.
class LinkLabel : public views::ThemedLabel {
 public:
  LinkLabel(const QString& text, std::function<void()> onTap, QWidget* parent)
      : views::ThemedLabel(text, views::TextRole::primary, views::TextSize::small12, parent),
        onTap_(std::move(onTap)) {
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    // Releasing the button outside the label gives the tap up.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap_) onTap_();
  }

 private:
  std::function<void()> onTap_;
};

}  // namespace

// The chip's text: the content with its formulas, else the title, else the placeholder in italics.
class PropositionInsertChip::Text {
 public:
  // The font and ink are the constructor's own copies, so turning them italic and muted for the
  // placeholder affects this layout alone. Content whose plain text is blank does not count: a
  // clue with such content and the title "A" shows "A".
  Text(const SolutionProposition& clue, QFont font, QColor ink, const QColor& muted) {
    std::vector<editor_views::InlineSpan> spans;
    if (clue.contentDelta &&
        !richtext::deltaPlainTextWithPlaceholders(*clue.contentDelta).trimmed().isEmpty())
      spans = editor_views::buildInlineSpans(richtext::documentFromStoredText(*clue.contentDelta));
    else if (!clue.text.trimmed().isEmpty())
      spans.push_back({editor_views::InlineSpan::Kind::text, clue.text.trimmed(), {}, std::nullopt});
    // Done before the emptiness test, so that spans made up only of line breaks end in the
    // placeholder and not in a blank chip.
    editor_views::trimTrailingLineBreaks(spans);
    if (spans.empty()) {
      placeholder = true;
      font.setItalic(true);
      ink = muted;
      spans.push_back(
          {editor_views::InlineSpan::Kind::text, QString::fromUtf8(style::kEmptyClueText), {}, std::nullopt});
    }
    // The layout is limited to kChipMaxLines lines, which also bounds the chip's height.
    layout =
        std::make_shared<editor_views::InlineTextLayout>(std::move(spans), font, ink, style::kChipMaxLines);
  }
  std::shared_ptr<editor_views::InlineTextLayout> layout;
  bool placeholder = false;
};

PropositionInsertChip::PropositionInsertChip(SolutionProposition clue, bool alreadyInField,
                                             std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), clue_(std::move(clue)), alreadyInField_(alreadyInField), onTap_(std::move(onTap)) {
  setObjectName(QStringLiteral("proposition-chip-") + clue_.id.text());
  setCursor(Qt::PointingHandCursor);
  // The chip can be reached with Tab, while a click on it leaves the keyboard focus where it is.
  setFocusPolicy(Qt::TabFocus);
  setAttribute(Qt::WA_Hover);
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  // The text wraps, so the height follows from the width the layout gives; heightForWidth()
  // supplies it.
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  // Read once, since neither the clue nor the mark changes after construction; the picker makes
  // new chips instead.
  placeholder_ = text()->placeholder;
}

// Nothing is cached: each call builds a layout from the current theme and font, so a change of
// either needs no reset. Each call also costs a full layout, so paintEvent() keeps one result for
// measuring and drawing.
std::shared_ptr<PropositionInsertChip::Text> PropositionInsertChip::text() const {
  const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
  QFont font = this->font();
  font.setPixelSize(style::kChipTextSize);
  return std::make_shared<Text>(clue_, font,
                                alreadyInField_ ? theme.colors.mutedForeground : theme.colors.foreground,
                                theme.colors.mutedForeground);
}

double PropositionInsertChip::textWidth(int width) const {
  // Room for both icons is taken off even when no check mark is shown, so the text wraps alike
  // with and without it. If the padding were 8, the icons 14 and the gaps 6, a width of 200 would
  // leave 200 - 16 - 28 - 12 = 144. The floor of 1 keeps very narrow chips from giving a zero or
  // negative width.
  return std::max(1, width - 2 * style::kChipPadX - 2 * style::kChipIconSize - 2 * style::kChipGap);
}

QStringList PropositionInsertChip::lines() const {
  return text()->layout->lineTexts(textWidth(width()));
}

QSize PropositionInsertChip::sizeHint() const {
  const QSizeF natural = text()->layout->naturalSize();
  // The reverse of textWidth(), rounded up: a natural width of 100.3 reserves 101, so at this
  // width the text gets at least the room it asked for.
  const int width =
      int(std::ceil(natural.width())) + 2 * style::kChipPadX + 2 * style::kChipIconSize + 2 * style::kChipGap;
  return {width, heightForWidth(width)};
}

int PropositionInsertChip::heightForWidth(int width) const {
  const double textHeight = text()->layout->heightFor(textWidth(width));
  // One line lower than the icon still gets the icon's height. A text height of 30.2 becomes 31
  // before the padding is added on both sides.
  return int(std::ceil(std::max<double>(textHeight, style::kChipIconSize))) + 2 * style::kChipPadY;
}

void PropositionInsertChip::paintEvent(QPaintEvent*) {
  const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  if (underMouse()) {
    p.setPen(Qt::NoPen);
    p.setBrush(theme.colors.muted);
    p.drawRoundedRect(QRectF(rect()), style::kChipRadius, style::kChipRadius);
  }
  const qreal dpr = devicePixelRatioF();
  const double middle = height() / 2.0;
  QColor iconInk = theme.colors.mutedForeground;
  iconInk.setAlphaF(style::kChipIconOpacity);
  p.drawPixmap(QPointF(style::kChipPadX, middle - style::kChipIconSize / 2.0),
               views::iconPixmap(views::AppIcon::lightbulb, style::kChipIconSize, iconInk, dpr));
  const auto shown = text();
  // This offset and textWidth() must use the same padding, icon size and gap, or the text would
  // run into the check mark's place.
  const double left = style::kChipPadX + style::kChipIconSize + style::kChipGap;
  const double width = textWidth(this->width());
  // Measured at the same width it is painted with, so the text block is centred on the same middle
  // line as the icons.
  shown->layout->paint(p, QPointF(left, middle - shown->layout->heightFor(width) / 2.0), width);
  if (alreadyInField_)
    p.drawPixmap(
        QPointF(this->width() - style::kChipPadX - style::kChipIconSize, middle - style::kChipIconSize / 2.0),
        views::iconPixmap(views::AppIcon::check, style::kChipIconSize, theme.colors.primary, dpr));
}

void PropositionInsertChip::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap_) onTap_();
}

void PropositionInsertChip::keyPressEvent(QKeyEvent* event) {
  // Return and Enter stop here; other keys go to the base class, which lets them travel on to the
  // parent.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && onTap_) {
    onTap_();
    return;
  }
  QWidget::keyPressEvent(event);
}

void PropositionInsertChip::enterEvent(QEnterEvent* event) {
  // The hover shade depends on underMouse() at paint time, so entering and leaving each ask for a
  // repaint.
  update();
  QWidget::enterEvent(event);
}

void PropositionInsertChip::leaveEvent(QEvent* event) {
  update();
  QWidget::leaveEvent(event);
}

PropositionInsertPicker::PropositionInsertPicker(RichTextController* fieldController,
                                                 std::vector<SolutionProposition> propositions,
                                                 QWidget* parent)
    : QWidget(parent), controller_(fieldController), propositions_(std::move(propositions)) {
  setObjectName(QStringLiteral("proposition-insert-picker"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* header = new QWidget(this);
  auto* headerRow = new QHBoxLayout(header);
  headerRow->setContentsMargins(style::kInsertPickerPadX, style::kInsertPickerPadY, style::kInsertPickerPadX,
                                style::kInsertPickerPadY);
  auto* title = new ElidedLabel(QString::fromUtf8(style::kInsertPickerHeader),
                                views::TextRole::mutedForeground, views::TextSize::small12, header);
  title->setObjectName(QStringLiteral("proposition-insert-picker-title"));
  title->setWeight(600);
  // The title's own width is ignored and it takes what the link leaves, so in a narrow panel the
  // title is cut and not the link.
  title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  headerRow->addWidget(title, 1);
  // Decided once, because the clue list is fixed after construction; insertAll_ stays null for
  // fewer than two clues.
  if (propositions_.size() > 1) {
    auto* link = new LinkLabel(
        QString::fromUtf8(style::kInsertAll), [this] { insertAll(); }, header);
    link->setObjectName(QStringLiteral("proposition-insert-all"));
    link->setToolTip(QString::fromUtf8(style::kInsertAllTip));
    insertAll_ = link;
    headerRow->addWidget(link);
  }
  column->addWidget(header);
  column->addWidget(new views::DividerLine(QString(), this));
  auto* list = new QWidget(this);
  chips_ = new QVBoxLayout(list);
  chips_->setContentsMargins(style::kChipListPadding, style::kChipListPadding, style::kChipListPadding,
                             style::kChipListPadding);
  chips_->setSpacing(0);
  column->addWidget(list);
  // Needs chips_ to be set, since it empties and refills that layout.
  rebuild();
  // The check marks follow the field's text.
  if (controller_)
    connect(controller_, &RichTextController::changed, this, &PropositionInsertPicker::rebuild);
}

std::vector<PropositionInsertChip*> PropositionInsertPicker::chips() const {
  std::vector<PropositionInsertChip*> out;
  for (int i = 0; i < chips_->count(); ++i)
    if (auto* chip = qobject_cast<PropositionInsertChip*>(chips_->itemAt(i)->widget())) out.push_back(chip);
  return out;
}

void PropositionInsertPicker::rebuild() {
  // takeAt() hands the item over to the caller, so it is deleted here; deleting the item does not
  // delete its widget, which is dealt with separately.
  while (QLayoutItem* item = chips_->takeAt(0)) {
    if (QWidget* old = item->widget()) {
      old->hide();
      old->deleteLater();
    }
    delete item;
  }
  // A deleted or disposed controller gives an empty set, so the chips are shown without marks.
  const flow::IdSet inField =
      controller_ && !controller_->isDisposed() ? flow::propositionIdsInDelta(*controller_) : flow::IdSet{};
  for (const SolutionProposition& clue : propositions_) {
    // The callback holds a copy of the clue, and the chip gets its parent from the layout when it
    // is added.
    auto* chip =
        new PropositionInsertChip(clue, inField.contains(clue.id.text()), [this, clue] { insert(clue); });
    chips_->addWidget(chip);
  }
}

void PropositionInsertPicker::insert(const SolutionProposition& clue) {
  if (controller_) insertPropositionAtSelection(*controller_, clue);
}

void PropositionInsertPicker::insertAll() {
  // Each card goes after the one before: the caret ends after every insertion.
  for (const SolutionProposition& clue : propositions_) insert(clue);
}

}  // namespace vorlen::toolbar

/*
 * Turns the host's inputs and the search text into a column of widgets, throwing away the old
 * column and building a new one on each change. Typing, header taps, new inputs and theme changes
 * all lead to rebuild(), which regroups the clues first, since the builders read the fresh groups,
 * field clues and open state. Taps run callbacks that can trigger another rebuild while the tapped
 * widget is still on the stack, so old widgets are hidden and marked, then deleted later. In the
 * dialog layout a rebuild ends by scheduling the scroll to the focused clue, which looks its row
 * up again when it fires.
 */
#include "flow/canvas/clues/proposition_picker_panel.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "flow/canvas/clues/clue_panels_style.h"
#include "flow/editor/proposition_trace.h"
#include "flow/editor/views/proposition_cards.h"
#include "flow/model/clue_embed_controllers.h"
#include "flow/model/clue_references.h"
#include "frame/phase/frame_phase.h"
#include "frame/theme/contrast_roles.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/icon_view.h"
#include "frame/views/scroll_into_view.h"
#include "frame/views/themed_label.h"
#include "richtext/embed_views/clue_card_tone.h"

namespace vorlen::flow_clues {

using flow_editor::PropositionCard;
using flow_editor::PropositionCardInputs;
using richtext::PropositionCardSurface;
using richtext::PropositionCardTone;

namespace {

QColor faded(QColor colour, double opacity) {
  colour.setAlphaF(float(colour.alphaF() * opacity));
  return colour;
}

// A colour with alpha as it shows over an opaque ground.
QColor opaqueOver(const QColor& colour, const QColor& ground) {
  // Each channel is a weighted mean: at alpha 0.25, a channel of 0.8 over a ground of 0.4 gives
  // 0.2 + 0.3 = 0.5. The ground's own alpha is ignored and the result is fully opaque, so the
  // ground passed in has to be opaque.
  const float a = colour.alphaF();
  return QColor::fromRgbF(colour.redF() * a + ground.redF() * (1 - a),
                          colour.greenF() * a + ground.greenF() * (1 - a),
                          colour.blueF() * a + ground.blueF() * (1 - a));
}

// A one-pixel line in the border colour at an opacity.
class Line : public QWidget {
 public:
  Line(double opacity, QWidget* parent) : QWidget(parent), opacity_(opacity) { setFixedHeight(1); }

 protected:
  void paintEvent(QPaintEvent*) override {
    // The theme is looked up at paint time, so a repaint is enough for the line to pick up a new
    // border colour.
    QPainter(this).fillRect(rect(), faded(theme::ThemeScope::themeOf(this).colors.border, opacity_));
  }

 private:
  double opacity_;
};

// The rounded surface behind the dialog layout's search field and list.
class ScrollSurface : public QWidget {
 public:
  explicit ScrollSurface(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("proposition-dialog-scroll-surface"));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(faded(theme::ThemeScope::themeOf(this).colors.muted, style::kSurfaceOpacity));
    p.drawRoundedRect(QRectF(rect()), style::kSurfaceRadius, style::kSurfaceRadius);
  }
};

// A tappable area shaded while hovered or pressed; Enter taps it while it has the focus.
class TapArea : public QWidget {
 public:
  TapArea(std::function<void()> onTap, QWidget* parent) : QWidget(parent), onTap_(std::move(onTap)) {
    setAttribute(Qt::WA_Hover);
    // An area without a callback stays out of the tab order, and paintEvent leaves it unshaded, so
    // it does not look tappable.
    if (onTap_) setFocusPolicy(Qt::TabFocus);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!onTap_ || (!underMouse() && !pressed_)) return;
    QPainter(this).fillRect(
        rect(), faded(theme::ThemeScope::themeOf(this).colors.muted.darker(108), style::kInlineHoverShade));
  }
  void enterEvent(QEnterEvent*) override { update(); }
  void leaveEvent(QEvent*) override { update(); }
  void mousePressEvent(QMouseEvent* event) override {
    // Pressing another button while the left one is held sets this back to false, which cancels
    // the tap.
    pressed_ = event->button() == Qt::LeftButton;
    update();
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    // The release must land inside the area, so dragging off before letting go cancels the tap.
    const bool tap = pressed_ && rect().contains(event->position().toPoint());
    // The pressed state is settled before the callback runs, because the callback may rebuild the
    // list and retire this very widget.
    pressed_ = false;
    update();
    if (tap && onTap_) onTap_();
  }
  void keyPressEvent(QKeyEvent* event) override {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && onTap_) {
      onTap_();
      return;
    }
    // Other keys go to the base class, which ignores them so that they can reach the parent
    // widgets.
    QWidget::keyPressEvent(event);
  }

 private:
  std::function<void()> onTap_;
  bool pressed_ = false;
};

// The small "当前" and "未落点" badges.
QLabel* badge(const QString& text, const QColor& fg, const QColor& bg, int pixelSize, int weight,
              QWidget* parent) {
  auto* label = new QLabel(text, parent);
  QFont font = label->font();
  font.setPixelSize(pixelSize);
  font.setWeight(QFont::Weight(weight));
  label->setFont(font);
  label->setContentsMargins(4, 1, 4, 1);
  // The colours are written as #AARRGGBB, so a translucent one keeps its alpha. They are fixed in
  // the style sheet when the badge is made; a theme change reaches badges only through a rebuild.
  label->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 4px; }")
                           .arg(fg.name(QColor::HexArgb), bg.name(QColor::HexArgb)));
  return label;
}

// Dynamic property set on top-level list items that have been replaced but not yet deleted;
// rowOf() skips items that carry it.
constexpr char kRetired[] = "vorlenRetired";

// Empties the layout from the front. The trailing stretch has no widget, so only its layout item
// is deleted; for the others the layout item goes now and the widget later, when control is back
// in the event loop.
void clearLayout(QVBoxLayout* layout) {
  while (QLayoutItem* item = layout->takeAt(0)) {
    if (QWidget* widget = item->widget()) {
      // Rows may be the sender of the tap that rebuilds the list.
      widget->setProperty(kRetired, true);
      widget->hide();
      widget->deleteLater();
    }
    delete item;
  }
}

}  // namespace

// Builds the fixed frame once: search field, divider, scrolling list and, in the dialog layout,
// the surface and the composer. Only the content of items_ is replaced afterwards. The frame
// follows the layout given here while rebuild() reads the layout afresh each time, so later inputs
// need to keep the same layout.
PropositionPickerPanel::PropositionPickerPanel(PropositionPickerInputs inputs, QWidget* parent)
    : QWidget(parent), inputs_(std::move(inputs)) {
  setObjectName(QStringLiteral("proposition-picker-panel"));
  const bool dialog = inputs_.layout == PropositionPickerLayout::dialog;
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  QWidget* top = this;
  QVBoxLayout* topColumn = column;
  if (dialog) {
    top = new ScrollSurface(this);
    topColumn = new QVBoxLayout(top);
    topColumn->setContentsMargins(0, style::kSurfacePadding, 0, 0);
    topColumn->setSpacing(style::kSurfacePadding);
    // The surface takes the spare height and the composer keeps its own, so the composer stays at
    // the bottom while the list grows.
    column->addWidget(top, 1);
  }
  search_ = new QLineEdit(top);
  search_->setFrame(!dialog);
  search_->setPlaceholderText(QStringLiteral("搜索线索或来源环节"));
  search_->setClearButtonEnabled(true);
  if (!dialog) search_->setObjectName(QStringLiteral("proposition-toolbar-search-field"));
  search_->installEventFilter(this);
  if (dialog) {
    // Inset from the rounded surface's edges.
    search_->setTextMargins(style::kSurfacePadding, 0, style::kSurfacePadding, 0);
  }
  topColumn->addWidget(search_);
  topColumn->addWidget(new Line(dialog ? style::kRowDividerOpacity : style::kInlineDividerOpacity, top));

  list_ = new QScrollArea(top);
  list_->setObjectName(QStringLiteral("proposition-picker-list"));
  list_->setWidgetResizable(true);
  list_->setFrameShape(QFrame::NoFrame);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_->viewport()->setAutoFillBackground(false);
  content_ = new QWidget;
  content_->setAutoFillBackground(false);
  items_ = new QVBoxLayout(content_);
  items_->setContentsMargins(0, 0, 0, 0);
  items_->setSpacing(0);
  // The scroll area takes ownership of content_, which is why it was created without a parent.
  list_->setWidget(content_);
  if (!dialog) list_->setMaximumHeight(style::kInlineListHeight);
  topColumn->addWidget(list_, 1);

  if (dialog) {
    column->addSpacing(style::kComposerGap);
    composer_ = new PropositionDialogComposer(inputs_.createEnabled, inputs_.onCreate, this);
    composer_->setContentsMargins(style::kSurfacePadding, 0, style::kSurfacePadding, style::kSurfacePadding);
    column->addWidget(composer_);
  }
  connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
    searchText_ = text;
    rebuild();
  });
  // Comes last because rebuild() uses the list, its scroll bar, content_ and items_, all of which
  // must exist by now.
  rebuild();
}

// The composer lies outside items_ and is therefore updated in place, while the list is rebuilt
// from the new inputs. Open groups survive only as far as regroup() finds their signatures
// unchanged.
void PropositionPickerPanel::setInputs(PropositionPickerInputs inputs) {
  inputs_ = std::move(inputs);
  if (composer_) {
    composer_->setCreateEnabled(inputs_.createEnabled);
    composer_->setOnCreate(inputs_.onCreate);
  }
  rebuild();
}

bool PropositionPickerPanel::isGroupExpanded(const QString& groupKey) const {
  if (inputs_.layout == PropositionPickerLayout::dialog) return expanded_.contains(groupKey);
  // value() returns a default section for an unknown key, so such a group counts as collapsed and
  // nothing is added to the hash.
  return inline_.value(groupKey).expanded;
}

// Flips the group in the store its layout uses. The rebuild keeps the flip because regroup()
// resets open state only when a signature changes, and a toggle is not part of any signature.
void PropositionPickerPanel::toggleGroup(const QString& groupKey) {
  if (inputs_.layout == PropositionPickerLayout::dialog) {
    QSet<QString> next = expanded_;
    if (!next.remove(groupKey)) next.insert(groupKey);
    expanded_ = std::move(next);
  } else {
    inline_[groupKey].expanded = !inline_[groupKey].expanded;
  }
  rebuild();
}

// Gives null for a clue in a collapsed group or filtered out by the search, and in the inline
// layout, which builds no such rows.
PropositionDialogRow* PropositionPickerPanel::rowOf(const Uuid& clueId) const {
  const QString key = QStringLiteral("proposition-dialog-row-") + clueId.text();
  for (auto* row : content_->findChildren<PropositionDialogRow*>(key)) {
    // Items of an earlier build wait hidden for their deletion.
    QWidget* item = row;
    while (item->parentWidget() != content_) item = item->parentWidget();
    if (!item->property(kRetired).toBool()) return row;
  }
  return nullptr;
}

std::optional<QString> PropositionPickerPanel::noOccurrenceIn(const QString& groupKey) const {
  const auto it = noOccurrence_.constFind(groupKey);
  if (it == noOccurrence_.constEnd()) return std::nullopt;
  return *it;
}

// Recomputes everything the builders read: the groups after the search, the clues already in the
// edited field, and which groups are open. The field controller is a guarded pointer; when it is
// null the set is empty and no clue is marked as in the field.
void PropositionPickerPanel::regroup() {
  groups_ = buildPropositionGroups(inputs_.data.flow, inputs_.data.propositions, searchText_,
                                   inputs_.data.stepLabels);
  fieldClues_ =
      inputs_.fieldController ? flow::propositionIdsInDelta(*inputs_.fieldController) : flow::IdSet();
  const bool dialog = inputs_.layout == PropositionPickerLayout::dialog;
  if (dialog) {
    // A new sequence of groups opens every group; the author's toggles last while it stays.
    const QString signature = textForm(inputs_.layout) + QChar(0x1F) + joinedGroupKeys(groups_);
    // With groups A and B and A collapsed, a search that leaves only B changes the signature and
    // opens B; clearing the search changes it again and opens both, A included. The first build
    // has no signature yet, so it also opens everything.
    if (signature != expansionSignature_) {
      expansionSignature_ = signature;
      QSet<QString> all;
      for (const PropositionGroup& group : groups_) all.insert(group.key);
      expanded_ = std::move(all);
    }
    return;
  }
  for (const PropositionGroup& group : groups_) {
    // The first test matters: without it, a missing current segment would equal the missing
    // segment of a group that has none, and that group would pass for the current one.
    const bool current = inputs_.data.currentSegmentId && group.segmentId == inputs_.data.currentSegmentId;
    const bool unplaced = group.key == QLatin1String(kUnplacedGroupKey);
    // The current segment is part of every section's signature, so moving from step A to step B
    // resets all sections shown: A closes, B opens, and the unplaced group opens again. The
    // separator keeps neighbouring parts from running together, as "ab" and "c" would with "a" and
    // "bc".
    const QString signature =
        QStringList{inputs_.data.currentSegmentId ? inputs_.data.currentSegmentId->text() : QString(),
                    group.segmentId ? group.segmentId->text() : QString(), textForm(inputs_.layout),
                    unplaced ? QStringLiteral("1") : QString()}
            .join(QChar(0x1F));
    // Sections of groups hidden by a search stay in the hash, so they come back as the author left
    // them if the current segment has not changed. The dialog layout, in contrast, opens every
    // group again.
    InlineSection& section = inline_[group.key];
    if (section.resetSignature != signature) {
      section.resetSignature = signature;
      section.expanded = current || unplaced;
    }
  }
}

// Replaces the whole list content. The scroll position is read before anything is removed, and the
// groups are recomputed before the old items go.
void PropositionPickerPanel::rebuild() {
  const int scrolled = list_->verticalScrollBar()->value();
  regroup();
  clearLayout(items_);
  // The old label, if there was one, has just been retired with the other items, so the pointer
  // must not outlive it.
  empty_ = nullptr;
  const bool dialog = inputs_.layout == PropositionPickerLayout::dialog;
  if (groups_.empty()) {
    // The flag tells a ledger without clues from a search that matched none of them.
    empty_ = new QLabel(emptyPickerText(inputs_.data.propositions.empty(), inputs_.layout), content_);
    empty_->setObjectName(QStringLiteral("proposition-picker-empty"));
    empty_->setAlignment(Qt::AlignCenter);
    empty_->setWordWrap(true);
    QFont font = empty_->font();
    font.setPixelSize(style::kEmptyTextSize);
    empty_->setFont(font);
    QPalette palette = empty_->palette();
    palette.setColor(QPalette::WindowText, theme::ThemeScope::themeOf(this).colors.mutedForeground);
    empty_->setPalette(palette);
    empty_->setContentsMargins(12, 16, 12, 16);
    items_->addWidget(empty_, 1);
  } else {
    for (size_t i = 0; i < groups_.size(); ++i) {
      QWidget* item =
          dialog ? buildDialogItem(groups_[i], i + 1 == groups_.size()) : buildInlineSection(groups_[i]);
      items_->addWidget(item);
      // Shown now, not on the next turn of the loop: a reveal measures the rows before that. Never hidden
      // on purpose: a panel not shown yet (a closed drawer's) shows them with itself.
      if (!isHidden()) item->show();
    }
  }
  // The stretch keeps short lists at the top. The empty label has a stretch factor of its own and
  // needs none.
  if (!empty_) items_->addStretch(1);
  // Runs after the loop over groups_ because it may call rebuild() again, which replaces that
  // vector and all the items.
  if (dialog) scheduleReveal();
  // The new rows take the old ones' place: keep the list where the author left it.
  QPointer<QScrollBar> bar(list_->verticalScrollBar());
  QMetaObject::invokeMethod(
      this,
      [bar, scrolled] {
        // Acts only while the bar is at zero, so a scroll made in the meantime is not overwritten.
        // The bar limits the value to its range if the new list is shorter.
        if (bar && bar->value() == 0) bar->setValue(scrolled);
      },
      Qt::QueuedConnection);
}

// Picks the card's tone from the step the clue originates in compared with the current one;
// unplaced drafts take the fallback tone. The highlight for the focused clue exists only in the
// dialog layout.
QWidget* PropositionPickerPanel::cardOf(const SolutionProposition& clue, const PropositionGroup& group,
                                        bool alreadyInField) {
  const theme::ThemeColors& colors = theme::ThemeScope::themeOf(this).colors;
  const bool dialog = inputs_.layout == PropositionPickerLayout::dialog;
  const bool unplaced = clue.isUnplacedDraft.value_or(false);
  const PropositionCardTone tone =
      unplaced ? PropositionCardTone::fallback
               : richtext::propositionCardToneFor(
                     richtext::originSegmentOfClue(inputs_.data.flow, clue, group.segmentId),
                     inputs_.data.currentSegmentId);
  const bool highlighted = dialog && inputs_.focusPropositionId && *inputs_.focusPropositionId == clue.id;
  const PropositionCardSurface surface =
      dialog ? PropositionCardSurface::dialogRow : PropositionCardSurface::toolbar;
  PropositionCardInputs card;
  card.proposition = clue;
  card.surface = surface;
  card.highlighted = highlighted;
  card.colors = richtext::propositionCardColors(colors, highlighted, tone, surface);
  if (!dialog && unplaced) {
    card.colors.background = faded(colors.destructive, style::kUnplacedCardFill);
    card.colors.border = faded(colors.destructive, style::kUnplacedCardBorder);
    card.colors.borderWidth = 1;
    card.colors.accent = colors.destructive;
    card.colors.text = colors.destructive;
  }
  // Comes after the unplaced colours so that it wins for the text: in insert mode, an inline
  // unplaced draft already in the field keeps its red fill and border but gets muted text.
  if (alreadyInField && inputs_.insertMode) card.colors.text = colors.mutedForeground;
  card.maxLines = 1;
  QFont font = theme::ThemeScope::themeOf(this).font(theme::ThemeScope::themeOf(this).typography.body);
  font.setPixelSize(style::kCardTextSize);
  card.font = font;
  // Created without a parent; the caller places it in a row or chip.
  auto* view = new PropositionCard(std::move(card));
  view->setObjectName(QStringLiteral("proposition-card-") + clue.id.text());
  return view;
}

// Either leaves a note in the group or passes the clue to the host. Only an unplaced draft with
// neither embed nor condition references gets the note; a draft with a single reference of either
// kind is located like any other clue. Each group holds one note, so a new one replaces the last.
void PropositionPickerPanel::locateIn(const QString& groupKey, const SolutionProposition& clue) {
  const flow::PropositionUsageCounts usages = flow::countPropositionUsages(inputs_.data.flow, clue.id.text());
  if (clue.isUnplacedDraft.value_or(false) && usages.embedRefs == 0 && usages.conditionRefs == 0) {
    // Nothing to trace: say so on the row instead.
    noOccurrence_.insert(groupKey, clue.id.text());
    rebuild();
    return;
  }
  const bool hadNote = noOccurrence_.remove(groupKey) > 0;
  // A copy, because the host may answer by calling setInputs(), which would replace the stored
  // callback while it is still running.
  const ClueAction onLocate = inputs_.onLocate;
  // The list is rebuilt only if a note has to disappear; otherwise locating leaves the rows as
  // they are.
  if (hadNote) rebuild();
  if (onLocate) onLocate(clue);
}

QWidget* PropositionPickerPanel::buildDialogItem(const PropositionGroup& group, bool last) {
  const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
  auto* item = new QWidget(content_);
  item->setObjectName(group.key);
  auto* column = new QVBoxLayout(item);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  const bool open = expanded_.contains(group.key);
  const bool current = inputs_.data.currentSegmentId && group.segmentId == inputs_.data.currentSegmentId;
  // The lambdas outlive this call, while group is an element of groups_ that the next rebuild
  // replaces, so they capture the key and the clues by value.
  const QString key = group.key;
  auto* header = new TapArea([this, key] { toggleGroup(key); }, item);
  header->setObjectName(QStringLiteral("proposition-group-header-") + group.key);
  auto* headerRow = new QHBoxLayout(header);
  headerRow->setContentsMargins(12, 8, 12, 8);
  headerRow->setSpacing(6);
  auto* title = new views::ThemedLabel(group.title,
                                       current ? views::TextRole::primary : views::TextRole::mutedForeground,
                                       views::TextSize::small12, header);
  title->setObjectName(QStringLiteral("proposition-group-title"));
  title->setPixelSize(style::kGroupTitleSize);
  title->setWeight(500);
  headerRow->addWidget(title);
  if (current) {
    headerRow->addWidget(badge(QStringLiteral("当前"), theme.colors.foreground, theme.colors.muted,
                               style::kCurrentBadgeSize, 500, header));
  }
  headerRow->addStretch(1);
  headerRow->addWidget(new views::IconView(open ? views::AppIcon::chevronDown : views::AppIcon::chevronRight,
                                           style::kGroupChevron, views::IconRole::mutedForeground, header));
  column->addWidget(header);

  if (open) {
    const bool displayableTap = inputs_.locateEnabled && bool(inputs_.onLocate);
    const std::optional<QString> note = noOccurrenceIn(group.key);
    for (size_t i = 0; i < group.propositions.size(); ++i) {
      const SolutionProposition& clue = group.propositions[i];
      const bool displayable = flow::hasPropositionDisplayText(clue);
      const bool inField = fieldClues_.contains(clue.id);
      PropositionDialogRowInputs row;
      row.proposition = clue;
      row.isFocused = inputs_.focusPropositionId && *inputs_.focusPropositionId == clue.id;
      // Dividers go between rows only: three clues give true, true, false.
      row.showDivider = i + 1 < group.propositions.size();
      // Locating takes precedence over inserting: if both are possible, a tap on the row locates.
      // A clue without display text gets no tap in either case.
      if (displayableTap && displayable) {
        row.onTap = [this, key, clue] { locateIn(key, clue); };
      } else if (inputs_.insertMode && displayable && inputs_.data.onInsert) {
        row.onTap = [onInsert = inputs_.data.onInsert, clue] { onInsert(clue); };
      }
      row.locateEnabled = inputs_.locateEnabled;
      row.displayable = displayable;
      row.isUnplacedDraft = clue.isUnplacedDraft.value_or(false);
      row.alreadyInField = inField;
      row.insertMode = inputs_.insertMode;
      row.showNoOccurrence = note && *note == clue.id.text();
      row.onLocate = inputs_.onLocate;
      row.onEdit = inputs_.data.onEdit;
      row.onDelete = inputs_.data.onDelete;
      row.canDelete = inputs_.data.canDelete;
      // Goes through locateIn() like the row's tap, so a draft without references ends in the note
      // here too.
      row.locateHandler = [this, key](const SolutionProposition& located) { locateIn(key, located); };
      column->addWidget(new PropositionDialogRow(std::move(row), cardOf(clue, group, inField), item));
    }
  }
  if (!last) column->addWidget(new Line(style::kRowDividerOpacity, item));
  return item;
}

QWidget* PropositionPickerPanel::buildInlineSection(const PropositionGroup& group) {
  const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
  auto* section = new QWidget(content_);
  section->setObjectName(group.key);
  auto* column = new QVBoxLayout(section);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  const bool open = inline_.value(group.key).expanded;
  const bool current = inputs_.data.currentSegmentId && group.segmentId == inputs_.data.currentSegmentId;
  const bool unplacedGroup = group.key == QLatin1String(kUnplacedGroupKey);
  const QString key = group.key;
  auto* header = new TapArea([this, key] { toggleGroup(key); }, section);
  header->setObjectName(QStringLiteral("proposition-section-header-") + group.key);
  auto* headerRow = new QHBoxLayout(header);
  headerRow->setContentsMargins(8, 6, 8, 6);
  headerRow->setSpacing(style::kInlineHeaderGap);
  // A collapsed section's chevron points in the reading direction, so it is mirrored in
  // right-to-left layouts.
  const views::AppIcon chevron = open                                   ? views::AppIcon::chevronDown
                                 : layoutDirection() == Qt::RightToLeft ? views::AppIcon::chevronLeft
                                                                        : views::AppIcon::chevronRight;
  headerRow->addWidget(
      new views::IconView(chevron, style::kInlineChevron, views::IconRole::foreground, header));
  auto* title = new views::ThemedLabel(group.title,
                                       unplacedGroup ? views::TextRole::destructive
                                       : current     ? views::TextRole::primary
                                                     : views::TextRole::foreground,
                                       views::TextSize::small12, header);
  title->setObjectName(QStringLiteral("proposition-group-title"));
  title->setPixelSize(style::kInlineTitleSize);
  title->setWeight(600);
  headerRow->addWidget(title, 1);
  column->addWidget(header);

  if (open) {
    for (const SolutionProposition& clue : group.propositions) {
      const bool displayable = flow::hasPropositionDisplayText(clue);
      const bool inField = fieldClues_.contains(clue.id);
      // Stays empty unless the clue can be inserted, which leaves the chip unshaded and out of the
      // tab order.
      std::function<void()> tap;
      if (inputs_.insertMode && displayable && inputs_.data.onInsert) {
        tap = [onInsert = inputs_.data.onInsert, clue] { onInsert(clue); };
      }
      auto* chip = new TapArea(std::move(tap), section);
      chip->setObjectName(QStringLiteral("proposition-chip-") + clue.id.text());
      auto* chipRow = new QHBoxLayout(chip);
      chipRow->setContentsMargins(8, 2, 8, 2);
      chipRow->setSpacing(4);
      QWidget* card = cardOf(clue, group, inField);
      // Clicks must pass through the card to the chip behind it, as the chip holds the tap.
      card->setAttribute(Qt::WA_TransparentForMouseEvents);
      chipRow->addWidget(card, 1);
      if (clue.isUnplacedDraft.value_or(false)) {
        // An opaque tint, so that the red text can be made to read on exactly what it stands on.
        const QColor tint =
            opaqueOver(faded(theme.colors.destructive, style::kUnplacedBadgeFill), theme.colors.background);
        auto* unplaced = badge(QStringLiteral("未落点"), theme::readableOn(theme.colors.destructive, tint),
                               tint, style::kUnplacedBadgeSize, 600, chip);
        unplaced->setObjectName(QStringLiteral("proposition-chip-unplaced-") + clue.id.text());
        chipRow->addWidget(unplaced);
      }
      if (inField && inputs_.insertMode) {
        auto* check =
            new views::IconView(views::AppIcon::check, style::kCheckIcon, views::IconRole::primary, chip);
        check->setObjectName(QStringLiteral("proposition-chip-in-field-") + clue.id.text());
        chipRow->addWidget(check);
      }
      column->addWidget(chip);
    }
  }
  // Unlike the dialog items, the last section gets its divider too.
  column->addWidget(new Line(style::kSectionDividerOpacity, section));
  return section;
}

// Arranges one scroll to the focused clue per signature. Rebuilds that leave the signature alone,
// such as a toggle or a theme change, do not scroll again, so the author can collapse the focused
// clue's group after the reveal without it springing open.
void PropositionPickerPanel::scheduleReveal() {
  if (!inputs_.focusPropositionId) {
    // A reveal still waiting is for a focus the host took back.
    revealSignature_.reset();
    // Raising the generation makes callbacks already queued return without scrolling, and clearing
    // the signature lets the same clue be revealed again if the host focuses it later.
    ++revealGeneration_;
    return;
  }
  const QString id = inputs_.focusPropositionId->text();
  const QString signature =
      QStringList{id, textForm(inputs_.layout), QString::number(inputs_.data.propositions.size()),
                  searchText_, joinedGroupKeys(groups_)}
          .join(QChar(0x1F));
  if (signature == revealSignature_) return;
  revealSignature_ = signature;
  for (const PropositionGroup& group : groups_) {
    const bool holds =
        std::any_of(group.propositions.begin(), group.propositions.end(),
                    [&](const SolutionProposition& clue) { return clue.id == *inputs_.focusPropositionId; });
    if (!holds) continue;
    // The nested rebuild keeps this insertion because the group sequence, and so the expansion
    // signature, is unchanged. The second pass therefore finds the group open and goes on to
    // schedule, which ends the recursion.
    if (!expanded_.contains(group.key)) {
      QSet<QString> next = expanded_;
      next.insert(group.key);
      expanded_ = std::move(next);
      // Opens the group; that build schedules the reveal.
      revealSignature_.reset();
      rebuild();
      // Must return at once: the nested rebuild has replaced the groups_ this loop is walking.
      return;
    }
    break;
  }
  const int generation = ++revealGeneration_;
  QPointer<PropositionPickerPanel> self(this);
  const Uuid clueId = *inputs_.focusPropositionId;
  frame::addPostFrameCallback([self, generation, clueId] {
    frame::addPostFrameCallback([self, generation, clueId] {
      // A newer reveal, or a list replaced meanwhile, wins.
      if (!self || generation != self->revealGeneration_) return;
      // Looked up by id only now, so a rebuild during the wait does no harm: the current row is
      // found, or none if the clue is no longer shown.
      PropositionDialogRow* row = self->rowOf(clueId);
      if (!row) return;
      // The rows just built must have their places before the list can scroll to one.
      QCoreApplication::sendPostedEvents(self->content_, QEvent::LayoutRequest);
      views::scrollIntoView(
          row, {style::kRevealAlignment, style::kRevealMs, views::cubicBezierCurve(0.215, 0.61, 0.355, 1.0)});
      emit self->revealed(clueId.text());
    });
  });
}

void PropositionPickerPanel::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The cards take their colours from the theme around the panel: a new one builds them again, once.
  if ((event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange) && !restylePending_) {
    restylePending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
          restylePending_ = false;
          rebuild();
        },
        Qt::QueuedConnection);
  }
}

// Sees the search field's events before the field does, so the host's callback runs before the
// field handles the focus or click. The events are only observed here, never consumed, and the
// press is reported in the inline layout alone.
bool PropositionPickerPanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == search_) {
    const auto& save = inputs_.data.saveFieldSelection;
    if (event->type() == QEvent::FocusIn && save) save(true);
    if (event->type() == QEvent::MouseButtonPress && save &&
        inputs_.layout == PropositionPickerLayout::toolbarInline) {
      save(false);
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace vorlen::flow_clues

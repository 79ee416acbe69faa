/*
 * Draws the builder session and turns clicks into calls on it. The upper part, with header, path
 * chips and a node's parts, is thrown away and built anew on each revision change, while the layer
 * editor and the template library are built once and merely shown or hidden. A click changes the
 * session, the session emits a new revision, and rebuild reads the path again, so the view keeps
 * no copy of the navigation state. Chips measure and paint their previews with the same limits and
 * fonts, which must stay in agreement.
 */
#include "richtext/editors/formula/math_builder_view.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "frame/theme/theme_scope.h"
#include "frame/views/kit_button.h"
#include "frame/views/outlined_box.h"
#include "frame/views/themed_label.h"
#include "richtext/editor/key_bindings.h"
#include "richtext/editors/formula/formula_style.h"
#include "richtext/editors/toolbar/toolbar_style.h"
#include "richtext/editors/views/flow_layout.h"
#include "richtext/editors/views/rich_toolbar_icon_button.h"
#include "richtext/embed_views/math_embed_view.h"
#include "tex/tex.h"

namespace vorlen::formula {

using editor_views::EditorIcon;
using editor_views::RichToolbarIconButton;

// Returned without a parent; the layout it is added to gives it one.
views::ThemedLabel* formulaHeading(const char* text) {
  auto* label =
      new views::ThemedLabel(QString::fromUtf8(text), views::TextRole::foreground, views::TextSize::body14);
  label->setWeight(600);
  return label;
}

namespace {

// A pill: a breadcrumb of the path or a part of a node. A selected chip is filled and cannot be pressed.
class FormulaChip : public QAbstractButton {
 public:
  FormulaChip(const QString& label, bool selected, QWidget* parent = nullptr)
      : QAbstractButton(parent), selected_(selected) {
    setText(label);
    setCursor(selected ? Qt::ArrowCursor : Qt::PointingHandCursor);
    setEnabled(!selected);
    setAccessibleName(label);
  }
  // A part's typeset preview (or its LaTeX when the typesetter refuses it) after the label.
  void setPreview(const QString& latex, bool empty) {
    previewLatex_ = latex;
    previewEmpty_ = empty;
    // The preview changes sizeHint, so the surrounding layout has to ask for it again.
    updateGeometry();
  }
  bool isSelected() const { return selected_; }

  // A 40 px label with a preview 130 wide and 24 high gives a width of 40 + 20 + 100 = 160 and a
  // height of 32, as the preview's width is capped and its height gets 8 px of room.
  QSize sizeHint() const override {
    const QFontMetricsF metrics(font());
    qreal width = metrics.horizontalAdvance(text()) + 2 * style::kChipPaddingX;
    qreal height = style::kChipHeight;
    if (const auto box = previewBox()) {
      width += std::min<qreal>(box->width(), style::kPartPreviewMaxWidth);
      height = std::max<qreal>(height, box->height() + 8);
    } else if (previewLatex_) {
      width += std::min<qreal>(fallbackFont().horizontalAdvance(fallbackText()), style::kPartPreviewMaxWidth);
    }
    // Rounded up, so that fractional text widths do not lose their last pixel.
    return {int(std::ceil(width)), int(std::ceil(height))};
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres a one-pixel outline on the pixel grid and keeps it inside the
    // widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // A chip 28 high has a box of 27, so the radius is 13.5 and the ends are half circles; a
    // taller chip stays at 14.
    const qreal radius = std::min<qreal>(style::kChipRadius, box.height() / 2);
    if (selected_) {
      painter.setPen(Qt::NoPen);
      painter.setBrush(theme.colors.primary);
    } else {
      painter.setPen(QPen(theme.colors.border, theme.borderWidth));
      painter.setBrush(underMouse() ? theme.colors.muted : theme.colors.background);
    }
    painter.drawRoundedRect(box, radius, radius);
    const QColor ink = selected_ ? theme.colors.primaryForeground : theme.colors.foreground;
    painter.setPen(ink);
    painter.setFont(font());
    const QFontMetricsF metrics(font());
    const qreal labelWidth = metrics.horizontalAdvance(text());
    // drawText takes the baseline, not the top. With a height of 28, a line height of 20 and an
    // ascent of 15, the baseline lies at 4 + 15 = 19.
    painter.drawText(QPointF(style::kChipPaddingX, (height() - metrics.height()) / 2 + metrics.ascent()),
                     text());
    const qreal x = style::kChipPaddingX + labelWidth;
    if (const auto preview = previewBox()) {
      painter.save();
      // sizeHint reserves no more than this width, so a longer formula is cut off at the right.
      // The save and restore around it confine the clip to the preview.
      painter.setClipRect(QRectF(x, 0, style::kPartPreviewMaxWidth, height()));
      preview->paint(painter, QPointF(x, (height() - preview->height()) / 2));
      painter.restore();
    } else if (previewLatex_) {
      painter.setPen(theme.colors.mutedForeground);
      QFont small = font();
      small.setPixelSize(12);
      painter.setFont(small);
      const QFontMetricsF smallMetrics(small);
      // Plain text is shortened with an ellipsis at the same width that sizeHint allows for it.
      const QString shown =
          smallMetrics.elidedText(fallbackText(), Qt::ElideRight, style::kPartPreviewMaxWidth);
      painter.drawText(QPointF(x, (height() - smallMetrics.height()) / 2 + smallMetrics.ascent()), shown);
    }
  }

 private:
  // Typesets anew on each call, so the current theme colour is used. The result is empty without a
  // preview or when typesetting fails, and callers then tell the two cases apart by previewLatex_.
  std::optional<tex::TexBox> previewBox() const {
    if (!previewLatex_) return std::nullopt;
    const QColor ink = theme::ThemeScope::themeOf(this).colors.foreground;
    const tex::TexResult result = tex::typeset(*previewLatex_, style::kPartPreviewSize, ink);
    if (!result) return std::nullopt;
    return result.box();
  }
  // Requires previewLatex_ to be set when the part is not empty; both callers check it first.
  QString fallbackText() const {
    return previewEmpty_ ? QString::fromUtf8(style::kEmptyPart) : *previewLatex_;
  }
  // Must match the 12 px font that paintEvent sets for the fallback text, or the measured width
  // would be wrong.
  QFontMetricsF fallbackFont() const {
    QFont small = font();
    small.setPixelSize(12);
    return QFontMetricsF(small);
  }

  bool selected_;
  std::optional<QString> previewLatex_;
  bool previewEmpty_ = false;
};

}  // namespace

// Joins a toolbar icon with a symbol popover anchored to it. Picking a symbol inserts it through
// the controller and closes the popover, as does a tap outside.
MathSymbolButton::MathSymbolButton(richtext::editor::RichTextController* controller, QWidget* parent)
    : QWidget(parent), controller_(controller) {
  setObjectName(QStringLiteral("math-symbol-button"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  button_ = new RichToolbarIconButton(QString::fromUtf8(toolbar::style::kInsertSymbol), EditorIcon::symbol,
                                      [this] { toggle(); });
  layout->addWidget(button_, 0, Qt::AlignTop);
  popover_ = new toolbar::SymbolPopover(button_, [this](const QString& symbol) {
    if (controller_) toolbar::insertSymbol(*controller_, symbol);
    popover_->hide();
  });
  connect(popover_, &toolbar::SymbolPopover::tappedOutside, this, [this] { popover_->hide(); });
}

// Asks the popover for its state instead of keeping a flag, so closing it by a pick or an outside
// tap needs no extra bookkeeping here.
void MathSymbolButton::toggle() {
  if (popover_->isShown())
    popover_->hide();
  else
    popover_->show();
}

// Builds the lasting parts in display order, connects them to the session and finishes with a
// first rebuild.
MathBuilderView::MathBuilderView(MathBuilderSession* session, QWidget* parent)
    : QWidget(parent), session_(session) {
  setObjectName(QStringLiteral("math-builder-view"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(style::kSectionGap);

  // Stays empty until rebuild fills it; its fixed place in the layout keeps the changing part
  // above the editor.
  top_ = new QWidget;
  layout->addWidget(top_);

  layerSection_ = new QWidget;
  layerSection_->setObjectName(QStringLiteral("math-layer-section"));
  auto* section = new QVBoxLayout(layerSection_);
  section->setContentsMargins(0, 0, 0, 0);
  section->setSpacing(style::kHeadingGap);
  section->addWidget(formulaHeading(style::kLayerHeading));
  auto* box = new views::OutlinedBox(style::kBoxRadius);
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(style::kBoxPadding, style::kBoxPadding, style::kBoxPadding, style::kBoxPadding);
  // The session swaps the content of this one controller from level to level, so the editor and
  // the symbol button can stay for the life of the view.
  richtext::editor::RichTextController* controller = session->layerController();
  // The tap handler is stored in the editor's builders, so it holds a guarded pointer: a tap after
  // the session is gone does nothing.
  QPointer<MathBuilderSession> guard(session);
  richtext::editor::EmbedBuilders builders{richtext::makeMathEmbedBuilder(
      [guard](QWidget*, richtext::editor::RichTextController*, const richtext::LocatedMathEmbed& formula) {
        if (guard) guard->onLayerEmbedTap(formula);
      })};
  layerEditor_ = new richtext::editor::RichTextEditor(
      controller, {builders, richtext::editor::buildEditorKeyBindings(controller),
                   QString::fromUtf8(style::kLayerPlaceholder)});
  layerEditor_->setObjectName(QStringLiteral("math-layer-editor"));
  layerEditor_->setFrameShape(QFrame::NoFrame);
  layerEditor_->setMinimumHeight(style::kLayerEditorMinHeight);
  // Lets the editor grow from 72 to 216 px.
  layerEditor_->setMaximumHeight(3 * style::kLayerEditorMinHeight);
  row->addWidget(layerEditor_, 1);
  symbolButton_ = new MathSymbolButton(controller);
  row->addWidget(symbolButton_, 0, Qt::AlignTop);
  section->addWidget(box);
  layout->addWidget(layerSection_);

  library_ = new QWidget;
  library_->setObjectName(QStringLiteral("math-template-library"));
  auto* libraryLayout = new QVBoxLayout(library_);
  libraryLayout->setContentsMargins(0, 0, 0, 0);
  libraryLayout->setSpacing(style::kHeadingGap);
  libraryLayout->addWidget(formulaHeading(style::kLibraryHeading));
  for (const MathTemplateGroup& group : mathTemplateGroups()) {
    libraryLayout->addWidget(
        new views::ThemedLabel(group.title, views::TextRole::mutedForeground, views::TextSize::small12));
    auto* buttons = new QWidget;
    auto* flow = new editor_views::FlowLayout(style::kLibraryButtonGap, style::kLibraryButtonGap, buttons);
    for (MathTemplateKind kind : group.kinds) {
      auto* button = new views::KitButton(label(kind), views::ButtonVariant::outline);
      button->setObjectName(QStringLiteral("template-") + memberName(kind));
      // The kind is captured by value, since the loop variable is gone by the time of a click.
      connect(button, &QPushButton::clicked, this, [this, kind] {
        if (session_) session_->insertTemplate(kind);
      });
      flow->addWidget(button);
    }
    libraryLayout->addWidget(buttons);
  }
  layout->addWidget(library_);

  session->setFocusHooks({[this] { return layerEditor_->hasFocus(); },
                          [this] {
                            // A request that arrives while the editor is not visible is dropped.
                            if (layerEditor_->isVisible()) layerEditor_->setFocus(Qt::OtherFocusReason);
                          },
                          [this] { layerEditor_->clearFocus(); }});
  connect(session, &MathBuilderSession::revisionChanged, this, &MathBuilderView::rebuild);
  // The signal reports only later changes, so the starting state has to be drawn by hand.
  rebuild();
}

// Recreates the upper part from the session's path and chooses the lower part by the kind of the
// last level.
void MathBuilderView::rebuild() {
  if (!session_) return;
  // A widget accepts a new layout only once the old one is gone. Deleting the layout leaves its
  // widgets alive, so they are removed separately below.
  delete top_->layout();
  for (QWidget* child : top_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    // Hidden at once so old and new rows do not overlap, but deleted later: the rebuild may run
    // inside the click of one of these very buttons, such as the back button.
    child->hide();
    child->deleteLater();
  }
  auto* layout = new QVBoxLayout(top_);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(style::kSectionGap);
  layout->addWidget(header());
  layout->addWidget(pathRow());
  MathCompositeNode* node = session_->currentCompositeNode();
  if (node) layout->addWidget(partsBox(node));
  // Hiding instead of deleting keeps the editor and its connections for the next sequence level.
  layerSection_->setVisible(!node);
  library_->setVisible(!node);
}

QWidget* MathBuilderView::header() {
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  // The root has no level above it, so it gets no back button.
  if (session_->path().size() > 1) {
    auto* back = new RichToolbarIconButton(QString::fromUtf8(style::kBackTooltip), EditorIcon::arrowBack,
                                           [this] { session_->goUp(); });
    back->setObjectName(QStringLiteral("math-builder-back"));
    layout->addWidget(back);
  }
  layout->addWidget(formulaHeading(style::kBuilderTitle));
  layout->addStretch();
  if (MathSequence* sequence = session_->currentSequence()) {
    auto* clear = new RichToolbarIconButton(QString::fromUtf8(style::kClearTooltip), EditorIcon::trash,
                                            [this] { session_->clearCurrentLayer(); });
    clear->setObjectName(QStringLiteral("math-builder-clear"));
    // Read from the tree, not from the editor, so after the first typed character the button
    // becomes enabled only with the revision that follows the delayed synchronisation.
    clear->setEnabled(!sequence->isEmpty());
    layout->addWidget(clear);
  }
  return row;
}

// Shows the path as a single row of chips that scrolls sideways when it is too long.
QWidget* MathBuilderView::pathRow() {
  auto* column = new QWidget;
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(style::kHeadingGap);
  layout->addWidget(new views::ThemedLabel(QString::fromUtf8(style::kPathHeading),
                                           views::TextRole::mutedForeground, views::TextSize::small12));
  auto* scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("math-builder-path"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setWidgetResizable(true);
  auto* chips = new QWidget;
  auto* row = new QHBoxLayout(chips);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(style::kChipGap);
  const QStringList& labels = session_->pathLabels();
  for (int i = 0; i < labels.size(); ++i) {
    // Labels and path entries share their indexes, so chip i leads to level i. The last chip is
    // the current level and therefore the selected one.
    auto* chip = new FormulaChip(labels[i], i == labels.size() - 1);
    chip->setObjectName(QStringLiteral("math-path-chip-%1").arg(i));
    connect(chip, &QAbstractButton::clicked, this, [this, i] { session_->goToLevel(i); });
    row->addWidget(chip);
  }
  row->addStretch();
  scroll->setWidget(chips);
  // Taken after the chips are in the row, because the size hint depends on them. With chips 28
  // high the area is 30.
  scroll->setFixedHeight(chips->sizeHint().height() + 2);
  layout->addWidget(scroll);
  return column;
}

// Lists the parts of the open node as chips and, for a grid, adds the buttons that change its
// size.
QWidget* MathBuilderView::partsBox(MathCompositeNode* node) {
  auto* box = new views::OutlinedBox(style::kBoxRadius);
  box->setObjectName(QStringLiteral("math-builder-parts"));
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(style::kBoxPadding, style::kBoxPadding, style::kBoxPadding, style::kBoxPadding);
  layout->setSpacing(style::kSectionGap);
  auto* headRow = new QHBoxLayout;
  headRow->addWidget(formulaHeading(style::kPartsHeading));
  // The type check is what makes the following static_cast valid.
  if (node->type() == MathNode::Type::grid) {
    auto* grid = static_cast<MathGridNode*>(node);
    // The helper captures by reference because it is used only within this function. The inner
    // click handler outlives the call, so it copies the grid and the method pointer.
    const auto add = [&](const char* name, const char* tip, EditorIcon icon,
                         void (MathBuilderSession::*op)(MathGridNode*)) {
      auto* button = new RichToolbarIconButton(QString::fromUtf8(tip), icon,
                                               [this, grid, op] { (session_->*op)(grid); });
      button->setObjectName(QString::fromLatin1(name));
      headRow->addWidget(button);
    };
    // These buttons stay enabled at the size limits; the session checks the limits itself, so
    // removing a row from a grid with one row changes nothing.
    add("math-grid-add-row", style::kAddRow, EditorIcon::addCircle, &MathBuilderSession::addGridRow);
    add("math-grid-remove-row", style::kRemoveRow, EditorIcon::removeCircle,
        &MathBuilderSession::removeLastGridRow);
    add("math-grid-add-column", style::kAddColumn, EditorIcon::addCircle, &MathBuilderSession::addGridColumn);
    add("math-grid-remove-column", style::kRemoveColumn, EditorIcon::removeCircle,
        &MathBuilderSession::removeLastGridColumn);
  }
  headRow->addStretch();
  layout->addLayout(headRow);
  auto* chips = new QWidget;
  auto* flow = new editor_views::FlowLayout(style::kChipGap, style::kChipGap, chips);
  for (int i = 0; i < node->partCount(); ++i) {
    const MathSequence* part = node->part(i);
    // Created unselected, so that it can be pressed.
    auto* chip = new FormulaChip(node->partLabel(i) + QStringLiteral("："), false);
    chip->setObjectName(QStringLiteral("math-part-chip-%1").arg(i));
    // An empty part is typeset as a square, so its chip still shows something to fill in.
    chip->setPreview(part->isEmpty() ? QStringLiteral("\\square") : part->toLatex(), part->isEmpty());
    // Uses the same index as the label and the preview, so the chip opens the part it shows.
    connect(chip, &QAbstractButton::clicked, this, [this, node, i] { session_->openSlot(node, i); });
    flow->addWidget(chip);
  }
  layout->addWidget(chips);
  return box;
}

}  // namespace vorlen::formula

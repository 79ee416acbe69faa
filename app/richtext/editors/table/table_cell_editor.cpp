/*
 * Shows the runs of one cell's draft as a column of widgets and turns each edit into a changed
 * copy of that draft. rebuild() matches the runs with the views already there by key, so a field
 * survives while its neighbours change. Edits go through the replace functions to the owner's
 * callback; the stored draft changes only when the owner hands one back through setDraft().
 * Formulas are edited in a dialog awaited by a coroutine, so the editor may be gone when the
 * answer comes. Size changes travel from field to column to editor, whose height is capped.
 */
#include "table_cell_editor.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTextDocument>
#include <QVBoxLayout>
#include <cmath>

#include "frame/shell/guarded_action.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/kit_button.h"
#include "frame/views/scoped_dialogs.h"
#include "frame/views/views_style.h"
#include "table_cell_views.h"
#include "table_dialog_frame.h"
#include "table_dialog_style.h"

namespace vorlen::richtext::table {

namespace ds = dialog_style;

namespace {

// Kind is the run type to count, and it must be constructible from the LaTeX alone. For runs text,
// inline, display, inline and n = 1, the inline version skips indexes 0 and 2, counts index 1 as
// number 0 and replaces index 3.
template <class Kind>
TableCellDraft replaceFormula(const TableCellDraft& draft, int n, const QString& latex) {
  int seen = 0;
  for (size_t i = 0; i < draft.runs.size(); ++i) {
    if (!std::holds_alternative<Kind>(draft.runs[i])) continue;
    if (seen++ != n) continue;
    std::vector<TableRunDraft> items = draft.runs;
    items[i] = Kind{latex};
    return withSegments(draft, std::move(items));
  }
  // Fewer than n + 1 formulas of this kind: the caller gets an equal draft, not an error.
  return draft;
}

// The outlined, rounded border the fields draw around their viewport.
void paintFieldBorder(QWidget* field) {
  // Painting on the field itself works only while its own Paint event is handled, hence the calls
  // from event() and not from paintEvent(), which paints the viewport. The half-pixel inset puts
  // the 1 px pen on whole pixels.
  QPainter p(field);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(theme::ThemeScope::themeOf(field).colors.border, 1));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(QRectF(field->rect()).adjusted(0.5, 0.5, -0.5, -0.5), ds::kCellFieldRadius,
                    ds::kCellFieldRadius);
}

QString keyed(const char* prefix, int n) {
  return QString::fromLatin1(prefix) + QString::number(n);
}

}  // namespace

// Copies the whole draft first, so whatever it holds besides the runs is carried over unchanged.
TableCellDraft withSegments(const TableCellDraft& draft, std::vector<TableRunDraft> items) {
  TableCellDraft next = draft;
  next.runs = std::move(items);
  return next;
}

TableCellDraft replaceTextSegment(const TableCellDraft& draft, int n, const QString& text) {
  int seen = 0;
  for (size_t i = 0; i < draft.runs.size(); ++i) {
    const auto* item = std::get_if<TableTextRunDraft>(&draft.runs[i]);
    // The null test has to come first, so that only text runs raise the count: with runs text,
    // formula, text and n = 1, the formula is passed over uncounted and index 2 is replaced.
    if (!item || seen++ != n) continue;
    std::vector<TableRunDraft> items = draft.runs;
    // The attributes are read through a pointer into the old draft, which overwriting the copied
    // run leaves intact. Keeping them preserves the run's formatting while its text changes.
    items[i] = TableTextRunDraft{text, item->attributes};
    return withSegments(draft, std::move(items));
  }
  // The empty field of a cell without text reports caret moves as well as typing. Without this
  // return, such a report would add an empty run to the draft.
  if (text.isEmpty()) return draft;
  std::vector<TableRunDraft> items = draft.runs;
  // The new run goes to the end with no attributes, as there is no earlier run to take them from.
  items.emplace_back(TableTextRunDraft{text, nullptr});
  return withSegments(draft, std::move(items));
}

TableCellDraft replaceInlineFormula(const TableCellDraft& draft, int n, const QString& latex) {
  return replaceFormula<TableInlineFormulaDraft>(draft, n, latex);
}

TableCellDraft replaceDisplayFormula(const TableCellDraft& draft, int n, const QString& latex) {
  return replaceFormula<TableDisplayFormulaDraft>(draft, n, latex);
}

// ---- text field

TableCellTextField::TableCellTextField(const QString& key, const QString& text, const TableTextStyle& style,
                                       Changed onChanged, QWidget* parent)
    : QTextEdit(parent), text_(text), onChanged_(std::move(onChanged)) {
  setObjectName(key);
  setAccessibleName(placeholder());
  setAcceptRichText(false);
  setFrameShape(QFrame::NoFrame);
  // No scroll bars: the field is meant to grow with its text through heightForWidth(), and the
  // editor around it scrolls instead.
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setLineWrapMode(QTextEdit::WidgetWidth);
  setTabChangesFocus(true);
  document()->setDocumentMargin(0);
  // The border is drawn in the margins; the text keeps 4 px above and below it.
  setViewportMargins(1, 1 + ds::kCellFieldPaddingY, 1, 1 + ds::kCellFieldPaddingY);
  viewport()->setAutoFillBackground(false);
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  applyStyle(style);
  listening_ = false;
  setPlainText(text);
  listening_ = true;
  // The geometry is updated even while reporting is off, since a text set from outside can change
  // the height too.
  connect(this, &QTextEdit::textChanged, this, [this] {
    updateGeometry();
    report();
  });
  // Caret and selection changes report the unchanged text, so the callback must cope with being
  // called when nothing was edited.
  connect(this, &QTextEdit::cursorPositionChanged, this, &TableCellTextField::report);
  connect(this, &QTextEdit::selectionChanged, this, &TableCellTextField::report);
}

void TableCellTextField::report() {
  if (listening_ && onChanged_) onChanged_(toPlainText());
}

// The callback is replaced even when the text stays, because the old one may be bound to an
// outdated state. The text is compared with the one last passed in: a field built with "a" in
// which "ab" was typed keeps "ab" and its caret when rebuilt with "a" or "ab", while "x" replaces
// it.
void TableCellTextField::reconfigure(const QString& text, const TableTextStyle& style, Changed onChanged) {
  onChanged_ = std::move(onChanged);
  if (!(style == style_)) applyStyle(style);
  const QString before = text_;
  text_ = text;
  if (text == before || text == toPlainText()) return;
  // A change from outside: not reported back.
  listening_ = false;
  // This emits the text and caret signals at once, so reporting has to be off before it and back
  // on only after the caret has moved.
  setPlainText(text);
  moveCursor(QTextCursor::End);
  listening_ = true;
}

// The font is set on the document as well as on the widget, because the document's layout is what
// documentHeight() measures. The transparent base lets the cell's background show through.
void TableCellTextField::applyStyle(const TableTextStyle& style) {
  style_ = style;
  setFont(style.font());
  document()->setDefaultFont(style.font());
  QPalette p = palette();
  p.setColor(QPalette::Text, style.color);
  p.setColor(QPalette::Base, Qt::transparent);
  setPalette(p);
  updateGeometry();
}

// The height of the text wrapped at the given width, never less than one line, so an empty field
// keeps its height.
int TableCellTextField::documentHeight(int width) const {
  const int lineHeight = int(std::ceil(QFontMetricsF(style_.font()).height()));
  if (width <= 0) return lineHeight;
  double height;
  if (width == viewport()->width()) {
    height = document()->size().height();
  } else {
    // For another width a clone is laid out. Setting the width on the live document would rewrap
    // the text on screen just because a layout asked for a size.
    std::unique_ptr<QTextDocument> copy(document()->clone());
    copy->setTextWidth(width);
    height = copy->size().height();
  }
  return std::max(lineHeight, int(std::ceil(height)));
}

// Undoes the viewport margins set in the constructor, and must change with them. With 4 px padding
// and a width of 100, the text is wrapped at 98, and a text 20 px high gives 20 + 2 + 8 = 30.
int TableCellTextField::heightForWidth(int width) const {
  return documentHeight(width - 2) + 2 + 2 * ds::kCellFieldPaddingY;
}

QSize TableCellTextField::sizeHint() const {
  // Before the first layout the width may be tiny, which would wrap the text into a very tall
  // column; 40 is the floor for the estimate.
  const int w = std::max(width(), 40);
  return {w, heightForWidth(w)};
}

QSize TableCellTextField::minimumSizeHint() const {
  return {0, heightForWidth(std::max(width(), 40))};
}

// A new width wraps the text differently, so the height asked for earlier may no longer fit.
void TableCellTextField::resizeEvent(QResizeEvent* event) {
  QTextEdit::resizeEvent(event);
  updateGeometry();
}

// In a scroll area, painting of the viewport is routed to paintEvent(), so a Paint event arriving
// here concerns the outer widget alone. Everything else must reach the base class.
bool TableCellTextField::event(QEvent* event) {
  if (event->type() != QEvent::Paint) return QTextEdit::event(event);
  // The field's own area (around the viewport) holds the outlined border.
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const auto& colors = theme::ThemeScope::themeOf(this).colors;
  p.setPen(QPen(colors.border, 1));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), ds::kCellFieldRadius,
                    ds::kCellFieldRadius);
  return true;
}

void TableCellTextField::paintEvent(QPaintEvent* event) {
  QTextEdit::paintEvent(event);
  if (!document()->isEmpty()) return;
  QPainter p(viewport());
  // The placeholder is drawn by hand to get the cell's own font in italics; it is not set on the
  // QTextEdit, which would paint it a second time.
  TableTextStyle placeholderStyle = style_;
  placeholderStyle.italic = true;
  p.setFont(placeholderStyle.font());
  p.setPen(theme::ThemeScope::themeOf(this).colors.mutedForeground);
  p.drawText(viewport()->rect(), Qt::AlignLeft | Qt::AlignTop, placeholder());
}

// ---- LaTeX dialog

namespace {

// One line growing to two, outlined like the cells' fields; Return confirms instead of breaking the line.
class LatexField : public QTextEdit {
 public:
  explicit LatexField(std::function<void()> onConfirm) : onConfirm_(std::move(onConfirm)) {
    setObjectName(QStringLiteral("table-edit-latex-field"));
    setAccessibleName(QStringLiteral("LaTeX"));
    setPlaceholderText(QStringLiteral("LaTeX"));
    setAcceptRichText(false);
    setTabChangesFocus(true);
    setFrameShape(QFrame::NoFrame);
    document()->setDocumentMargin(0);
    setViewportMargins(1 + ds::kLatexFieldPaddingX, 1 + ds::kCellFieldPaddingY, 1 + ds::kLatexFieldPaddingX,
                       1 + ds::kCellFieldPaddingY);
    viewport()->setAutoFillBackground(false);
    setFixedWidth(ds::kLatexFieldWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The size policy is fixed, so the field has to set its own height after every change of text.
    connect(this, &QTextEdit::textChanged, this, [this] { setFixedHeight(fittedHeight()); });
    setFixedHeight(fittedHeight());
  }

 protected:
  bool event(QEvent* event) override {
    if (event->type() != QEvent::Paint) return QTextEdit::event(event);
    paintFieldBorder(this);
    return true;
  }
  void keyPressEvent(QKeyEvent* event) override {
    // Shift+Return falls through to QTextEdit and still breaks the line.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        !(event->modifiers() & Qt::ShiftModifier)) {
      onConfirm_();
      return;
    }
    QTextEdit::keyPressEvent(event);
  }

 private:
  int fittedHeight() const {
    const double line = QFontMetricsF(font()).lineSpacing();
    // The line count may be fractional and is held between one and the maximum. With a maximum of
    // two lines of 20 px and 4 px padding, a document 60 px high counts as 3, is cut to 2 and
    // gives 40 + 2 + 8 = 50.
    const double lines = std::clamp(document()->size().height() / line, 1.0, double(ds::kLatexFieldMaxLines));
    return int(std::ceil(lines * line)) + 2 + 2 * ds::kCellFieldPaddingY;
  }
  std::function<void()> onConfirm_;
};

}  // namespace

TableCellFormulaDialog::TableCellFormulaDialog(const QString& title, const QString& latex, QWidget* parent)
    : views::KitDialog(title, nullptr, {}, Qt::Horizontal, parent) {
  auto* confirm = new views::KitButton(QStringLiteral("确定"), views::ButtonVariant::primary);
  confirm->setObjectName(QStringLiteral("table-edit-latex-confirm"));
  // Return clicks the button instead of closing the dialog itself, so both ways of confirming run
  // the same handler. The button must therefore exist before the field.
  field_ = new LatexField([confirm] { confirm->click(); });
  auto* cancel = new views::KitButton(QStringLiteral("取消"), views::ButtonVariant::outline);
  cancel->setObjectName(QStringLiteral("table-edit-latex-cancel"));
  field_->setPlainText(latex);
  field_->moveCursor(QTextCursor::End);
  // The cast is unchecked: it relies on the base dialog having installed a QVBoxLayout.
  auto* layout = static_cast<QVBoxLayout*>(this->layout());
  layout->addWidget(field_);
  auto* row = new QHBoxLayout;
  row->setSpacing(views::style::kButtonSpacing);
  row->addStretch();
  row->addWidget(cancel);
  row->addWidget(confirm);
  layout->addLayout(row);
  // Cancel closes with an empty result. Confirm must pass a QString, the type editCellFormula()
  // asks for when it shows the dialog; an empty text still counts as confirmed.
  connect(cancel, &QPushButton::clicked, this, [this] { views::closeScopedDialog(this, std::any()); });
  connect(confirm, &QPushButton::clicked, this,
          [this] { views::closeScopedDialog(this, std::any(field_->toPlainText())); });
  setFocusProxy(field_);
}

void TableCellFormulaDialog::showEvent(QShowEvent* event) {
  views::KitDialog::showEvent(event);
  // After the layer that shows it has placed its own focus.
  QMetaObject::invokeMethod(
      field_, [field = field_] { field->setFocus(Qt::PopupFocusReason); }, Qt::QueuedConnection);
}

QCoro::Task<void> editCellFormula(QWidget* editor, QString title, QString latex,
                                  std::function<void(const QString&)> apply) {
  // Taken before the coroutine suspends, since the widget can be destroyed during the wait. The
  // strings and the callback are parameters by value, so they live in the coroutine's frame until
  // it ends.
  const QPointer<QWidget> guard(editor);
  auto showing = views::showScopedDialog<QString>(
      editor, [title, latex] { return new TableCellFormulaDialog(title, latex); });
  const std::optional<QString> text = co_await std::move(showing);
  // A cell left meanwhile (another cell chosen, the table dialog closed) drops the answer.
  if (text && guard && guard->isVisible() && apply) apply(*text);
}

// ---- editor

// The editor's column: tells the editor when its items' sizes change.
class TableCellEditor::Column : public QWidget {
 public:
  explicit Column(TableCellEditor* editor) : editor_(editor) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
  }

 protected:
  bool event(QEvent* event) override {
    const bool done = QWidget::event(event);
    // Passed on after the base class has handled the request. Without this step a field that grows
    // would change the column while the editor's parent kept the old height.
    if (event->type() == QEvent::LayoutRequest) editor_->updateGeometry();
    return done;
  }

 private:
  TableCellEditor* editor_;
};

TableCellEditor::TableCellEditor(TableCellDraft draft, const TableRunContext& context, double width,
                                 Changed onChanged, QWidget* parent)
    : QScrollArea(parent),
      draft_(std::move(draft)),
      context_(context),
      width_(width),
      onChanged_(std::move(onChanged)),
      column_(new Column(this)) {
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setWidgetResizable(true);
  viewport()->setAutoFillBackground(false);
  setWidget(column_);
  column_->setAutoFillBackground(false);  // the scroll area turns it on
  QSizePolicy policy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  // Needs the column and its layout, so it comes last.
  rebuild(false);
}

void TableCellEditor::setDraft(TableCellDraft draft) {
  draft_ = std::move(draft);
  rebuild(false);
}

void TableCellEditor::setContext(const TableRunContext& context, double width) {
  // Formula chips and kept runs take their look when they are created, so a changed style, colour
  // or width means making them again. Other changes of the context are only stored, for views
  // created later.
  const bool restyle = !(context.style == context_.style) || context.linkColor != context_.linkColor ||
                       context.mutedColor != context_.mutedColor;
  const bool resized = width != width_;
  context_ = context;
  width_ = width;
  if (restyle || resized) rebuild(true);
  updateGeometry();
}

// Three steps: list the keys the draft calls for, take over or create a view for each, then lay
// them all out in run order. Keys count each kind separately: text, inline, text gives text 0,
// inline 0 and text 1, so removing the formula leaves both fields in place.
void TableCellEditor::rebuild(bool restyle) {
  struct Wanted {
    QString id;
    int kind;  // 0 text, 1 inline, 2 display, 3 kept
    int ordinal;
    // Points into draft_.runs, so draft_ must not change during the rebuild. Null only for the
    // empty field added when the draft has no text.
    const TableRunDraft* item;
  };
  std::vector<Wanted> wanted;
  int texts = 0, inlines = 0, displays = 0, kept = 0;
  for (const TableRunDraft& item : draft_.runs) {
    if (std::holds_alternative<TableTextRunDraft>(item))
      wanted.push_back({keyed("table-edit-cell-text-", texts), 0, texts, &item}), ++texts;
    else if (std::holds_alternative<TableInlineFormulaDraft>(item))
      wanted.push_back({keyed("table-edit-inline-formula-", inlines), 1, inlines, &item}), ++inlines;
    else if (std::holds_alternative<TableDisplayFormulaDraft>(item))
      wanted.push_back({keyed("table-edit-display-formula-", displays), 2, displays, &item}), ++displays;
    else
      wanted.push_back({keyed("kept-", kept), 3, kept, &item}), ++kept;
  }
  // Without a text item an empty field follows, under the key the first text item will take.
  if (texts == 0) wanted.push_back({keyed("table-edit-cell-text-", 0), 0, 0, nullptr});

  std::vector<Item> next;
  for (const Wanted& w : wanted) {
    auto found = std::find_if(items_.begin(), items_.end(), [&](const Item& i) { return i.id == w.id; });
    Item item = found != items_.end() ? *found : Item{w.id, nullptr, {}};
    // Views taken over leave the old list; what remains there at the end is no longer wanted.
    if (found != items_.end()) items_.erase(found);
    if (w.kind == 0) {
      const QString text = w.item ? std::get<TableTextRunDraft>(*w.item).text : QString();
      const int n = w.ordinal;
      // Reads draft_ when called, not when created, so an edit builds on the latest draft set. It
      // relies on the owner returning each new draft through setDraft(); otherwise an edit in a
      // second field would start from a draft without the first one.
      auto changed = [this, n](const QString& t) {
        if (onChanged_) onChanged_(replaceTextSegment(draft_, n, t));
      };
      if (auto* field = qobject_cast<TableCellTextField*>(item.view))
        field->reconfigure(text, context_.style, changed);
      else
        item.view = new TableCellTextField(w.id, text, context_.style, changed, column_);
    } else if (w.kind == 1 || w.kind == 2) {
      const bool display = w.kind == 2;
      const QString latex = display ? std::get<TableDisplayFormulaDraft>(*w.item).latex
                                    : std::get<TableInlineFormulaDraft>(*w.item).latex;
      // A chip typesets its formula in its constructor, so new LaTeX needs a new chip; an
      // unchanged one is kept along with its focus.
      if (!item.view || item.latex != latex || restyle) {
        if (item.view) item.view->deleteLater();
        const int n = w.ordinal;
        auto* chip = new TableCellFormulaChip(
            display ? QStringLiteral("块级公式") : QStringLiteral("行内公式"), latex, context_.style, display,
            [this, display, n] { editFormula(display, n); }, column_);
        chip->setObjectName(w.id);
        item.view = chip;
        item.latex = latex;
      }
    } else if (!item.view || restyle) {
      if (item.view) item.view->deleteLater();
      TableRunContext kept = context_;
      // Limits kept runs such as images to the editor's width, whatever limit the context carried.
      kept.largestWidth = width_;
      item.view = createTableRunView(std::get<TableKeptRunDraft>(*w.item).run, kept, column_);
    }
    next.push_back(item);
  }
  // Deletion is deferred because a rebuild can be started from a callback of one of these very
  // views, which must survive until that call returns.
  for (const Item& gone : items_) gone.view->deleteLater();
  items_ = std::move(next);

  // Emptying the layout deletes only its items, including the old gaps. The widgets belong to the
  // column and are added again in their new order.
  auto* layout = static_cast<QVBoxLayout*>(column_->layout());
  while (QLayoutItem* old = layout->takeAt(0)) delete old;
  for (size_t i = 0; i < items_.size(); ++i) {
    if (i > 0) layout->addSpacing(ds::kCellItemGap);
    layout->addWidget(items_[i].view);
    // A child created under a parent that is already visible stays hidden until it is shown.
    items_[i].view->show();
  }
  updateGeometry();
}

void TableCellEditor::editFormula(bool display, int n) {
  const QString title = display ? QStringLiteral("编辑块级公式") : QStringLiteral("编辑行内公式");
  // Stays empty when there is no n-th formula of this kind; the replace function then leaves the
  // draft as it is as well.
  QString latex;
  int seen = 0;
  for (const auto& item : draft_.runs) {
    if (display) {
      if (const auto* f = std::get_if<TableDisplayFormulaDraft>(&item); f && seen++ == n) latex = f->latex;
    } else if (const auto* f = std::get_if<TableInlineFormulaDraft>(&item); f && seen++ == n) {
      latex = f->latex;
    }
  }
  // The answer applies to the draft as it was at the tap.
  const TableCellDraft tapped = draft_;
  // The dialog can outlive the editor, so the answer reaches it through a guarded pointer. The
  // ordinal n belongs to the captured draft, so the two must be used together.
  const QPointer<TableCellEditor> self(this);
  shell::startGuarded(QStringLiteral("TableCellEditor.editFormula"), this,
                      [self, tapped, title, latex, display, n]() -> QCoro::Task<void> {
                        auto editing =
                            editCellFormula(self, title, latex, [self, tapped, display, n](const QString& t) {
                              if (!self || !self->onChanged_) return;
                              self->onChanged_(display ? replaceDisplayFormula(tapped, n, t)
                                                       : replaceInlineFormula(tapped, n, t));
                            });
                        co_await std::move(editing);
                      });
}

// rebuild() makes sure there is at least one text field, even in a cell holding only images or
// formulas.
void TableCellEditor::focusFirstField() {
  for (const Item& item : items_)
    if (auto* field = qobject_cast<TableCellTextField*>(item.view)) {
      field->setFocus(Qt::MouseFocusReason);
      field->moveCursor(QTextCursor::End);
      return;
    }
}

// Null when no item has the key, for example after the draft lost that run.
QWidget* TableCellEditor::itemView(const QString& key) const {
  for (const Item& item : items_)
    if (item.id == key) return item.view;
  return nullptr;
}

int TableCellEditor::maxHeight() const {
  return int(std::floor(ds::kCellEditorHeightShare * tableDialogBounds(tableDialogScreen(this)).height()));
}

int TableCellEditor::heightForWidth(int width) const {
  const int content =
      column_->hasHeightForWidth() ? column_->heightForWidth(width) : column_->sizeHint().height();
  // Past the cap the content scrolls. With a cap of 300, content of 180 gives 180 and content of
  // 500 gives 300.
  return std::min(content, maxHeight());
}

QSize TableCellEditor::sizeHint() const {
  const int w = int(std::floor(width_));
  return {w, heightForWidth(w)};
}

// Zero lets a tight layout squeeze the editor below its content, which then scrolls.
QSize TableCellEditor::minimumSizeHint() const {
  return {0, 0};
}

}  // namespace vorlen::richtext::table

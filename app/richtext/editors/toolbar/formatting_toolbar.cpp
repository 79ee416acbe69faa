/*
 * Builds the editors' formatting bar and ties it both ways to one rich-text controller. A press on
 * a standard button goes through run(), which calls the host's hook, acts if the controller is
 * still alive, and then refreshes. The formatting actions end in formatSelection(), where a null
 * value takes an attribute off the selection. In the other direction refresh() reads the
 * selection's style and sets the enabled and selected states, the picker texts and the colour.
 * Button names tie the two directions together, since refresh() chooses its test by name.
 */
#include "richtext/editors/toolbar/formatting_toolbar.h"

#include <QPainter>

#include "frame/theme/theme_scope.h"
#include "richtext/editors/toolbar/style_refresh.h"
#include "richtext/editors/toolbar/text_color_button.h"
#include "richtext/editors/toolbar/toolbar_style.h"
#include "richtext/editors/views/flow_layout.h"

namespace vorlen::toolbar {

using richtext::editor::ChangeSource;
using richtext::editor::RichTextController;

namespace {

class SectionDivider : public QWidget {
 public:
  // Of its hinted size where it stands; the row may fold it to nothing where it wraps.
  explicit SectionDivider(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("rich-toolbar-divider"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  }
  QSize sizeHint() const override { return {1, style::kDividerHeight}; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // The colour is looked up at paint time, so a repaint after a theme change picks up the new
    // border colour.
    p.fillRect(rect(), theme::ThemeScope::themeOf(this).colors.border);
  }
};

// Reads an attribute as text so it can be compared with the choices' string values. Numbers are
// written out, so a stored 10.5 becomes "10.5" and matches that size entry. A missing key, null or
// a boolean gives an empty string, which callers treat as not set.
QString textOf(const Json& style, const char* key) {
  const auto it = style.find(key);
  if (it == style.end()) return {};
  if (it->is_string()) return QString::fromStdString(it->get<std::string>());
  if (it->is_number()) return QString::fromStdString(it->dump());
  return {};
}

// A key that is present but null or false counts as off, so a style that spells out "bold": false
// doesn't light the button.
bool holds(const Json& style, const char* key) {
  const auto it = style.find(key);
  return it != style.end() && !it->is_null() && *it != false;
}

// What the picker reads: the label of the entry with the value, the value itself when no entry has it,
// the text for none while nothing (or the default entry) applies.
std::pair<QString, std::optional<QString>> pickerCurrent(const std::vector<ToolbarChoice>& choices,
                                                         const QString& value, const char* defaultValue,
                                                         const char* noneText) {
  // With the node editor sizes, "small" gives its label 备注（小四 / 12） and the value "small", while a
  // stored 13, which no entry has, gives "13" as both label and value. An empty value returns no
  // value at all, only the none text.
  if (value.isEmpty() || value == QLatin1String(defaultValue))
    return {QString::fromUtf8(noneText), std::nullopt};
  for (const ToolbarChoice& choice : choices) {
    if (choice.value == value) return {choice.label, value};
  }
  return {value, value};
}

// The character formats clearing takes away; links stay, they are content.
constexpr const char* kClearedKeys[] = {"bold",       "italic", "underline", "strike", "color",
                                        "background", "font",   "size",      "script", "code"};

}  // namespace

std::vector<ToolbarChoice> nodeEditorSizeChoices() {
  // The second string is what gets written to the text and matched when reading it back, so
  // changing one leaves text already holding the old value without its label. Values mix plain
  // numbers with the names "small", "large" and "huge"; the entries run from the smallest size to
  // the largest.
  return {{QStringLiteral("小五（9）"), QStringLiteral("9")},
          {QStringLiteral("五号（10.5）"), QStringLiteral("10.5")},
          {QStringLiteral("备注（小四 / 12）"), QStringLiteral("small")},
          {QStringLiteral("四号（14）"), QStringLiteral("14")},
          {QStringLiteral("小三（15）"), QStringLiteral("15")},
          {QStringLiteral("正文（默认 / 16）"), QStringLiteral("0")},
          {QStringLiteral("小二（18）"), QStringLiteral("18")},
          {QStringLiteral("副标题（二号 / 22）"), QStringLiteral("22")},
          {QStringLiteral("标题（小一 / 24）"), QStringLiteral("large")},
          {QStringLiteral("一号（26）"), QStringLiteral("26")},
          {QStringLiteral("主标题（小初 / 36）"), QStringLiteral("huge")},
          {QStringLiteral("初号（42）"), QStringLiteral("42")},
          {QStringLiteral("特大（48）"), QStringLiteral("48")}};
}

std::vector<ToolbarChoice> nodeEditorFontChoices() {
  // The values are font family names written as the "font" attribute, except "Clear", which stands
  // for having no font set.
  return {{QStringLiteral("默认"), QStringLiteral("Clear")},
          {QStringLiteral("黑体（苹方）"), QStringLiteral("PingFang SC")},
          {QStringLiteral("宋体"), QStringLiteral("Songti SC")},
          {QStringLiteral("楷体"), QStringLiteral("Kaiti SC")},
          {QStringLiteral("仿宋"), QStringLiteral("STFangsong")},
          {QStringLiteral("等宽"), QStringLiteral("Menlo")}};
}

// The controller may be null: the bar is still built, but refresh() then keeps its standard
// controls disabled.
RichFormattingToolbar::RichFormattingToolbar(RichTextController* controller, FormattingToolbarOptions options,
                                             QWidget* parent)
    : QWidget(parent), controller_(controller), options_(std::move(options)) {
  const bool dense = options_.dense;
  flow_ = new editor_views::FlowLayout(dense ? style::kDenseButtonGap : style::kButtonGap,
                                       dense ? style::kDenseRowGap : style::kRowGap, this);
  const int margin = dense ? style::kDenseMargin : style::kMargin;
  flow_->setContentsMargins(margin, margin, margin, margin);
  flow_->setRowAlignment(Qt::AlignHCenter);

  // These lambdas use controller_ without a check because run() calls them only while the
  // controller exists and isn't disposed.
  addButton(QStringLiteral("undo"), ToolbarIcon::undo, style::kUndo, [this] { controller_->undo(); });
  addButton(QStringLiteral("redo"), ToolbarIcon::redo, style::kRedo, [this] { controller_->redo(); });
  addDivider();

  sizePicker_ = new ToolbarPicker(QString::fromUtf8(style::kSizePicker), options_.sizeChoices, this);
  sizePicker_->setObjectName(QStringLiteral("rich-toolbar-size"));
  // Picks go through run() like button presses, so the hook, the controller check and the refresh
  // apply to them too.
  connect(sizePicker_, &ToolbarPicker::chosen, this, [this](const QString& value) {
    run([this, value] { choose("size", value, style::kDefaultSizeValue); });
  });
  flow_->addWidget(sizePicker_);
  fontPicker_ = new ToolbarPicker(QString::fromUtf8(style::kFontPicker), options_.fontChoices, this);
  fontPicker_->setObjectName(QStringLiteral("rich-toolbar-font"));
  connect(fontPicker_, &ToolbarPicker::chosen, this, [this](const QString& value) {
    run([this, value] { choose("font", value, style::kDefaultFontValue); });
  });
  flow_->addWidget(fontPicker_);
  addDivider();

  addButton(QStringLiteral("bold"), ToolbarIcon::bold, style::kBold, [this] { toggleInline("bold"); });
  addButton(QStringLiteral("italic"), ToolbarIcon::italic, style::kItalic,
            [this] { toggleInline("italic"); });
  addButton(QStringLiteral("underline"), ToolbarIcon::underline, style::kUnderline,
            [this] { toggleInline("underline"); });
  addButton(QStringLiteral("strike"), ToolbarIcon::strike, style::kStrike,
            [this] { toggleInline("strike"); });
  color_ = new TextColorButton(this);
  color_->setObjectName(QStringLiteral("rich-toolbar-color"));
  // The palette opens on the press; the choice formats.
  connect(color_, &QAbstractButton::clicked, this, [this] { run([this] { color_->openPalette(); }); });
  // The hook runs with the press that opens the palette, not again for the choice. No value means
  // no colour, sent as null so that the attribute is removed.
  connect(color_, &TextColorButton::colorChosen, this, [this](const std::optional<QString>& value) {
    formatSelection(Json{{"color", value ? Json(value->toStdString()) : Json(nullptr)}});
  });
  flow_->addWidget(color_);
  addButton(QStringLiteral("clear"), ToolbarIcon::clearFormat, style::kClearFormat,
            [this] { clearFormat(); });
  addDivider();

  addButton(QStringLiteral("ordered"), ToolbarIcon::orderedList, style::kOrderedList,
            [this] { toggleLine("list", "ordered"); });
  addButton(QStringLiteral("bullet"), ToolbarIcon::bulletList, style::kBulletList,
            [this] { toggleLine("list", "bullet"); });
  // New checklist lines start as "unchecked"; toggleLine() also treats "checked" as this list
  // being on.
  addButton(QStringLiteral("checklist"), ToolbarIcon::checklist, style::kChecklist,
            [this] { toggleLine("list", "unchecked"); });
  addDivider();

  // Left is the state without an "align" attribute, so this button only removes it and pressing it
  // twice changes nothing more. The other three toggle, and switching one off falls back to left.
  addButton(QStringLiteral("align-left"), ToolbarIcon::alignLeft, style::kAlignLeft, [this] {
    formatSelection(Json{{"align", nullptr}});
  });
  addButton(QStringLiteral("align-center"), ToolbarIcon::alignCenter, style::kAlignCenter,
            [this] { toggleLine("align", "center"); });
  addButton(QStringLiteral("align-right"), ToolbarIcon::alignRight, style::kAlignRight,
            [this] { toggleLine("align", "right"); });
  addButton(QStringLiteral("align-justify"), ToolbarIcon::alignJustify, style::kAlignJustify,
            [this] { toggleLine("align", "justify"); });

  if (controller_) {
    connectStyleRefresh(this, controller_, [this] { refresh(); });
    // A read-only switch needs its own connection because it changes what is enabled even when the
    // selection's style stays the same.
    connect(controller_, &RichTextController::readOnlyChanged, this, &RichFormattingToolbar::refresh);
    // Queued, so the refresh runs from the event loop after the disposing signal has returned, not
    // in the middle of the teardown.
    connect(controller_, &RichTextController::disposing, this, &RichFormattingToolbar::refresh,
            Qt::QueuedConnection);
  }
  // Must come after the controls are built: refresh() uses both pickers, the colour button and the
  // undo and redo buttons without null checks.
  refresh();
}

// The name serves three purposes: the suffix of the object name, the key for button(), and what
// refresh() tests to decide the selected state. A button whose name has no branch there is enabled
// and disabled with the rest but never shown as selected.
ToolbarIconButton* RichFormattingToolbar::addButton(const QString& name, ToolbarIcon icon,
                                                    const char* tooltip, std::function<void()> action) {
  auto* button = new ToolbarIconButton(glyphOf(icon), QString::fromUtf8(tooltip), this);
  button->setObjectName(QStringLiteral("rich-toolbar-") + name);
  connect(button, &QAbstractButton::clicked, this, [this, action = std::move(action)] { run(action); });
  flow_->addWidget(button);
  buttons_.emplace_back(name, button);
  return button;
}

void RichFormattingToolbar::addDivider() {
  flow_->addSeparator(new SectionDivider(this));
}

// Host controls go into the layout but not into buttons_, so refresh() doesn't enable, disable or
// select them, and their presses don't pass through run(). An empty list still adds the divider.
void RichFormattingToolbar::addSection(const std::vector<QWidget*>& controls) {
  addDivider();
  for (QWidget* control : controls) flow_->addWidget(control);
}

// Returns null for an unknown name, including the names of the pickers and the colour button,
// which aren't kept in buttons_.
ToolbarIconButton* RichFormattingToolbar::button(const QString& name) const {
  for (const auto& [key, button] : buttons_) {
    if (key == name) return button;
  }
  return nullptr;
}

// The controller is checked after the hook, since the hook is host code and may dispose of it. The
// refresh runs even when the action was skipped, so the bar then shows itself disabled.
void RichFormattingToolbar::run(const std::function<void()>& action) {
  if (options_.onBeforeAction) options_.onBeforeAction();
  if (controller_ && !controller_->isDisposed()) action();
  refresh();
}

// formatText() takes a start and a length: a selection from 4 to 9 is sent as 4 and 5. A bare
// caret sends length 0. A null value in the attributes means removal.
void RichFormattingToolbar::formatSelection(const Json& attributes) {
  if (!controller_) return;
  const auto selection = controller_->selection();
  controller_->formatText(selection.start(), selection.end() - selection.start(), attributes,
                          ChangeSource::user);
}

void RichFormattingToolbar::toggleInline(const char* key) {
  formatSelection(Json{{key, holds(controller_->selectionStyle(), key) ? Json(nullptr) : Json(true)}});
}

// Pressing the active choice removes the attribute; pressing another replaces it in one step. With
// "bullet" current, "ordered" writes "ordered". With "checked" current, the checklist button
// counts as on and removes the list.
void RichFormattingToolbar::toggleLine(const char* key, const char* value) {
  const QString current = textOf(controller_->selectionStyle(), key);
  const bool checklist = QLatin1String(value) == QLatin1String("unchecked");
  const bool on = checklist ? current == QLatin1String("unchecked") || current == QLatin1String("checked")
                            : current == QLatin1String(value);
  formatSelection(Json{{key, on ? Json(nullptr) : Json(value)}});
}

// The default entry is never written as a value: it becomes null, so text set back to the default
// carries no attribute, and pickerCurrent() then shows the none text.
void RichFormattingToolbar::choose(const char* key, const QString& value, const char* defaultValue) {
  formatSelection(
      Json{{key, value.isEmpty() || value == QLatin1String(defaultValue) ? Json(nullptr)
                                                                         : Json(value.toStdString())}});
}

// Sends the keys in a single call. "list" and "align" aren't among them, so clearing leaves lists
// and alignment in place, while "background", "script" and "code" go although this bar has no
// button for them.
void RichFormattingToolbar::clearFormat() {
  Json attributes = Json::object();
  for (const char* key : kClearedKeys) attributes[key] = nullptr;
  formatSelection(attributes);
}

void RichFormattingToolbar::refresh() {
  // Without a live, writable controller the style below is an empty object, so nothing is selected
  // and the pickers fall back to their none texts.
  const bool live = controller_ && !controller_->isDisposed() && !controller_->isReadOnly();
  const Json style = live ? controller_->selectionStyle() : Json::object();
  const QString list = textOf(style, "list");
  const QString align = textOf(style, "align");
  for (const auto& [name, button] : buttons_) {
    button->setEnabled(live);
    bool selected = false;
    if (name == QLatin1String("bold") || name == QLatin1String("italic") ||
        name == QLatin1String("underline") || name == QLatin1String("strike")) {
      // For these four the button name is also the attribute key, so the two can't be renamed
      // apart.
      selected = holds(style, name.toLatin1().constData());
    } else if (name == QLatin1String("ordered") || name == QLatin1String("bullet")) {
      selected = list == name;
    } else if (name == QLatin1String("checklist")) {
      selected = list == QLatin1String("checked") || list == QLatin1String("unchecked");
    } else if (name.startsWith(QLatin1String("align-"))) {
      // Drops the six characters of "align-", so "align-center" is compared as "center".
      const QString which = name.mid(6);
      // Left is on when no alignment is set. The live check keeps it from lighting up on a
      // disabled bar, whose empty style also has no alignment.
      selected = live && (which == QLatin1String("left") ? align.isEmpty() : align == which);
    }
    button->setSelected(selected);
  }
  // After the loop, which has just enabled these two along with the others; here they are narrowed
  // to what the history allows.
  if (live) {
    button(QStringLiteral("undo"))->setEnabled(controller_->canUndo());
    button(QStringLiteral("redo"))->setEnabled(controller_->canRedo());
  }
  const auto [sizeLabel, sizeValue] =
      pickerCurrent(options_.sizeChoices, textOf(style, "size"), style::kDefaultSizeValue, style::kNoSize);
  sizePicker_->setCurrent(sizeLabel, sizeValue);
  const auto [fontLabel, fontValue] =
      pickerCurrent(options_.fontChoices, textOf(style, "font"), style::kDefaultFontValue, style::kNoFont);
  fontPicker_->setCurrent(fontLabel, fontValue);
  sizePicker_->setEnabled(live);
  fontPicker_->setEnabled(live);
  color_->setEnabled(live);
  const QString color = textOf(style, "color");
  color_->setCurrentColor(color.isEmpty() ? std::nullopt : std::optional<QColor>(QColor::fromString(color)));
}

}  // namespace vorlen::toolbar

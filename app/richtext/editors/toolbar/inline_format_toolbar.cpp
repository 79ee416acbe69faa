/*
 * Builds one wrapping row of four style toggles, a clear button, a formula button and a symbol
 * button for a single text field. Presses on the first six go through runAction(), which calls the
 * host's hook before acting on the controller's selection. Style changes come back through
 * refresh(), which reads the selection and lights the toggles. The toggle table drives building,
 * clearing and refreshing, so its order is shared by all three.
 */
#include "richtext/editors/toolbar/inline_format_toolbar.h"

#include "richtext/editors/toolbar/insert_buttons.h"
#include "richtext/editors/toolbar/style_refresh.h"
#include "richtext/editors/toolbar/toolbar_style.h"
#include "richtext/editors/views/flow_layout.h"
#include "richtext/editors/views/rich_toolbar_icon_button.h"

namespace vorlen::toolbar {

using editor_views::RichToolbarIconButton;
using richtext::editor::ChangeSource;
using richtext::editor::RichTextController;

namespace {

struct Toggle {
  const char* attribute;
  const char* tooltip;
  ToolbarIcon icon;
};
// refresh() pairs entry i with buttons_[i], so the toggles must be the first buttons added, in
// this order.
constexpr Toggle kToggles[] = {{"bold", style::kBold, ToolbarIcon::bold},
                               {"italic", style::kItalic, ToolbarIcon::italic},
                               {"underline", style::kUnderline, ToolbarIcon::underline},
                               {"strike", style::kStrike, ToolbarIcon::strike}};

}  // namespace

// controller_ is read from settings_, not from the parameter, which has been moved from by then.
// This relies on settings_ being declared before controller_ in the class.
InlineFormatToolbar::InlineFormatToolbar(InlineFormatToolbarSettings settings, QWidget* parent)
    : QWidget(parent), settings_(std::move(settings)), controller_(settings_.controller) {
  setObjectName(QStringLiteral("inline-format-toolbar"));
  auto* flow = new editor_views::FlowLayout(style::kInlineGap, style::kInlineGap, this);
  for (const Toggle& toggle : kToggles) {
    // The pointer is captured by value; it refers to a string literal, so it stays valid as long
    // as the button does.
    const char* attribute = toggle.attribute;
    auto* button = new RichToolbarIconButton(
        QString::fromUtf8(toggle.tooltip), glyphOf(toggle.icon),
        [this, attribute] { runAction([this, attribute] { toggleAttribute(attribute); }); }, false, this);
    button->setObjectName(QStringLiteral("inline-format-") + QLatin1String(attribute));
    buttons_.push_back(button);
  }
  auto* clear = new RichToolbarIconButton(
      QString::fromUtf8(style::kClearInlineStyles), glyphOf(ToolbarIcon::clearFormat),
      [this] { runAction([this] { clearInlineStyles(); }); }, false, this);
  clear->setObjectName(QStringLiteral("inline-format-clear"));
  buttons_.push_back(clear);
  auto* formula = new RichToolbarIconButton(
      QString::fromUtf8(style::kInsertFormula), editor_views::EditorIcon::formula,
      [this] {
        runAction([this] {
          if (settings_.onInsertFormula) settings_.onInsertFormula();
        });
      },
      false, this);
  formula->setObjectName(QStringLiteral("inline-format-formula"));
  buttons_.push_back(formula);
  for (auto* button : buttons_) flow->addWidget(button);
  // The host's hook is passed twice, as the action hook and as the dismissal hook, so it also
  // serves when the picker is dismissed without a choice. The settings are filled by position and
  // must follow the struct's field order. This button stays out of buttons_.
  symbol_ = makeSymbolButton(
      controller_,
      {QString::fromUtf8(style::kSymbolLabel), QString::fromUtf8(style::kInsertSymbol), true,
       settings_.onBeforeAction, settings_.onBeforeAction, settings_.onSymbolPickerOpenChanged},
      this);
  symbol_->setObjectName(QStringLiteral("inline-format-symbol"));
  flow->addWidget(symbol_);

  if (controller_) {
    connectStyleRefresh(this, controller_, [this] { refresh(); });
  }
  refresh();
}

bool InlineFormatToolbar::isActive(const char* attribute) const {
  if (!controller_ || controller_->isDisposed()) return false;
  return controller_->selectionStyle().contains(attribute);
}

// The state is read at the press, after the hook has run, and not from what the button shows.
void InlineFormatToolbar::toggleAttribute(const char* attribute) {
  if (!controller_) return;
  const auto selection = controller_->selection();
  controller_->formatText(selection.start(), selection.end() - selection.start(),
                          Json{{attribute, isActive(attribute) ? Json(nullptr) : Json(true)}},
                          ChangeSource::user);
}

void InlineFormatToolbar::clearInlineStyles() {
  if (!controller_) return;
  // Taken once before the loop, so the four calls cover the same range.
  const auto selection = controller_->selection();
  for (const Toggle& toggle : kToggles) {
    controller_->formatText(selection.start(), selection.end() - selection.start(),
                            Json{{toggle.attribute, nullptr}}, ChangeSource::user);
  }
}

// The controller isn't checked here; the actions check it themselves. There is no refresh either:
// the buttons follow through the style connection.
void InlineFormatToolbar::runAction(const std::function<void()>& action) {
  if (settings_.onBeforeAction) settings_.onBeforeAction();
  action();
}

void InlineFormatToolbar::refresh() {
  const Json style =
      controller_ && !controller_->isDisposed() ? controller_->selectionStyle() : Json::object();
  // Stops after the four toggles; the clear and formula buttons behind them have no active state
  // to show. With no usable controller the style is empty and the toggles go off.
  for (size_t i = 0; i < std::size(kToggles); ++i)
    buttons_[i]->setActive(style.contains(kToggles[i].attribute));
}

}  // namespace vorlen::toolbar

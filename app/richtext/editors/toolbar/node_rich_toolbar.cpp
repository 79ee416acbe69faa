/*
 * Builds a toolbar from one settings value and builds its controls again when that value is
 * replaced: the formatting bar, the insert actions as that bar's section, and a drawer below when
 * picker data or clue choices are given. Effects wrapped by pressed() run after the host's hook;
 * the to-do and table effects start coroutines that hold only guarded pointers. The drawer's open
 * state lives either in the settings or in the widget, and hostKeepsDrawerState() decides which
 * one is read and written. setCluePanelOpen() and setPickerData() update the existing drawer
 * without a rebuild.
 */
#include "richtext/editors/toolbar/node_rich_toolbar.h"

#include <qcoro/qcorotask.h>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "frame/shell/guarded_action.h"
#include "richtext/builders/table_embed_builder.h"
#include "richtext/editors/todo/todo_item_dialog.h"
#include "richtext/editors/toolbar/clue_drawer.h"
#include "richtext/editors/toolbar/formatting_toolbar.h"
#include "richtext/editors/toolbar/insert_buttons.h"
#include "richtext/editors/toolbar/proposition_insert_picker.h"
#include "richtext/editors/toolbar/toolbar_style.h"
#include "table_dialogs.h"

namespace vorlen::toolbar {

using richtext::editor::RichTextController;
using views::AppFocusScope;

namespace {

// The toolbar, or when the host's hand-off before the action has just replaced it (it waits hidden for its
// deletion), its nearest shown ancestor: a dialog opens only over a shown widget.
QWidget* shownContext(QWidget* toolbar) {
  // isVisible() is also false for a widget whose ancestor is hidden, so the walk ends at a widget
  // that is shown together with its whole parent chain.
  for (QWidget* widget = toolbar; widget; widget = widget->parentWidget())
    if (widget->isVisible()) return widget;
  // No widget in the chain is shown, for example when a hidden toolbar has lost its parent;
  // insertTable() passes this null on as the dialog's context.
  return nullptr;
}

// Both pointers are taken by value: the coroutine frame keeps its own copies across the wait, and
// each turns null when its object is deleted.
QCoro::Task<void> insertTable(QPointer<QWidget> context, QPointer<RichTextController> controller) {
  // The hook has already run by now and may have removed either object; the task then ends without
  // a dialog.
  if (!context || !controller) co_return;
  // A named task (GCC 12, docs/architecture.md).
  auto showing = richtext::table::openTableInsertDialog(
      shownContext(context), std::make_shared<richtext::builders::ControllerTableDocument>(controller));
  co_await showing;
}

QCoro::Task<void> insertTodo(QPointer<QWidget> context, QPointer<RichTextController> controller) {
  if (!context || !controller) co_return;
  auto showing = todo::openTodoEmbedDialog(context, controller);
  co_await showing;
}

}  // namespace

bool isTableInsertAllowed(NodeRichToolbarVariant variant, std::optional<AppFocusScope> focusScope) {
  // Tested before the scope, so an answer is refused even when the scope is not known.
  if (variant == NodeRichToolbarVariant::answer) return false;
  // An unset scope counts as allowed: content without a scope gives true, while content in a scope
  // other than these two gives false.
  return !focusScope || *focusScope == AppFocusScope::contentEditor ||
         *focusScope == AppFocusScope::sectionEditor;
}

NodeRichToolbar::NodeRichToolbar(NodeRichToolbarSettings settings, QWidget* parent)
    : QWidget(parent), settings_(std::move(settings)) {
  setObjectName(QStringLiteral("node-rich-toolbar"));
  // rebuild() fetches this layout through a static_cast, so it must be a QVBoxLayout and be
  // installed before the first rebuild().
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(settings_.dense ? style::kDenseRowGap : style::kRowGap);
  rebuild();
}

void NodeRichToolbar::setSettings(NodeRichToolbarSettings settings) {
  settings_ = std::move(settings);
  rebuild();
}

bool NodeRichToolbar::hostKeepsDrawerState() const {
  // Both parts are needed. With cluePanelOpen set to true but no callback, the given value is
  // ignored and the drawer follows ownDrawerOpen_, which starts false.
  return settings_.cluePanelOpen.has_value() && bool(settings_.onCluePanelOpenChanged);
}

bool NodeRichToolbar::isDrawerOpen() const {
  // The dereference relies on hostKeepsDrawerState() having checked that the optional holds a
  // value.
  return hostKeepsDrawerState() ? *settings_.cluePanelOpen : ownDrawerOpen_;
}

void NodeRichToolbar::beforeAction() const {
  if (settings_.onBeforeAction) settings_.onBeforeAction();
}

void NodeRichToolbar::rebuild() {
  // The host may rebuild from inside one of the old controls' presses: they go once that is over.
  for (QWidget* old : {static_cast<QWidget*>(formatting_), static_cast<QWidget*>(drawer_)}) {
    if (!old) continue;
    old->hide();
    // Detaching takes the old control out of the column at once, so the new one takes its place
    // while the old object lives on until the event loop deletes it.
    old->setParent(nullptr);
    old->deleteLater();
  }
  // Cleared because the new settings may bring no drawer, and the other methods test this pointer
  // before use.
  drawer_ = nullptr;
  actions_.clear();
  auto* column = static_cast<QVBoxLayout*>(layout());
  // The dense flag may have changed with the settings, so the spacing set in the constructor is
  // not enough.
  column->setSpacing(settings_.dense ? style::kDenseRowGap : style::kRowGap);
  formatting_ = new RichFormattingToolbar(
      settings_.controller,
      {settings_.sizeChoices, settings_.fontChoices, settings_.dense, [this] { beforeAction(); }}, this);
  column->addWidget(formatting_);
  // Fills actions_, which the next call hands to the formatting bar; the order of the two matters.
  buildInsertActions();
  formatting_->addSection(actions_);
  if (settings_.pickerData || settings_.clueChoices) {
    // Picker data wins over clue choices when both are given. With picker data but no
    // makeCluePicker the drawer is still built, only without a picker set here.
    const bool flowPicker = settings_.pickerData.has_value();
    drawer_ = new ClueDrawer(
        isDrawerOpen(), [this] { toggleDrawer(); }, clueHelpText(flowPicker), settings_.editorKey, this,
        settings_.pickerData);
    if (flowPicker) {
      if (settings_.makeCluePicker) drawer_->setPicker(settings_.makeCluePicker());
    } else {
      drawer_->setPicker(new PropositionInsertPicker(settings_.controller, *settings_.clueChoices));
    }
    column->addWidget(drawer_);
  }
}

// Stores the state with its owner as well as in the drawer, so a later rebuild() opens the drawer
// the same way. The host's callback is not called, so the host can use this to answer a toggle
// without causing another one.
void NodeRichToolbar::setCluePanelOpen(bool open) {
  if (hostKeepsDrawerState()) {
    settings_.cluePanelOpen = open;
  } else {
    ownDrawerOpen_ = open;
  }
  if (drawer_) drawer_->setOpen(open);
}

// Neither creates nor removes a drawer: data that arrives while there is none is only stored, and
// takes effect at the next rebuild().
void NodeRichToolbar::setPickerData(std::optional<flow::PropositionPickerData> data) {
  settings_.pickerData = std::move(data);
  if (drawer_) drawer_->setPickerData(settings_.pickerData);
}

void NodeRichToolbar::buildInsertActions() {
  RichTextController* controller = settings_.controller;
  const QPointer<RichTextController> target(controller);
  const bool compactInsert = settings_.compactInsertButtons;
  const bool compactMedia = settings_.compactMediaButtons;
  // Every press runs the host's hook first, then the action.
  const auto pressed = [this](std::function<void()> effect) {
    // The effect is copied into the handler, so it stays the one this button was made with even if
    // the hook replaces settings_.
    return [this, effect = std::move(effect)] {
      beforeAction();
      if (effect) effect();
    };
  };
  const auto add = [this](QWidget* action, const char* name) {
    if (action->objectName().isEmpty()) action->setObjectName(QStringLiteral("node-rich-toolbar-") + name);
    actions_.push_back(action);
  };

  add(toolbarLabeledIconButton(
          glyphOf(ToolbarIcon::todo), QString::fromUtf8(style::kTodoLabel), pressed([this, target] {
            // The task may still run when this toolbar is gone, so its factory captures QPointers
            // and insertTodo() checks them.
            shell::startGuarded(
                QStringLiteral("NodeRichToolbar.insertTodo"), this,
                [context = QPointer<QWidget>(this), target] { return insertTodo(context, target); });
          }),
          compactInsert, {}, this),
      "todo");
  // The compact and labelled buttons carry the action's tooltip.
  actions_.back()->setToolTip(QString::fromUtf8(style::kInsertTodo));

  // Only the compact formula button runs the hook first.
  std::function<void()> beforeFormula;
  if (compactInsert) beforeFormula = [this] { beforeAction(); };
  add(insertFormulaButton(controller, std::move(beforeFormula), compactInsert, this), "formula");

  // The two picker callbacks are copied here, so a change of them in the settings reaches the
  // button only through a rebuild.
  add(makeSymbolButton(controller,
                       {QString::fromUtf8(style::kSymbolLabel), QString::fromUtf8(style::kInsertSymbol),
                        compactInsert, [this] { beforeAction(); }, settings_.onSymbolPickerDismissed,
                        settings_.onSymbolPickerOpenChanged},
                       this),
      "symbol");
  // The registered button comes with a name of its own.
  actions_.back()->setObjectName(QStringLiteral("node-rich-toolbar-symbol"));

  if (isTableInsertAllowed(settings_.variant, settings_.focusScope)) {
    add(toolbarLabeledIconButton(
            glyphOf(ToolbarIcon::table), QString::fromUtf8(style::kInsertTable), pressed([this, target] {
              shell::startGuarded(
                  QStringLiteral("NodeRichToolbar.insertTable"), this,
                  [context = QPointer<QWidget>(this), target] { return insertTable(context, target); });
            }),
            compactInsert, QString::fromUtf8(style::kInsertTableKey), this),
        "table");
  }

  // Turns a callback that takes the controller into an effect without arguments. The controller is
  // looked at when the button is pressed: if it has been deleted by then, the hook has run but the
  // pick does not.
  const auto withController = [target](const std::function<void(RichTextController*)>& pick) {
    return [target, pick] {
      if (pick && target) pick(target);
    };
  };
  // Media come only where the host can take them.
  if (settings_.onPickImage) {
    add(toolbarLabeledIconButton(glyphOf(ToolbarIcon::image), QString::fromUtf8(style::kInsertImage),
                                 pressed(withController(settings_.onPickImage)), compactMedia, {}, this),
        "image");
  }
  if (settings_.onPickVideo) {
    add(toolbarLabeledIconButton(glyphOf(ToolbarIcon::video), QString::fromUtf8(style::kInsertVideo),
                                 pressed(withController(settings_.onPickVideo)), compactMedia, {}, this),
        "video");
  }
  if (settings_.onImportDocx) {
    add(toolbarLabeledIconButton(glyphOf(ToolbarIcon::docx), QString::fromUtf8(style::kImportDocxLabel),
                                 pressed(settings_.onImportDocx), compactMedia, {}, this),
        "docx");
    actions_.back()->setToolTip(QString::fromUtf8(style::kImportDocx));
  }
  if (settings_.onIntroduceChildNodes) {
    add(toolbarLabeledIconButton(glyphOf(ToolbarIcon::childNodes), QString::fromUtf8(style::kChildNodes),
                                 pressed(settings_.onIntroduceChildNodes), compactMedia,
                                 QString::fromUtf8(style::kChildNodesKey), this),
        "child-nodes");
  }
}

void NodeRichToolbar::toggleDrawer() {
  // With cluePanelOpen false the host is asked for true and the stored value stays false, so a
  // second press before the host answers asks for true again.
  if (hostKeepsDrawerState()) {
    // The host decides; its next settings bring the new state.
    settings_.onCluePanelOpenChanged(!*settings_.cluePanelOpen);
    return;
  }
  ownDrawerOpen_ = !ownDrawerOpen_;
  if (drawer_) drawer_->setOpen(ownDrawerOpen_);
}

void NodeRichToolbar::mousePressEvent(QMouseEvent* event) {
  // A press outside the controls: the host's editor stays the active one.
  beforeAction();
  // Accepting the press keeps it from travelling on to the parent widgets.
  event->accept();
}

}  // namespace vorlen::toolbar

/*
 * Builds the form once, in the constructor, as a column of rows that is placed either directly in
 * the widget or inside a scroll area. Title text travels both ways between the line field and the
 * shared PlainTextController. The description has one RichTextController, which is handed to the
 * toolbar, the insert buttons, the key bindings and the editor, so that they all work on the same
 * document. The factory functions only fill in texts, keys and the scroll flag; the caller adds
 * controllers and widgets before constructing the form.
 */
#include "richtext/description/rich_description_field.h"

#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include "frame/shell/guarded_action.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/decorations.h"
#include "frame/views/themed_label.h"
#include "node/fields/focus_outlined_box.h"
#include "richtext/builders/embed_builder_lists.h"
#include "richtext/description/description_style.h"
#include "richtext/editor/key_bindings.h"
#include "richtext/editors/formula/math_input_dialog.h"
#include "richtext/editors/todo/todo_form_widgets.h"
#include "richtext/editors/todo/todo_item_dialog.h"
#include "richtext/editors/toolbar/formatting_toolbar.h"
#include "richtext/editors/toolbar/insert_buttons.h"

namespace vorlen::richtext {

namespace style = description_style;

namespace {

// Formulas open the formula dialog, to-dos the to-do dialog; nothing else has a builder here.
editor::EmbedBuilders descriptionBuilders() {
  builders::MathTap formula = [](QWidget* context, editor::RichTextController* controller,
                                 const LocatedMathEmbed& found) {
    // The tap's work runs as a coroutine, so the controller is held weakly and checked at its
    // start; if it has been destroyed by then, the edit ends without opening the dialog.
    QPointer<editor::RichTextController> target(controller);
    shell::startGuarded(QStringLiteral("RichDescriptionField.editFormula"), context,
                        [context, target, found]() -> QCoro::Task<void> {
                          if (!target) co_return;
                          auto editing = formula::showMathInputDialogFor(context, target.data(), found);
                          co_await std::move(editing);
                        });
  };
  return builders::descriptionAndTitleEmbedBuilders(std::move(formula), todo::editTodoOnTap());
}

}  // namespace

// Both object-name keys stay empty here, so the constructor sets no object name on the title field
// or the editor, and the form does not scroll.
RichDescriptionFieldInputs RichDescriptionFieldInputs::basicInformation() {
  RichDescriptionFieldInputs inputs;
  inputs.titleLabel = QString::fromUtf8(style::kBasicTitleLabel);
  inputs.titleHint = QString::fromUtf8(style::kBasicTitleHint);
  inputs.descriptionPlaceholder = QString::fromUtf8(style::kBasicDescriptionHint);
  return inputs;
}

RichDescriptionFieldInputs RichDescriptionFieldInputs::metadataErrata() {
  RichDescriptionFieldInputs inputs;
  inputs.titleLabel = QString::fromUtf8(style::kErrataTitleLabel);
  inputs.titleHint = QString::fromUtf8(style::kErrataTitleHint);
  inputs.descriptionPlaceholder = QString::fromUtf8(style::kErrataDescriptionHint);
  inputs.titleFieldKey = QString::fromUtf8(style::kErrataTitleKey);
  inputs.descriptionEditorKey = QString::fromUtf8(style::kErrataDescriptionKey);
  inputs.scrollable = true;
  return inputs;
}

// Each pair is the label shown in the menu and the value that goes with it, which is a font family
// in every entry but the first.
std::vector<toolbar::ToolbarChoice> descriptionFontChoices() {
  return {{QStringLiteral("默认"), QStringLiteral("Clear")},
          {QStringLiteral("黑体（苹方）"), QStringLiteral("PingFang SC")},
          {QStringLiteral("宋体"), QStringLiteral("Songti SC")},
          {QStringLiteral("楷体"), QStringLiteral("Kaiti SC")},
          {QStringLiteral("仿宋"), QStringLiteral("STFangsong")},
          {QStringLiteral("等宽"), QStringLiteral("Menlo")}};
}

RichDescriptionField::RichDescriptionField(RichDescriptionFieldInputs inputs, QWidget* parent)
    : QWidget(parent), titleController_(inputs.titleController) {
  setObjectName(QStringLiteral("rich-description-field"));
  auto* column = new QWidget;
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(style::kGap);
  // Adding a row to the layout makes `column` its parent, which is how the form takes over the
  // caller's notice and leading widgets. Rows are recorded in the same call, so rows_ follows the
  // visual order; absent optional rows leave no gap in it, and the title row's index therefore
  // ranges from 0 to 2.
  const auto add = [&](QWidget* row, int stretch = 0) {
    layout->addWidget(row, stretch);
    rows_.push_back(row);
  };
  if (inputs.notice) add(inputs.notice);
  if (inputs.leading) add(inputs.leading);

  title_ = new todo::TodoLineField;
  title_->setPlaceholderText(inputs.titleHint);
  if (!inputs.titleFieldKey.isEmpty()) title_->setObjectName(inputs.titleFieldKey);
  // The controller's text is copied into the field before the signals are connected, so text set
  // earlier by the screen is shown from the start. Without a controller the field begins empty and
  // its edits go nowhere else.
  if (titleController_) {
    title_->setText(titleController_->text());
    // textEdited fires for the user's edits but not for setText, so a change coming from the
    // controller is not sent back to it.
    connect(title_, &QLineEdit::textEdited, titleController_, &PlainTextController::setText);
    connect(titleController_, &PlainTextController::textChanged, title_, [this](const QString& text) {
      // While the user types, the controller echoes the same text back. Skipping equal text
      // matters because QLineEdit::setText would move the cursor to the end, so typing in the
      // middle of a title would jump.
      if (title_->text() != text) title_->setText(text);
    });
  }
  add(todo::labeledField(inputs.titleLabel, title_));

  auto* label = new views::ThemedLabel(QString::fromUtf8(style::kDescriptionLabel),
                                       views::TextRole::foreground, views::TextSize::body14);
  label->setWeight(QFont::Medium);
  add(label);

  editor::RichTextController* controller = inputs.descriptionController;
  toolbar::FormattingToolbarOptions options;
  options.sizeChoices = toolbar::nodeEditorSizeChoices();
  options.fontChoices = descriptionFontChoices();
  toolbar_ = new toolbar::RichFormattingToolbar(controller, std::move(options));
  toolbar_->setObjectName(QString::fromLatin1(style::kToolbarKey));
  add(toolbar_);

  auto* inserts = new QWidget;
  auto* insertRow = new QHBoxLayout(inserts);
  insertRow->setContentsMargins(0, 0, 0, 0);
  insertRow->setSpacing(style::kGap);
  QAbstractButton* formulaButton = toolbar::insertFormulaButton(controller, {}, false);
  formulaButton->setObjectName(QStringLiteral("description-insert-formula"));
  insertRow->addWidget(formulaButton);
  toolbar::SymbolButtonSettings symbol;
  symbol.label = QString::fromUtf8(style::kSymbolLabel);
  symbol.tooltip = QString::fromUtf8(style::kSymbolTooltip);
  symbol.compact = false;
  QWidget* symbolButton = toolbar::makeSymbolButton(controller, symbol);
  symbolButton->setObjectName(QStringLiteral("description-insert-symbol"));
  insertRow->addWidget(symbolButton);
  // The stretch takes the spare width and keeps both buttons at the left.
  insertRow->addStretch();
  add(inserts);

  editor_ = new editor::RichTextEditor(
      controller,
      {descriptionBuilders(), editor::buildEditorKeyBindings(controller), inputs.descriptionPlaceholder});
  if (!inputs.descriptionEditorKey.isEmpty()) editor_->setObjectName(inputs.descriptionEditorKey);
  editor_->setMinimumHeight(style::kEditorMinHeight);
  // The theme is looked up from the form, since the editor is created without a parent and joins
  // the column only when its box is added. The theme's body font is kept except for its size,
  // which is fixed at 15 pixels.
  QFont font = theme::ThemeScope::themeOf(this).font(theme::ThemeScope::themeOf(this).typography.body);
  font.setPixelSize(style::kEditorTextSize);
  editor_->setFont(font);
  // This is the one row with a stretch factor, so extra height goes to the editor; the minimum of
  // 180 set above keeps it usable when space is short.
  add(new node_fields::FocusOutlinedBox(editor_, editor_), 1);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  if (inputs.scrollable) {
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("rich-description-scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the column follow the viewport's width, which suits the disabled horizontal bar, and
    // fill its height when there is room. Once the rows need more than that, the area scrolls
    // vertically.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    column->setAutoFillBackground(false);
    scroll->setWidget(column);
    outer->addWidget(scroll);
  } else {
    outer->addWidget(column);
  }
}

}  // namespace vorlen::richtext

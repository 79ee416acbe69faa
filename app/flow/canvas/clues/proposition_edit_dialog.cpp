/*
 * Edits a copy of a clue's rich text in a dialog and hands back the result as a new document.
 * showPropositionEditDialog() builds the input around a controller from
 * propositionEditController(), waits for the dialog to close and unpacks the value its save button
 * passed. The toolbar button inserts a formula, and a tap on an existing one opens it for editing.
 * The input disposes the controller when it is destroyed, so the edited text has to be read before
 * the dialog closes.
 */
#include "flow/canvas/clues/proposition_edit_dialog.h"

#include <QPainter>
#include <QVBoxLayout>

#include "flow/canvas/clues/clue_panels_style.h"
#include "formula_markers.h"
#include "frame/shell/guarded_action.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/kit_button.h"
#include "frame/views/kit_dialog.h"
#include "frame/views/scoped_dialogs.h"
#include "richtext/builders/keyed_embed_builders.h"
#include "richtext/clipboard/paste_pipeline.h"
#include "richtext/editor/rich_text_controller.h"
#include "richtext/editor/rich_text_editor.h"
#include "richtext/editors/formula/math_input_dialog.h"
#include "richtext/editors/views/rich_toolbar_icon_button.h"

namespace vorlen::flow_clues {

using richtext::editor::RichTextController;
using richtext::editor::RichTextEditor;

namespace {

class Divider : public QWidget {
 public:
  explicit Divider(QWidget* parent) : QWidget(parent) { setFixedHeight(1); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter(this).fillRect(rect(), theme::ThemeScope::themeOf(this).colors.border);
  }
};

// A tap on a formula edits it in place.
richtext::MathEmbedTap editFormulaOnTap() {
  return [](QWidget* context, RichTextController* controller, const richtext::LocatedMathEmbed& formula) {
    // The task may find the controller gone if the dialog was closed first, so it gets a guarded
    // pointer and ends quietly on null.
    QPointer<RichTextController> target(controller);
    shell::startGuarded(QStringLiteral("PropositionEditDialog.editFormula"), context,
                        [context, target, formula]() -> QCoro::Task<void> {
                          if (!target) co_return;
                          auto editing = formula::showMathInputDialogFor(context, target.data(), formula);
                          co_await std::move(editing);
                        });
  };
}

}  // namespace

std::shared_ptr<RichTextController> propositionEditController(const richtext::Delta& initial) {
  richtext::PasteEmbedPolicy policy;
  // Matches the one embed builder the editor is given below; allowing another type here also takes
  // a builder there to show it.
  policy.allowedEmbedTypes = QSet<QString>{QStringLiteral("math")};
  richtext::clipboard::RichTextControllerOptions options;
  options.pasteEmbedPolicy = policy;
  // An empty or malformed document still gives the editor its final line break.
  const richtext::Delta copy =
      richtext::documentFromOps(richtext::Delta(initial.ops()).toJson()).value_or(richtext::emptyDocument());
  return richtext::clipboard::createRichTextController(copy, options);
}

PropositionContentInput::PropositionContentInput(std::shared_ptr<RichTextController> controller,
                                                 QWidget* parent)
    : QWidget(parent), controller_(std::move(controller)) {
  setObjectName(QStringLiteral("proposition-content-input"));
  auto* column = new QVBoxLayout(this);
  // One pixel on each side stays free for the frame paintEvent() draws; child widgets paint over
  // their parent and would otherwise cover it.
  column->setContentsMargins(1, 1, 1, 1);
  column->setSpacing(0);

  auto* toolbar = new QWidget(this);
  auto* toolRow = new QHBoxLayout(toolbar);
  toolRow->setContentsMargins(6, 4, 6, 0);
  QPointer<RichTextController> target(controller_.get());
  formula_ = new editor_views::RichToolbarIconButton(
      QStringLiteral("插入公式"), editor_views::EditorIcon::formula,
      [this, target] {
        if (target) formula::openMathInputDialogAtCaret(this, target.data());
      },
      false, toolbar);
  formula_->setObjectName(QStringLiteral("proposition-content-formula"));
  toolRow->addWidget(formula_);
  toolRow->addStretch(1);
  column->addWidget(toolbar);
  column->addWidget(new Divider(this));

  richtext::editor::RichTextEditorOptions options;
  options.builders = {richtext::builders::mathEmbedBuilder(editFormulaOnTap())};
  // The controller carries the application's copy and paste, bound to its formula-only policy.
  options.placeholder = QStringLiteral("输入线索内容，可插入公式");
  auto* padded = new QWidget(this);
  auto* pad = new QVBoxLayout(padded);
  pad->setContentsMargins(style::kEditorPadding, style::kEditorPadding, style::kEditorPadding,
                          style::kEditorPadding);
  // The editor gets a plain pointer and no share in the controller, so controller_ has to outlive
  // it; the destructor sees to that.
  editor_ = new RichTextEditor(controller_.get(), options, padded);
  editor_->setObjectName(QStringLiteral("proposition-content-editor"));
  editor_->setFixedHeight(style::kEditorHeight);
  editor_->setFrameShape(QFrame::NoFrame);
  pad->addWidget(editor_);
  column->addWidget(padded);
}

// Left to Qt, the editor would be deleted in the QWidget base destructor, which runs after the
// member controller_ has been released. It is therefore deleted by hand here.
PropositionContentInput::~PropositionContentInput() {
  // The editor lets go of the controller before it is disposed.
  delete editor_;
  editor_ = nullptr;
  // The controller is shared, so another holder may have disposed it already. A holder that
  // remains after this keeps the object, but in its disposed state.
  if (controller_ && !controller_->isDisposed()) controller_->dispose();
}

void PropositionContentInput::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(theme::ThemeScope::themeOf(this).colors.border, 1));
  p.setBrush(Qt::NoBrush);
  // The half pixel puts the 1-wide pen on pixel centres, so the straight edges stay sharp: at 520
  // wide the sides run at 0.5 and 519.5 and fill the first and last column.
  p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), style::kInputRadius, style::kInputRadius);
}

QCoro::Task<std::optional<richtext::Delta>> showPropositionEditDialog(QWidget* context,
                                                                      richtext::Delta initial) {
  // The builder owns the document, so it does not depend on the coroutine's parameter when it
  // runs.
  auto build = [initial = std::move(initial)]() -> QWidget* {
    auto* input = new PropositionContentInput(propositionEditController(initial));
    input->setFixedWidth(style::kEditDialogWidth);
    auto* cancel = new views::KitButton(QStringLiteral("取消"), views::ButtonVariant::outline);
    cancel->setObjectName(QStringLiteral("proposition-edit-cancel"));
    auto* save = new views::KitButton(QStringLiteral("保存"), views::ButtonVariant::primary);
    save->setObjectName(QStringLiteral("proposition-edit-save"));
    auto* dialog = new views::KitDialog(QStringLiteral("编辑线索"), input, {cancel, save});
    dialog->setObjectName(QStringLiteral("proposition-edit-dialog"));
    // Wider than the kit's usual dialogs: the input is 520 wide.
    dialog->setMinimumWidth(dialog->sizeHint().width());
    // Closes with an empty std::any, which the cast at the end turns into none, the same result as
    // a dismissal.
    QObject::connect(cancel, &QPushButton::clicked, cancel,
                     [cancel] { views::closeScopedDialog(cancel, std::any()); });
    QObject::connect(save, &QPushButton::clicked, save, [save, input] {
      // Copied out before closing, because the controller goes with the input. The value passed
      // must be exactly a richtext::Delta: std::any_cast does not convert, and another type would
      // come out as a cancel.
      const richtext::Delta edited(input->controller()->document().ops());
      views::closeScopedDialog(save, edited);
    });
    QPointer<QWidget> focusing(input->editor());
    // Put off until the event loop runs again, as the input is not yet in a shown dialog at this
    // point. Qt drops the call if the input is destroyed first.
    QMetaObject::invokeMethod(
        input,
        [focusing] {
          if (focusing) focusing->setFocus(Qt::OtherFocusReason);
        },
        Qt::QueuedConnection);
    return dialog;
  };
  auto showing = views::showScopedDialogAny(context, std::move(build));
  const std::optional<std::any> value = co_await std::move(showing);
  if (!value) co_return std::nullopt;
  // The pointer form of any_cast gives null for an empty or different value instead of throwing.
  if (const auto* document = std::any_cast<richtext::Delta>(&*value)) co_return *document;
  co_return std::nullopt;
}

}  // namespace vorlen::flow_clues

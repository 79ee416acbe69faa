/*
 * Turns a typed one-line title into a rich text document and hands it to callbacks, either to
 * create a clue or to retitle one. The composers do this directly in submit(). The title dialog
 * goes through TitleFieldBody::run(), which copies what it needs and starts confirmTitle(): save
 * first, then close, then perhaps the full editor. Widgets can be destroyed while a callback or an
 * await is running, so the code holds them through QPointer and tests them afterwards.
 */
#include "flow/canvas/clues/clue_title_inputs.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include "flow/canvas/clues/clue_panels_style.h"
#include "frame/phase/frame_phase.h"
#include "frame/shell/guarded_action.h"
#include "frame/views/icon_button.h"
#include "frame/views/kit_button.h"
#include "frame/views/kit_dialog.h"
#include "frame/views/scoped_dialogs.h"
#include "normalisation.h"
#include "plain_text.h"

namespace vorlen::flow_clues {

namespace {

QLineEdit* titleLineEdit(const QString& key, QWidget* parent) {
  auto* field = new QLineEdit(parent);
  field->setObjectName(key);
  field->setPlaceholderText(QStringLiteral("输入线索标题"));
  return field;
}

QAbstractButton* plusButton(const QString& key, views::ButtonVariant variant, QWidget* parent) {
  auto* button = new views::KitButton(QString(), variant, parent);
  button->setObjectName(key);
  button->setAppIcon(views::AppIcon::plus, style::kTitleInputIcon);
  // The side is the height the button asks for, read after the icon is set, which makes the button
  // square.
  const int side = button->sizeHint().height();
  button->setFixedSize(side, side);
  return button;
}

// Installs the row as the owner's layout, so the owner must not have one yet. The field takes the
// spare width.
QHBoxLayout* titleRow(QWidget* owner, QLineEdit* field, QAbstractButton* button) {
  auto* row = new QHBoxLayout(owner);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(style::kTitleInputGap);
  row->addWidget(field, 1);
  row->addWidget(button);
  return row;
}

}  // namespace

ClueTitleComposer::ClueTitleComposer(ClueComposerKind kind, CreateClue onCreate, QWidget* parent)
    : QWidget(parent), onCreate_(std::move(onCreate)) {
  // The kind chooses the object names and nothing else; whether the composer is enabled is set
  // separately.
  const bool inPicker = kind == ClueComposerKind::dialog;
  setObjectName(inPicker ? QStringLiteral("proposition-dialog-bottom-composer")
                         : QStringLiteral("proposition-overlay-bottom-composer"));
  field_ = titleLineEdit(inPicker ? QStringLiteral("proposition-dialog-create-field")
                                  : QStringLiteral("proposition-overlay-create-field"),
                         this);
  submit_ = plusButton(inPicker ? QStringLiteral("proposition-dialog-create-submit")
                                : QStringLiteral("proposition-overlay-create-submit"),
                       views::ButtonVariant::outline, this);
  titleRow(this, field_, submit_);
  connect(field_, &QLineEdit::returnPressed, this, &ClueTitleComposer::submit);
  connect(submit_, &QAbstractButton::clicked, this, &ClueTitleComposer::submit);
}

void ClueTitleComposer::setCreateEnabled(bool enabled) {
  field_->setEnabled(enabled);
  submit_->setEnabled(enabled);
}

// A title of blanks alone returns early and leaves the typed text in place. The enabled state is
// not looked at here, so it limits typing and clicking but not a direct call.
void ClueTitleComposer::submit() {
  const QString title = field_->text().trimmed();
  if (title.isEmpty()) return;
  // The callback may delete this composer, so the field is watched through a local pointer and no
  // member is touched after the call.
  QPointer<QLineEdit> field(field_);
  if (onCreate_) onCreate_(richtext::documentFromStoredText(title));
  // Creating may rebuild the host around the composer.
  if (field) field->clear();
}

PropositionDialogComposer::PropositionDialogComposer(bool enabled, CreateClue onCreate, QWidget* parent)
    : ClueTitleComposer(ClueComposerKind::dialog, std::move(onCreate), parent) {
  setCreateEnabled(enabled);
}

PropositionTitleInput::PropositionTitleInput(CreateClue onCreate, QWidget* parent)
    : ClueTitleComposer(ClueComposerKind::overlay, std::move(onCreate), parent) {}

SolutionProposition clueWithTitleDocument(const SolutionProposition& clue, const richtext::Delta& title) {
  SolutionProposition out = clue;
  const QString text = richtext::documentPlainText(title).trimmed();
  out.text = text;
  // Text and content go together: a blank title gives an empty text and no content. Otherwise the
  // content is the whole document as JSON, while the text is its trimmed plain form.
  out.contentDelta = text.isEmpty() ? std::nullopt : std::optional<QString>(title.toJsonText());
  return out;
}

namespace {

// Saves the title, closes the dialog while it is still shown, and after a full edit that closed it
// opens the full editor. The view may be gone at any await.
QCoro::Task<void> confirmTitle(QPointer<QWidget> view, SolutionProposition clue,
                               PropositionTitleFieldCallbacks callbacks, QString typed, bool fullEdit) {
  // The parameters are taken by value, so the coroutine owns them and can go on using them after
  // the dialog body is gone.
  const QString title = typed.trimmed();
  const richtext::Delta document =
      title.isEmpty() ? richtext::emptyDocument() : richtext::documentFromStoredText(title);
  // The save is awaited before the dialog closes; if it throws, the dialog is not closed from here
  // and the full editor does not open.
  if (callbacks.onSaveTitle) co_await callbacks.onSaveTitle(document);
  if (!view) co_return;
  const bool closed = views::closeScopedDialog(view, std::any());
  if (!fullEdit || !closed || !callbacks.onFullEdit) co_return;
  // Built from the clue as it was when the dialog opened plus the title just typed, not read again
  // from the caller.
  const SolutionProposition edited = clueWithTitleDocument(clue, document);
  co_await callbacks.onFullEdit(edited);
}

class TitleFieldBody : public QWidget {
 public:
  TitleFieldBody(SolutionProposition clue, PropositionTitleFieldCallbacks callbacks)
      : clue_(std::move(clue)), callbacks_(std::move(callbacks)) {
    setObjectName(QStringLiteral("proposition-title-field"));
    field_ = titleLineEdit(QStringLiteral("proposition-inline-edit-field"), this);
    field_->setText(clue_.text.trimmed());
    auto* confirm =
        plusButton(QStringLiteral("proposition-inline-edit-confirm"), views::ButtonVariant::primary, this);
    titleRow(this, field_, confirm);
    setFixedWidth(style::kTitleFieldWidth);
    connect(field_, &QLineEdit::returnPressed, this, [this] { run(false); });
    connect(confirm, &QAbstractButton::clicked, this, [this] { run(false); });
    QPointer<QLineEdit> focusing(field_);
    // The body is still without a dialog around it here, so the focus is requested later, and the
    // field may have been deleted by then.
    frame::addPostFrameCallback([focusing] {
      if (focusing) focusing->setFocus(Qt::OtherFocusReason);
    });
  }

  // Text, clue and callbacks are copied at the moment of the press, so later typing does not alter
  // a save under way. The lambda is not a coroutine itself: it passes the values on to
  // confirmTitle(), whose task then does not depend on the lambda's captures.
  void run(bool fullEdit) {
    QPointer<QWidget> self(this);
    shell::startGuarded(QStringLiteral("PropositionTitleField.confirm"), this,
                        [self, clue = clue_, callbacks = callbacks_, typed = field_->text(), fullEdit] {
                          return confirmTitle(self, clue, callbacks, typed, fullEdit);
                        });
  }

 private:
  SolutionProposition clue_;
  PropositionTitleFieldCallbacks callbacks_;
  QLineEdit* field_;
};

}  // namespace

QCoro::Task<void> showPropositionTitleField(QWidget* context, SolutionProposition clue,
                                            PropositionTitleFieldCallbacks callbacks) {
  // The lambda is not mutable, so its captures are const and the body receives copies of the clue
  // and the callbacks.
  auto build = [clue = std::move(clue), callbacks = std::move(callbacks)]() -> QWidget* {
    auto* body = new TitleFieldBody(clue, callbacks);
    auto* cancel = new views::KitButton(QStringLiteral("取消"), views::ButtonVariant::outline);
    cancel->setObjectName(QStringLiteral("proposition-title-cancel"));
    auto* full = new views::KitButton(QStringLiteral("完整编辑"), views::ButtonVariant::outline);
    full->setObjectName(QStringLiteral("proposition-title-full-edit"));
    auto* confirm = new views::KitButton(QStringLiteral("确认"), views::ButtonVariant::primary);
    confirm->setObjectName(QStringLiteral("proposition-title-confirm"));
    auto* dialog = new views::KitDialog(QStringLiteral("填写线索标题"), body, {cancel, full, confirm});
    dialog->setObjectName(QStringLiteral("proposition-title-dialog"));
    QObject::connect(cancel, &QPushButton::clicked, cancel,
                     [cancel] { views::closeScopedDialog(cancel, std::any()); });
    // The body is the context object of both connections, so they end with it and the raw pointer
    // is not used after its deletion.
    QObject::connect(full, &QPushButton::clicked, body, [body] { body->run(true); });
    QObject::connect(confirm, &QPushButton::clicked, body, [body] { body->run(false); });
    return dialog;
  };
  auto showing = views::showScopedDialogAny(context, std::move(build));
  // Waiting here keeps the caller's coroutine, and what it holds, alive until the showing task
  // completes.
  co_await std::move(showing);
}

}  // namespace vorlen::flow_clues

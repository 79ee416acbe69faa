/*
 * Builds the confirmations asked before an admin write: one demands a typed phrase, the other a
 * plain yes or no. The text builders supply the wording and object names, ProductionPhraseBody
 * keeps the confirm button in step with what is typed, and askProductionPhrase() puts both into a
 * dialog and awaits its answer. The caller gets the typed phrase back and passes it on itself;
 * nothing is written here.
 */
#include "admin/confirm_dialogs.h"

#include <QVBoxLayout>

#include "admin/admin_widgets.h"
#include "frame/views/kit_button.h"
#include "frame/views/kit_dialog.h"
#include "frame/views/scoped_dialogs.h"

namespace vorlen::admin {

using views::ButtonVariant;
using views::KitButton;

namespace {
const QString kCancel = QStringLiteral("取消");
const QString kAuditNote = QStringLiteral("本操作记录 operator 与 target 审计字段。");
}  // namespace

PhraseDialogTexts reviewSeedPhraseTexts() {
  return {.title = QStringLiteral("确认写库？"),
          .lead = QStringLiteral("production 写库须手动输入确认短语："),
          .confirmLabel = QStringLiteral("确认写库"),
          .fieldKey = QStringLiteral("admin.reviewDemoSeed.confirmTokenField"),
          .confirmKey = QStringLiteral("admin.reviewDemoSeed.confirmWriteButton")};
}

PhraseDialogTexts balanceCreditPhraseTexts() {
  return {.title = QStringLiteral("确认入账？"),
          .lead = QStringLiteral("production 入账须手动输入确认短语："),
          .confirmLabel = QStringLiteral("确认入账"),
          .fieldKey = QStringLiteral("admin.userBalanceCredit.confirmTokenField"),
          .confirmKey = QStringLiteral("admin.userBalanceCredit.confirmWriteButton")};
}

// The confirm button belongs to the surrounding dialog but is driven from here, so it must live as
// long as this body's field can change.
ProductionPhraseBody::ProductionPhraseBody(const PhraseDialogTexts& texts, const QString& phrase,
                                           QPushButton* confirm, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("admin-phrase-dialog-body"));
  setMinimumWidth(420);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  auto* lead = new views::ThemedLabel(texts.lead, views::TextRole::foreground, views::TextSize::body14);
  lead->setWordWrap(true);
  column->addWidget(lead);
  column->addWidget(selectableText(phrase, views::TextRole::primary, views::TextSize::body14));
  column->addWidget(mutedText(kAuditNote));
  auto* field = new LineField;
  field->setObjectName(texts.fieldKey);
  column->addWidget(labeledField(QStringLiteral("确认短语"), field));
  // textChanged does not fire for the initially empty field, so the button has to be disabled by
  // hand at the start.
  confirm->setEnabled(false);
  connect(field, &QLineEdit::textChanged, this, [this, confirm, phrase](const QString& text) {
    typed_ = text.trimmed();
    // The match is exact and case-sensitive once outer spaces are trimmed: for a phrase "ABC", "
    // ABC " enables the button and "abc" does not. Deleting a character disables it again. The
    // phrase itself must have no outer spaces, or no input could match.
    confirm->setEnabled(typed_ == phrase);
  });
}

// The texts and the phrase are taken by value because the coroutine outlives the calling
// expression; references could dangle while the dialog is open.
QCoro::Task<std::optional<QString>> askProductionPhrase(QWidget* context, PhraseDialogTexts texts,
                                                        QString phrase) {
  auto build = [texts, phrase]() -> QWidget* {
    auto* cancel = new KitButton(kCancel, ButtonVariant::outline);
    cancel->setObjectName(texts.fieldKey + QStringLiteral(".cancel"));
    auto* confirm = new KitButton(texts.confirmLabel, ButtonVariant::primary);
    confirm->setObjectName(texts.confirmKey);
    auto* body = new ProductionPhraseBody(texts, phrase, confirm);
    // Cancel closes with an empty std::any, so it carries no phrase, while confirm hands over the
    // trimmed text read at the moment of the click.
    QObject::connect(cancel, &QPushButton::clicked, cancel,
                     [cancel] { views::closeScopedDialog(cancel, std::any()); });
    QObject::connect(confirm, &QPushButton::clicked, confirm,
                     [confirm, body] { views::closeScopedDialog(confirm, std::any(body->typed())); });
    auto* dialog = new views::KitDialog(texts.title, body, {cancel, confirm});
    dialog->setObjectName(QStringLiteral("admin-phrase-dialog"));
    return dialog;
  };
  // The QString type argument has to agree with what confirm puts into its std::any, the type of
  // typed().
  auto showing = views::showScopedDialog<QString>(context, std::move(build));
  std::optional<QString> typed = co_await std::move(showing);
  co_return typed;
}

QCoro::Task<bool> askToConfirmWrite(QWidget* context, QString title, QString text, QString confirmLabel,
                                    QString confirmKey, QString dialogKey) {
  const views::DialogAction cancel{.label = kCancel, .variant = ButtonVariant::outline};
  const views::DialogAction confirm{
      .label = confirmLabel, .variant = ButtonVariant::primary, .objectName = confirmKey};
  auto asking = views::askToConfirm(context, title, text, cancel, confirm, dialogKey);
  const bool go = co_await std::move(asking);
  co_return go;
}

}  // namespace vorlen::admin

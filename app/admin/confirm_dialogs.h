#pragma once
// The confirmations of the consoles that write for others: a plain confirm with a filled button, and
// the production phrase dialog whose confirm button waits for the exact phrase (blanks around it
// ignored) and yields it.
#include <qcoro/qcorotask.h>
#include <QString>
#include <QWidget>
#include <optional>

class QPushButton;

namespace vorlen::admin {

struct PhraseDialogTexts {
  QString title;
  // The line before the phrase ("production 写库须手动输入确认短语：").
  QString lead;
  QString confirmLabel;
  QString fieldKey;
  QString confirmKey;
};

PhraseDialogTexts reviewSeedPhraseTexts();
PhraseDialogTexts balanceCreditPhraseTexts();

// The body of the phrase dialog: the texts and the field; the confirm button follows the field.
class ProductionPhraseBody : public QWidget {
  Q_OBJECT
 public:
  ProductionPhraseBody(const PhraseDialogTexts& texts, const QString& phrase, QPushButton* confirm,
                       QWidget* parent = nullptr);
  QString typed() const { return typed_; }

 private:
  QString typed_;
};

// The phrase typed, trimmed; none when cancelled or dismissed.
QCoro::Task<std::optional<QString>> askProductionPhrase(QWidget* context, PhraseDialogTexts texts,
                                                        QString phrase);

// True only through the confirm button; "取消" and a dismissal give false.
QCoro::Task<bool> askToConfirmWrite(QWidget* context, QString title, QString text, QString confirmLabel,
                                    QString confirmKey, QString dialogKey);

}  // namespace vorlen::admin

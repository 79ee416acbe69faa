// The SMS password rules: the six checks, and the form that applies them live (half-width input,
// the checklist, the gated button).
#include <QApplication>
#include <QCheckBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "account/pages/password_widgets.h"
#include "frame/feature_holders/phone_password_holders.h"
#include "frame/values/password_rules.h"

using namespace vorlen;
using values::checkPasswordRules;
using values::PasswordValidationState;

// Needed for the "expected" column, which carries this struct through the data table.
Q_DECLARE_METATYPE(PasswordValidationState)

namespace {

// The arguments follow the order of the checklist rows, 0 to 5, so an expectation reads like the
// list on screen.
PasswordValidationState expectRules(bool length, bool upper, bool lower, bool digit, bool symbol,
                                    bool halfWidth) {
  return {.hasMinLength = length,
          .hasUppercase = upper,
          .hasLowercase = lower,
          .hasDigits = digit,
          .hasSpecialChars = symbol,
          .isAllAscii = halfWidth};
}

// The six rows of the checklist, in their order.
QList<bool> shownRules(QWidget& root) {
  // A row that cannot be found counts as not met, so the result always has six entries and a
  // missing row shows up as a difference.
  QList<bool> out;
  for (int i = 0; i < 6; ++i) {
    auto* row = root.findChild<QWidget*>(QStringLiteral("password-rule-%1").arg(i));
    out << (row && row->findChild<QCheckBox*>()->isChecked());
  }
  return out;
}

// Latin text by key presses; anything else arrives as an input method commits it.
void typeText(QLineEdit* field, const QString& text) {
  // Goes through UTF-16 units, so a character outside the basic plane would arrive as two commits.
  // The texts typed in these tests contain none.
  for (const QChar c : text) {
    if (c.unicode() < 0x80) {
      QTest::keyClicks(field, QString(c));
    } else {
      QInputMethodEvent commit;
      commit.setCommitString(QString(c));
      // sendEvent delivers at once, so the field has filtered this character before the next one
      // is typed.
      QApplication::sendEvent(field, &commit);
    }
  }
}

}  // namespace

// The first test checks checkPasswordRules alone, on plain strings. The others drive the widgets
// built on it and compare the six rows, the text that was kept and the submit button. The form
// filters what is typed before the rules see it, so several texts that fail in the first table
// turn out valid when typed.
class TestPasswordRules : public QObject {
  Q_OBJECT
 private slots:
  void rules_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<PasswordValidationState>("expected");
    // Even the half-width rule is unmet for an empty text. The form shows it differently, see the
    // next test.
    QTest::newRow("empty") << QString() << expectRules(false, false, false, false, false, false);
    // Exactly eight characters, the smallest length that passes.
    QTest::newRow("all six") << QStringLiteral("Abcdef1!") << expectRules(true, true, true, true, true, true);
    QTest::newRow("no symbol") << QStringLiteral("Abcdefg1")
                               << expectRules(true, true, true, true, false, true);
    QTest::newRow("seven characters")
        << QStringLiteral("Abcde1!") << expectRules(false, true, true, true, true, true);
    // Nine characters with a space: the space is allowed and counts towards the length, but does
    // not meet the symbol rule.
    QTest::newRow("space is half-width, not a symbol")
        << QStringLiteral("Abcd efg1") << expectRules(true, true, true, true, false, true);
    QTest::newRow("space inside a valid password")
        << QStringLiteral("Ab cd1!xy") << expectRules(true, true, true, true, true, true);
    // ASCII punctuation lies in four separate blocks. "!" in the rows above stands in the first,
    // and these three rows take one character from each of the others: ":" after the digits, "`"
    // between the capitals and the small letters, "~" after the small letters.
    QTest::newRow("each symbol range: backtick")
        << QStringLiteral("`") << expectRules(false, false, false, false, true, true);
    QTest::newRow("each symbol range: colon")
        << QStringLiteral(":") << expectRules(false, false, false, false, true, true);
    QTest::newRow("each symbol range: tilde")
        << QStringLiteral("~") << expectRules(false, false, false, false, true, true);
    // One full-width letter at the end breaks the last rule and leaves the other five met.
    QTest::newRow("full-width letter is not half-width")
        << QStringLiteral("Abcdef1!Ａ") << expectRules(true, true, true, true, true, false);
    QTest::newRow("Chinese") << QStringLiteral("密码Abcdef1!")
                             << expectRules(true, true, true, true, true, false);
    // A tab is ASCII by its code but still fails the last rule, so the rule means printable
    // characters from the space on, not every code below 0x80.
    QTest::newRow("tab") << QStringLiteral("Abcdef1!\t") << expectRules(true, true, true, true, true, false);
    // Each emoji takes two UTF-16 units, so four of them make 8 and meet the length rule, though a
    // reader sees only four characters.
    QTest::newRow("length counts code units")
        << QStringLiteral("😀😀😀😀") << expectRules(true, false, false, false, false, false);
  }
  void rules() {
    QFETCH(QString, text);
    QFETCH(PasswordValidationState, expected);
    QCOMPARE(checkPasswordRules(text), expected);
  }

  void theFormStartsWithOnlyTheHalfWidthRuleMet() {
    state::StateContainer container;
    account::NewPasswordForm form(&container, QStringLiteral("设置短信密码"),
                                  QStringLiteral("请输入短信密码"), QStringLiteral("设置密码并继续"));
    form.show();
    // The field is empty here, and checkPasswordRules would report the half-width rule as unmet
    // for that. The form ticks it all the same, because nothing wrong has been typed yet.
    QCOMPARE(shownRules(form), (QList<bool>{false, false, false, false, false, true}));
    QVERIFY(!form.findChild<QPushButton*>(QStringLiteral("password-submit"))->isEnabled());
    QCOMPARE(form.field()->lineEdit()->echoMode(), QLineEdit::Password);
  }

  // Typed by keyboard: what the field keeps, where the caret stands, the rows met and the button.
  void typing_data() {
    // The kept text is what remains after filtering; the enabled column says whether that text,
    // not the typed one, meets all six rules.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("valid") << QStringLiteral("Abcdef1!") << QStringLiteral("Abcdef1!") << true;
    QTest::newRow("five rules") << QStringLiteral("Abcdefg1") << QStringLiteral("Abcdefg1") << false;
    QTest::newRow("seven characters") << QStringLiteral("Abcd1!x") << QStringLiteral("Abcd1!x") << false;
    // Full-width forms have fixed ASCII partners: "Ａ" is U+FF21 and becomes "A", U+0041. The eight
    // typed characters stay eight.
    QTest::newRow("full-width becomes half-width")
        << QStringLiteral("Ａｂｃｄｅｆ１！") << QStringLiteral("Abcdef1!") << true;
    // The two Chinese characters have no half-width partner and are dropped. What is left has
    // eight characters and is valid.
    QTest::newRow("Chinese disappears")
        << QStringLiteral("Abc密码def1!") << QStringLiteral("Abcdef1!") << true;
    QTest::newRow("space inside") << QStringLiteral("Abc def1!") << QStringLiteral("Abc def1!") << true;
  }
  void typing() {
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QFETCH(bool, enabled);
    state::StateContainer container;
    account::NewPasswordForm form(&container, QStringLiteral("新短信密码"),
                                  QStringLiteral("请输入新的短信密码"), QStringLiteral("重置密码"));
    form.show();
    QSignalSpy submitted(&form, &account::NewPasswordForm::submitted);
    QLineEdit* field = form.field()->lineEdit();
    typeText(field, typed);
    QCOMPARE(field->text(), kept);
    // Filtering replaces the field's text, which could move the caret. It must stand behind the
    // last kept character, or further typing would land in the wrong place.
    QCOMPARE(field->cursorPosition(), int(kept.size()));
    // The rows are compared with the rules applied to the kept text, so a checklist fed with the
    // raw input would fail here.
    const PasswordValidationState met = checkPasswordRules(kept);
    QCOMPARE(shownRules(form), (QList<bool>{met.hasMinLength, met.hasUppercase, met.hasLowercase,
                                            met.hasDigits, met.hasSpecialChars, met.isAllAscii}));
    auto* submit = form.findChild<QPushButton*>(QStringLiteral("password-submit"));
    QCOMPARE(submit->isEnabled(), enabled);
    // Return and the button are two ways to submit, so a valid password gives two signals. An
    // invalid one gives none: Return must not get round the disabled button.
    QTest::keyClick(field, Qt::Key_Return);
    QTest::mouseClick(submit, Qt::LeftButton);
    QCOMPARE(submitted.count(), enabled ? 2 : 0);
    if (enabled) QCOMPARE(submitted.first().first().toString(), kept);
  }

  void aPastedChineseCharacterLeavesTheCaretAfterTheLastKeptCharacter() {
    state::StateContainer container;
    account::NewPasswordForm form(&container, QStringLiteral("新短信密码"), QString(),
                                  QStringLiteral("重置密码"));
    form.show();
    QLineEdit* field = form.field()->lineEdit();
    QTest::keyClicks(field, QStringLiteral("Abcdef"));
    // The caret now stands between "c" and "d". The dropped character must leave it at 3, neither
    // moved on to 4 nor thrown to the end at 6.
    field->setCursorPosition(3);
    typeText(field, QStringLiteral("密"));
    QCOMPARE(field->text(), QStringLiteral("Abcdef"));
    QCOMPARE(field->cursorPosition(), 3);
  }

  void theEyeButtonShowsAndHidesThePassword() {
    state::StateContainer container;
    account::PasswordInputField input(&container, QStringLiteral("密码"), QStringLiteral("请输入密码"));
    input.show();
    auto* eye = input.findChild<QToolButton*>(QStringLiteral("password-visibility"));
    QTest::mouseClick(eye, Qt::LeftButton);
    QCOMPARE(input.lineEdit()->echoMode(), QLineEdit::Normal);
    QTest::mouseClick(eye, Qt::LeftButton);
    QCOMPARE(input.lineEdit()->echoMode(), QLineEdit::Password);
  }

  void theHintOpensAndClosesTheChecklist() {
    state::StateContainer container;
    account::PasswordRuleHint hint(&container);
    hint.show();
    auto* toggle = hint.findChild<QAbstractButton*>(QStringLiteral("password-rules-toggle"));
    auto* list = hint.findChild<QWidget*>(QStringLiteral("password-rule-checklist"));
    QCOMPARE(toggle->text(), QStringLiteral("查看密码规则"));
    // The closed list still exists; its parent is squeezed to a height of 0.
    QCOMPARE(list->parentWidget()->maximumHeight(), 0);
    QTest::mouseClick(toggle, Qt::LeftButton);
    QVERIFY(hint.expanded());
    // expanded() changes with the click, but the height follows later, so it is awaited. It ends
    // at what the list needs, so no row is cut off.
    QTRY_COMPARE(list->parentWidget()->maximumHeight(), list->sizeHint().height());
    QTest::mouseClick(toggle, Qt::LeftButton);
    QTRY_COMPARE(list->parentWidget()->maximumHeight(), 0);
  }
};

QTEST_MAIN(TestPasswordRules)
#include "test_password_rules.moc"

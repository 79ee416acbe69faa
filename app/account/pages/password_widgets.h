#pragma once
// The pieces of every SMS password form: the half-width password field, the rule checklist, its
// collapsible hint, the submit button that the rules gate, and the three together.
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>

#include <functional>

#include "frame/state/state.h"
#include "frame/views/kit_button.h"

namespace vorlen::feature_holders {
class PasswordValidation;
}

namespace vorlen::account {

// Label, the field (hidden behind "•" until the eye button shows it) and "仅支持英文半角字符". Every
// edit is kept to half-width characters and re-evaluates the password rules; text set from code is not,
// so the forms that fill it call validate() themselves. A new field starts the rules afresh after the
// frame: from the initial state, or from the text already in it.
class PasswordInputField : public QWidget {
  Q_OBJECT
 public:
  PasswordInputField(state::StateContainer* container, const QString& label, const QString& hint,
                     QWidget* parent = nullptr);
  QLineEdit* lineEdit() const { return field_; }
  QString text() const { return field_->text(); }
  // Puts the text in and evaluates the rules for it.
  void setPassword(const QString& text);
  void validate();

 private:
  void withRules(const std::function<void(feature_holders::PasswordValidation&)>& change);
  QPointer<state::StateContainer> container_;
  QLineEdit* field_;
  QToolButton* eye_;
};

// The six rules, each a read-only check box with its text.
class PasswordRuleChecklist : public QWidget {
  Q_OBJECT
 public:
  explicit PasswordRuleChecklist(state::StateContainer* container, QWidget* parent = nullptr);
};

// "查看密码规则": collapsed at first; each press shows or hides the checklist.
class PasswordRuleHint : public QWidget {
  Q_OBJECT
 public:
  explicit PasswordRuleHint(state::StateContainer* container, QWidget* parent = nullptr);
  bool expanded() const { return expanded_; }

 private:
  void toggle();
  views::KitButton* toggle_;
  QWidget* clip_;
  PasswordRuleChecklist* checklist_;
  bool expanded_ = false;
};

// Enabled only while the typed password meets all six rules.
class RuleGatedSubmitButton : public views::KitButton {
  Q_OBJECT
 public:
  RuleGatedSubmitButton(state::StateContainer* container, const QString& label, QWidget* parent = nullptr);
};

// Field, the always-visible checklist and the gated button; submitted() carries the field's text.
class NewPasswordForm : public QWidget {
  Q_OBJECT
 public:
  NewPasswordForm(state::StateContainer* container, const QString& label, const QString& hint,
                  const QString& buttonLabel, QWidget* parent = nullptr);
  PasswordInputField* field() const { return field_; }
 signals:
  void submitted(const QString& password);

 private:
  PasswordInputField* field_;
};

}  // namespace vorlen::account

/*
 * Builds a console page from top to bottom: consoleColumn starts the column, and the caller hands
 * it on to lineFieldRow, consoleStep and slotIn, so the order of the calls is the order on screen.
 * Error lines start hidden and are driven later through showError. The helpers keep no state; the
 * pointers they give back are to widgets and layouts that live in the page's own tree.
 */
#include "admin/console_form.h"

#include <QGraphicsOpacityEffect>
#include <QVBoxLayout>

#include "admin/admin_style.h"
#include "admin/admin_widgets.h"
#include "admin/seeding_style.h"
#include "social/social_widgets.h"

namespace vorlen::admin {

namespace st = seeding_style;
using views::ThemedLabel;

QVBoxLayout* consoleColumn(QWidget* page, const QString& title, const QString& intro) {
  QVBoxLayout* column = pageColumn(page, st::kMaxWidth)->column();
  column->addWidget(st::pageTitle(title));
  auto* text = mutedText(intro, views::TextSize::body14);
  text->setWordWrap(true);
  column->addWidget(text);
  return column;
}

ThemedLabel* errorLine(const QString& key) {
  auto* label = new ThemedLabel({}, views::TextRole::destructive, views::TextSize::small12);
  label->setObjectName(key);
  label->setWordWrap(true);
  label->hide();
  return label;
}

// An error that is present but empty still shows the label; an absent one hides it and clears the
// old text as well.
void showError(QLabel* label, const std::optional<QString>& error) {
  label->setText(error.value_or(QString()));
  label->setVisible(error.has_value());
}

QVBoxLayout* slotIn(QVBoxLayout* column, const QString& key) {
  auto* box = new QWidget;
  box->setObjectName(key);
  auto* slot = new QVBoxLayout(box);
  slot->setContentsMargins(0, 0, 0, 0);
  slot->setSpacing(style::kColumnSpacing);
  column->addWidget(box);
  return slot;
}

views::LineField* lineFieldRow(QVBoxLayout* column, const QString& key, const QString& label) {
  auto* field = new LineField;
  field->setObjectName(key);
  column->addWidget(labeledField(label, field));
  return field;
}

ConsoleStep consoleStep(QVBoxLayout* column, const QString& text, const QString& buttonKey,
                        const QString& errorKey, const QString& reportKey) {
  auto* button = new social::BusyButton(text, views::ButtonVariant::primary);
  button->setObjectName(buttonKey);
  column->addWidget(st::leftAligned(button));
  ThemedLabel* error = errorLine(errorKey);
  column->addWidget(error);
  return {button, error, slotIn(column, reportKey)};
}

GatedSection::GatedSection(const QString& key, const QString& title, QWidget* parent) : QWidget(parent) {
  setObjectName(key);
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, st::kGatedSectionTop, 0, 0);
  column_->setSpacing(style::kColumnSpacing);
  column_->addWidget(sectionTitle(title));
  // setOpen casts graphicsEffect() without a check, so the effect is installed here and another
  // kind must not replace it.
  setGraphicsEffect(new QGraphicsOpacityEffect(this));
}

void GatedSection::setOpen(bool open) {
  // Disabling the section disables its child widgets with it, so what is added to column() needs
  // no handling of its own.
  setEnabled(open);
  static_cast<QGraphicsOpacityEffect*>(graphicsEffect())->setOpacity(open ? 1.0 : st::kDisabledOpacity);
}

}  // namespace vorlen::admin

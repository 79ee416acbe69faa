#include "account/pages/minor_protection_fields.h"

#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "account/pages/user_type_style.h"

namespace vorlen::account {

namespace style = user_type_style;

TapLabel::TapLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
  setWordWrap(true);
  setCursor(Qt::PointingHandCursor);
}

void TapLabel::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit tapped();
}

BirthDatePickerDialog::BirthDatePickerDialog(QDate today, QWidget* parent)
    : QDialog(parent), calendar_(new QCalendarWidget) {
  setWindowTitle(QStringLiteral("选择出生日期"));
  const BirthDatePickerRange range = birthDatePickerRange(today);
  // Chinese month and day names whatever the application's locale.
  calendar_->setLocale(QLocale(QLocale::Chinese, QLocale::China));
  calendar_->setFirstDayOfWeek(Qt::Monday);
  calendar_->setObjectName(QStringLiteral("birth-date-calendar"));
  calendar_->setDateRange(range.first, range.last);
  calendar_->setSelectedDate(range.initial);
  calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(calendar_);
  auto* buttons = new QDialogButtonBox;
  auto* cancel = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
  auto* confirm = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
  cancel->setObjectName(QStringLiteral("birth-date-cancel"));
  confirm->setObjectName(QStringLiteral("birth-date-confirm"));
  confirm->setDefault(true);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(confirm, &QPushButton::clicked, this, &QDialog::accept);
  // Enter or a double click on a day picks it.
  connect(calendar_, &QCalendarWidget::activated, this, &QDialog::accept);
  layout->addWidget(buttons);
  calendar_->setFocus();
}

QDate BirthDatePickerDialog::selectedDate() const {
  return calendar_->selectedDate();
}

MinorProtectionFields::MinorProtectionFields(Clock clock, QWidget* parent)
    : QWidget(parent), clock_(std::move(clock)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(style::kTightSpacing);

  caption_ = new QLabel(QStringLiteral("出生日期（用于未成年人保护，自述即可，不上传证件）"));
  caption_->setWordWrap(true);
  column->addWidget(caption_);

  dateField_ = new QPushButton;
  dateField_->setObjectName(QStringLiteral("birth-date-field"));
  dateField_->setMinimumHeight(style::kDateFieldHeight);
  dateField_->setCursor(Qt::PointingHandCursor);
  column->addWidget(dateField_);

  guardianRow_ = new QWidget;
  auto* guardianColumn = new QVBoxLayout(guardianRow_);
  guardianColumn->setContentsMargins(0, 0, 0, 0);
  guardianColumn->setSpacing(style::kTightSpacing);
  auto* statementRow = new QHBoxLayout;
  statementRow->setContentsMargins(0, 0, 0, 0);
  guardianBox_ = new QCheckBox;
  guardianBox_->setObjectName(QStringLiteral("guardian-consent-check"));
  auto* statement = guardianStatement_ = new TapLabel(
      QStringLiteral("本人为该儿童的监护人，已阅读并同意《用户协议与隐私政策》及其儿童个人信息保护专章，"
                     "并同意为该儿童处理相关个人信息。"));
  statement->setObjectName(QStringLiteral("guardian-consent-text"));
  statementRow->addWidget(guardianBox_, 0, Qt::AlignTop);
  statementRow->addWidget(statement, 1);
  guardianColumn->addLayout(statementRow);
  guardianWarning_ = new QLabel(QStringLiteral("未满 14 周岁需监护人确认同意后方可注册。"));
  guardianWarning_->setObjectName(QStringLiteral("guardian-warning"));
  guardianWarning_->setWordWrap(true);
  guardianColumn->addWidget(guardianWarning_);
  column->addWidget(guardianRow_);

  minorNote_ = new QLabel(QStringLiteral("未满 18 周岁的未成年人，请在监护人知情、指导下使用本服务。"));
  minorNote_->setObjectName(QStringLiteral("minor-note"));
  minorNote_->setWordWrap(true);
  column->addWidget(minorNote_);

  connect(dateField_, &QPushButton::clicked, this, &MinorProtectionFields::pickDate);
  connect(guardianBox_, &QCheckBox::clicked, this, &MinorProtectionFields::guardianConsentChanged);
  connect(statement, &TapLabel::tapped, this, [this] { emit guardianConsentChanged(!guardianConsented_); });
  applyTheme();
}

void MinorProtectionFields::applyTheme() {
  const style::Colors colors = style::colorsOf(this);
  caption_->setFont(style::smallFont(this));
  caption_->setStyleSheet(style::colorRule(colors.mutedForeground));
  guardianWarning_->setStyleSheet(style::colorRule(colors.destructive));
  guardianBox_->setStyleSheet(style::checkBoxRule(colors));
  guardianStatement_->setStyleSheet(style::colorRule(colors.foreground));
  minorNote_->setFont(style::smallFont(this));
  minorNote_->setStyleSheet(style::colorRule(colors.mutedForeground));
  sync();
}

void MinorProtectionFields::setValues(const std::optional<QDate>& birthDate, bool guardianConsented) {
  birthDate_ = birthDate;
  guardianConsented_ = guardianConsented;
  sync();
}

void MinorProtectionFields::pickDate() {
  BirthDatePickerDialog dialog(localDateOf(clock_()), this);
  if (dialog.exec() != QDialog::Accepted) return;
  const QDate picked = dialog.selectedDate();
  if (picked.isValid()) emit birthDateChanged(QDate(picked.year(), picked.month(), picked.day()));
}

void MinorProtectionFields::sync() {
  const style::Colors colors = style::colorsOf(this);
  const QString frame =
      QStringLiteral(
          "QPushButton#birth-date-field { text-align: left; padding: 0 12px; border: 1px solid "
          "%1; border-radius: %2px; background: %3; %4 }")
          .arg(colors.border.name())
          .arg(style::kDateFieldRadius)
          .arg(colors.card.name());
  if (birthDate_) {
    dateField_->setText(birthDate_->toString(QStringLiteral("yyyy-MM-dd")));
    dateField_->setStyleSheet(frame.arg(style::colorRule(colors.foreground)));
  } else {
    dateField_->setText(QStringLiteral("请选择出生日期"));
    dateField_->setStyleSheet(frame.arg(style::colorRule(colors.mutedForeground)));
  }
  const QDate today = localDateOf(clock_());
  const bool under14 = birthDate_ && isUnder14(*birthDate_, today);
  const bool under18 = birthDate_ && isUnder18(*birthDate_, today);
  guardianRow_->setVisible(under14);
  guardianBox_->setChecked(guardianConsented_);
  guardianWarning_->setVisible(under14 && !guardianConsented_);
  minorNote_->setVisible(!under14 && under18);
}

}  // namespace vorlen::account

/*
 * Asks for a birth date and, depending on the age it gives, for a guardian's consent or shows a
 * note for minors. The fields widget doesn't change its own values on user input: it emits the
 * wanted change, and the owner answers with setValues, which redraws everything through sync. The
 * date comes from a modal-style calendar dialog awaited in a coroutine, so the widget may be gone
 * when the answer arrives. Ages are measured against the local date of the injected clock, the
 * same source that limits the calendar.
 */
#include "account/pages/minor_protection_fields.h"

#include <QCalendarWidget>
#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPointer>
#include <QTextCharFormat>
#include <QToolButton>
#include <QVBoxLayout>

#include "account/pages/user_type_style.h"
#include "frame/shell/guarded_action.h"
#include "frame/views/icons.h"
#include "frame/views/kit_button.h"
#include "frame/views/kit_dialog.h"
#include "frame/views/scoped_dialogs.h"

namespace vorlen::account {

namespace style = user_type_style;

TapLabel::TapLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
  setWordWrap(true);
  setCursor(Qt::PointingHandCursor);
}

// Qt sends the release to the widget that got the press, even when the pointer has left it.
// Checking the position lets a user cancel by dragging off the text before letting go.
void TapLabel::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit tapped();
}

BirthDateCalendar::BirthDateCalendar(QDate today, QWidget* parent)
    : QWidget(parent), calendar_(new QCalendarWidget(this)) {
  setObjectName(QStringLiteral("birth-date-picker"));
  const BirthDatePickerRange range = birthDatePickerRange(today);
  // Chinese month and day names whatever the application's locale.
  calendar_->setLocale(QLocale(QLocale::Chinese, QLocale::China));
  calendar_->setFirstDayOfWeek(Qt::Monday);
  calendar_->setObjectName(QStringLiteral("birth-date-calendar"));
  // The range is set before the selection, so the initial date is placed within its final limits.
  calendar_->setDateRange(range.first, range.last);
  calendar_->setSelectedDate(range.initial);
  calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  calendar_->setMinimumSize(style::kCalendarWidth, style::kCalendarHeight);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(calendar_);
  // Qt emits activated on a double click or on Enter, so a single click only moves the selection
  // and doesn't finish the choice.
  connect(calendar_, &QCalendarWidget::activated, this, &BirthDateCalendar::picked);
  applyTheme();
}

QDate BirthDateCalendar::selectedDate() const {
  return calendar_->selectedDate();
}

// The theme is looked up for this widget, so it is read again after a new parent as well as after
// a palette change. The picker is created without a parent and put into its dialog later, which
// makes the second case a normal one.
void BirthDateCalendar::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange) applyTheme();
}

void BirthDateCalendar::applyTheme() {
  // Setting styles can raise further change events; the flag makes a nested call return at once.
  // It is cleared only at the end, so an early return added in between would block later theme
  // updates.
  if (applying_) return;
  applying_ = true;
  // The seven colours fill the markers by position: %1 card, %2 foreground, %3 muted, %4 border,
  // %5 and %6 the selected item's background and text, %7 disabled days. Reordering the arguments
  // recolours the wrong parts.
  const theme::ThemeColors& c = theme::ThemeScope::themeOf(this).colors;
  // The month bar and the days in the theme's colours, the arrows drawn from the app's own icons.
  calendar_->setStyleSheet(
      QStringLiteral(
          "QWidget#qt_calendar_navigationbar { background: %1; }"
          "QToolButton { color: %2; background: transparent; border: none; padding: 4px 8px; }"
          "QToolButton:hover { background: %3; border-radius: 6px; }"
          "QToolButton::menu-indicator { image: none; width: 0; }"
          "QMenu { background: %1; color: %2; border: 1px solid %4; }"
          "QMenu::item:selected { background: %5; color: %6; }"
          "QSpinBox { background: %1; color: %2; border: 1px solid %4; selection-background-color: %5; }"
          "QAbstractItemView { background: %1; color: %2; selection-background-color: %5; "
          "selection-color: %6; outline: 0; }"
          "QAbstractItemView:disabled { color: %7; }")
          .arg(c.card.name(), c.foreground.name(), c.muted.name(), c.border.name(), c.primary.name(),
               c.primaryForeground.name(), c.mutedForeground.name()));
  // The arrow buttons are found by the object names Qt gives them inside its calendar. If a name
  // isn't found, that button simply keeps its default icon.
  const auto arrow = [this, &c](const char* name, views::AppIcon icon) {
    if (auto* button = calendar_->findChild<QToolButton*>(QString::fromLatin1(name))) {
      button->setIcon(views::iconOf(icon, style::kCalendarArrowSize, c.foreground));
      button->setIconSize(QSize(style::kCalendarArrowSize, style::kCalendarArrowSize));
    }
  };
  arrow("qt_calendar_prevmonth", views::AppIcon::chevronLeft);
  arrow("qt_calendar_nextmonth", views::AppIcon::chevronRight);
  // Weekend days in the text colour too: the default red reads badly on the dark look.
  QTextCharFormat days;
  days.setForeground(c.foreground);
  calendar_->setWeekdayTextFormat(Qt::Saturday, days);
  calendar_->setWeekdayTextFormat(Qt::Sunday, days);
  QTextCharFormat header;
  // This format covers the row of day names; the week numbers are already hidden by the
  // constructor.
  header.setForeground(c.mutedForeground);
  header.setBackground(c.card);
  calendar_->setHeaderTextFormat(header);
  applying_ = false;
}

// Yields the chosen date, or nothing when the dialog ends without a valid one.
QCoro::Task<std::optional<QDate>> pickBirthDate(QWidget* context, QDate today) {
  auto showing = views::showScopedDialog<QDate>(context, [today]() -> QWidget* {
    auto* picker = new BirthDateCalendar(today);
    auto* cancel = new views::KitButton(QStringLiteral("取消"), views::ButtonVariant::outline);
    cancel->setObjectName(QStringLiteral("birth-date-cancel"));
    auto* confirm = new views::KitButton(QStringLiteral("确定"), views::ButtonVariant::primary);
    confirm->setObjectName(QStringLiteral("birth-date-confirm"));
    QObject::connect(cancel, &QPushButton::clicked, cancel,
                     [cancel] { views::closeScopedDialog(cancel, false); });
    // The confirm button and the calendar's own activation share this handler, so both return
    // whatever day is selected at that moment. The picker is the context of both connections,
    // which ends them with it.
    const auto choose = [picker] { views::closeScopedDialog(picker, picker->selectedDate()); };
    QObject::connect(confirm, &QPushButton::clicked, picker, choose);
    QObject::connect(picker, &BirthDateCalendar::picked, picker, choose);
    auto* dialog = new views::KitDialog(QStringLiteral("选择出生日期"), picker, {cancel, confirm});
    dialog->setObjectName(QStringLiteral("birth-date-dialog"));
    // With focus on the calendar, the arrow keys move the day and Enter accepts it without a click
    // first.
    picker->calendar()->setFocus();
    return dialog;
  });
  const std::optional<QDate> picked = co_await std::move(showing);
  if (!picked || !picked->isValid()) co_return std::nullopt;
  co_return QDate(picked->year(), picked->month(), picked->day());
}

// The clock must already work here: the closing applyTheme call reaches sync, which asks it for
// today's date.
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
  // The statement is a label beside an empty check box because a QCheckBox doesn't wrap its text.
  // Tapping the label therefore has to be wired up separately below.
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
  // Listens to clicked and not toggled: sync sets the box from code, and toggled would report that
  // back as if the user had done it.
  connect(guardianBox_, &QCheckBox::clicked, this, &MinorProtectionFields::guardianConsentChanged);
  // A tap asks for the opposite of the stored consent but leaves the stored value alone. With
  // consent false it emits true, and the box is ticked once the owner calls setValues with true.
  connect(statement, &TapLabel::tapped, this, [this] { emit guardianConsentChanged(!guardianConsented_); });
  applyTheme();
}

// Colours that don't depend on the values are set here. The date field's colour does depend on
// them, so sync finishes the job.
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

// Emits nothing, so the owner can call it straight from a handler of the change signals without
// starting a loop.
void MinorProtectionFields::setValues(const std::optional<QDate>& birthDate, bool guardianConsented) {
  birthDate_ = birthDate;
  guardianConsented_ = guardianConsented;
  sync();
}

void MinorProtectionFields::pickDate() {
  // The guarded pointer is checked after the wait because the form can be destroyed while the
  // dialog is open. Cancelling emits nothing and leaves the current date as it was.
  shell::startGuarded(QStringLiteral("MinorProtectionFields.pickDate"), this,
                      [self = QPointer<MinorProtectionFields>(this)]() -> QCoro::Task<void> {
                        const std::optional<QDate> picked =
                            co_await pickBirthDate(self, localDateOf(self->clock_()));
                        if (self && picked) emit self->birthDateChanged(*picked);
                      });
}

void MinorProtectionFields::sync() {
  const style::Colors colors = style::colorsOf(this);
  // Only %1 to %3 are filled here; %4 stays open for the text colour, which differs between a
  // chosen date and the placeholder.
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
  // Today is read anew on each sync, so an age limit passed since the last call takes effect at
  // the next one.
  const QDate today = localDateOf(clock_());
  // With today 2024-06-10, a birth date of 2012-03-01 (age 12) shows the guardian row, plus the
  // warning until consent is given. 2008-03-01 (age 16) shows only the minor note, and 2000-03-01
  // shows neither. Without a date both flags are false and all of these stay hidden.
  const bool under14 = birthDate_ && isUnder14(*birthDate_, today);
  const bool under18 = birthDate_ && isUnder18(*birthDate_, today);
  guardianRow_->setVisible(under14);
  // The box follows the stored consent even while its row is hidden, so it is right as soon as the
  // row appears.
  guardianBox_->setChecked(guardianConsented_);
  guardianWarning_->setVisible(under14 && !guardianConsented_);
  minorNote_->setVisible(!under14 && under18);
}

}  // namespace vorlen::account

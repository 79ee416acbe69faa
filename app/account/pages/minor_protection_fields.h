#pragma once
// The birth date block of registration: the caption, the date field that opens the picker, and by age
// either the guardian's statement (under 14) or the note for minors (under 18). It shows the values the
// page gives it and reports changes through its signals.
#include <qcoro/qcorotask.h>
#include <QCheckBox>
#include <QDate>
#include <QLabel>
#include <QPushButton>
#include <optional>

#include "account/minor_declaration.h"

class QCalendarWidget;

namespace vorlen::account {

// A label that reports a mouse click, for statements that toggle the box beside them.
class TapLabel : public QLabel {
  Q_OBJECT
 public:
  explicit TapLabel(const QString& text, QWidget* parent = nullptr);
 signals:
  void tapped();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
};

// The calendar under the Chinese locale, with the range of birthDatePickerRange, in the theme's colours
// (the dialog that holds it is the app's own overlay).
class BirthDateCalendar : public QWidget {
  Q_OBJECT
 public:
  explicit BirthDateCalendar(QDate today, QWidget* parent = nullptr);
  QDate selectedDate() const;
  QCalendarWidget* calendar() const { return calendar_; }

 signals:
  // Enter or a double click on a day.
  void picked();

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void applyTheme();
  QCalendarWidget* calendar_;
  bool applying_ = false;
};

// The picker dialog: the chosen date for "确定" (or a picked day), none for "取消" or a dismissal.
QCoro::Task<std::optional<QDate>> pickBirthDate(QWidget* context, QDate today);

class MinorProtectionFields : public QWidget {
  Q_OBJECT
 public:
  explicit MinorProtectionFields(Clock clock, QWidget* parent = nullptr);

  void setValues(const std::optional<QDate>& birthDate, bool guardianConsented);
  // Opens the picker, as a tap on the date field does.
  void pickDate();
  // Takes the colours and fonts of the theme around the block.
  void applyTheme();

 signals:
  void birthDateChanged(QDate date);
  void guardianConsentChanged(bool consented);

 private:
  void sync();

  Clock clock_;
  std::optional<QDate> birthDate_;
  bool guardianConsented_ = false;
  QLabel* caption_;
  QPushButton* dateField_;
  QWidget* guardianRow_;
  QCheckBox* guardianBox_;
  TapLabel* guardianStatement_;
  QLabel* guardianWarning_;
  QLabel* minorNote_;
};

}  // namespace vorlen::account

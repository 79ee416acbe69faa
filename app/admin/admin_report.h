#pragma once
// The plain-text reports the seeding, credit and AI consoles show of a server answer: lines of
// "label: value" (truth values as true/false, numbers in decimal) in a selectable monospace box on the
// muted background, and the bordered notice box with a bold title.
#include <QFrame>
#include <QStringList>
#include <optional>

#include "records.h"

class QLabel;

namespace vorlen::admin {

class ReportLines {
 public:
  ReportLines& line(const QString& text);
  ReportLines& add(const QString& label, const QString& value);
  ReportLines& add(const QString& label, bool value);
  ReportLines& add(const QString& label, qint64 value);
  // Only when present.
  ReportLines& addIf(const QString& label, const std::optional<QString>& value);
  ReportLines& addIf(const QString& label, const std::optional<qint64>& value);
  ReportLines& addIf(const QString& label, const std::optional<Uuid>& value);
  // The lines joined with line breaks, the whole trimmed.
  QString text() const;
  bool empty() const { return lines_.isEmpty(); }

 private:
  QStringList lines_;
};

class AdminReportBox : public QFrame {
  Q_OBJECT
 public:
  explicit AdminReportBox(const QString& text, QWidget* parent = nullptr);
  QString text() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QLabel* label_;
};

// A box with a thin border in the primary or destructive colour: a bold title line, then the message.
class AdminNoticeBox : public QFrame {
  Q_OBJECT
 public:
  AdminNoticeBox(const QString& title, const QString& message, bool destructive, QWidget* parent = nullptr);
  bool destructive() const { return destructive_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool destructive_;
};

}  // namespace vorlen::admin

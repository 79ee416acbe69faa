#pragma once
// The rows the write-for-others consoles build their forms from: the page column under its title and
// intro, the error line under a button, the slot a report goes into, and the section that waits, faded
// and closed, for a passing preview.
#include <QString>
#include <QWidget>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace vorlen::social {
class BusyButton;
}

namespace vorlen::views {
class LineField;
class ThemedLabel;
}  // namespace vorlen::views

namespace vorlen::admin {

// The page's scrolling column, begun with the title and the wrapped intro.
QVBoxLayout* consoleColumn(QWidget* page, const QString& title, const QString& intro);
// Hidden until it has an error to show.
views::ThemedLabel* errorLine(const QString& key);
void showError(QLabel* label, const std::optional<QString>& error);
// A column of its own in `column`, for a report rebuilt on each refresh.
QVBoxLayout* slotIn(QVBoxLayout* column, const QString& key);
// A one-line field named `key` under its label.
views::LineField* lineFieldRow(QVBoxLayout* column, const QString& key, const QString& label);

// A step of a console: its primary button, the error line under it and the slot of its report.
struct ConsoleStep {
  social::BusyButton* button;
  QLabel* error;
  QVBoxLayout* report;
};
ConsoleStep consoleStep(QVBoxLayout* column, const QString& text, const QString& buttonKey,
                        const QString& errorKey, const QString& reportKey);

// A titled section that takes input only while open; closed, it is faded.
class GatedSection : public QWidget {
  Q_OBJECT
 public:
  GatedSection(const QString& key, const QString& title, QWidget* parent = nullptr);
  QVBoxLayout* column() const { return column_; }
  void setOpen(bool open);

 private:
  QVBoxLayout* column_;
};

}  // namespace vorlen::admin

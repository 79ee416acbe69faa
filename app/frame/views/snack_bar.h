#pragma once
// Short messages at the bottom of a page that go away by themselves, and the page that hosts them.
#include <QLabel>
#include <QPointer>

namespace vorlen::views {

// Marks (or unmarks) a page as the host of the snack bars its views show.
void setMessageHost(QWidget* page, bool host = true);
// The nearest widget at or above `widget` marked as a message host; null when there is none.
QWidget* messageHostOf(const QWidget* widget);

// A message in the theme's inverse colours, centred at the bottom of its host; a new one replaces the one
// shown. It deletes itself after its time.
class SnackBar : public QLabel {
  Q_OBJECT
 public:
  static SnackBar* show(QWidget* host, const QString& text, int durationMs);
  // The snack bar shown in the host now, if any.
  static SnackBar* current(const QWidget* host);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  SnackBar(const QString& text, QWidget* host);
  void place();
  void leave();
  QPointer<QWidget> host_;
  bool leaving_ = false;
};

// A snack bar of 4 seconds in the widget's message host, or a toast in its window when it has none;
// nothing when the widget is gone or no longer shown.
void showMessage(QWidget* context, const QString& text);

}  // namespace vorlen::views

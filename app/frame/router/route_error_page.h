#pragma once
// The page for an unknown location, a failed navigation or an unusable route parameter: an error
// icon, the message and a button back to the home page.
#include <QWidget>

class QLabel;
class QPushButton;

namespace vorlen::router {

class RouteErrorPage : public QWidget {
  Q_OBJECT
 public:
  explicit RouteErrorPage(const QString& message, QWidget* parent = nullptr);
  QString message() const;

 private:
  QLabel* message_;
};

}  // namespace vorlen::router

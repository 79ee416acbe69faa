#pragma once
// The dialog card of the shared look: a title, a body view and a row or column of actions, on the
// card colour with the border and corner radius of the theme.
#include <QBoxLayout>
#include <QFrame>
#include <QList>

namespace vorlen::views {

class KitDialog : public QFrame {
  Q_OBJECT
 public:
  KitDialog(const QString& title, QWidget* body, QList<QWidget*> actions,
            Qt::Orientation actionsAxis = Qt::Horizontal, QWidget* parent = nullptr);

  QWidget* body() const { return body_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QWidget* body_;
};

}  // namespace vorlen::views

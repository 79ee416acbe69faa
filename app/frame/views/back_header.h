#pragma once
// The back button of page headers and the plain page that has only that button in its header.
#include <qcoro/qcorotask.h>
#include <QWidget>
#include <functional>

#include "frame/views/kit_button.h"

namespace vorlen::views {

class HeaderBackButton : public KitButton {
  Q_OBJECT
 public:
  using BackAction = std::function<QCoro::Task<>()>;
  // Without an action a press goes back (popPage).
  explicit HeaderBackButton(BackAction backAction = {}, QWidget* parent = nullptr);

 private:
  QCoro::Task<> goBack();
  BackAction backAction_;
};

class BackHeaderPage : public QWidget {
  Q_OBJECT
 public:
  explicit BackHeaderPage(QWidget* content, QWidget* parent = nullptr);
  QWidget* content() const { return content_; }

 private:
  QWidget* content_;
};

}  // namespace vorlen::views

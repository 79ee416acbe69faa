#pragma once
// The author's published products in the library, one button each with its moderation state; a press
// opens the product's preview ("/preview/<product id>"). Hidden while there is none.
#include <QPointer>
#include <QWidget>

#include "frame/state/state.h"
#include "records.h"

namespace vorlen::library {

// "已发布", "审核中" or "未通过".
QString productStatusText(ModerationStatus status);

class PublishedProductsRow : public QWidget {
  Q_OBJECT
 public:
  explicit PublishedProductsRow(state::StateContainer& container, QWidget* parent = nullptr);

 private:
  void rebuild();

  QPointer<state::StateContainer> container_;
  QWidget* buttons_ = nullptr;
};

}  // namespace vorlen::library

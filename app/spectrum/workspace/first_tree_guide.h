#pragma once
// The card an empty mind map shows: how the author starts the first tree.
#include <QFrame>

namespace vorlen::workspace {

class FirstTreeGuideCard : public QFrame {
  Q_OBJECT
 public:
  explicit FirstTreeGuideCard(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace vorlen::workspace

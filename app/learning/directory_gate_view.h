#pragma once
// The guide's introduction the server wants read before the questions below it: the header, the banner
// when given, "导学引导" with the introduction when there is one, and the bottom view.
#include <QWidget>

namespace vorlen::learning {

class DirectoryGateView : public QWidget {
  Q_OBJECT
 public:
  DirectoryGateView(QWidget* header, QWidget* bottom, QWidget* banner = nullptr,
                    QWidget* introduction = nullptr, QWidget* parent = nullptr);
};

}  // namespace vorlen::learning

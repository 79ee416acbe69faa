#pragma once
// One reader's learning of one spectrum: as the author sees a reader of a product (figures, drill-downs
// and the reader's copy of the nodes), and as the reader sees his own learning spectrum.
#include <QPointer>
#include <QWidget>

#include "frame/state/state.h"
#include "records.h"

class QVBoxLayout;

namespace vorlen::teacher {

class TeacherStudentSpectrumDetailPage : public QWidget {
  Q_OBJECT
 public:
  // The names come from the route's query and only title the page until the detail arrives.
  TeacherStudentSpectrumDetailPage(state::StateContainer& container, qint64 spectrumProductId,
                                   qint64 learningSpectrumId, std::optional<QString> displayName,
                                   QWidget* parent = nullptr);

 private:
  void rebuild();

  QPointer<state::StateContainer> container_;
  qint64 productId_;
  qint64 learningSpectrumId_;
  QVBoxLayout* column_;
};

class StudentSpectrumDataDetailPage : public QWidget {
  Q_OBJECT
 public:
  explicit StudentSpectrumDataDetailPage(const LearningSpectrum& learning, QWidget* parent = nullptr);
};

}  // namespace vorlen::teacher

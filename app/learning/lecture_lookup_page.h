#pragma once
// A lecture a question or flow refers to, looked up over the learning page ("查阅"); leaving it goes back to
// the page as it was.
#include <QWidget>

#include "records.h"

namespace vorlen::learning {

class LectureLookupPage : public QWidget {
  Q_OBJECT
 public:
  LectureLookupPage(const ViewerNodeView& lecture, qint64 learningSpectrumId, QWidget* parent = nullptr);
  qint64 learningSpectrumId() const { return learningSpectrumId_; }

 private:
  qint64 learningSpectrumId_;
};

}  // namespace vorlen::learning

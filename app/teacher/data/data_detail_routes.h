#pragma once
// The data pages behind the data tab's rows. Each route watches the list its id comes from (the author's
// products, the reader's learning spectra), shows its skeleton while the list loads, then the page of the
// item with that id, or "未找到题谱数据" when there is none.
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>

#include "frame/state/state.h"
#include "records.h"

class QVBoxLayout;

namespace vorlen::teacher {

class AuthorDataDetailRoute : public QWidget {
  Q_OBJECT
 public:
  AuthorDataDetailRoute(state::StateContainer& container, qint64 spectrumProductId,
                        QWidget* parent = nullptr);

 private:
  void rebuild();

  QPointer<state::StateContainer> container_;
  qint64 productId_;
  QVBoxLayout* layout_;
  QPointer<QWidget> shown_;
  // The product the page shows; a reload of the list keeps the page when it is still the same.
  std::optional<SpectrumProduct> product_;
};

class StudentDataDetailRoute : public QWidget {
  Q_OBJECT
 public:
  StudentDataDetailRoute(state::StateContainer& container, qint64 accessId, QWidget* parent = nullptr);

 private:
  void rebuild();

  QPointer<state::StateContainer> container_;
  qint64 accessId_;
  QVBoxLayout* layout_;
  QPointer<QWidget> shown_;
  std::optional<LearningSpectrum> learning_;
};

// A product's readers, 50 a page by the server's cursor, and its nodes as the author published them.
class AuthorSpectrumDataDetailPage : public QWidget {
  Q_OBJECT
 public:
  AuthorSpectrumDataDetailPage(state::StateContainer& container, SpectrumProduct product,
                               QWidget* parent = nullptr);

  const std::vector<SpectrumStudentSummary>& students() const { return students_; }
  bool hasMore() const { return hasMore_; }
  bool loading() const { return loading_; }
  // Asks for the next page; nothing while one is on its way or none is left.
  void loadMore();

 private:
  QCoro::Task<void> fetchPage(std::optional<QString> cursor);
  void showStudents();
  void showNodes();

  QPointer<state::StateContainer> container_;
  SpectrumProduct product_;
  std::vector<SpectrumStudentSummary> students_;
  qint64 total_ = 0;
  std::optional<QString> nextCursor_;
  bool hasMore_ = true;
  bool loading_ = false;
  std::exception_ptr failure_;
  QVBoxLayout* studentsColumn_;
  QVBoxLayout* nodesColumn_;
};

// The text a route shows when its list holds no item of its id.
inline constexpr char kNoDataItemText[] = "未找到题谱数据";

}  // namespace vorlen::teacher

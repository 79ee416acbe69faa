#pragma once
// "/search": the published spectra a reader finds by name or description. Each hit offers one way in:
// "进入学习" when the reader learns that spectrum already (or the author approved the request: the page
// then loads the reader's list again), "免费授予作者本人" for the author's own, else "申请访问" (a request to
// the author, "已申请" while it waits), and the report menu button.
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <functional>
#include <optional>

#include "frame/state/state.h"
#include "records.h"
#include "social/content_report_target.h"

class QLineEdit;
class QVBoxLayout;

namespace vorlen::library {

// What the report button of a hit reports: the product, else the spectrum; none without either.
std::optional<social::UgcReportTarget> searchHitReportTarget(const SpectrumProductSearchResult& hit);

// `granted`: the request was approved, the learning list does not hold the spectrum yet.
enum class SearchHitAction { learn, granted, selfGrant, requestAccess, requested };
// The hit's one action for the reader: by the learning list, then the author's own, then the requests.
SearchHitAction searchHitAction(const SpectrumProductSearchResult& hit,
                                const std::vector<LearningSpectrum>& learning,
                                const std::vector<SpectrumAccessRequest>& requests);
// The approved request for the hit's product, if the reader has one.
const SpectrumAccessRequest* approvedRequestOf(const SpectrumProductSearchResult& hit,
                                               const std::vector<SpectrumAccessRequest>& requests);

class ProductSearchPage : public QWidget {
  Q_OBJECT
 public:
  explicit ProductSearchPage(state::StateContainer& container, QWidget* parent = nullptr);

  QLineEdit* searchField() const { return field_; }
  // Searches the field's text as typed.
  QCoro::Task<void> search();
  QCoro::Task<void> act(SpectrumProductSearchResult hit);

 private:
  void rebuild();
  QWidget* hitRow(const SpectrumProductSearchResult& hit);
  // The action shown: a granted access that a reload of the list did not bring is no access (withdrawn
  // since), so the reader may ask again.
  SearchHitAction actionOf(const SpectrumProductSearchResult& hit) const;
  // Loads the reader's list again, once per approval, when a hit's approval is not in it.
  void reloadForApprovals();

  QPointer<state::StateContainer> container_;
  QLineEdit* field_;
  QVBoxLayout* results_;
  std::optional<std::vector<SpectrumProductSearchResult>> hits_;
  bool searching_ = false;
  std::optional<qint64> acting_;
  quint64 generation_ = 0;
  // Approved requests whose access the list was loaded again for.
  QSet<qint64> reloadedFor_;
  bool reloadQueued_ = false;
};

}  // namespace vorlen::library

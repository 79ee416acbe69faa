#pragma once
// "/seat-grant-management": the author's published products with the chosen reader's access to each,
// and a grant for those the reader cannot open yet. Opened from a contact's row; without a reader it
// says where to choose one.
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <memory>

#include "frame/router/route_extras.h"
#include "frame/state/state.h"
#include "frame/values/seat_grant_keys.h"
#include "records.h"

class QVBoxLayout;

namespace vorlen::teacher {

class SeatGrantManagementPage : public QWidget {
  Q_OBJECT
 public:
  SeatGrantManagementPage(state::StateContainer& container, router::SeatGrantRouteExtra argument,
                          QWidget* parent = nullptr);

  // Gives the reader a seat of the product; the accesses load again afterwards.
  QCoro::Task<void> grant(qint64 spectrumProductId);

 private:
  void watchAccesses();
  void rebuild();
  QWidget* productRow(const SpectrumProduct& product, const std::vector<ViewerSpectrumAccess>* accesses);
  std::vector<qint64> productIds() const;

  QPointer<state::StateContainer> container_;
  router::SeatGrantRouteExtra argument_;
  QVBoxLayout* layout_;
  QWidget* body_ = nullptr;
  QPointer<QObject> accessWatch_;
  std::optional<values::SeatGrantViewerLoadKey> key_;
  qint64 serial_ = 0;
  QSet<qint64> granting_;
};

// "已授予", "已取消" or "未授予".
QString seatStateText(const ViewerSpectrumAccess* access);

}  // namespace vorlen::teacher

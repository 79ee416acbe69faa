#pragma once
// The parts the data tab and the data pages are made of: section headings, figure tiles, the activity
// chart, a section's failure with its retry, and a scrolling page body.
#include <QString>
#include <QWidget>
#include <exception>
#include <functional>
#include <vector>

#include "records.h"

class QLayout;
class QVBoxLayout;

namespace vorlen::teacher {

QWidget* dataSectionHeading(const QString& text);

struct DataFigure {
  QString key;  // the tile's object name; its value label is key + "-value"
  QString label;
  QString value;
};
// Figure tiles side by side in one row.
QWidget* dataFigureRow(const std::vector<DataFigure>& figures);

// The loading and failure states of a section, under its own key.
QWidget* dataSectionSkeleton(const QString& key);
QWidget* dataSectionFailure(const QString& key, std::exception_ptr error, std::function<void()> retry);

// Active readers of the last 7 days per product, the first eight in the server's order.
class ActivityChart : public QWidget {
  Q_OBJECT
 public:
  explicit ActivityChart(std::vector<SpectrumActivitySummary> rows, QWidget* parent = nullptr);
  const std::vector<SpectrumActivitySummary>& rows() const { return rows_; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::vector<SpectrumActivitySummary> rows_;
};

// Takes every view out of the column; they go once the event loop gets to them.
void clearDataColumn(QLayout* column);

// A page's column inside a vertical scroll area, centred up to the body's width; the area is added to
// `page` below what it holds.
QVBoxLayout* addDataScrollBody(QVBoxLayout* page, const QString& key);

}  // namespace vorlen::teacher

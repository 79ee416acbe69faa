#pragma once
// Stands in for the page of a subsystem that is not built yet: says that the page is not available
// and names the page. The arguments the real page would get are kept as properties, so the route
// table can be checked before the pages exist.
#include <QVariantMap>
#include <QWidget>

namespace vorlen::router {

class PlaceholderPage : public QWidget {
  Q_OBJECT
 public:
  PlaceholderPage(const QString& pageName, const QVariantMap& arguments = {}, QWidget* parent = nullptr);

  const QString& pageName() const { return pageName_; }
  const QVariantMap& arguments() const { return arguments_; }

 private:
  QString pageName_;
  QVariantMap arguments_;
};

}  // namespace vorlen::router

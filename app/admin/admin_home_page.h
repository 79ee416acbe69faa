#pragma once
// The admin home at /admin: the consoles as tiles; a tap replaces the location with the console's.
#include <QWidget>
#include <vector>

#include "admin/admin_widgets.h"
#include "frame/views/icons.h"

namespace vorlen::admin {

struct AdminHomeEntry {
  QString title;
  QString description;
  QString route;
  views::AppIcon icon;
};

// The nine consoles in their order.
const std::vector<AdminHomeEntry>& adminHomeEntries();

// One entry: its icon, title and description and a chevron at the end.
class AdminHomeTile : public TileButton {
  Q_OBJECT
 public:
  explicit AdminHomeTile(const AdminHomeEntry& entry, QWidget* parent = nullptr);
  const QString& route() const { return route_; }

 private:
  QString route_;
};

class AdminHomePage : public QWidget {
  Q_OBJECT
 public:
  explicit AdminHomePage(QWidget* parent = nullptr);
  QList<AdminHomeTile*> tiles() const;
};

}  // namespace vorlen::admin

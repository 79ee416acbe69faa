#pragma once
// What a list or page shows when it has nothing: an alert panel with an icon, the title and the
// description, or in compact form a plain left-aligned column of muted texts; an optional action
// below either.
#include <QWidget>
#include <optional>

namespace vorlen::views {

class EmptyStateView : public QWidget {
  Q_OBJECT
 public:
  // The view takes the icon and the action; a missing icon shows the inbox line icon.
  EmptyStateView(const QString& title, std::optional<QString> description = std::nullopt,
                 QWidget* icon = nullptr, QWidget* action = nullptr, bool compact = false,
                 QWidget* parent = nullptr);

  bool isCompact() const { return compact_; }

 private:
  bool compact_;
};

// A box that holds `block` (an empty state) at its own height in its middle, at most as wide as the empty
// states of the tabs, not a panel spread over the area: what a tab with nothing to list shows.
QWidget* centredEmptyBlock(QWidget* block, QWidget* parent = nullptr);

// The kit's alert panel: a bordered card with an icon, a title and a subtitle.
class AlertPanel : public QWidget {
  Q_OBJECT
 public:
  AlertPanel(QWidget* icon, const QString& title, std::optional<QString> subtitle, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace vorlen::views

#pragma once
// The command palette and the view that brings commands to every page: WorkspaceCommandHost wraps the
// application's pages, opens the palette with Cmd+K and turns the commands' key sets into shortcuts.
// A key runs its command unless a dialog holds the focus scope or the focus lies on a page below the
// top one.
#include <QFrame>
#include <QPointer>
#include <QWidget>
#include <vector>

#include "frame/state/state.h"
#include "spectrum/workspace/workspace_commands.h"

class QLineEdit;
class QListWidget;
class QShortcut;
class QVariantAnimation;

namespace vorlen::workspace {

// A query matches a text when its characters appear in it in order, ignoring case and spaces.
bool paletteQueryMatches(const QString& query, const QString& text);

// The palette's layer over the host: a search field, the list of entries and the footer hints.
class CommandPalette : public QWidget {
  Q_OBJECT
 public:
  explicit CommandPalette(QWidget* parent = nullptr);

  void open(std::vector<PaletteEntry> entries);
  void close();
  bool isOpen() const { return open_; }
  // Of the layer's fade: 1 when open and settled.
  qreal opacity() const { return opacity_; }
  QLineEdit* searchField() const { return search_; }
  QListWidget* list() const { return list_; }
  // The ids of the entries shown for the query, in order.
  QStringList shownIds() const;

 signals:
  void chosen(const QString& id);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void filter();
  void chooseCurrent();
  void place();

  QFrame* panel_;
  QLineEdit* search_;
  QListWidget* list_;
  QVariantAnimation* fade_;
  std::vector<PaletteEntry> entries_;
  bool open_ = false;
  qreal opacity_ = 0;
};

class WorkspaceCommandHost : public QWidget {
  Q_OBJECT
 public:
  WorkspaceCommandHost(state::StateContainer& container, QWidget* child, QWidget* parent = nullptr);

  // The host around a widget, or null.
  static WorkspaceCommandHost* of(const QWidget* widget);
  // Made when first opened: every page sits in a host, and most starts never open it.
  CommandPalette* palette();
  void openPalette();
  // What a key set does: runs the command from the focused view unless the keys are to be ignored.
  void invoke(const QString& id);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  CommandContext contextForKeys() const;

  QPointer<state::StateContainer> container_;
  CommandPalette* palette_ = nullptr;
  QPointer<QWidget> openedFrom_;
};

// Opens the palette of the host around the view; fails when there is none.
void openCommandPalette(QWidget* context);

// True unless the widget lies on a page that is not the top one of its navigator or router.
bool isOnTopRoute(const QWidget* widget);

// Puts the command host around the application's content.
QWidget* withWorkspaceCommandHost(state::StateContainer& container, QWidget* content);

}  // namespace vorlen::workspace

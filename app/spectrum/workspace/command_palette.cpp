#include "spectrum/workspace/command_palette.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QShortcut>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include "frame/router/router.h"
#include "frame/state/state_error.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/page_navigator.h"
#include "frame/views/themed_label.h"
#include "spectrum/workspace/workspace_style.h"

namespace vorlen::workspace {

namespace {

constexpr int kIdRole = Qt::UserRole + 1;

const char* const kFooterHints[] = {"to confirm", "to select", "to navigate", "to cancel selected action",
                                    "to close"};
const char* const kFooterKeys[] = {"↵", "↑↓", "Tab", "Backspace", "Esc"};

}  // namespace

bool paletteQueryMatches(const QString& query, const QString& text) {
  qsizetype at = 0;
  for (const QChar c : query) {
    if (c.isSpace()) continue;
    at = text.indexOf(c, at, Qt::CaseInsensitive);
    if (at < 0) return false;
    ++at;
  }
  return true;
}

CommandPalette::CommandPalette(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("commandPalette"));
  hide();
  panel_ = new QFrame(this);
  panel_->setObjectName(QStringLiteral("commandPalettePanel"));
  auto* column = new QVBoxLayout(panel_);
  column->setContentsMargins(style::kPalettePadding, style::kPalettePadding, style::kPalettePadding,
                             style::kPalettePadding);
  column->setSpacing(style::kPalettePadding);
  search_ = new QLineEdit(panel_);
  search_->setObjectName(QStringLiteral("commandPaletteSearch"));
  search_->setPlaceholderText(QStringLiteral("输入命令..."));
  search_->setClearButtonEnabled(true);
  search_->installEventFilter(this);
  column->addWidget(search_);
  list_ = new QListWidget(panel_);
  list_->setObjectName(QStringLiteral("commandPaletteList"));
  list_->setIconSize(QSize(style::kPaletteIconSize, style::kPaletteIconSize));
  list_->setFocusPolicy(Qt::NoFocus);
  list_->setFixedHeight(style::kPaletteListHeight);
  list_->setFrameShape(QFrame::NoFrame);
  column->addWidget(list_);
  // Two columns, so that the longest hint fits the panel.
  auto* footer = new QGridLayout;
  footer->setHorizontalSpacing(style::kPalettePadding * 2);
  footer->setVerticalSpacing(2);
  for (int i = 0; i < 5; ++i) {
    auto* hint = new views::ThemedLabel(
        QString::fromUtf8(kFooterKeys[i]) + QLatin1Char(' ') + QString::fromUtf8(kFooterHints[i]),
        views::TextRole::mutedForeground, views::TextSize::small12, panel_);
    footer->addWidget(hint, i / 2, i % 2);
  }
  column->addLayout(footer);

  connect(search_, &QLineEdit::textChanged, this, [this] { filter(); });
  connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    list_->setCurrentItem(item);
    chooseCurrent();
  });
  fade_ = new QVariantAnimation(this);
  fade_->setDuration(style::kPaletteFadeMs);
  connect(fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    opacity_ = value.toReal();
    update();
  });
  connect(fade_, &QVariantAnimation::finished, this, [this] {
    if (!open_) hide();
  });
}

void CommandPalette::open(std::vector<PaletteEntry> entries) {
  entries_ = std::move(entries);
  open_ = true;
  search_->clear();
  filter();
  show();
  raise();
  place();
  search_->setFocus();
  fade_->stop();
  fade_->setStartValue(opacity_);
  fade_->setEndValue(1.0);
  fade_->start();
}

void CommandPalette::close() {
  if (!open_) return;
  open_ = false;
  fade_->stop();
  fade_->setStartValue(opacity_);
  fade_->setEndValue(0.0);
  fade_->start();
}

QStringList CommandPalette::shownIds() const {
  QStringList ids;
  for (int i = 0; i < list_->count(); ++i) ids << list_->item(i)->data(kIdRole).toString();
  return ids;
}

void CommandPalette::filter() {
  const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
  list_->clear();
  const QString query = search_->text().trimmed();
  for (const PaletteEntry& entry : entries_) {
    if (!paletteQueryMatches(query, entry.label) && !paletteQueryMatches(query, entry.id)) continue;
    QString text = entry.label;
    if (!entry.keyLabels.isEmpty())
      text += QStringLiteral("    ") + entry.keyLabels.join(QStringLiteral(" + "));
    auto* item = new QListWidgetItem(
        views::iconOf(entry.icon, style::kPaletteIconSize, theme.colors.foreground), text, list_);
    item->setData(kIdRole, entry.id);
    item->setToolTip(entry.description);
    item->setSizeHint(QSize(0, style::kPaletteRowHeight));
  }
  if (list_->count() > 0) list_->setCurrentRow(0);
}

void CommandPalette::chooseCurrent() {
  QListWidgetItem* item = list_->currentItem();
  if (!item) return;
  const QString id = item->data(kIdRole).toString();
  close();
  emit chosen(id);
}

bool CommandPalette::eventFilter(QObject* watched, QEvent* event) {
  if (watched == search_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    const int row = list_->currentRow();
    switch (key->key()) {
      case Qt::Key_Escape:
        close();
        return true;
      case Qt::Key_Return:
      case Qt::Key_Enter:
        chooseCurrent();
        return true;
      case Qt::Key_Down:
      case Qt::Key_Tab:
        if (list_->count() > 0) list_->setCurrentRow((row + 1) % list_->count());
        return true;
      case Qt::Key_Up:
      case Qt::Key_Backtab:
        if (list_->count() > 0) list_->setCurrentRow((row - 1 + list_->count()) % list_->count());
        return true;
      default:
        break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void CommandPalette::mousePressEvent(QMouseEvent* event) {
  // A press outside the panel closes the palette.
  if (!panel_->geometry().contains(event->position().toPoint())) close();
  event->accept();
}

void CommandPalette::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  place();
}

void CommandPalette::place() {
  const int width = std::min(style::kPaletteWidth, std::max(0, this->width() - 2 * style::kPalettePadding));
  panel_->setFixedWidth(width);
  panel_->layout()->activate();
  panel_->adjustSize();
  const int top = std::min(style::kPaletteTop, std::max(0, height() - panel_->height()) / 2);
  panel_->move((this->width() - width) / 2, top);
}

void CommandPalette::paintEvent(QPaintEvent*) {
  const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
  QPainter p(this);
  p.setOpacity(opacity_);
  QColor scrim = Qt::black;
  scrim.setAlphaF(style::kPaletteScrimAlpha);
  p.fillRect(rect(), scrim);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(theme.colors.border, theme.borderWidth));
  p.setBrush(theme.colors.card);
  p.drawRoundedRect(QRectF(panel_->geometry()).adjusted(0.5, 0.5, -0.5, -0.5), theme.radius, theme.radius);
}

WorkspaceCommandHost::WorkspaceCommandHost(state::StateContainer& container, QWidget* child, QWidget* parent)
    : QWidget(parent), container_(&container) {
  setObjectName(QStringLiteral("workspaceCommandHost"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  if (child) layout->addWidget(child);

  auto* open = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_K), this);
  open->setContext(Qt::WindowShortcut);
  connect(open, &QShortcut::activated, this, [this] {
    const CommandContext context = contextForKeys();
    if (commandActiveScope(context) == views::AppFocusScope::dialog || !isOnTopRoute(context.context)) return;
    openPalette();
  });
  for (const auto& [keys, id] : buildCommandShortcutMap(container)) {
    auto* shortcut = new QShortcut(keys.sequence(), this);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, [this, id = id] { invoke(id); });
  }
}

CommandPalette* WorkspaceCommandHost::palette() {
  if (palette_) return palette_;
  palette_ = new CommandPalette(this);
  palette_->setGeometry(rect());
  connect(palette_, &CommandPalette::chosen, this, [this](const QString& id) {
    QPointer<QWidget> from = openedFrom_ ? openedFrom_ : QPointer<QWidget>(this);
    if (from) from->setFocus();
    launchCommand(id, {container_, from});
  });
  return palette_;
}

WorkspaceCommandHost* WorkspaceCommandHost::of(const QWidget* widget) {
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    if (auto* host = qobject_cast<const WorkspaceCommandHost*>(w))
      return const_cast<WorkspaceCommandHost*>(host);
  }
  return nullptr;
}

CommandContext WorkspaceCommandHost::contextForKeys() const {
  QWidget* focused = QApplication::focusWidget();
  QWidget* self = const_cast<WorkspaceCommandHost*>(this);
  return {container_, focused && isAncestorOf(focused) ? focused : self};
}

void WorkspaceCommandHost::openPalette() {
  if (!container_) return;
  const CommandContext context = contextForKeys();
  CommandPalette* shown = palette();
  if (!shown->isOpen()) openedFrom_ = context.context;
  // The commands enabled at this moment.
  shown->setGeometry(rect());
  shown->raise();
  shown->open(buildCommandPaletteActions(context));
}

void WorkspaceCommandHost::invoke(const QString& id) {
  if (!container_ || (palette_ && palette_->isOpen())) return;
  const CommandContext context = contextForKeys();
  if (!isOnTopRoute(context.context)) return;
  if (commandActiveScope(context) == views::AppFocusScope::dialog) return;
  launchCommand(id, context);
}

void WorkspaceCommandHost::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (palette_) palette_->setGeometry(rect());
}

void openCommandPalette(QWidget* context) {
  WorkspaceCommandHost* host = WorkspaceCommandHost::of(context);
  if (!host) throw state::StateError(QStringLiteral("No command palette above this view"));
  host->openPalette();
}

bool isOnTopRoute(const QWidget* widget) {
  if (!widget) return true;
  // Each navigator and router on the way up must show the page that holds the widget.
  const QWidget* below = widget;
  for (const QWidget* w = widget->parentWidget(); w; below = w, w = w->parentWidget()) {
    if (auto* stack = qobject_cast<const views::PageNavigator*>(w)) {
      if (stack->currentWidget() != below) return false;
    } else if (auto* routes = qobject_cast<const router::RouterView*>(w)) {
      if (routes->currentWidget() != below) return false;
    }
  }
  return true;
}

QWidget* withWorkspaceCommandHost(state::StateContainer& container, QWidget* content) {
  return new WorkspaceCommandHost(container, content);
}

}  // namespace vorlen::workspace

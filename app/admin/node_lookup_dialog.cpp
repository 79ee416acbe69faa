/*
 * Shows a spectrum's nodes as a searchable list inside a dialog with a single close button. The
 * widget keeps the full row set it was given and, on each change of the search text, filters it
 * through matchNodeSummaries and rebuilds the visible list. The dialog function hands its rows to
 * a body factory and stays suspended until the dialog ends; nothing is returned to the caller.
 */
#include "admin/node_lookup_dialog.h"

#include <QAction>
#include <QVBoxLayout>

#include "admin/admin_widgets.h"
#include "admin/export_lock_controller.h"
#include "admin/export_lock_style.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/scoped_dialogs.h"

namespace vorlen::admin {

namespace st = export_style;

SpectrumNodeLookup::SpectrumNodeLookup(std::vector<AdminSpectrumNodeSummary> rows, QWidget* parent)
    : QWidget(parent), rows_(std::move(rows)) {
  setObjectName(QStringLiteral("node-lookup"));
  setMinimumWidth(st::kLookupWidth - 48);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  search_ = new LineField(st::kLookupSearch);
  search_->setObjectName(QStringLiteral("node-lookup-search"));
  searchIcon_ = search_->addAction(QIcon(), QLineEdit::LeadingPosition);
  column->addWidget(search_);
  auto* scroll = new ScrollColumn;
  scroll->setObjectName(QStringLiteral("node-lookup-rows"));
  scroll->setFixedHeight(st::kLookupHeight);
  column->addWidget(scroll);
  list_ = scroll;
  connect(search_, &QLineEdit::textChanged, this, &SpectrumNodeLookup::showMatches);
  // Fills the list by hand, since textChanged reports only later edits. It must follow the
  // creation of search_ and list_, which showMatches reads.
  showMatches();
}

void SpectrumNodeLookup::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The theme is known once the dialog is in the window.
  searchIcon_->setIcon(
      views::iconOf(views::AppIcon::search, 16, theme::ThemeScope::themeOf(this).colors.mutedForeground));
}

void SpectrumNodeLookup::showMatches() {
  // list_ is declared as a plain QWidget; the cast holds because the constructor stores nothing
  // but a ScrollColumn there.
  auto* scroll = static_cast<ScrollColumn*>(list_);
  scroll->clear();
  const std::vector<AdminSpectrumNodeSummary> matches = matchNodeSummaries(rows_, search_->text());
  // Counts matched rows only, so the empty-state text leaves it at 0 and dividers add nothing.
  shown_ = int(matches.size());
  if (matches.empty()) {
    auto* none = mutedText(st::kLookupEmpty, views::TextSize::body14);
    none->setObjectName(QStringLiteral("node-lookup-empty"));
    none->setAlignment(Qt::AlignCenter);
    scroll->column()->addWidget(none);
    return;
  }
  bool first = true;
  for (const AdminSpectrumNodeSummary& row : matches) {
    // A divider goes before each row but the first: three matches get two dividers and none trails
    // at the end.
    if (!first) scroll->column()->addWidget(divider());
    first = false;
    auto* title = new views::ThemedLabel(row.title, views::TextRole::foreground, views::TextSize::body14);
    title->setObjectName(QStringLiteral("node-lookup-title"));
    title->setWordWrap(true);
    scroll->column()->addWidget(title);
    // A depth of 0 still prints as 0, because the test is whether the optional holds a value; only
    // an absent depth becomes a dash.
    scroll->column()->addWidget(
        selectableText(QStringLiteral("ID: ") + row.nodeId.text() + QStringLiteral("    层级: ") +
                           (row.depth ? QString::number(*row.depth) : QStringLiteral("-")),
                       views::TextRole::mutedForeground, views::TextSize::small12));
  }
}

QCoro::Task<void> showSpectrumNodeLookupDialog(QWidget* context, qint64 spectrumId,
                                               std::vector<AdminSpectrumNodeSummary> rows) {
  // The factory owns the rows and copies them into the widget it builds, so the caller's vector
  // need not outlive the call.
  auto body = [rows = std::move(rows)] { return static_cast<QWidget*>(new SpectrumNodeLookup(rows)); };
  const views::DialogAction close{
      .label = st::kClose, .value = true, .objectName = QStringLiteral("node-lookup-close")};
  const QString title = QStringLiteral("题谱 %1 节点对照表").arg(spectrumId);
  auto showing =
      views::showActionDialog(context, title, std::move(body), {close}, QStringLiteral("node-lookup-dialog"));
  co_await std::move(showing);
}

}  // namespace vorlen::admin

/*
 * Builds the views that AdminShell puts up for the states of the admin answer. The loading,
 * failure and refusal views all end in adminScaffold, the last two with a centredState inside, so
 * margins and header stay alike. No state is kept here: each function returns a new widget without
 * a parent, and the caller has to place it in a layout or delete it.
 */
#include "admin/admin_gate_views.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "admin/admin_style.h"
#include "frame/router/router.h"
#include "frame/views/icon_view.h"
#include "frame/views/kit_button.h"
#include "frame/views/skeletons.h"
#include "frame/views/themed_label.h"

namespace vorlen::admin {

using views::TextRole;
using views::TextSize;
using views::ThemedLabel;

// `content` becomes a child of the scaffold and is deleted with it, which is why AdminShell takes
// its page back before it drops an old scaffold. The bottom margin is 0 so that the content
// reaches the lower edge.
QWidget* adminScaffold(QWidget* content, bool showHeader) {
  auto* scaffold = new QWidget;
  auto* column = new QVBoxLayout(scaffold);
  column->setContentsMargins(style::kPagePadding, style::kPagePadding, style::kPagePadding, 0);
  column->setSpacing(style::kHeaderGap);
  if (showHeader) {
    auto* header = new ThemedLabel(style::kHeaderTitle, TextRole::foreground, TextSize::title18);
    header->setObjectName(QStringLiteral("header"));
    header->setWeight(600);
    column->addWidget(header);
  }
  column->addWidget(content, 1);
  return scaffold;
}

QWidget* centredState(std::optional<views::AppIcon> icon, bool destructiveIcon, const QString& title,
                      const QString& text, QWidget* action) {
  auto* box = new QWidget;
  auto* outer = new QVBoxLayout(box);
  // The scaffold leaves no margin at the bottom, so the state brings its own.
  outer->setContentsMargins(0, 0, 0, style::kPagePadding);
  auto* state = new QWidget;
  state->setMaximumWidth(style::kStateWidth);
  auto* column = new QVBoxLayout(state);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(style::kStateGap);
  if (icon) {
    auto* view = new views::IconView(
        *icon, style::kStateIconSize,
        destructiveIcon ? views::IconRole::destructive : views::IconRole::mutedForeground);
    view->setObjectName(QStringLiteral("state-icon"));
    column->addWidget(view, 0, Qt::AlignHCenter);
  }
  auto* heading = new ThemedLabel(title, TextRole::foreground, TextSize::large16);
  heading->setObjectName(QStringLiteral("state-title"));
  heading->setWeight(600);
  heading->setAlignment(Qt::AlignCenter);
  heading->setWordWrap(true);
  column->addWidget(heading);
  if (!text.isEmpty()) {
    auto* body = new ThemedLabel(text, TextRole::mutedForeground, TextSize::body14);
    body->setObjectName(QStringLiteral("state-text"));
    body->setAlignment(Qt::AlignCenter);
    body->setWordWrap(true);
    column->addWidget(body);
  }
  if (action) {
    column->addSpacing(4);
    column->addWidget(action, 0, Qt::AlignHCenter);
  }
  // With stretch 1 the state grows up to kStateWidth; the spacers on both sides share what is left
  // of a wider row.
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(state, 1);
  row->addStretch();
  outer->addStretch();
  outer->addLayout(row);
  outer->addStretch();
  return box;
}

QWidget* adminLoadingView() {
  auto* box = new QWidget;
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(new views::SkeletonRows(QStringLiteral("admin-shell-skeleton"),
                                            QStringLiteral("admin-shell"), style::kSkeletonRows));
  column->addStretch();
  return adminScaffold(box, true);
}

QWidget* adminStatusErrorView(const errors::AppError& error, std::function<void()> retry) {
  auto* button = new views::KitButton(style::kRetry, views::ButtonVariant::outline);
  button->setObjectName(QStringLiteral("retry"));
  // The callback is held by the connection and so lives as long as the button; an empty one makes
  // the click do nothing. If it gets this view replaced, AdminShell removes the view with
  // deleteLater, so the button outlasts the handling of its own click.
  QObject::connect(button, &QPushButton::clicked, button, [retry = std::move(retry)] {
    if (retry) retry();
  });
  return adminScaffold(
      centredState(views::AppIcon::warning, true, style::kStatusFailedTitle, error.userMessage(), button),
      true);
}

QWidget* adminNoPermissionView() {
  auto* button = new views::KitButton(style::kBackHome, views::ButtonVariant::primary);
  button->setObjectName(QStringLiteral("back-home"));
  // The router is looked up at the click, because the button has no parent yet while the view is
  // built. Without a router the click does nothing.
  QObject::connect(button, &QPushButton::clicked, button, [button] {
    if (auto* router = router::Router::of(button)) router->go(QStringLiteral("/"));
  });
  return adminScaffold(centredState(views::AppIcon::shield, false, style::kNoPermissionTitle,
                                    style::kNoPermissionText, button),
                       true);
}

}  // namespace vorlen::admin

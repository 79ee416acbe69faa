#include "frame/links/link_views.h"

#include <QVBoxLayout>

#include "frame/links/link_opener.h"
#include "frame/links/link_views_style.h"
#include "frame/state/state_scope.h"
#include "frame/views/icon_button.h"
#include "frame/views/themed_label.h"

namespace vorlen::links {

namespace {

std::shared_ptr<const LinkOpener> openerFor(const QWidget* view) {
  if (state::StateContainer* container = state::StateScope::containerOf(view))
    return container->read(linkOpenerProvider);
  return std::make_shared<const LinkOpener>(LinkOpener::system());
}

views::AppIcon channelIcon(HelpLinkChannel channel) {
  switch (channel) {
    case HelpLinkChannel::bilibili:
      return views::AppIcon::video;
    case HelpLinkChannel::douyin:
      return views::AppIcon::musicNote;
    case HelpLinkChannel::xiaohongshu:
      return views::AppIcon::notebook;
    case HelpLinkChannel::browser:
      break;
  }
  return views::AppIcon::openInNew;
}

// The opener never throws, so nothing escapes this detached step.
QCoro::Task<void> awaitAttempt(QPointer<QWidget> view, QCoro::Task<bool> attempt,
                               std::function<void(bool)> finish) {
  const bool opened = co_await std::move(attempt);
  if (view) finish(opened);
}

}  // namespace

LinkFailureView::LinkFailureView(views::IconButton* button, int failureGap, QWidget* parent)
    : QWidget(parent), button_(button) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(failureGap);
  button_->setParent(this);
  column->addWidget(button_, 0, Qt::AlignLeft);
  failure_ = new views::ThemedLabel(QString::fromUtf8(style::kFailureText), views::TextRole::destructive,
                                    views::TextSize::small12, this);
  failure_->setObjectName(QStringLiteral("link-failure"));
  failure_->hide();
  column->addWidget(failure_);
}

void LinkFailureView::finishAttempt(bool opened) {
  failed_ = !opened;
  failure_->setVisible(failed_);
  emit attemptFinished(opened);
}

OpenInBrowserLink::OpenInBrowserLink(HelpTopicPublicLink link, QWidget* parent)
    : LinkFailureView(new views::IconButton(views::AppIcon::openInNew, style::kBrowserLinkIconSize,
                                            views::IconRole::mutedForeground),
                      0, parent),
      link_(std::move(link)) {
  setObjectName(QStringLiteral("open-in-browser-link"));
  button()->setText(QString::fromUtf8(style::kBrowserLinkLabel));
  button()->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  connect(button(), &QToolButton::clicked, this, &OpenInBrowserLink::press);
}

void OpenInBrowserLink::press() {
  awaitAttempt(this, openerFor(this)->openExternal(link_.url),
               [this](bool opened) { finishAttempt(opened); });
}

HelpLinkTile::HelpLinkTile(HelpTopicPublicConfig config, HelpTopicPublicLink link, QWidget* parent)
    : LinkFailureView(
          new views::IconButton(channelIcon(link.channel), style::kTileIconSize, views::IconRole::foreground),
          style::kTileFailureGap, parent),
      config_(std::move(config)),
      link_(std::move(link)) {
  setObjectName(QStringLiteral("help-link-tile"));
  button()->setText(link_.label);
  button()->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  connect(button(), &QToolButton::clicked, this, &HelpLinkTile::press);
}

void HelpLinkTile::press() {
  awaitAttempt(this, openerFor(this)->openHelpLink(config_, link_),
               [this](bool opened) { finishAttempt(opened); });
}

}  // namespace vorlen::links

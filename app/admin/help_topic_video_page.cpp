/*
 * Draws the topic list from the controller's state and sends the user's actions back to that
 * controller. The first showing picks the client and subscribes; after that each change signal
 * runs refresh(), which rebuilds the banner and the cards from scratch. Actions pass through
 * start(), which drops them until the subscription exists, and run as guarded coroutines. Editing,
 * deleting and restoring first wait for a dialog, then check that the page is still alive before
 * they touch the controller.
 */
#include "admin/help_topic_video_page.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QSignalBlocker>

#include "admin/admin_style.h"
#include "admin/admin_widgets.h"
#include "admin/confirm_dialogs.h"
#include "admin/help_topic_editor.h"
#include "admin/seeding_style.h"
#include "frame/app_state/app_sources.h"
#include "frame/errors/error_views.h"
#include "frame/shell/guarded_action.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/icon_view.h"
#include "frame/views/kit_button.h"
#include "frame/views/skeletons.h"

namespace vorlen::admin {

namespace st = seeding_style;
using views::ButtonVariant;
using views::KitButton;

namespace {

// Gives a word rather than a bool because it ends the badge's object name: an enabled, undeleted
// link is found as "help-topic-link-shown", any other as "help-topic-link-hidden".
QString linkIsShown(const HelpTopicLink& link) {
  return link.enabled && !link.deletedAt ? QStringLiteral("shown") : QStringLiteral("hidden");
}

}  // namespace

// Lays out the fixed frame only: the header row, plus a banner slot and a list slot that stay
// empty until refresh() fills them. Nothing is read from the container here; that waits for the
// first showEvent().
AdminHelpTopicVideoPage::AdminHelpTopicVideoPage(state::StateContainer& container, QWidget* parent)
    : QWidget(parent), container_(container) {
  setObjectName(QStringLiteral("AdminHelpTopicVideoPage"));
  QVBoxLayout* column = pageColumn(this, 960)->column();
  auto* titles = new QWidget;
  titles->setFixedWidth(360);
  auto* titleColumn = new QVBoxLayout(titles);
  titleColumn->setContentsMargins(0, 0, 0, 0);
  titleColumn->addWidget(st::pageTitle(QStringLiteral("帮助视频/图文链接配置")));
  auto* intro = mutedText(
      QStringLiteral("按帮助主题维护 B 站、抖音、小红书和浏览器兜底入口，保存后用户端可读取最新配置。"));
  intro->setWordWrap(true);
  titleColumn->addWidget(intro);
  includeDeleted_ = new CheckBox(QStringLiteral("显示已删除"));
  includeDeleted_->setObjectName(QStringLiteral("admin.helpTopicVideo.includeDeletedSwitch"));
  refresh_ = new KitButton(QStringLiteral("刷新"), ButtonVariant::outline);
  refresh_->setObjectName(QStringLiteral("admin.helpTopicVideo.refreshButton"));
  add_ = new KitButton(QStringLiteral("新增帮助主题"), ButtonVariant::primary);
  add_->setObjectName(QStringLiteral("admin.helpTopicVideo.addButton"));
  column->addWidget(wrappingRow({titles, includeDeleted_, refresh_, add_}, 12));
  auto* bannerBox = new QWidget;
  bannerSlot_ = new QVBoxLayout(bannerBox);
  bannerSlot_->setContentsMargins(0, 0, 0, 0);
  column->addWidget(bannerBox);
  auto* listBox = new QWidget;
  listBox->setObjectName(QStringLiteral("admin-help-topic-list"));
  listSlot_ = new QVBoxLayout(listBox);
  listSlot_->setContentsMargins(0, 0, 0, 0);
  listSlot_->setSpacing(style::kColumnSpacing);
  column->addWidget(listBox);

  connect(includeDeleted_, &QCheckBox::toggled, this, [this](bool on) {
    start(QStringLiteral("AdminHelpTopicVideoPage.includeDeleted"),
          [this, on] { return controller().setIncludeDeleted(on); });
  });
  connect(refresh_, &QPushButton::clicked, this, [this] {
    start(QStringLiteral("AdminHelpTopicVideoPage.load"), [this] { return controller().load(); });
  });
  // With no topic the editor opens for a new one, and save() later gets the same nullopt.
  connect(add_, &QPushButton::clicked, this, [this] { edit(std::nullopt); });
}

void AdminHelpTopicVideoPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Later showings keep the first subscription, so coming back to the page neither subscribes
  // twice nor picks another client.
  if (subscription_) return;
  // The client has to be stored before watch(): the provider is looked up by it, and state() and
  // controller() must reach the same one.
  client_ = container_.read(app_state::serverAccessProvider).client;
  subscription_ = container_.watch(adminHelpTopicVideoControllerProvider(client_), this);
  connect(subscription_, &state::Subscription::changed, this, &AdminHelpTopicVideoPage::refresh);
  // A message already shown before the page was left is not shown again.
  if (const auto* s = state()) shownMessage_ = s->message;
  // Draws the state as it stands now, without waiting for a change signal.
  refresh();
}

// Null before the first showing, when there is no client to look up by, so callers have to test
// the result as refresh() does.
const AdminHelpTopicVideoState* AdminHelpTopicVideoPage::state() const {
  return subscription_ ? container_.peek(adminHelpTopicVideoControllerProvider(client_)) : nullptr;
}

// Makes no check of its own: before the first showing client_ is still null. The page's handlers
// call it only inside actions given to start(), which does check.
AdminHelpTopicVideoController& AdminHelpTopicVideoPage::controller() const {
  return container_.notifier(adminHelpTopicVideoControllerProvider(client_));
}

// Before the first showing the action is dropped, not queued for later.
void AdminHelpTopicVideoPage::start(const QString& label, std::function<QCoro::Task<void>()> action) {
  if (!subscription_) return;
  shell::startGuarded(label, this, std::move(action));
}

// The lambda holds a QPointer and its own copy of the topic, since the cards can be rebuilt or the
// page destroyed while the editor is open.
void AdminHelpTopicVideoPage::edit(std::optional<HelpTopicAdminDetail> topic) {
  QPointer<AdminHelpTopicVideoPage> self(this);
  start(QStringLiteral("AdminHelpTopicVideoPage.edit"), [self, topic]() -> QCoro::Task<void> {
    auto showing = showHelpTopicEditor(self, topic);
    std::optional<HelpTopicUpsertRequest> request = co_await std::move(showing);
    // No request means the editor closed with nothing to save; a null self means the page went
    // away meanwhile. Either one ends the action before controller() is reached.
    if (!request || !self) co_return;
    // The topic goes along as it was when the editor opened, not as the list may show it by now.
    auto saving = self->controller().save(topic, *request);
    co_await std::move(saving);
  });
}

// The reference points into the clicked card's handler, which may not outlive the wait, so the
// coroutine takes a copy of the topic before it asks.
void AdminHelpTopicVideoPage::confirmDelete(const HelpTopicAdminDetail& topic) {
  QPointer<AdminHelpTopicVideoPage> self(this);
  start(QStringLiteral("AdminHelpTopicVideoPage.delete"), [self, topic]() -> QCoro::Task<void> {
    auto asking = askToConfirmWrite(
        self, QStringLiteral("确认删除帮助主题"),
        QStringLiteral("将删除「%1」及其所有渠道链接，用户端不再展示。是否继续？").arg(topic.title),
        QStringLiteral("删除"), QStringLiteral("admin.helpTopicVideo.confirmDeleteButton"),
        QStringLiteral("admin-help-topic-delete-dialog"));
    const bool go = co_await std::move(asking);
    if (!go || !self) co_return;
    auto removing = self->controller().remove(topic);
    co_await std::move(removing);
  });
}

// Runs like confirmDelete(), but the question shows the topic key beside the title, since
// restoring makes that key readable for users again.
void AdminHelpTopicVideoPage::confirmRestore(const HelpTopicAdminDetail& topic) {
  QPointer<AdminHelpTopicVideoPage> self(this);
  start(QStringLiteral("AdminHelpTopicVideoPage.restore"), [self, topic]() -> QCoro::Task<void> {
    auto asking = askToConfirmWrite(
        self, QStringLiteral("确认恢复帮助主题"),
        QStringLiteral("将恢复「%1」（%2）及其已删除的渠道链接，用户端可再次读取该 key。是否继续？")
            .arg(topic.title, topic.topicKey),
        QStringLiteral("恢复"), QStringLiteral("admin.helpTopicVideo.confirmRestoreButton"),
        QStringLiteral("admin-help-topic-restore-dialog"));
    const bool go = co_await std::move(asking);
    if (!go || !self) co_return;
    auto restoring = self->controller().restore(topic);
    co_await std::move(restoring);
  });
}

// A card is a one-time picture of its topic: the handlers hold a copy, and a later change shows
// because refresh() builds a new card. A deleted topic can only be restored; its toggle, edit and
// delete controls stay in view but disabled. While busy, the restore button is disabled too.
QWidget* AdminHelpTopicVideoPage::topicCard(const HelpTopicAdminDetail& topic, bool busy) {
  const bool deleted = topic.deletedAt.has_value();
  auto* card = new Card;
  card->setObjectName(QStringLiteral("help-topic-card-") + topic.topicKey);
  auto* row = new QHBoxLayout;
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  texts->addWidget(sectionTitle(topic.title));
  texts->addWidget(mutedText(topic.topicKey));
  // A description made only of blanks counts as none, so it leaves no empty line on the card.
  if (topic.description && !topic.description->trimmed().isEmpty()) {
    auto* description = mutedText(*topic.description, views::TextSize::body14);
    description->setWordWrap(true);
    texts->addWidget(description);
  }
  row->addLayout(texts, 1);
  auto* right = new QVBoxLayout;
  auto* enabled = new CheckBox(QString());
  enabled->setObjectName(QStringLiteral("admin.helpTopicVideo.enabledToggle"));
  // Set before the connect below, so filling in the stored value does not call setEnabled(). A
  // deleted topic reads as off even if its enabled flag is still true.
  enabled->setChecked(topic.enabled && !deleted);
  enabled->setEnabled(!deleted && !busy);
  // A click flips the box before the controller has answered; the card built by the next refresh()
  // shows what the state then holds.
  connect(enabled, &QCheckBox::toggled, this, [this, topic](bool on) {
    start(QStringLiteral("AdminHelpTopicVideoPage.enable"),
          [this, topic, on] { return controller().setEnabled(topic, on); });
  });
  right->addWidget(enabled, 0, Qt::AlignRight);
  right->addWidget(mutedText(deleted         ? QStringLiteral("已删除")
                             : topic.enabled ? QStringLiteral("已启用")
                                             : QStringLiteral("已停用")),
                   0, Qt::AlignRight);
  row->addLayout(right);
  card->column()->addLayout(row);
  // Counts what the links' own flags allow, whatever the topic's flag says. With three links, one
  // disabled and one deleted, the badges read "渠道 3 个" and "可展示 1 个".
  qint64 shown = 0;
  for (const HelpTopicLink& link : topic.links)
    if (link.enabled && !link.deletedAt) ++shown;
  QList<QWidget*> tags{new Badge(QStringLiteral("排序 ") + QString::number(topic.sortOrder)),
                       new Badge(QStringLiteral("渠道 %1 个").arg(topic.links.size())),
                       new Badge(QStringLiteral("可展示 %1 个").arg(shown)),
                       new Badge(QStringLiteral("更新 ") + formatHelpTopicTime(topic.updatedAt))};
  card->column()->addWidget(wrappingRow(tags, style::kWrapGap));
  if (!topic.links.empty()) {
    QList<QWidget*> links;
    // Hidden links are listed as well, marked "⊘" instead of "▶", so the badges here match the
    // total count and not the shown one.
    for (const HelpTopicLink& link : topic.links) {
      auto* tag = new Badge((link.enabled && !link.deletedAt ? QStringLiteral("▶ ") : QStringLiteral("⊘ ")) +
                            helpLinkChannelName(link.channel) + QStringLiteral(" · ") + link.label);
      tag->setObjectName(QStringLiteral("help-topic-link-") + linkIsShown(link));
      tag->setToolTip(link.url);
      links << tag;
    }
    card->column()->addWidget(wrappingRow(links, style::kWrapGap));
  }
  QList<QWidget*> actions;
  if (deleted) {
    auto* restore = new KitButton(QStringLiteral("恢复"), ButtonVariant::primary);
    restore->setObjectName(QStringLiteral("admin.helpTopicVideo.restoreButton"));
    restore->setEnabled(!busy);
    connect(restore, &QPushButton::clicked, this, [this, topic] { confirmRestore(topic); });
    actions << restore;
  }
  auto* editButton = new KitButton(QStringLiteral("编辑"), ButtonVariant::outline);
  editButton->setObjectName(QStringLiteral("admin.helpTopicVideo.editButton"));
  editButton->setEnabled(!deleted && !busy);
  connect(editButton, &QPushButton::clicked, this, [this, topic] { edit(topic); });
  auto* deleteButton = new KitButton(QStringLiteral("删除"), ButtonVariant::outline);
  deleteButton->setObjectName(QStringLiteral("admin.helpTopicVideo.deleteButton"));
  deleteButton->setDestructiveLabel(true);
  deleteButton->setEnabled(!deleted && !busy);
  connect(deleteButton, &QPushButton::clicked, this, [this, topic] { confirmDelete(topic); });
  actions << editButton << deleteButton;
  auto* actionRow = new QHBoxLayout;
  // The stretch comes first and takes the spare width, which pushes the buttons to the right edge.
  actionRow->addStretch();
  for (QWidget* a : actions) actionRow->addWidget(a);
  card->column()->addLayout(actionRow);
  return card;
}

// Runs on the first showing and on each change signal. The banner and the cards are thrown away
// every time, so no pointer to them may be kept in a field.
void AdminHelpTopicVideoPage::refresh() {
  const AdminHelpTopicVideoState* s = state();
  if (!s) return;
  // A running load or save disables the top row and the card controls alike; topicCard() gets the
  // same flag.
  const bool busy = s->loading || s->saving;
  // The icon takes the theme's colour, known once the page is in the window.
  refresh_->setIcon(
      views::iconOf(views::AppIcon::refresh, 16, theme::ThemeScope::themeOf(this).colors.foreground));
  {
    // setChecked() emits toggled, and that handler calls setIncludeDeleted(). Without the blocker,
    // copying the state into the box would send it back as a new request.
    const QSignalBlocker quiet(includeDeleted_);
    includeDeleted_->setChecked(s->includeDeleted);
  }
  includeDeleted_->setEnabled(!busy);
  refresh_->setEnabled(!busy);
  add_->setEnabled(!busy);
  clearLayout(bannerSlot_);
  // The error does not replace the list: topics still in the state are drawn below the banner.
  // Retry runs the same load as the refresh button.
  if (s->error) {
    auto* retry = new KitButton(QStringLiteral("重试"), ButtonVariant::outline);
    retry->setObjectName(QStringLiteral("admin.helpTopicVideo.retryButton"));
    connect(retry, &QPushButton::clicked, this, [this] {
      start(QStringLiteral("AdminHelpTopicVideoPage.load"), [this] { return controller().load(); });
    });
    auto* banner = new Alert(*s->error, retry);
    banner->setObjectName(QStringLiteral("admin.helpTopicVideo.errorBanner"));
    bannerSlot_->addWidget(banner);
  }
  clearLayout(listSlot_);
  // The skeleton is for a load with nothing to show yet; a reload keeps the present cards in view,
  // disabled. Once loading ends with no topics the empty text appears, also below an error banner.
  if (s->loading && s->topics.empty()) {
    listSlot_->addWidget(new views::SkeletonRows(QStringLiteral("admin-help-topic-list-skeleton"),
                                                 QStringLiteral("admin-help-topic-skeleton-row"), 6));
  } else if (s->topics.empty()) {
    auto* none = mutedText(QStringLiteral("暂无帮助链接配置"), views::TextSize::body14);
    none->setObjectName(QStringLiteral("admin.helpTopicVideo.empty"));
    none->setAlignment(Qt::AlignCenter);
    listSlot_->addWidget(none);
  } else {
    for (const HelpTopicAdminDetail& topic : s->topics) listSlot_->addWidget(topicCard(topic, busy));
  }
  // State changes that carry the same message toast once: "A" then "A" again shows one toast,
  // while "A", no message, "A" shows two, because the empty message resets shownMessage_.
  if (s->message && s->message != shownMessage_ && isVisible())
    errors::showToastWhileShown(this, *s->message);
  // Recorded even when no toast was shown, so a message that came while the page was hidden does
  // not pop up later.
  shownMessage_ = s->message;
}

}  // namespace vorlen::admin

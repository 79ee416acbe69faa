/*
 * Shows a help text and, for a known topic key, the links or video the server has configured for
 * it. The configuration is loaded by key through a provider; the content widget watches that
 * provider and refills only its topic area when the state changes, while the help text stays put.
 * One special key leads to a chooser of links, the other keys to a play button that falls back to
 * the same chooser when no playable file is found. The dialog wraps this content, and an opener
 * registered with the shell makes it available to help buttons elsewhere.
 */
#include "social/help_topics.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

#include "client/endpoints.h"
#include "frame/app_state/app_sources.h"
#include "frame/links/link_views.h"
#include "frame/shell/help_popover.h"
#include "frame/state/state_scope.h"
#include "frame/views/close_header_bar.h"
#include "frame/views/kit_button.h"
#include "frame/views/kit_dialog.h"
#include "frame/views/page_navigator.h"
#include "frame/views/scoped_dialogs.h"
#include "frame/views/themed_label.h"
#include "media/views/busy_spinner.h"
#include "social/help_style.h"
#include "social/social_parts.h"

namespace vorlen::social {

using views::TextRole;
using views::TextSize;
using views::ThemedLabel;
using TopicValue = state::AsyncValue<std::optional<HelpTopicPublicConfig>>;

// Accepts only an http or https address with a host whose path ends in .mp4 or .m4v. Case does not
// matter, and a query after the file name does no harm, because path() leaves it out.
bool isDirectVideoUrl(const QString& raw) {
  const QString url = raw.trimmed();
  if (url.isEmpty()) return false;
  const QString lower = url.toLower();
  // The markers are looked for in the whole lower-cased address, query included, and a hit rules
  // it out whatever its ending.
  for (const char* marker : {"full_v20260807", "full_v20260713", "full_v20260917"}) {
    if (lower.contains(QLatin1String(marker))) return false;
  }
  // Strict parsing rejects malformed addresses instead of repairing them as the default mode does.
  const QUrl parsed(url, QUrl::StrictMode);
  if (!parsed.isValid()) return false;
  const QString scheme = parsed.scheme().toLower();
  if ((scheme != u"http" && scheme != u"https") || parsed.host().isEmpty()) return false;
  const QString path = parsed.path().toLower();
  return path.endsWith(u".mp4") || path.endsWith(u".m4v");
}

// The first match in the configured order wins; links of other channels are passed over even if
// they point to a video file.
std::optional<HelpTopicPublicLink> findDirectVideoLink(const HelpTopicPublicConfig& config) {
  for (const HelpTopicPublicLink& link : config.links) {
    if (link.channel == HelpLinkChannel::browser && isDirectVideoUrl(link.url)) return link;
  }
  return std::nullopt;
}

// An empty result is what sends videoSection to the link chooser.
std::optional<QString> directVideoUrl(const HelpTopicPublicConfig& config) {
  const auto link = findDirectVideoLink(config);
  if (!link || link->url.trimmed().isEmpty()) return std::nullopt;
  return link->url.trimmed();
}

const state::Family<QString, state::FutureHolder<std::optional<HelpTopicPublicConfig>>>
    helpTopicConfigProvider(
        QStringLiteral("helpTopicConfigProvider"),
        [](state::Ref ref, QString key) -> QCoro::Task<std::optional<HelpTopicPublicConfig>> {
          const QString topicKey = key.trimmed();
          // A blank key ends with no topic, without a request to the server. Keys are trimmed here
          // as well as in the widget, because other callers may pass them raw.
          if (topicKey.isEmpty()) co_return std::nullopt;
          const app_state::ServerAccess access = ref.read(app_state::serverAccessProvider);
          co_return co_await access.requireClient().endpoints().helpTopicVideo.getEnabledHelpTopic(topicKey);
        });

namespace {

// A small spinner beside a muted line.
QWidget* loadingLine(const QString& text) {
  auto* row = new QWidget;
  row->setObjectName(QStringLiteral("help-topic-loading"));
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(help_style::kSmallGap);
  layout->addWidget(new media::BusySpinner(help_style::kSpinnerSize));
  layout->addWidget(new ThemedLabel(text, TextRole::mutedForeground, TextSize::small12), 1);
  return row;
}

// Plain text is set explicitly because these lines also carry descriptions from the server;
// automatic detection could render markup in them.
ThemedLabel* mutedLine(const QString& text, const QString& name) {
  auto* label = new ThemedLabel(text, TextRole::mutedForeground, TextSize::body14);
  label->setObjectName(name);
  label->setWordWrap(true);
  label->setTextFormat(Qt::PlainText);
  return label;
}

}  // namespace

// The topic area exists only with both a key and a container; otherwise the widget shows the help
// text alone and never calls rebuild(), which relies on that area.
HelpTopicContent::HelpTopicContent(const QString& helpText, const QString& topicKey,
                                   state::StateContainer* container, QWidget* parent)
    : QWidget(parent), key_(topicKey.trimmed()), container_(container) {
  setObjectName(QStringLiteral("help-topic-content"));
  setMaximumWidth(help_style::kContentMaxWidth);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea(this);
  scroll_ = scroll;
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* body = new QWidget;
  body_ = body;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* text = new ThemedLabel(helpText, TextRole::foreground, TextSize::body14);
  text->setObjectName(QStringLiteral("help-text"));
  text->setWordWrap(true);
  text->setTextFormat(Qt::PlainText);
  column->addWidget(text);
  if (!key_.isEmpty() && container_) {
    column->addSpacing(help_style::kTopicGap);
    topicArea_ = new QWidget;
    topicArea_->setObjectName(QStringLiteral("help-topic-area"));
    auto* area = new QVBoxLayout(topicArea_);
    area->setContentsMargins(0, 0, 0, 0);
    column->addWidget(topicArea_);
    // Connected after the area is in place, since rebuild() fills it. The direct call that follows
    // shows the state that is already there.
    connect(container_->watch(helpTopicConfigProvider(key_), this), &state::Subscription::changed, this,
            [this] { rebuild(); });
    rebuild();
  }
  column->addStretch(1);
  scroll->setWidget(body);
  // Must come after setWidget(), which turns the fill on for the widget it is given. With both
  // fills off, the dialog's own background shows through.
  body->setAutoFillBackground(false);
  scroll->viewport()->setAutoFillBackground(false);
  layout->addWidget(scroll);
  body->installEventFilter(this);
}

// Follows the two events after which the body may need another height: changed contents and a
// changed width. The event is passed on, so the body still handles it.
bool HelpTopicContent::eventFilter(QObject* watched, QEvent* event) {
  if (watched == body_ && (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize))
    fitHeight();
  return QWidget::eventFilter(watched, event);
}

// As tall as the text and the topic need, up to the cap; beyond it the body scrolls.
void HelpTopicContent::fitHeight() {
  const int width = scroll_->viewport()->width();
  // Wrapped text gets taller as it gets narrower, so the height is asked for at the current
  // viewport width. A need of 120 gives 120, a need of 900 gives the cap of 480.
  const int needed = body_->hasHeightForWidth() ? body_->heightForWidth(width) : body_->sizeHint().height();
  const int height = std::min(needed, help_style::kContentMaxHeight);
  // Written only when it differs, as a new minimum sets off another layout pass, which can lead
  // back here.
  if (scroll_->minimumHeight() != height) scroll_->setMinimumHeight(height);
}

// Empties the topic area and puts at most one widget back, chosen by the key and the state of the
// load.
void HelpTopicContent::rebuild() {
  const TopicValue* value = container_ ? container_->peek(helpTopicConfigProvider(key_)) : nullptr;
  QLayout* area = topicArea_->layout();
  // takeAt() hands over the layout item but not its widget, so the two are released separately.
  // The widget is hidden first because its deletion waits for the event loop and it would
  // otherwise stay visible until then.
  while (QLayoutItem* item = area->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      w->hide();
      w->deleteLater();
    }
    delete item;
  }
  if (!value) return;
  QWidget* shown = key_ == QLatin1String(kTutorialTopicKey) ? linkChooser(*value) : videoSection(*value);
  // A null result means there is nothing to offer, and the area stays empty.
  if (shown) area->addWidget(shown);
}

// Tells three cases apart: no value yet (loading line), a value without a topic or links (nothing
// shown), and a topic with links. The caller places the returned widget in a layout.
QWidget* HelpTopicContent::linkChooser(const TopicValue& value) {
  // The failure line appears only when there is no value to show; if a reload fails while the old
  // value is kept, the links stay.
  if (value.hasError() && !value.hasValue()) {
    return mutedLine(QStringLiteral("视频入口暂时不可用，请稍后再试。"), QStringLiteral("help-links-failed"));
  }
  const std::optional<HelpTopicPublicConfig>* topic = value.valueOrNull();
  if (!topic) return loadingLine(QStringLiteral("正在加载视频入口..."));
  if (!*topic || (*topic)->links.empty()) return nullptr;
  const HelpTopicPublicConfig& config = **topic;
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("help-link-chooser"));
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(help_style::kSmallGap);
  // A description of blanks alone counts as missing and is replaced by the fixed sentence.
  const QString description = config.description.value_or(QString()).trimmed();
  column->addWidget(
      mutedLine(description.isEmpty() ? QStringLiteral("选择你常用的应用查看视频或图文说明。") : description,
                QStringLiteral("help-links-description")));
  QList<QWidget*> chips;
  for (const HelpTopicPublicLink& link : config.links) chips << new links::HelpLinkTile(config, link);
  column->addWidget(wrapRow(chips, help_style::kSmallGap));
  return box;
}

// Handles failure and loading as the chooser does, with its own wording, then offers the first
// direct video both as a play button and as a link to the browser.
QWidget* HelpTopicContent::videoSection(const TopicValue& value) {
  if (value.hasError() && !value.hasValue()) {
    return mutedLine(QStringLiteral("视频暂时不可用，请稍后再试。"), QStringLiteral("help-video-failed"));
  }
  const std::optional<HelpTopicPublicConfig>* topic = value.valueOrNull();
  if (!topic) return loadingLine(QStringLiteral("正在加载…"));
  if (!*topic) return nullptr;
  const HelpTopicPublicConfig& config = **topic;
  const std::optional<QString> url = directVideoUrl(config);
  // A topic without a playable file still has its links to offer; the chooser gets the same value
  // and returns nothing if there are none.
  if (!url) return linkChooser(value);
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("help-video-section"));
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  const QString description = config.description.value_or(QString()).trimmed();
  if (!description.isEmpty()) {
    column->addWidget(mutedLine(description, QStringLiteral("help-video-description")));
    column->addSpacing(help_style::kDescriptionGap);
  }
  auto* play = new views::KitButton(QStringLiteral("播放说明视频"), views::ButtonVariant::outline);
  play->setObjectName(QStringLiteral("help-video-play"));
  play->setAppIcon(views::AppIcon::play, help_style::kPlayIconSize);
  // Title and address are copied for the click handler, because config belongs to the provider's
  // state and may be replaced by a reload before the click.
  const QString title = config.title.trimmed();
  const QString address = *url;
  connect(play, &QPushButton::clicked, this, [this, address, title] { playVideo(address, title); });
  column->addWidget(play, 0, Qt::AlignLeft);
  column->addSpacing(help_style::kSmallGap);
  // Dereferenced without a check because url is set only when this same search finds a link.
  column->addWidget(new links::OpenInBrowserLink(*findDirectVideoLink(config)), 0, Qt::AlignLeft);
  return box;
}

// Opens the video as an overlay page. The close callback has to be passed to the page's
// constructor, before the page's address is known, so it shares a pointer that is filled in right
// afterwards.
void HelpTopicContent::playVideo(const QString& url, const QString& title) {
  const QString shownTitle = title.isEmpty() ? QString::fromUtf8(views::kHelpVideoDefaultTitle) : title;
  // The page's close button (and a refused back) removes it from the navigator it is on.
  auto held = std::make_shared<QPointer<QWidget>>();
  auto* page = new views::CloseHeaderBar(url, shownTitle, [held] {
    QWidget* shown = held->data();
    // The shared pointer is a guarded one: if the page is already gone, closing does nothing.
    if (!shown) return;
    if (auto* navigator = views::PageNavigator::of(shown->parentWidget())) navigator->close(shown);
  });
  page->setObjectName(QStringLiteral("help-video-page"));
  *held = page;
  views::pushOverlayPage(this, page);
}

// Completes when the dialog has closed. The texts are taken by value because a coroutine can
// outlive its caller's arguments.
QCoro::Task<void> showHelpTopicDialog(QWidget* context, QString helpText, QString title, QString topicKey) {
  // Looked up from the context, as the new content has no parent yet to find it by. Without a
  // container the dialog still opens, with the help text only.
  QPointer<state::StateContainer> container = state::StateScope::containerOf(context);
  auto build = [helpText, title, topicKey, container]() -> QWidget* {
    auto* content = new HelpTopicContent(helpText, topicKey, container.data());
    auto* ok = new views::KitButton(QStringLiteral("我知道了"), views::ButtonVariant::primary);
    ok->setObjectName(QStringLiteral("help-topic-ok"));
    // The button is both sender and context, so the connection ends with it; closing starts from
    // the button to find the dialog it sits in.
    QObject::connect(ok, &QPushButton::clicked, ok, [ok] { views::closeScopedDialog(ok, true); });
    auto* dialog = new views::KitDialog(title, content, {ok});
    dialog->setObjectName(QStringLiteral("help-topic-dialog"));
    dialog->setProperty("topicKey", topicKey);
    return dialog;
  };
  auto showing = views::showScopedDialog<bool>(context, std::move(build));
  co_await std::move(showing);
}

// Registers the opener with the shell. The opener waits for the dialog, so the shell's task also
// lasts until the user closes it.
void installHelpTopicDialog() {
  shell::setHelpDialogOpener(
      [](QWidget* context, QString text, QString title, QString topicKey) -> QCoro::Task<void> {
        co_await showHelpTopicDialog(context, text, title, topicKey);
      });
}

}  // namespace vorlen::social

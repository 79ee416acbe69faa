#include "link_opener.h"

#include <QDesktopServices>
#include <QSet>

#include "frame/helpers/value_helpers.h"

namespace vorlen::links {

std::optional<QUrl> usableAddress(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return std::nullopt;
  const auto url = tryParseUri(trimmed);
  if (!url) return std::nullopt;
  const QString scheme = url->scheme().toLower();
  if (scheme != QLatin1String("https") && scheme != QLatin1String("http")) return std::nullopt;
  if (url->host().trimmed().isEmpty()) return std::nullopt;
  return url;
}

std::vector<QUrl> helpLinkCandidates(const HelpTopicPublicConfig& config, const HelpTopicPublicLink& link) {
  std::vector<QString> texts{link.url, link.fallbackUrl.value_or(QString())};
  if (link.channel != HelpLinkChannel::browser) {
    for (const HelpTopicPublicLink& other : config.links) {
      if (other.channel == HelpLinkChannel::browser) {
        texts.push_back(other.url);
        texts.push_back(other.fallbackUrl.value_or(QString()));
        break;
      }
    }
  }
  std::vector<QUrl> candidates;
  QSet<QString> seen;
  for (const QString& text : texts) {
    const auto url = usableAddress(text);
    if (!url) continue;
    const QString key = url->toString();
    if (seen.contains(key)) continue;
    seen.insert(key);
    candidates.push_back(*url);
  }
  return candidates;
}

LinkOpener LinkOpener::system() {
  return LinkOpener([](QUrl url) -> QCoro::Task<bool> { co_return QDesktopServices::openUrl(url); });
}

QCoro::Task<bool> LinkOpener::tryLaunch(QUrl url) const {
  try {
    const bool opened = co_await launch_(url);
    co_return opened;
  } catch (...) {
    co_return false;
  }
}

QCoro::Task<bool> LinkOpener::openExternal(QString address) const {
  const auto url = usableAddress(address);
  if (!url) co_return false;
  const bool opened = co_await tryLaunch(*url);
  co_return opened;
}

QCoro::Task<bool> LinkOpener::openHelpLink(HelpTopicPublicConfig config, HelpTopicPublicLink link) const {
  for (const QUrl& url : helpLinkCandidates(config, link)) {
    const bool launched = co_await tryLaunch(url);
    if (launched) co_return true;
  }
  co_return false;
}

// Features read it when a link is pressed; it has no registered name of its own.
const state::Holder<std::shared_ptr<const LinkOpener>> linkOpenerProvider(
    QStringLiteral("linkOpenerProvider"),
    [](state::Ref) { return std::make_shared<const LinkOpener>(LinkOpener::system()); },
    state::Life::keepAlive);

}  // namespace vorlen::links

#pragma once
// Opens help links outside the program. Only http and https addresses with a host ever reach the
// platform; a help link falls back to its second address and then to the topic's browser link.
#include <qcoro/qcorotask.h>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>
#include <vector>

#include "frame/state/state.h"
#include "records.h"

namespace vorlen::links {

// The address with surrounding blanks removed, when it is an http(s) address with a host.
std::optional<QUrl> usableAddress(const QString& text);

// The addresses to try for a link, each once, unusable ones skipped: its url, its fallbackUrl, then (for a
// channel other than browser) the topic's first browser link's url and fallbackUrl.
std::vector<QUrl> helpLinkCandidates(const HelpTopicPublicConfig& config, const HelpTopicPublicLink& link);

class LinkOpener {
 public:
  // Opens the address in external-application mode; true when the platform opened it.
  using Launch = std::function<QCoro::Task<bool>(QUrl)>;

  explicit LinkOpener(Launch launch) : launch_(std::move(launch)) {}
  // The system browser (or the app that claims the address).
  static LinkOpener system();

  // Never throws: refusals and launcher failures are false.
  QCoro::Task<bool> openExternal(QString address) const;
  QCoro::Task<bool> openHelpLink(HelpTopicPublicConfig config, HelpTopicPublicLink link) const;

 private:
  QCoro::Task<bool> tryLaunch(QUrl url) const;
  Launch launch_;
};

extern const state::Holder<std::shared_ptr<const LinkOpener>> linkOpenerProvider;

}  // namespace vorlen::links

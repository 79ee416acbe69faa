/*
 * Reduces stored help topics to the form a user may read and serves it by topic key. seed appends
 * topics to the list, publicTopic picks and filters one of them on each call, and the endpoint
 * sends its result. The data object is a child of the server created at registration, so
 * helpTopicDataOf needs that to have run.
 */
#include "stand_in_help_topics.h"

#include <algorithm>

#include "runtime/value_io.h"
#include "stand_in_args.h"
#include "stand_in_server.h"

namespace vorlen::standin {

namespace {

// A missing entry and an explicit null both count as no value.
std::optional<QString> optionalText(const Json& entry, const char* name) {
  const auto it = entry.find(name);
  if (it == entry.end() || it->is_null()) return std::nullopt;
  return readString(*it);
}

}  // namespace

HelpTopicData& helpTopicDataOf(Server& server) {
  return *server.findChild<HelpTopicData*>();
}

std::optional<HelpTopicPublicConfig> HelpTopicData::publicTopic(const QString& topicKey) const {
  for (const HelpTopicAdminDetail& topic : topics) {
    // Skipping instead of stopping lets a later entry with the same key answer when an earlier one
    // is disabled or deleted. Among several usable entries the first in the list wins.
    if (topic.topicKey != topicKey || !topic.enabled || topic.deletedAt) continue;
    HelpTopicPublicConfig config;
    config.topicKey = topic.topicKey;
    config.title = topic.title;
    config.description = topic.description;
    config.sortOrder = topic.sortOrder;
    config.updatedAt = topic.updatedAt;
    std::vector<HelpTopicLink> links;
    for (const HelpTopicLink& link : topic.links)
      if (link.enabled && !link.deletedAt) links.push_back(link);
    // Stable, so links with equal sortOrder keep their stored order: orders 2, 1, 1 come out as
    // second, third, first.
    std::stable_sort(links.begin(), links.end(), [](const HelpTopicLink& a, const HelpTopicLink& b) {
      return a.sortOrder < b.sortOrder;
    });
    for (const HelpTopicLink& link : links) {
      config.links.push_back(HelpTopicPublicLink{.channel = link.channel,
                                                 .label = link.label,
                                                 .url = link.url,
                                                 .fallbackUrl = link.fallbackUrl,
                                                 .sortOrder = link.sortOrder});
    }
    return config;
  }
  return std::nullopt;
}

void HelpTopicData::seed(const Json& seed) {
  const auto section = seed.find("helpTopics");
  if (section == seed.end()) return;
  for (const Json& entry : *section) {
    HelpTopicAdminDetail topic;
    topic.id = Uuid::generate();
    topic.topicKey = readString(entry.at("topicKey"));
    topic.title = readString(entry.at("title"));
    topic.description = optionalText(entry, "description");
    topic.enabled = entry.value("enabled", true);
    topic.sortOrder = entry.value("sortOrder", qint64(0));
    topic.createdAt = topic.updatedAt = Timestamp::now();
    for (const Json& l : entry.value("links", Json::array())) {
      HelpTopicLink link;
      // Ids count from 1 within each topic and so repeat across topics; topicId tells the links
      // apart.
      link.id = qint64(topic.links.size() + 1);
      link.topicId = topic.id;
      link.channel = enumFromWire<HelpLinkChannel>(l.at("channel").get<std::string>());
      link.label = readString(l.at("label"));
      link.url = readString(l.at("url"));
      link.fallbackUrl = optionalText(l, "fallbackUrl");
      link.enabled = l.value("enabled", true);
      // Without a sortOrder the link takes its position, 0 for the first, which keeps the seed's
      // order when no link sets one.
      link.sortOrder = l.value("sortOrder", qint64(topic.links.size()));
      link.createdAt = link.updatedAt = topic.createdAt;
      topic.links.push_back(link);
    }
    topics.push_back(topic);
  }
}

void registerHelpTopicEndpoints(Server& server) {
  auto* data = new HelpTopicData(&server);
  server.on(
      QStringLiteral("helpTopicVideo"), QStringLiteral("getEnabledHelpTopic"), [data](const Call& call) {
        if (data->failing.contains(call.method)) {
          throw serverException(500, QStringLiteral("Help topics are unavailable"), ErrorType::UnknownError);
        }
        const QString key = arg<QString>(call, "topicKey");
        if (key.trimmed().isEmpty()) {
          throw serverException(400, QStringLiteral("topicKey must not be empty"),
                                ErrorType::InvalidOperationError);
        }
        const auto topic = data->publicTopic(key);
        // No readable topic is an ordinary null answer, not an error.
        return topic ? topic->toJson() : Json();
      });
}

}  // namespace vorlen::standin

#pragma once
// The stand-in's help topics as operators keep them (enabled flags, deletions, links per channel), and
// what users read of them: the enabled topic of a key with its enabled links in display order. Tests
// change the topics in place through helpTopicDataOf.
#include <QObject>
#include <QSet>
#include <vector>

#include "records.h"
#include "runtime/json.h"

namespace vorlen::standin {

class Server;

class HelpTopicData : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  std::vector<HelpTopicAdminDetail> topics;
  // Methods ("getEnabledHelpTopic") that answer 500 until removed.
  QSet<QString> failing;

  // What a user reads under the key: none when no enabled, undeleted topic has it.
  std::optional<HelpTopicPublicConfig> publicTopic(const QString& topicKey) const;

  // Seed section "helpTopics": [{"topicKey", "title", "description", "enabled", "sortOrder", "links":
  // [{"channel", "label", "url", "fallbackUrl", "enabled", "sortOrder"}]}].
  void seed(const Json& seed);
};

void registerHelpTopicEndpoints(Server& server);
HelpTopicData& helpTopicDataOf(Server& server);

}  // namespace vorlen::standin

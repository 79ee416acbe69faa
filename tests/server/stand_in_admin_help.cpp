// adminHelpTopicVideo over the help topics that helpTopicVideo serves to users: list (deleted ones on
// request), create, update (links the request no longer holds are deleted), delete, restore and enable.
#include <QRegularExpression>
#include <QUrl>
#include <algorithm>

#include "stand_in_admin_ops.h"
#include "stand_in_args.h"
#include "stand_in_help_topics.h"
#include "stand_in_server.h"

namespace vorlen::standin {

namespace {

// Operators' edits go straight into the topic list that users are served from. Each handler first
// lets a configured failure throw, then checks its input and finds the topic before it changes
// anything. Deleting only stamps deletedAt on topics and links, so the records stay and can be
// restored; comparing those stamps tells which links went with their topic. Answers that return a
// topic pass through a filter that hides its deleted links.
const QString kHelp = QStringLiteral("adminHelpTopicVideo");

Failure invalid(const QString& message) {
  return serverException(400, message, ErrorType::InvalidOperationError);
}

bool webUrl(const QString& text) {
  const QUrl url(text, QUrl::StrictMode);
  return url.isValid() && (url.scheme() == u"https" || url.scheme() == u"http") &&
         !url.host().trimmed().isEmpty();
}

// The same rules the console checks, so that another client cannot store what users cannot open.
void check(const HelpTopicUpsertRequest& r) {
  static const QRegularExpression kKey(QStringLiteral("^[a-z][a-z0-9_\\-\\.]{1,63}$"));
  // One lowercase letter and 1 to 63 further characters, so 2 to 64 in all: "a" is refused, "ab"
  // accepted. Tested trimmed, as it will be stored.
  if (!kKey.match(r.topicKey.trimmed()).hasMatch()) throw invalid(QStringLiteral("帮助主题标识格式不合法"));
  if (r.title.trimmed().isEmpty() || r.title.trimmed().size() > 80)
    throw invalid(QStringLiteral("主题名称不合法"));
  QSet<int> channels;
  for (const HelpTopicLinkUpsertRequest& link : r.links) {
    // Stored links are matched by channel, so a second link for the same new channel would be
    // dropped silently when written.
    if (channels.contains(int(link.channel))) throw invalid(QStringLiteral("同一渠道只能配置一个链接"));
    channels.insert(int(link.channel));
    if (link.label.trimmed().isEmpty() || link.label.size() > 32)
      throw invalid(QStringLiteral("按钮文案不合法"));
    if (link.url.size() > 2048 || !webUrl(link.url))
      throw invalid(QStringLiteral("渠道链接必须是有效的 http/https 链接"));
    // A missing fallback is fine, but one that is present must pass the same test as the main
    // link.
    if (link.fallbackUrl && (link.fallbackUrl->size() > 2048 || !webUrl(*link.fallbackUrl)))
      throw invalid(QStringLiteral("兜底链接必须是有效的 http/https 链接"));
  }
}

// Finds deleted topics too; callers decide whether that matters. The reference points into the
// vector, so it must not be used after a topic is added.
HelpTopicAdminDetail& topicOf(HelpTopicData& data, const Call& call) {
  const Uuid id = arg<Uuid>(call, "topicId");
  for (HelpTopicAdminDetail& topic : data.topics)
    if (topic.id == id) return topic;
  throw serverException(404, QStringLiteral("帮助主题不存在"), ErrorType::NotFoundError);
}

void refuseTakenKey(const HelpTopicData& data, const QString& key, const std::optional<Uuid>& self) {
  for (const HelpTopicAdminDetail& topic : data.topics)
    if (topic.topicKey == key && !topic.deletedAt && topic.id != self)
      throw invalid(QStringLiteral("帮助主题标识已存在：") + key);
}

// Writes the request into the topic: links of a channel kept (and revived), others added, the rest deleted.
void write(HelpTopicAdminDetail& topic, const HelpTopicUpsertRequest& r, const Uuid& by) {
  // One instant for the topic and its links, so everything changed by one request carries the same
  // time.
  const Timestamp now = Timestamp::now();
  topic.topicKey = r.topicKey.trimmed();
  topic.title = r.title.trimmed();
  topic.description = r.description;
  topic.enabled = r.enabled;
  topic.sortOrder = r.sortOrder;
  topic.updatedBy = by;
  topic.updatedAt = now;
  // First pass: settle each link already stored, deleted ones included, against the request.
  for (HelpTopicLink& link : topic.links) {
    const auto wanted =
        std::find_if(r.links.begin(), r.links.end(),
                     [&](const HelpTopicLinkUpsertRequest& l) { return l.channel == link.channel; });
    if (wanted == r.links.end()) {
      // A link deleted earlier keeps its first deletion time.
      if (!link.deletedAt) link.deletedAt = now;
      continue;
    }
    link.label = wanted->label.trimmed();
    link.url = wanted->url.trimmed();
    link.fallbackUrl = wanted->fallbackUrl;
    link.enabled = wanted->enabled;
    link.sortOrder = wanted->sortOrder;
    // Asking for a channel again revives its old link, with its id and creation data, instead of
    // adding another.
    link.deletedAt.reset();
    link.updatedAt = now;
    link.updatedBy = by;
  }
  for (const HelpTopicLinkUpsertRequest& l : r.links) {
    const bool known = std::any_of(topic.links.begin(), topic.links.end(),
                                   [&](const HelpTopicLink& link) { return link.channel == l.channel; });
    // Deleted links count as known as well, because the first pass has just revived them. A topic
    // therefore never gains two links for one channel.
    if (known) continue;
    HelpTopicLink link;
    // Numbered within the topic: with two links stored, the next gets 3. This stays unique because
    // stored links are never removed, deleted ones still counting towards the size.
    link.id = qint64(topic.links.size() + 1);
    link.topicId = topic.id;
    link.channel = l.channel;
    link.label = l.label.trimmed();
    link.url = l.url.trimmed();
    link.fallbackUrl = l.fallbackUrl;
    link.enabled = l.enabled;
    link.sortOrder = l.sortOrder;
    link.createdBy = link.updatedBy = by;
    link.createdAt = link.updatedAt = now;
    topic.links.push_back(link);
  }
}

// What an operator reads: the links not deleted, or all of a deleted topic.
HelpTopicAdminDetail shown(HelpTopicAdminDetail topic) {
  // Works on a copy, so erasing here leaves the stored links in place. A deleted topic keeps all
  // of them, as they would otherwise all vanish from view.
  if (!topic.deletedAt)
    topic.links.erase(std::remove_if(topic.links.begin(), topic.links.end(),
                                     [](const HelpTopicLink& l) { return l.deletedAt.has_value(); }),
                      topic.links.end());
  return topic;
}

}  // namespace

void registerAdminHelpTopicEndpoints(Server& server) {
  Server* s = &server;
  auto data = [s]() -> HelpTopicData& { return helpTopicDataOf(*s); };
  auto failing = [s](const Call& c) { adminOpsOf(*s).refuseWhenFailing(c.method); };
  // Registered raw because this answer sets its own delay, so it builds the whole response itself.
  server.onRaw(kHelp, QStringLiteral("listHelpTopics"), [s, data, failing](const Call& c) {
    failing(c);
    AdminOps& ops = adminOpsOf(*s);
    const bool includeDeleted = arg<bool>(c, "includeDeleted");
    // Out-of-range paging is pulled into range rather than refused: a limit of 900 becomes 500, a
    // negative offset 0.
    const qint64 limit = std::clamp<qint64>(arg<qint64>(c, "limit"), 0, 500);
    const qint64 offset = std::max<qint64>(arg<qint64>(c, "offset"), 0);
    std::vector<HelpTopicAdminDetail> topics;
    for (const HelpTopicAdminDetail& t : data().topics)
      if (includeDeleted || !t.deletedAt) topics.push_back(shown(t));
    // Sorted before paging so that pages follow one order; being stable, it keeps topics of equal
    // sortOrder in the order they were added.
    std::stable_sort(topics.begin(), topics.end(),
                     [](const HelpTopicAdminDetail& a, const HelpTopicAdminDetail& b) {
                       return a.sortOrder < b.sortOrder;
                     });
    Json out = Json::array();
    // An offset past the end gives an empty list; with 7 topics, offset 5 and limit 5 return the
    // last two.
    for (qint64 i = offset; i < qint64(topics.size()) && i < offset + limit; ++i)
      out.push_back(topics[size_t(i)].toJson());
    Response r{.status = 200, .body = dumpJson(out)};
    if (!ops.listDelaysMs.empty()) {
      r.delayMs = ops.listDelaysMs.front();
      // Each delay is used up by one answer; when none are left, answers are not held back.
      ops.listDelaysMs.erase(ops.listDelaysMs.begin());
    }
    return r;
  });
  server.on(kHelp, QStringLiteral("createHelpTopic"), [data, failing](const Call& c) {
    failing(c);
    const auto request = arg<HelpTopicUpsertRequest>(c, "request");
    check(request);
    refuseTakenKey(data(), request.topicKey.trimmed(), std::nullopt);
    HelpTopicAdminDetail topic;
    // Set before the write, which copies the topic's id into each new link.
    topic.id = Uuid::generate();
    topic.createdBy = *c.authUserId;
    topic.createdAt = Timestamp::now();
    write(topic, request, *c.authUserId);
    // Added only once complete, so a request refused above leaves no half-made topic.
    data().topics.push_back(topic);
    return shown(topic).toJson();
  });
  server.on(kHelp, QStringLiteral("updateHelpTopic"), [data, failing](const Call& c) {
    failing(c);
    const auto request = arg<HelpTopicUpsertRequest>(c, "request");
    check(request);
    HelpTopicAdminDetail& topic = topicOf(data(), c);
    refuseTakenKey(data(), request.topicKey.trimmed(), topic.id);
    write(topic, request, *c.authUserId);
    return shown(topic).toJson();
  });
  server.on(kHelp, QStringLiteral("deleteHelpTopic"), [data, failing](const Call& c) {
    failing(c);
    HelpTopicAdminDetail& topic = topicOf(data(), c);
    // A second delete answers false and keeps the first deletion time, on which restoring depends.
    if (topic.deletedAt) return Json(false);
    topic.deletedAt = Timestamp::now();
    for (HelpTopicLink& link : topic.links)
      if (!link.deletedAt) link.deletedAt = topic.deletedAt;
    return Json(true);
  });
  server.on(kHelp, QStringLiteral("restoreHelpTopic"), [data, failing](const Call& c) {
    failing(c);
    HelpTopicAdminDetail& topic = topicOf(data(), c);
    if (topic.deletedAt) {
      // Another topic may have taken the key while this one was deleted; restoring is then refused
      // before anything changes.
      refuseTakenKey(data(), topic.topicKey, topic.id);
      // Must run before the topic's own stamp is cleared, as it compares against it. With a link
      // removed at 10:00 and the topic deleted at 11:00, only the links stamped 11:00 come back.
      for (HelpTopicLink& link : topic.links)
        if (link.deletedAt == topic.deletedAt) link.deletedAt.reset();
      topic.deletedAt.reset();
      topic.updatedAt = Timestamp::now();
    }
    // Restoring a topic that is not deleted changes nothing and simply returns it.
    return shown(topic).toJson();
  });
  server.on(kHelp, QStringLiteral("setHelpTopicEnabled"), [data, failing](const Call& c) {
    failing(c);
    HelpTopicAdminDetail& topic = topicOf(data(), c);
    // Refused before the flag is read, so a deleted topic comes back with the enabled state it
    // had.
    if (topic.deletedAt) throw invalid(QStringLiteral("已删除的帮助主题不能启停"));
    topic.enabled = arg<bool>(c, "enabled");
    topic.updatedAt = Timestamp::now();
    return shown(topic).toJson();
  });
}

}  // namespace vorlen::standin

/*
 * Keeps users' feedback cases with their messages and briefs in memory, and serves them to the
 * client. Cases come from the seed, from createCase or from tests. Later changes through
 * addMessage, setStatus and setBrief end in announce, which records an event and passes it to the
 * deliver hook; registration ties that hook to the social data's contact events. The case list is
 * kept with the newest activity first, so pointers and references into it do not survive an
 * insertion or a sort.
 */
#include "stand_in_feedback.h"

#include <QStringList>
#include <algorithm>

#include "runtime/errors.h"
#include "runtime/value_io.h"
#include "stand_in_args.h"
#include "stand_in_server.h"
#include "stand_in_sms.h"
#include "stand_in_social.h"

namespace vorlen::standin {

namespace {

Failure refusal(int status, const QString& message, ErrorType type) {
  return Failure::record(status, ServerException{.message = message, .errorType = type});
}

// Cut to whole seconds: 1.51 minutes is 90.6 s and gives a time 90 s ago.
Timestamp minutesAgo(double minutes) {
  return Timestamp::now() + Duration::fromSeconds(-qint64(minutes * 60));
}

// A missing member and an explicit null both read as nullopt.
std::optional<QString> optionalText(const Json& entry, const char* name) {
  const auto it = entry.find(name);
  if (it == entry.end() || it->is_null()) return std::nullopt;
  return readString(*it);
}

// The newest activity first.
void sortByActivity(std::vector<FeedbackCase>& cases) {
  // Stable, so cases with equal times keep their relative order.
  std::stable_sort(cases.begin(), cases.end(), [](const FeedbackCase& a, const FeedbackCase& b) {
    return a.lastActivityAt > b.lastActivityAt;
  });
}

}  // namespace

FeedbackData& feedbackDataOf(Server& server) {
  return *server.findChild<FeedbackData*>();
}

// The pointer leads into the vector: look the case up again after anything that adds or sorts
// cases. Null when no case has the id.
FeedbackCase* FeedbackData::find(const Uuid& caseId) {
  for (FeedbackCase& c : cases)
    if (c.id == caseId) return &c;
  return nullptr;
}

// Stores a new case with the content as its first message. It announces nothing, unlike
// addMessage.
FeedbackCase& FeedbackData::file(const Uuid& submitter, const QString& title, const QString& content,
                                 const QString& tagsCsv) {
  FeedbackCase c;
  c.id = Uuid::generate();
  c.submitterId = submitter;
  c.title = title;
  if (!tagsCsv.isEmpty()) c.tagsCsv = tagsCsv;
  c.status = FeedbackCaseStatus::newCase;
  c.source = QStringLiteral("app");
  c.createdAt = c.updatedAt = c.lastActivityAt = Timestamp::now();
  c.messages = std::vector<FeedbackMessage>{};
  // The newest activity belongs in front, so no sort is needed. The vector holds a copy, which is
  // why the message below is added to stored and not to c.
  cases.insert(cases.begin(), c);
  FeedbackCase& stored = cases.front();
  FeedbackMessage first;
  first.id = nextMessageId_++;
  first.caseId = *stored.id;
  first.authorId = submitter;
  first.authorRole = FeedbackRole::user;
  first.contentPlain = content;
  first.createdAt = stored.createdAt;
  stored.messages->push_back(first);
  stored.lastMessagePreview = content;
  return stored;
}

FeedbackMessage& FeedbackData::addMessage(const Uuid& caseId, FeedbackRole role, const QString& text,
                                          bool system) {
  FeedbackCase* c = find(caseId);
  // Only direct callers such as tests can meet this; the endpoints check the case before they get
  // here.
  if (!c) throw std::invalid_argument("no such feedback case");
  FeedbackMessage m;
  m.id = nextMessageId_++;
  m.caseId = caseId;
  // A message by any other role gets a random author id, a new one each time.
  m.authorId = role == FeedbackRole::user ? c->submitterId : Uuid::generate();
  m.authorRole = role;
  m.contentPlain = text;
  m.isSystem = system;
  m.createdAt = Timestamp::now();
  // The messages are optional in the record, so a case that a test put in place may have none yet.
  if (!c->messages) c->messages = std::vector<FeedbackMessage>{};
  c->messages->push_back(m);
  c->lastActivityAt = c->updatedAt = m.createdAt;
  c->lastMessagePreview = text;
  // The first real reply moves a new case to supportActive. User messages and system lines leave
  // the status alone, as does a reply in any later status.
  if (role != FeedbackRole::user && !system && c->status == FeedbackCaseStatus::newCase)
    c->status = FeedbackCaseStatus::supportActive;
  // Copied before the sort, after which c may point to a different case.
  const FeedbackCase snapshot = *c;
  sortByActivity(cases);
  announce(snapshot, FeedbackRealtimeEventKind::messageAdded, m.id);
  // Looked up anew for the same reason; the message just added is still the last of its case.
  return find(caseId)->messages->back();
}

void FeedbackData::setStatus(const Uuid& caseId, FeedbackCaseStatus status) {
  FeedbackCase* c = find(caseId);
  if (!c) throw std::invalid_argument("no such feedback case");
  // Any status may follow any other here; the rule that an archived case takes no more messages is
  // kept by appendMyMessage.
  c->status = status;
  c->updatedAt = c->lastActivityAt = Timestamp::now();
  const FeedbackCase snapshot = *c;
  sortByActivity(cases);
  // Archiving is announced as caseClosed, any other status as statusChanged, even when it equals
  // the old one.
  announce(snapshot,
           status == FeedbackCaseStatus::archived ? FeedbackRealtimeEventKind::caseClosed
                                                  : FeedbackRealtimeEventKind::statusChanged,
           std::nullopt);
}

void FeedbackData::setBrief(const Uuid& caseId, AiRootCauseBrief brief) {
  FeedbackCase* c = find(caseId);
  if (!c) throw std::invalid_argument("no such feedback case");
  // Overwrites whatever id the caller left in the brief, so that it agrees with the key it is
  // stored under.
  brief.caseId = caseId;
  c->aiBriefReady = true;
  c->aiBriefScore = brief.completenessScore;
  // Replaces an earlier brief. The score was read above, because the brief is moved from here.
  briefs[caseId] = std::move(brief);
  // Sent as statusChanged although the status is the same. A brief does not count as activity, so
  // the list needs no sort.
  announce(*c, FeedbackRealtimeEventKind::statusChanged, std::nullopt);
}

void FeedbackData::announce(const FeedbackCase& c, FeedbackRealtimeEventKind kind,
                            std::optional<qint64> messageId) {
  FeedbackRealtimeEvent event;
  event.caseId = *c.id;
  event.messageId = messageId;
  event.kind = kind;
  event.status = c.status;
  event.occurredAt = Timestamp::now();
  event.preview = c.lastMessagePreview;
  // Recorded even when no deliver hook is set, so tests can check events without a contact stream.
  announced.push_back({c.submitterId, event});
  if (deliver) deliver(c.submitterId, event);
}

void FeedbackData::seed(Server& server, const Json& seed) {
  const auto section = seed.find("feedback");
  if (section == seed.end()) return;
  for (const Json& entry : section->value("cases", Json::array())) {
    // The phone users must be seeded before the feedback, or this lookup fails and the seed is
    // rejected.
    const auto* user = server.sms().userOfPhone(readString(entry.at("phone")));
    if (!user) throw FormatError(QStringLiteral("A seeded feedback case names an unknown phone"));
    FeedbackCase c;
    c.id = entry.contains("id") ? readUuid(entry.at("id")) : Uuid::generate();
    c.submitterId = user->authUserId;
    c.title = readString(entry.at("title"));
    c.tagsCsv = optionalText(entry, "tagsCsv");
    c.status = enumFromWire<FeedbackCaseStatus>(entry.value("status", std::string("newCase")));
    c.source = QStringLiteral("app");
    // 1440 minutes make a day: daysAgo 0.5 becomes 720 minutes. Without daysAgo the case dates
    // from now.
    c.createdAt = c.updatedAt = c.lastActivityAt = minutesAgo(entry.value("daysAgo", 0.0) * 1440);
    c.messages = std::vector<FeedbackMessage>{};
    for (const Json& line : entry.value("messages", Json::array())) {
      FeedbackMessage m;
      m.id = nextMessageId_++;
      m.caseId = *c.id;
      m.authorRole = enumFromWire<FeedbackRole>(line.value("role", std::string("user")));
      m.authorId = m.authorRole == FeedbackRole::user ? c.submitterId : Uuid::generate();
      m.contentPlain = readString(line.at("text"));
      m.isSystem = line.value("system", false);
      m.createdAt = minutesAgo(line.value("minutesAgo", 0.0));
      c.messages->push_back(m);
      // For a case from 2 days ago, a message 30 minutes old moves the activity and sets the
      // preview; a second one 60 minutes old then changes neither. The order of the messages in
      // the seed is kept as it is.
      if (m.createdAt > c.lastActivityAt) {
        c.lastActivityAt = m.createdAt;
        c.lastMessagePreview = m.contentPlain;
      }
    }
    if (const auto b = entry.find("brief"); b != entry.end()) {
      AiRootCauseBrief brief;
      brief.caseId = *c.id;
      brief.problemStatement = optionalText(*b, "problemStatement");
      brief.reproSteps = optionalText(*b, "reproSteps");
      brief.expectedResult = optionalText(*b, "expectedResult");
      brief.actualResult = optionalText(*b, "actualResult");
      brief.envInfo = optionalText(*b, "envInfo");
      brief.impactScope = optionalText(*b, "impactScope");
      brief.suspectedModules = optionalText(*b, "suspectedModules");
      brief.completenessScore = b->value("completenessScore", 0.0);
      brief.confidenceScore = b->value("confidenceScore", 0.0);
      brief.generatedBy = QStringLiteral("stand-in");
      brief.version = 1;
      brief.createdAt = brief.updatedAt = c.lastActivityAt;
      // Set by hand and not through setBrief, which would announce an event and needs the case to
      // be in the list already.
      c.aiBriefReady = true;
      c.aiBriefScore = brief.completenessScore;
      briefs[*c.id] = brief;
    }
    cases.push_back(c);
  }
  // Sorted once at the end, as the seed may list the cases in any order.
  sortByActivity(cases);
}

void registerFeedbackEndpoints(Server& server) {
  auto* data = new FeedbackData(&server);
  // The social data is looked up at each event and not at registration, so it need only exist by
  // the time something is announced.
  data->deliver = [&server](const Uuid& authUserId, const FeedbackRealtimeEvent& event) {
    SocialData& social = socialDataOf(server);
    ContactEvent contact;
    contact.feedbackEvent = event;
    social.push(social.personOf(authUserId), contact);
  };
  // The caller's own case, else refused as missing: ids of others' cases are not confirmed.
  const auto ownCase = [data](const Call& call) -> FeedbackCase& {
    const Uuid id = arg<Uuid>(call, "caseId");
    FeedbackCase* c = data->find(id);
    if (!c || c->submitterId != *call.authUserId) {
      throw refusal(404, QStringLiteral("反馈不存在"), ErrorType::NotFoundError);
    }
    return *c;
  };
  // Registers one feedback method with the switches that tests use: a method named in failing
  // answers 500 before its handler runs, so nothing is changed, and successful answers carry the
  // current answerDelayMs. Exceptions from the handler skip the delay.
  const auto user = [&server, data](const char* method, std::function<Json(const Call&)> handler) {
    server.onRaw(QStringLiteral("feedback"), QString::fromLatin1(method),
                 [data, method, handler](const Call& call) {
                   if (data->failing.contains(QString::fromLatin1(method))) {
                     throw refusal(500, QStringLiteral("Feedback is unavailable"), ErrorType::UnknownError);
                   }
                   Response answer;
                   answer.body = dumpJson(handler(call));
                   answer.delayMs = data->answerDelayMs;
                   return answer;
                 });
  };

  user("getMyCases", [data](const Call& call) {
    const qint64 limit = arg<qint64>(call, "limit");
    const qint64 offset = arg<qint64>(call, "offset");
    Json out = Json::array();
    qint64 index = 0;
    for (const FeedbackCase& c : data->cases) {
      if (c.submitterId != *call.authUserId) continue;
      // The index counts only the caller's cases: with three of them, offset 1 and limit 2 give
      // the second and third, however many cases of others lie between.
      if (index >= offset && index < offset + limit) {
        FeedbackCase listed = c;
        // Cleared on the copy, so the list travels without messages while the stored case keeps
        // them for getCaseDetail.
        listed.messages.reset();
        out.push_back(listed.toJson());
      }
      ++index;
    }
    return out;
  });
  user("getCaseDetail", [data, &server](const Call& call) {
    const Uuid id = arg<Uuid>(call, "caseId");
    // Operators read every case (a crash issue links one).
    const bool admin = server.auth().hasScope(*call.authUserId, QStringLiteral("admin"));
    const FeedbackCase* c = data->find(id);
    // Does not use ownCase, which would shut operators out. A foreign case and a missing one get
    // the same 404.
    if (!c || !(admin || c->submitterId == *call.authUserId)) {
      throw refusal(404, QStringLiteral("反馈不存在"), ErrorType::NotFoundError);
    }
    return c->toJson();
  });
  user("createCase", [data](const Call& call) {
    const QString title = arg<QString>(call, "title").trimmed();
    const QString content = arg<QString>(call, "content").trimmed();
    // Checked after trimming, so text made of blanks alone is refused too.
    if (title.isEmpty() || content.isEmpty()) {
      throw refusal(400, QStringLiteral("标题和内容不能为空"), ErrorType::InvalidOperationError);
    }
    QStringList tags;
    for (FeedbackTagType tag : arg<std::vector<FeedbackTagType>>(call, "tags")) {
      // Repeated tags are dropped and the first position counts: tags a, b, a are stored as "a,b".
      // An empty list joins to an empty text, for which file leaves tagsCsv unset.
      if (!tags.contains(wireNameText(tag))) tags << wireNameText(tag);
    }
    return data->file(*call.authUserId, title, content, tags.join(u',')).toJson();
  });
  user("getLatestBrief", [data, ownCase](const Call& call) {
    const FeedbackCase& c = ownCase(call);
    const auto it = data->briefs.find(*c.id);
    // A case without a brief answers null; only a case that is not the caller's is an error.
    return it == data->briefs.end() ? Json() : it->second.toJson();
  });
  user("appendMyMessage", [data, ownCase](const Call& call) {
    const FeedbackCase& c = ownCase(call);
    const QString content = arg<QString>(call, "content").trimmed();
    if (content.isEmpty()) {
      throw refusal(400, QStringLiteral("内容不能为空"), ErrorType::InvalidOperationError);
    }
    // Messages end with the archived status, whether the user or a test set it.
    if (c.status == FeedbackCaseStatus::archived) {
      throw refusal(400, QStringLiteral("反馈已结束"), ErrorType::InvalidOperationError);
    }
    return data->addMessage(*c.id, FeedbackRole::user, content).toJson();
  });
  user("closeCaseByUser", [data, ownCase](const Call& call) {
    FeedbackCase& c = ownCase(call);
    // The id is copied because addMessage sorts the cases, after which c may refer to another one.
    // For the same reason closedByUser is set before that call.
    const Uuid id = *c.id;
    // Closing a second time changes nothing and just returns the case, without another system line
    // or event.
    if (c.status != FeedbackCaseStatus::archived) {
      c.closedByUser = true;
      // Two events result: messageAdded, still with the old status, then caseClosed with archived.
      data->addMessage(id, FeedbackRole::user, QStringLiteral("用户已结束补充"), true);
      data->setStatus(id, FeedbackCaseStatus::archived);
    }
    return data->find(id)->toJson();
  });

  // Registered directly on the server, so failing and answerDelayMs do not apply to it.
  server.on(QStringLiteral("moderationQuery"), QStringLiteral("getProductModerationStatus"),
            [data](const Call& call) {
              const qint64 id = Protocol::deserialize<qint64>(call.args.at("spectrumProductId"));
              const auto it = data->moderation.find(id);
              // Another owner's product is answered like an unknown one, so the reply does not
              // reveal that it exists.
              if (it == data->moderation.end() || it->second.ownerAuthUserId != *call.authUserId) {
                throw refusal(404, QStringLiteral("题谱不存在"), ErrorType::NotFoundError);
              }
              return it->second.detail.toJson();
            });
}

}  // namespace vorlen::standin

// Records that hold each other (feedback cases and their children, help topics and their links,
// crash issues and their notes): they round-trip through JSON and copy without sharing anything.
#include <QtTest>

#include "protocol_test_support.h"
#include "records.h"

using namespace vorlen;
using vorlen::test::errorKind;
using vorlen::test::j;

namespace {

// Fixed ids and a fixed time make the builders below repeatable: two calls with the same arguments
// give equal records, which the copy test relies on when it compares against a fresh fullCase().
const Uuid kCase = Uuid::fromText(u"3f1d2c4b-5a69-4788-9a0b-1c2d3e4f5a6b");
const Uuid kUser = Uuid::fromText(u"4a1d2c4b-5a69-4788-8a0b-1c2d3e4f5a6b");
const Timestamp kT = Timestamp::fromMilliseconds(1700000000000);

// Leaves the child lists unset, which is not the same as empty. Designated initialisers must
// follow the declaration order of the struct, so a new field has to be named in its place here.
FeedbackCase bareCase(const QString& title) {
  return FeedbackCase{.id = kCase,
                      .submitterId = kUser,
                      .title = title,
                      .status = FeedbackCaseStatus::supportActive,
                      .source = "app",
                      .githubSyncStatus = GithubSyncStatus::notSynced,
                      .aiBriefReady = false,
                      .closedByUser = false,
                      .closedBySupport = false,
                      .triageApprovedCount = 0,
                      .createdAt = kT,
                      .updatedAt = kT,
                      .lastActivityAt = kT};
}

// A case whose every child list is filled, and whose children hold the case again.
FeedbackCase fullCase() {
  // The outer and the inner case share their ids and differ in the title, so the title is what
  // tells a test which of the two it is looking at.
  FeedbackCase c = bareCase("crash on save");
  const FeedbackCase inner = bareCase("inner copy");
  // The first message holds a case and the second does not, so one list covers both the written
  // and the left-out feedbackCase key. Only the second sets a visibility.
  c.messages =
      std::vector<FeedbackMessage>{FeedbackMessage{.id = 1,
                                                   .feedbackCase = inner,
                                                   .caseId = kCase,
                                                   .authorId = kUser,
                                                   .authorRole = FeedbackRole::user,
                                                   .contentPlain = "it crashed",
                                                   .isSystem = false,
                                                   .createdAt = kT},
                                   FeedbackMessage{.id = 2,
                                                   .caseId = kCase,
                                                   .authorId = kUser,
                                                   .authorRole = FeedbackRole::support,
                                                   .contentPlain = "looking",
                                                   .visibility = FeedbackMessageVisibility::internalOnly,
                                                   .isSystem = true,
                                                   .createdAt = kT}};
  c.triageRecords = std::vector<TriageRecord>{TriageRecord{.feedbackCase = inner,
                                                           .caseId = kCase,
                                                           .triageDecision = TriageDecision::review2,
                                                           .normalizedTagsCsv = "bug",
                                                           .operatorId = kUser,
                                                           .aiBriefReady = true,
                                                           .routedToGithub = false,
                                                           .createdAt = kT}};
  c.briefs = std::vector<AiRootCauseBrief>{AiRootCauseBrief{.feedbackCase = inner,
                                                            .caseId = kCase,
                                                            .confidenceScore = 0.5,
                                                            .completenessScore = 1,
                                                            .generatedBy = "model",
                                                            .version = 3,
                                                            .createdAt = kT,
                                                            .updatedAt = kT}};
  // The two states differ, so a reader or writer that swapped fromStatus and toStatus would break
  // the round trip.
  c.audits = std::vector<FeedbackAuditEvent>{FeedbackAuditEvent{.feedbackCase = inner,
                                                                .caseId = kCase,
                                                                .action = "statusChanged",
                                                                .fromStatus = FeedbackCaseStatus::newCase,
                                                                .toStatus = FeedbackCaseStatus::supportActive,
                                                                .createdAt = kT}};
  c.feishuMessageLinks =
      std::vector<FeishuMessageLink>{FeishuMessageLink{.feedbackCase = inner,
                                                       .caseId = kCase,
                                                       .direction = FeishuMessageDirection::appToFeishu,
                                                       .origin = FeishuMessageOrigin::appUser,
                                                       .createdAt = kT}};
  c.feishuOutbox =
      std::vector<FeedbackFeishuOutbox>{FeedbackFeishuOutbox{.feedbackCase = inner,
                                                             .caseId = kCase,
                                                             .action = FeedbackFeishuOutboxAction::createChat,
                                                             .status = FeedbackFeishuOutboxStatus::pending,
                                                             .idempotencyKey = "k-1",
                                                             .attemptCount = 0,
                                                             .nextAttemptAt = kT,
                                                             .createdAt = kT,
                                                             .updatedAt = kT}};
  return c;
}

// Every topic gets the same id, whatever its title; nested topics are told apart by title alone.
// The links stay unset for the caller to fill.
HelpTopic topic(const QString& title) {
  return HelpTopic{.id = kCase,
                   .topicKey = "workspace.intro",
                   .title = title,
                   .enabled = true,
                   .sortOrder = 1,
                   .createdBy = kUser,
                   .updatedBy = kUser,
                   .createdAt = kT,
                   .updatedAt = kT};
}

// topicId matches the id that topic() gives, but the topic itself is left unset. A link therefore
// refers to its topic by id and holds it only when a test puts one in.
HelpTopicLink link(const QString& label) {
  return HelpTopicLink{.id = 9,
                       .topicId = kCase,
                       .channel = HelpLinkChannel::bilibili,
                       .label = label,
                       .url = "https://example.test/v",
                       .enabled = true,
                       .sortOrder = 0,
                       .createdBy = kUser,
                       .updatedBy = kUser,
                       .createdAt = kT,
                       .updatedAt = kT};
}

// As with topics, the id is the same for each issue and the fingerprint marks the nesting level.
// The notes are unset until a test adds them.
CrashIssue issue(const QString& fingerprint) {
  return CrashIssue{.id = kCase,
                    .fingerprint = fingerprint,
                    .sampleErrorMessage = "segfault",
                    .status = CrashIssueStatus::triaging,
                    .occurrenceCount = 3,
                    .affectedUserCount = 2,
                    .firstSeenAt = kT,
                    .lastSeenAt = kT,
                    .latestAppVersion = "1.2.3",
                    .createdAt = kT,
                    .updatedAt = kT};
}

CrashIssueNote note(const QString& content) {
  return CrashIssueNote{.id = 4, .issueId = kCase, .authorId = kUser, .content = content, .createdAt = kT};
}

}  // namespace

// The tests share one pattern: build a nested value, send it through JSON text and compare it with
// the start value, then change a copy at several depths and check that the start value did not
// move. Each test builds its own records, so their order does not matter.
class CyclicRecordsTest : public QObject {
  Q_OBJECT
 private slots:
  void feedbackCaseRoundTrips() {
    const FeedbackCase c = fullCase();
    // Going through text and back, and not just through the Json object, also covers the dumping
    // and parsing of each value.
    const Json json = parseJson(dumpJson(c.toJson()));
    QCOMPARE(Protocol::deserialize<FeedbackCase>(json), c);

    // A child with its case holds the whole case, class name first; one without has no key.
    const Json& first = json["messages"][0];
    // The class name has to be the first key, so this looks at the first entry of the object and
    // not only at whether the key exists.
    QCOMPARE(first["feedbackCase"].begin().key(), std::string("__className__"));
    QCOMPARE(first["feedbackCase"]["__className__"], Json("FeedbackCase"));
    QCOMPARE(first["feedbackCase"]["title"], Json("inner copy"));
    // A child without its case leaves the key out altogether; a key with a null value would fail
    // here.
    QVERIFY(!json["messages"][1].contains("feedbackCase"));
    QCOMPARE(json["messages"][1]["visibility"], Json("internalOnly"));
  }

  // Uses the plain copy constructor, where the account tests use copyWith. Both must copy what
  // lies behind the pointers to nested records, or a change to one value would show in the other.
  void feedbackCaseCopiesShareNothing() {
    const FeedbackCase original = fullCase();
    FeedbackCase copy = original;
    QVERIFY(copy == original);
    // Equal contents at different addresses: first for the list storage, then for the case held by
    // the first message.
    QVERIFY(copy.messages->data() != original.messages->data());
    QVERIFY(copy.messages->at(0).feedbackCase.get() != original.messages->at(0).feedbackCase.get());

    copy.messages->at(0).contentPlain = "changed";
    copy.messages->at(0).feedbackCase->title = "changed";
    // Gives the nested case of the copy an empty list. The original must still have no list at
    // all, which is what the negated check further down tests; an empty list would count as set
    // there.
    copy.briefs->at(0).feedbackCase->messages = std::vector<FeedbackMessage>{};
    copy.feishuOutbox->push_back(copy.feishuOutbox->front());
    QCOMPARE(original.messages->at(0).contentPlain, QString("it crashed"));
    QCOMPARE(original.messages->at(0).feedbackCase->title, QString("inner copy"));
    QVERIFY(!original.briefs->at(0).feedbackCase->messages);
    QCOMPARE(original.feishuOutbox->size(), size_t(1));
    // Compares with a newly built case to catch changes in the lists not looked at one by one,
    // such as triageRecords and audits.
    QCOMPARE(original, fullCase());
  }

  // An error inside a child comes out of the outer call with its own kind, and no partly read case
  // is returned. An unknown enumeration name gives ArgumentError, a missing required key
  // TypeError.
  void badChildFailsTheWholeCase() {
    Json json = fullCase().toJson();
    json["feishuMessageLinks"][0]["origin"] = "pigeon";
    QCOMPARE(errorKind([&] { Protocol::deserialize<FeedbackCase>(json); }), QString("ArgumentError"));
    // Starts again from a valid case. With the bad origin still in place, the second check could
    // not tell which of the two errors it saw.
    json = fullCase().toJson();
    json["messages"][0]["feedbackCase"].erase("githubSyncStatus");
    QCOMPARE(errorKind([&] { Protocol::deserialize<FeedbackCase>(json); }), QString("TypeError"));
  }

  // Nests four levels: the outer topic, its link, the inner topic and that topic's link. The
  // records are filled from the inside out, because putting one into its holder copies it and
  // later changes to the local variable would not arrive.
  void helpTopicAndLinksRoundTripAndCopy() {
    HelpTopic inner = topic("inner");
    inner.links = std::vector<HelpTopicLink>{link("nested")};
    HelpTopicLink withTopic = link("watch");
    withTopic.topic = inner;
    HelpTopic outer = topic("outer");
    outer.links = std::vector<HelpTopicLink>{withTopic, link("plain")};

    const Json json = parseJson(dumpJson(outer.toJson()));
    QCOMPARE(Protocol::deserialize<HelpTopic>(json), outer);
    // Walks all four levels of the written JSON down to the innermost label.
    QCOMPARE(json["links"][0]["topic"]["links"][0]["label"], Json("nested"));
    QVERIFY(!json["links"][1].contains("topic"));
    // A nested topic without links writes no links key.
    HelpTopicLink bare = link("bare");
    bare.topic = topic("no links");
    QVERIFY(!bare.toJson()["topic"].contains("links"));

    HelpTopic copy = outer;
    // Changes the deepest level and one in the middle, so a copy that was deep for only the first
    // step would be noticed.
    copy.links->at(0).topic->links->at(0).label = "changed";
    copy.links->at(0).topic->title = "changed";
    QCOMPARE(outer.links->at(0).topic->links->at(0).label, QString("nested"));
    QCOMPARE(outer.links->at(0).topic->title, QString("inner"));
  }

  // The same shape for issues and notes, entered from both sides: once with the issue as the root
  // and once with the note.
  void crashIssueAndNotesRoundTripAndCopy() {
    CrashIssue inner = issue("inner");
    inner.notes = std::vector<CrashIssueNote>{note("first look")};
    CrashIssueNote top = note("top");
    top.crashIssue = inner;
    CrashIssue outer = issue("outer");
    outer.notes = std::vector<CrashIssueNote>{top};

    const Json json = parseJson(dumpJson(outer.toJson()));
    QCOMPARE(Protocol::deserialize<CrashIssue>(json), outer);
    QCOMPARE(json["notes"][0]["crashIssue"]["notes"][0]["content"], Json("first look"));
    // Here the note is the root, so reading starts at the other type of the pair and still has to
    // reach the notes of the issue inside it.
    QCOMPARE(Protocol::deserialize<CrashIssueNote>(top.toJson()), top);

    CrashIssueNote copy = top;
    copy.crashIssue->notes->at(0).content = "changed";
    copy.crashIssue->status = CrashIssueStatus::archived;
    QCOMPARE(top.crashIssue->notes->at(0).content, QString("first look"));
    QCOMPARE(top.crashIssue->status, CrashIssueStatus::triaging);
  }

  // These records do not hold each other; what is tested is copyWith, with changes and without.
  void socialCopies() {
    const FriendRequest request{
        .id = 5, .sendById = kUser, .sendToId = kCase, .message = "hi", .accepted = false, .foundTime = kT};
    // Names just the field to change; the others, such as the id, are carried over, and the source
    // record stays as it was.
    const FriendRequest accepted = request.copyWith({.accepted = true});
    QVERIFY(accepted.accepted);
    QCOMPARE(accepted.id, request.id);
    QVERIFY(!request.accepted);
    // Not given, or given as null, keeps the old value.
    QVERIFY(accepted.copyWith({}).accepted);
    // Null means no change and not false. To take the acceptance back, a caller has to pass false
    // itself.
    QVERIFY(accepted.copyWith({.accepted = std::nullopt}).accepted);

    // The flags here and in the binding below are true, so a copy that fell back to false for them
    // would not compare equal.
    const Contact contact{.id = 1, .contactById = kUser, .blocked = true, .contactedId = kCase};
    QCOMPARE(contact.copyWith(), contact);
    const AuthorViewer binding{
        .authorId = kUser, .viewerId = kCase, .boundAt = kT, .isInitialAuthor = true, .inviteCode = "AB12"};
    QCOMPARE(binding.copyWith(), binding);
  }
};

QTEST_GUILESS_MAIN(CyclicRecordsTest)
#include "test_cyclic_records.moc"

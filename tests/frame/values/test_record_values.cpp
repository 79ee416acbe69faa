// Value rules of feature records: equality, hashing, family keys and the small list operations.
#include <QSet>
#include <QTest>
#include <cmath>
#include <concepts>
#include <limits>
#include <ranges>
#include <vector>

#include "frame/app_state/social_holders.h"
#include "frame/state/state.h"
#include "frame/values/blackboard_stroke_style.h"
#include "frame/values/canvas_grid.h"
#include "frame/values/list_equality.h"
#include "frame/values/moderation_locate.h"
#include "frame/values/password_validation_state.h"
#include "frame/values/pending_links_ops.h"
#include "frame/values/seat_grant_keys.h"
#include "frame/values/solution_flow_scope.h"

using namespace vorlen;
using namespace vorlen::values;
using vorlen::app_state::SocializesState;

namespace {

// Another record with the same six flags: it must never compare with a PasswordValidationState.
struct OtherRuleFlags {
  bool hasMinLength = false, hasUppercase = false, hasLowercase = false, hasDigits = false,
       hasSpecialChars = false, isAllAscii = false;
  // Takes two OtherRuleFlags and nothing else. It also makes this type comparable with itself,
  // which equality_comparable_with demands, so the assertion below fails to find a match because
  // of the pair and not because this record has no == at all.
  bool operator==(const OtherRuleFlags&) const = default;
};
static_assert(!std::equality_comparable_with<PasswordValidationState, OtherRuleFlags>);
// Final: no subclass instance can stand in for one.
static_assert(std::is_final_v<PasswordValidationState>);

// Built during static initialisation, before main runs the tests, so the row functions can rely on
// them. The two ids must stay different: several tests swap them to show that order counts.
const Uuid kViewerA = Uuid::fromText(u"11111111-1111-4111-8111-111111111111");
const Uuid kViewerB = Uuid::fromText(u"22222222-2222-4222-8222-222222222222");

// Only the three ids vary. Both nested records start empty, so a test can fill one in and know
// that nothing else changed. The designated initialisers have to follow the member order of
// Contact.
Contact contact(qint64 id, const Uuid& by, const Uuid& contacted) {
  return Contact{.id = id,
                 .contactById = by,
                 .contactBy = {},
                 .blocked = false,
                 .contactedId = contacted,
                 .contacted = {}};
}

// Besides filling baseTarget, these two serve as each other's wrong value: one row puts kContent
// into nodeId, and another puts kNode into the empty segmentId. They must therefore differ.
const Uuid kNode = Uuid::fromText(u"33333333-3333-4333-8333-333333333333");
const Uuid kContent = Uuid::fromText(u"44444444-4444-4444-8444-444444444444");

// Builds a new object on each call, so comparing two calls compares separate objects, not one with
// itself. Scope, segment and detail start absent, which lets a row test present against absent.
// The path "content" is a question field and lies in no flow, and solutionFlowOfTargets-style
// checks further down depend on that.
ModerationIssueLocateTarget baseTarget() {
  return {.spectrumId = 7,
          .nodeId = kNode,
          .problemContentId = kContent,
          .fieldPath = QStringLiteral("content"),
          .scopeKind = std::nullopt,
          .scopeRefId = std::nullopt,
          .segmentId = std::nullopt,
          .detail = std::nullopt,
          .locator = ModerationHitLocator{.keywords = {QStringLiteral("坏词")}}};
}

// Varies the scope reference alone and leaves the lists empty, so tests can tell flows apart by
// that one string.
SolutionFlow flowScopedTo(const QString& scopeRefId) {
  SolutionFlow flow{.scopeRefId = scopeRefId, .segments = {}, .edges = {}, .refs = {}};
  return flow;
}

// A draft scope as the node edit session has it.
struct LocalDraftScope {
  // The list helpers called on this struct cannot know a type local to this test, so they have to
  // work on its shape. Treat the member names as part of what those helpers expect.
  std::vector<QString> pendingChildLinkRecords;
  std::vector<SolutionFlow> pendingSolutionFlowDrafts;
};

// A named function, because easings are compared by identity: every use of &easeInQuad yields the
// same address, which separate lambdas would not.
double easeInQuad(double t) {
  return t * t;
}

// Copies the computed range into a vector that QCOMPARE can check. The loop stops only when the
// range does, so pass a finite extent here; an infinite one has to be cut with take, as
// gridLinePositionsAreLazy does.
std::vector<double> positions(double extent, double offset) {
  std::vector<double> out;
  for (double p : canvasGridLinePositions(extent, offset)) out.push_back(p);
  return out;
}

}  // namespace

// These let the types travel through the test table's columns and QFETCH. The macro specialises a
// template of Qt's, so it must stay at global scope, outside the anonymous namespace, with the
// type names written in full.
Q_DECLARE_METATYPE(vorlen::values::SeatGrantProductLoadKey)
Q_DECLARE_METATYPE(vorlen::values::ModerationIssueLocateTarget)
Q_DECLARE_METATYPE(std::vector<double>)

class TestRecordValues : public QObject {
  Q_OBJECT
 private slots:
  void passwordValidationStateComparesAllSixFlags() {
    PasswordValidationState a{.hasMinLength = true, .hasDigits = true};
    PasswordValidationState b = a;
    QVERIFY(a == b);
    // Neither initialiser above names this flag. The two flags that were set still agree, so this
    // one change alone has to break equality.
    b.isAllAscii = true;
    QVERIFY(a != b);
  }

  void socializesStateComparesContactsInOrder() {
    // Random on each run but drawn once, so all contacts in the test share it. Generating it per
    // contact would make the lists differ for the wrong reason.
    const Uuid me = Uuid::generate();
    const std::vector<Contact> first{contact(1, me, kViewerA), contact(2, me, kViewerB)};
    // Distinct list objects holding equal contacts.
    const SocializesState a{.contacts = first, .contactInited = true};
    const SocializesState b{.contacts = {contact(1, me, kViewerA), contact(2, me, kViewerB)},
                            .contactInited = true};
    QVERIFY(a == b);
    QCOMPARE(qHash(a), qHash(b));
    // QSet finds candidates by qHash and confirms them with ==, so one remaining entry shows that
    // both work on the contacts themselves and not on the identity of the list.
    QCOMPARE(QSet<SocializesState>({a, b}).size(), 1);

    // The same two contacts with the same flag, only swapped: a comparison that ignored order
    // would call this equal.
    const SocializesState reordered{.contacts = {first[1], first[0]}, .contactInited = true};
    QVERIFY(a != reordered);
    // The extra parentheses are needed: QVERIFY is a macro, and the commas inside the braces would
    // otherwise split its argument.
    QVERIFY(a != (SocializesState{.contacts = first, .contactInited = false}));

    // Nested records take part in equality.
    SocializesState withUser = a;
    // The contactedId stays as it was, so the difference comes from the nested record alone: empty
    // in one state, a default User in the other.
    withUser.contacts[0].contacted = User{};
    QVERIFY(withUser != a);
  }

  // The rows are measured against the key {scope, 7, {A, B}, 0} built in the test function. Each
  // unequal row departs from it in one part, so a failing row points at the part that equality
  // missed. Change the reference key and the rows together.
  void seatGrantKeysCompareByValue_data() {
    QTest::addColumn<SeatGrantProductLoadKey>("other");
    QTest::addColumn<bool>("equal");
    const SeatGrantScope scope{.spectrumProductId = 7, .viewerId = kViewerA};
    QTest::newRow("same values") << SeatGrantProductLoadKey{scope, 7, {kViewerA, kViewerB}, 0} << true;
    QTest::newRow("viewer ids reordered")
        << SeatGrantProductLoadKey{scope, 7, {kViewerB, kViewerA}, 0} << false;
    QTest::newRow("one viewer fewer") << SeatGrantProductLoadKey{scope, 7, {kViewerA}, 0} << false;
    QTest::newRow("other request serial")
        << SeatGrantProductLoadKey{scope, 7, {kViewerA, kViewerB}, 1} << false;
    // Only the key's own product number moves to 8 while the scope still says 7, so the two
    // numbers have to be compared separately.
    QTest::newRow("other product") << SeatGrantProductLoadKey{scope, 8, {kViewerA, kViewerB}, 0} << false;
    // The scope here leaves out its viewer id, and an absent viewer must not match kViewerA.
    QTest::newRow("scope without viewer")
        << SeatGrantProductLoadKey{{.spectrumProductId = 7}, 7, {kViewerA, kViewerB}, 0} << false;
  }
  void seatGrantKeysCompareByValue() {
    QFETCH(SeatGrantProductLoadKey, other);
    QFETCH(bool, equal);
    const SeatGrantScope scope{.spectrumProductId = 7, .viewerId = kViewerA};
    const SeatGrantProductLoadKey key{scope, 7, {kViewerA, kViewerB}, 0};
    QCOMPARE(key == other, equal);
    // Hashes are compared for equal keys only. Unequal keys may collide legitimately, so the other
    // rows promise nothing about them.
    if (equal) QCOMPARE(qHash(key), qHash(other));
  }

  void seatGrantViewerKeyComparesProductIdsInOrder() {
    // The leading {} is a default scope, the same in all the keys here, so the differences below
    // come from the viewer or from the order of the product ids.
    const SeatGrantViewerLoadKey key{{}, kViewerA, {1, 2}, 0};
    QVERIFY(key == (SeatGrantViewerLoadKey{{}, kViewerA, {1, 2}, 0}));
    QVERIFY(key != (SeatGrantViewerLoadKey{{}, kViewerA, {2, 1}, 0}));
    QVERIFY(key != (SeatGrantViewerLoadKey{{}, kViewerB, {1, 2}, 0}));
  }

  // Equal keys built apart reach one holder (one computation); reordered ids reach another.
  void equalSeatGrantKeysShareOneHolder() {
    // Static, so the loader lambda can count without capturing anything. It is not reset, so the
    // totals 1 and 2 below hold for a single run of this function in the process.
    static int computations = 0;
    // The family makes one holder per distinct key and fills it by running the lambda with that
    // key. The value depends on the key alone, since the Ref is not used. Being static, the family
    // outlives the container created below.
    static const state::Family<SeatGrantProductLoadKey, state::Holder<int>> loadFamily(
        QStringLiteral("loadFamily"), [](state::Ref, const SeatGrantProductLoadKey& key) {
          ++computations;
          return int(key.viewerIds.size());
        });
    const SeatGrantScope scope{.spectrumProductId = 3};
    const SeatGrantProductLoadKey a{scope, 3, {kViewerA, kViewerB}, 0};
    const SeatGrantProductLoadKey b{scope, 3, std::vector<Uuid>{kViewerA, kViewerB}, 0};
    // Compares addresses, not values: both calls must return a reference to the same stored
    // holder. Without that, watching through one key and reading through the other would be two
    // separate states.
    QCOMPARE(&loadFamily(a), &loadFamily(b));

    state::StateContainer container;
    // The container is the QObject parent and deletes the owner with itself, so no delete is
    // needed here.
    auto* owner = new QObject(&container);
    container.watch(loadFamily(a), owner);
    // The value is 2 because the key holds two viewer ids. Whether watch or read runs the loader
    // first, the other has to reuse the result, hence a count of 1 on the next line.
    QCOMPARE(container.read(loadFamily(b)), 2);
    QCOMPARE(computations, 1);

    const SeatGrantProductLoadKey reordered{scope, 3, {kViewerB, kViewerA}, 0};
    QVERIFY(&loadFamily(reordered) != &loadFamily(a));
    // Read only for its effect: the reordered key has its own holder, which has not been computed
    // yet, so the count goes from 1 to 2.
    container.read(loadFamily(reordered));
    QCOMPARE(computations, 2);
  }

  void moderationTargetComparesEveryField_data() {
    QTest::addColumn<ModerationIssueLocateTarget>("other");
    // Applies one change to a fresh baseTarget and returns it, so changes never pile up from row
    // to row. Since a row alters a single field, a failure names the field left out of the
    // comparison. A new field of the target needs a row here.
    auto with = [](auto change) {
      ModerationIssueLocateTarget t = baseTarget();
      change(t);
      return t;
    };
    QTest::newRow("spectrum") << with([](auto& t) { t.spectrumId = 8; });
    QTest::newRow("node id") << with([](auto& t) { t.nodeId = kContent; });
    // Goes from present to absent, while the scope, segment and detail rows below go from absent
    // to present.
    QTest::newRow("content id") << with([](auto& t) { t.problemContentId.reset(); });
    QTest::newRow("field path") << with([](auto& t) { t.fieldPath = QStringLiteral("answer"); });
    QTest::newRow("scope kind") << with([](auto& t) { t.scopeKind = SolutionFlowScopeKind::section; });
    QTest::newRow("scope ref") << with([](auto& t) { t.scopeRefId = QStringLiteral("p1"); });
    QTest::newRow("segment") << with([](auto& t) { t.segmentId = kNode; });
    QTest::newRow("detail") << with([](auto& t) { t.detail = QStringLiteral("x"); });
    // The first keyword stays the same and a second one is added, so looking at the first entry
    // alone would miss the change.
    QTest::newRow("locator keywords") << with([](auto& t) {
      t.locator = ModerationHitLocator{.keywords = {QStringLiteral("坏词"), QStringLiteral("另")}};
    });
  }
  void moderationTargetComparesEveryField() {
    QFETCH(ModerationIssueLocateTarget, other);
    QVERIFY(baseTarget() == baseTarget());
    QCOMPARE(qHash(baseTarget()), qHash(baseTarget()));
    QVERIFY(baseTarget() != other);
    // As set members: the equal one merges, the different one stays.
    QCOMPARE(QSet<ModerationIssueLocateTarget>({baseTarget(), baseTarget(), other}).size(), 2);
    // The key a list locates once by tells them apart as well.
    QCOMPARE(baseTarget().dedupeKey(), baseTarget().dedupeKey());
    // The key is a text encoding apart from == and qHash, so a field added to those must reach the
    // key too, or two different targets would be located as one.
    QVERIFY(baseTarget().dedupeKey() != other.dedupeKey());
  }

  void moderationTargetKeyWritesAbsentValuesAsDash() {
    ModerationIssueLocateTarget bare{.spectrumId = 12};
    // The spectrum id comes first, then one dash for each of the eight unset values. Keeping a
    // place for absent values stops a value in one position from reading like the same value in
    // another.
    QCOMPARE(bare.dedupeKey(), u"12:-:-:-:-:-:-:-:-"_qs);
    // The spectrum id alone does not count as a place to go to.
    QVERIFY(!bare.hasTarget());
    ModerationIssueLocateTarget scoped{
        .spectrumId = 12,
        .fieldPath = QStringLiteral("solutionFlow.derivation"),
        .scopeKind = SolutionFlowScopeKind::problem,
        .scopeRefId = QStringLiteral("temp-1"),
        .locator = ModerationHitLocator::of(QStringLiteral("content"), QStringLiteral("q"),
                                            {QStringLiteral("a"), QStringLiteral("b")})};
    QVERIFY(scoped.hasTarget());
    const QChar rs(0x1E), us(0x1F);
    // The record separator 0x1E stands between the parts and the unit separator 0x1F between
    // keywords. Six record separators make seven parts: "content", "q", the keywords "a" and "b",
    // and four empty ones. Absent parts are empty here, not dashes as in the outer key.
    const QString sig = u"content"_qs + rs + u"q"_qs + rs + u"a"_qs + us + u"b"_qs + rs + rs + rs + rs;
    QCOMPARE(scoped.locator->signature(), sig);
    // Unset values keep their dashes between the set ones, and the whole locator signature is
    // appended as the last part.
    QCOMPARE(scoped.dedupeKey(), u"12:-:-:solutionFlow.derivation:problem:temp-1:-:-:"_qs + sig);
    // A blank scope reference points nowhere.
    scoped.scopeRefId = QStringLiteral("  ");
    // The path, the scope kind and the locator are all still set, so none of them makes a target
    // without a usable reference; replacing "temp-1" with two spaces was enough to lose it.
    QVERIFY(!scoped.hasTarget());
  }

  void solutionFlowSectionsOfFieldPaths_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("section");  // empty: none
    QTest::addColumn<bool>("flowPath");
    // Both the outer spaces and the ending are dropped: " narrativeDelta " becomes
    // "narrativeDelta" and then the section "narrative".
    QTest::newRow("trimmed delta") << u" narrativeDelta "_qs << u"narrative"_qs << true;
    QTest::newRow("derivation") << u"solutionFlow.derivation"_qs << u"derivation"_qs << true;
    QTest::newRow("output") << u"outputDelta"_qs << u"output"_qs << true;
    // Conditions have no section of their own; they share matchClaims with the evidence and claim
    // paths in the next two rows.
    QTest::newRow("conditions") << u"currentConditionsDelta"_qs << u"matchClaims"_qs << true;
    QTest::newRow("evidence prefix") << u"solutionFlow.evidence.3"_qs << u"matchClaims"_qs << true;
    QTest::newRow("claim prefix") << u"matchClaims.0.text"_qs << u"matchClaims"_qs << true;
    QTest::newRow("propositions") << u"propositionLedger.contentDelta"_qs << u"propositions"_qs << true;
    QTest::newRow("refs without section") << u"refs"_qs << QString() << true;
    QTest::newRow("whole flow") << u"solutionFlow"_qs << QString() << true;
    QTest::newRow("question content") << u"content"_qs << QString() << false;
    // Compare with "matchClaims.0.text" above: starting with the same letters is not enough, a dot
    // must follow. Otherwise any longer field name would be taken for part of the flow.
    QTest::newRow("prefix needs its dot") << u"matchClaimsX"_qs << QString() << false;
    QTest::newRow("empty") << QString() << QString() << false;
  }
  void solutionFlowSectionsOfFieldPaths() {
    QFETCH(QString, path);
    QFETCH(QString, section);
    QFETCH(bool, flowPath);
    // An absent section is turned into the empty string that the rows use for none. The flow check
    // on the next line is a separate question: "refs" and "solutionFlow" lie in the flow and yet
    // have no section.
    QCOMPARE(solutionFlowSectionForFieldPath(path).value_or(QString()), section);
    QCOMPARE(isSolutionFlowFieldPath(path), flowPath);
  }

  void solutionFlowFocusOfTargets() {
    // A question field with nothing inside a flow: no focus.
    QVERIFY(!baseTarget().solutionFlowFocus());
    // No path, a section scope: the whole flow.
    ModerationIssueLocateTarget section{
        .spectrumId = 1, .scopeKind = SolutionFlowScopeKind::section, .scopeRefId = kNode.text()};
    // The expected value is wrapped in std::optional because QCOMPARE wants the same type on both
    // sides. A default-built focus is what stands for the whole flow.
    QCOMPARE(section.solutionFlowFocus(), std::optional(SolutionFlowLocateFocus{}));
    // The optional can be dereferenced here because a failed QCOMPARE above would already have
    // left the function.
    QCOMPARE(section.solutionFlowFocus()->fieldPath, u"solutionFlow"_qs);
    // No path and no scope: nothing.
    const ModerationIssueLocateTarget nodeOnly{.spectrumId = 1, .nodeId = kNode};
    QVERIFY(!nodeOnly.solutionFlowFocus());
    // Any path with a segment: the segment in that field.
    ModerationIssueLocateTarget segment = baseTarget();
    segment.segmentId = kContent;
    segment.fieldPath = QStringLiteral(" content ");
    // The path "content" gave no focus at the top of this test; adding a segment is what produces
    // one. The path comes back trimmed, and the middle part stays empty.
    QCOMPARE(segment.solutionFlowFocus(),
             std::optional(SolutionFlowLocateFocus{kContent, std::nullopt, QStringLiteral("content")}));
    // A flow path keeps its (trimmed) path.
    ModerationIssueLocateTarget flow = baseTarget();
    flow.fieldPath = QStringLiteral("solutionFlow.evidence.2");
    QCOMPARE(flow.solutionFlowFocus()->fieldPath, u"solutionFlow.evidence.2"_qs);
  }

  void listElementsEqualNeedsSameLengthAndOrder_data() {
    QTest::addColumn<QStringList>("a");
    QTest::addColumn<QStringList>("b");
    QTest::addColumn<bool>("equal");
    QTest::newRow("both empty") << QStringList{} << QStringList{} << true;
    QTest::newRow("same") << QStringList{"a", "b"} << QStringList{"a", "b"} << true;
    // A loop that stopped at the end of the shorter list would call these equal, so the length has
    // to be compared as well.
    QTest::newRow("prefix") << QStringList{"a"} << QStringList{"a", "b"} << false;
    QTest::newRow("other order") << QStringList{"a", "b"} << QStringList{"b", "a"} << false;
  }
  void listElementsEqualNeedsSameLengthAndOrder() {
    QFETCH(QStringList, a);
    QFETCH(QStringList, b);
    QFETCH(bool, equal);
    // The keywords are built from the string lists by iterator pairs. The same rows then check the
    // locator's own == and the shared helper, which must agree.
    const ModerationHitLocator left{.keywords = {a.begin(), a.end()}};
    const ModerationHitLocator right{.keywords = {b.begin(), b.end()}};
    QCOMPARE(left == right, equal);
    QCOMPARE(listElementsEqual(left.keywords, right.keywords), equal);
  }

  void strokeStylesCompareEasingByIdentity() {
    const BlackboardStrokeStyle pen{.size = 3, .simulatePressure = true};
    QVERIFY(pen == (BlackboardStrokeStyle{.size = 3, .simulatePressure = true}));
    // Size and pressure match the pen, so only the easing differs from the default that the pen
    // kept.
    QVERIFY(pen != (BlackboardStrokeStyle{.size = 3, .easing = &easeInQuad, .simulatePressure = true}));
    QVERIFY(pen != (BlackboardStrokeStyle{.size = 4, .simulatePressure = true}));
    BlackboardStrokeStyle taperedEnd = pen;
    // The taper at the end carries an easing of its own, and a change nested that deep must still
    // make the styles unequal.
    taperedEnd.end.easing = &easeInQuad;
    QVERIFY(pen != taperedEnd);
    // Holds only if default tapers share one easing function; a new one for each object would make
    // two defaults differ.
    QVERIFY(StrokeEndTaper{} == StrokeEndTaper{});
  }

  void inkStrokeStyleMapLeavesOutDefaults() {
    const auto pressured = BlackboardStrokeStyle::forInk(3, false).toMap();
    QCOMPARE(pressured.value("s").toDouble(), 3.0);
    QCOMPARE(pressured.value("t").toDouble(), 0.6);
    QCOMPARE(pressured.value("sl").toDouble(), 0.4);
    QCOMPARE(pressured.value("sp").toBool(), false);
    QVERIFY(!pressured.contains("smoothing"));
    const auto simulated = BlackboardStrokeStyle::forInk(16, true).toMap();
    // The key s is written for 3 above but not for 16, and sp for false but not for true. Defaults
    // are left out, so whoever reads the map must fill in the same values.
    QVERIFY(!simulated.contains("s"));
    QVERIFY(!simulated.contains("sp"));
    QCOMPARE(simulated.size(), 2);
    // The ends ease out, and a style made alike is equal.
    const auto ink = BlackboardStrokeStyle::forInk(3, true);
    // Both values fit ease-out curves at the midpoint: 1 - 0.5 * 0.5 = 0.75 at the start, and 1 -
    // 0.5 * 0.5 * 0.5 = 0.875 at the end.
    QCOMPARE(ink.start.easing(0.5), 0.75);
    QCOMPARE(ink.end.easing(0.5), 0.875);
    QVERIFY(ink == BlackboardStrokeStyle::forInk(3, true));
    // Size and pressure agree, so the difference lies in what forInk sets beyond them.
    QVERIFY(ink != (BlackboardStrokeStyle{.size = 3, .simulatePressure = true}));
  }

  void pendingLinkOpsChangeListsInPlace() {
    LocalDraftScope scope;
    scope.pendingChildLinkRecords = {QStringLiteral("link")};
    scope.pendingSolutionFlowDrafts = {flowScopedTo(QStringLiteral("old"))};
    const auto* drafts = &scope.pendingSolutionFlowDrafts;

    // The old draft must be gone and the new ones kept in the given order, while the child link
    // list, checked last, stays at its one entry.
    replaceListContents(scope, std::vector<SolutionFlow>{flowScopedTo("a"), flowScopedTo("b")});
    QCOMPARE(scope.pendingSolutionFlowDrafts.size(), 2u);
    QCOMPARE(scope.pendingSolutionFlowDrafts[0].scopeRefId, QStringLiteral("a"));
    QCOMPARE(scope.pendingSolutionFlowDrafts[1].scopeRefId, QStringLiteral("b"));
    QCOMPARE(scope.pendingChildLinkRecords.size(), 1u);

    // Writing back the drafts themselves must not lose them.
    replaceListContents(scope, scope.pendingSolutionFlowDrafts);
    QCOMPARE(scope.pendingSolutionFlowDrafts.size(), 2u);

    resetEditBuffers(scope);
    QVERIFY(scope.pendingChildLinkRecords.empty());
    QVERIFY(scope.pendingSolutionFlowDrafts.empty());
    QCOMPARE(&scope.pendingSolutionFlowDrafts, drafts);
  }

  void scopedFlowNeedsNonBlankScope_data() {
    QTest::addColumn<QString>("scopeRefId");
    QTest::addColumn<bool>("scoped");
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("blanks") << QStringLiteral("  \t\n") << false;
    QTest::newRow("id") << QStringLiteral("p1") << true;
    // Blanks around an id do not matter; only a reference made entirely of whitespace counts as no
    // scope.
    QTest::newRow("padded id") << QStringLiteral("  p1 ") << true;
  }
  void scopedFlowNeedsNonBlankScope() {
    QFETCH(QString, scopeRefId);
    QFETCH(bool, scoped);
    QCOMPARE(isScopedSolutionFlow(flowScopedTo(scopeRefId)), scoped);
  }

  void gridLinePositions_data() {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QTest::addColumn<double>("extent");
    QTest::addColumn<double>("offset");
    QTest::addColumn<std::vector<double>>("expected");
    // Lines are 40 apart and the pan is wrapped into one cell: -10 becomes 30, so lines fall at 30
    // and 70, and the next, 110, is past the extent.
    QTest::newRow("negative pan") << 100.0 << -10.0 << std::vector<double>{30, 70};
    QTest::newRow("pan of one cell") << 100.0 << 40.0 << std::vector<double>{0, 40, 80};
    QTest::newRow("pan of minus one cell") << 100.0 << -40.0 << std::vector<double>{0, 40, 80};
    // 415 is ten cells of 40 plus 15, so the first line is at 15.
    QTest::newRow("pan of many cells") << 100.0 << 415.0 << std::vector<double>{15, 55, 95};
    // Adding 40 to -1e-18 rounds to exactly 40 in a double, so a plain wrap would start at 40 and
    // lose the line at 0. The result has to be brought back into the cell once more.
    QTest::newRow("tiny negative pan") << 100.0 << -1e-18 << std::vector<double>{0, 40, 80};
    QTest::newRow("extent is exclusive") << 80.0 << 0.0 << std::vector<double>{0, 40};
    QTest::newRow("zero extent") << 0.0 << 5.0 << std::vector<double>{};
    QTest::newRow("negative extent") << -10.0 << 0.0 << std::vector<double>{};
    // Every ordered comparison with NaN is false, so a loop that ran until a line passed the
    // extent would never end. Both NaN rows require an empty range.
    QTest::newRow("NaN extent") << nan << 0.0 << std::vector<double>{};
    QTest::newRow("NaN pan") << 100.0 << nan << std::vector<double>{};
  }
  void gridLinePositions() {
    QFETCH(double, extent);
    QFETCH(double, offset);
    QFETCH(std::vector<double>, expected);
    // Vectors compare their doubles exactly, without tolerance. That works because the expected
    // positions are whole numbers, which a double holds precisely.
    QCOMPARE(positions(extent, offset), expected);
  }

  void gridLinePositionsAreLazy() {
    std::vector<double> first;
    // With an infinite extent there is no last line, so this loop ends only because take(3) stops
    // it. A function that gathered all positions before returning would never get here.
    for (double p :
         canvasGridLinePositions(std::numeric_limits<double>::infinity(), 10) | std::views::take(3)) {
      first.push_back(p);
    }
    QCOMPARE(first, (std::vector<double>{10, 50, 90}));
  }
};

// Runs with a QCoreApplication and no GUI. The moc include after it is needed because the Q_OBJECT
// class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestRecordValues)
#include "test_record_values.moc"

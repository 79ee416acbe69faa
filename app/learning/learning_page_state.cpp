/*
 * Copies the per-node progress out of the page state, renders both records as text, hashes them
 * and answers questions derived from their fields. Nothing here changes a state in place: the
 * functions read a const record, or take one by value and return it. The field list is written out
 * by hand in the snapshot copy, the text forms and the hashes, while equality is defaulted, so a
 * new field reaches only equality by itself. The derived queries share two conditions: a current
 * node must exist, or the page must be in learn mode with depth-first traversal.
 */
#include "learning/learning_page_state.h"

#include <QStringList>

#include "runtime/json.h"

namespace vorlen::learning {

// Qt's own next to the records' below.
using ::qHash;

namespace {

// Tokens stand for the reader's access: the text form shows that they are there, never what they are.
const QString kHiddenToken = QStringLiteral("***");

// Gathers "name: value" parts in call order and joins them into a form such as "Record(a: 1, b:
// null)". Values are not escaped, so one holding a comma or bracket shows it raw: the text is for
// reading, not parsing.
struct FieldText {
  QStringList parts;
  void add(const char* name, const QString& value) {
    parts << QString::fromLatin1(name) + QStringLiteral(": ") + value;
  }
  QString join(const char* record) const {
    return QString::fromLatin1(record) + u'(' + parts.join(QStringLiteral(", ")) + u')';
  }
};

QString boolText(bool value) {
  return value ? QStringLiteral("true") : QStringLiteral("false");
}

// The branch is chosen at compile time from T, so a type outside the first four cases must have a
// debugString() to compile. A QString is returned unmasked; token collections go through
// tokensText instead.
template <class T>
QString optionalText(const std::optional<T>& value) {
  if (!value) return QStringLiteral("null");
  if constexpr (std::is_same_v<T, bool>) {
    return boolText(*value);
  } else if constexpr (std::is_same_v<T, QString>) {
    return *value;
  } else if constexpr (std::is_same_v<T, Timestamp>) {
    return value->toIsoUtc();
  } else if constexpr (ProtocolEnum<T>) {
    return textForm(*value);
  } else {
    return value->debugString();
  }
}

// One mask per token keeps the count readable: two tokens give "[***, ***]", an empty list gives
// "[]".
QString tokensText(const QList<QString>& tokens, QChar open, QChar close) {
  QStringList hidden;
  for (qsizetype i = 0; i < tokens.size(); ++i) hidden << kHiddenToken;
  return open + hidden.join(QStringLiteral(", ")) + close;
}

// A QSet yields its values in no fixed order, which cannot show here because each one becomes the
// same mask.
QString tokenSetText(const QSet<QString>& tokens) {
  return tokensText(tokens.values(), u'{', u'}');
}

// std::map iterates by ascending key, so equal maps give equal text, for example "{0: true, 2:
// false}".
QString passedText(const std::map<qint64, bool>& passed) {
  QStringList entries;
  for (const auto& [index, ok] : passed)
    entries << QString::number(index) + QStringLiteral(": ") + boolText(ok);
  return u'{' + entries.join(QStringLiteral(", ")) + u'}';
}

// Hashes a record through its serialised JSON, so it needs no qHash of its own. Records that
// compare equal must serialise identically, or equal states would hash differently. The whole
// record is serialised on each call.
template <class T>
size_t recordHash(const std::optional<T>& value, size_t seed) {
  return value ? qHash(QByteArray(dumpJson(value->toJson())), seed) : qHash(0, seed);
}

// Chaining the seed makes the result depend on order, which is sound because the map is sorted by
// index. An empty map returns the seed unchanged.
size_t passedHash(const std::map<qint64, bool>& passed, size_t seed) {
  for (const auto& [index, ok] : passed) seed = qHashMulti(seed, index, ok);
  return seed;
}

// An absent value hashes as -1. A present value that happens to hash alike is only a collision,
// which equality then settles.
template <class T>
size_t optionalHash(const std::optional<T>& value, size_t seed) {
  if (!value) return qHash(-1, seed);
  if constexpr (std::is_same_v<T, Timestamp>) {
    return qHash(value->microsecondsSinceEpoch(), seed);
  } else if constexpr (ProtocolEnum<T>) {
    return qHash(int(*value), seed);
  } else {
    return qHash(*value, seed);
  }
}

}  // namespace

// Takes what belongs to the node itself. The loaded question content and the shown answer flow are
// not copied, so a snapshot alone cannot redraw the question.
LearningNodeSessionSnapshot LearningNodeSessionSnapshot::fromState(const LearningPageState& s) {
  LearningNodeSessionSnapshot p;
  // An empty stack counts as depth 1, the same as a path holding just one node; a path of three
  // gives 3.
  p.sourceStackDepth = s.learningStack.isEmpty() ? 1 : s.learningStack.size();
  p.currentProblemIndex = s.currentProblemIndex;
  p.completedProblemTokens = s.completedProblemTokens;
  p.isShowAnswer = s.isShowAnswer;
  p.isNodePreviouslyLearned = s.isNodePreviouslyLearned;
  p.hasPendingCurrentProblemDraft = s.hasPendingCurrentProblemDraft;
  p.pendingDraftUnderstandType = s.pendingDraftUnderstandType;
  p.nodeEnterTime = s.nodeEnterTime;
  p.reviewPracticeGatePending = s.reviewPracticeGatePending;
  p.reviewPracticeGateAwaitLeave = s.reviewPracticeGateAwaitLeave;
  p.reviewPracticeGatePassed = s.reviewPracticeGatePassed;
  p.pendingReviewJump = s.pendingReviewJump;
  p.learnCleanRunActive = s.learnCleanRunActive;
  p.learnCleanRunReady = s.learnCleanRunReady;
  p.learnCleanRunFlow = s.learnCleanRunFlow;
  p.problemCleanRunPassed = s.problemCleanRunPassed;
  return p;
}

// Fields follow their declaration order; the question tokens go through the mask.
QString LearningNodeSessionSnapshot::toString() const {
  FieldText t;
  t.add("sourceStackDepth", QString::number(sourceStackDepth));
  t.add("currentProblemIndex", QString::number(currentProblemIndex));
  t.add("completedProblemTokens", tokenSetText(completedProblemTokens));
  t.add("isShowAnswer", boolText(isShowAnswer));
  t.add("isNodePreviouslyLearned", boolText(isNodePreviouslyLearned));
  t.add("hasPendingCurrentProblemDraft", boolText(hasPendingCurrentProblemDraft));
  t.add("pendingDraftUnderstandType", optionalText(pendingDraftUnderstandType));
  t.add("nodeEnterTime", optionalText(nodeEnterTime));
  t.add("reviewPracticeGatePending", boolText(reviewPracticeGatePending));
  t.add("reviewPracticeGateAwaitLeave", boolText(reviewPracticeGateAwaitLeave));
  t.add("reviewPracticeGatePassed", optionalText(reviewPracticeGatePassed));
  t.add("pendingReviewJump", optionalText(pendingReviewJump));
  t.add("learnCleanRunActive", boolText(learnCleanRunActive));
  t.add("learnCleanRunReady", boolText(learnCleanRunReady));
  t.add("learnCleanRunFlow", optionalText(learnCleanRunFlow));
  t.add("problemCleanRunPassed", passedText(problemCleanRunPassed));
  return t.join("LearningNodeSessionSnapshot");
}

QString LearningPageState::toString() const {
  FieldText t;
  t.add("learningSpectrumId", QString::number(learningSpectrumId));
  t.add("currentNode", optionalText(currentNode));
  t.add("pendingDirectoryGate", optionalText(pendingDirectoryGate));
  t.add("credits", QString::number(credits));
  t.add("degradeLevel", textForm(degradeLevel));
  t.add("degradeMessage", optionalText(degradeMessage));
  t.add("learningStack", tokensText(learningStack, u'[', u']'));
  QStringList snapshots;
  // Each snapshot renders itself, so tokens of the nodes left behind are masked as well.
  for (const auto& snapshot : snapshotStack) snapshots << snapshot.toString();
  t.add("snapshotStack", u'[' + snapshots.join(QStringLiteral(", ")) + u']');
  t.add("currentProblemIndex", QString::number(currentProblemIndex));
  t.add("completedProblemTokens", tokenSetText(completedProblemTokens));
  t.add("isShowAnswer", boolText(isShowAnswer));
  t.add("mode", textForm(mode));
  t.add("traversalMode", textForm(traversalMode));
  t.add("nodeEnterTime", optionalText(nodeEnterTime));
  t.add("isLoading", boolText(isLoading));
  t.add("errorMessage", optionalText(errorMessage));
  t.add("currentProblemContent", optionalText(currentProblemContent));
  t.add("currentAnswerFlow", optionalText(currentAnswerFlow));
  t.add("isNodePreviouslyLearned", boolText(isNodePreviouslyLearned));
  t.add("hasPendingCurrentProblemDraft", boolText(hasPendingCurrentProblemDraft));
  t.add("pendingDraftUnderstandType", optionalText(pendingDraftUnderstandType));
  t.add("reviewWrongGrantFlow", optionalText(reviewWrongGrantFlow));
  t.add("pendingReviewJump", optionalText(pendingReviewJump));
  t.add("reviewWalkActive", boolText(reviewWalkActive));
  t.add("reviewWalkAwaitReask", boolText(reviewWalkAwaitReask));
  t.add("reviewWalkAnswerFlow", optionalText(reviewWalkAnswerFlow));
  t.add("reviewPracticeGatePending", boolText(reviewPracticeGatePending));
  t.add("reviewPracticeGateAwaitLeave", boolText(reviewPracticeGateAwaitLeave));
  t.add("reviewPracticeGatePassed", optionalText(reviewPracticeGatePassed));
  t.add("learnCleanRunActive", boolText(learnCleanRunActive));
  t.add("learnCleanRunReady", boolText(learnCleanRunReady));
  t.add("learnCleanRunFlow", optionalText(learnCleanRunFlow));
  t.add("problemCleanRunPassed", passedText(problemCleanRunPassed));
  t.add("challengeGatePassed", optionalText(challengeGatePassed));
  t.add("challengeSkipNodeTokens", tokenSetText(challengeSkipNodeTokens));
  return t.join("LearningPageState");
}

// Consistent with the defaulted equality: each field hashed here is also compared there. A field
// left out would only cause more collisions, whereas hashing something equality ignores would
// break lookups.
size_t qHash(const LearningNodeSessionSnapshot& p, size_t seed) {
  // The record's name goes in first to keep the two record types apart. Qt hashes a QSet
  // independently of iteration order, so equal token sets agree.
  seed = qHashMulti(seed, QByteArrayLiteral("LearningNodeSessionSnapshot"), p.sourceStackDepth,
                    p.currentProblemIndex, p.completedProblemTokens, p.isShowAnswer,
                    p.isNodePreviouslyLearned, p.hasPendingCurrentProblemDraft);
  seed = optionalHash(p.pendingDraftUnderstandType, seed);
  seed = optionalHash(p.nodeEnterTime, seed);
  seed = qHashMulti(seed, p.reviewPracticeGatePending, p.reviewPracticeGateAwaitLeave);
  seed = optionalHash(p.reviewPracticeGatePassed, seed);
  seed = recordHash(p.pendingReviewJump, seed);
  seed = qHashMulti(seed, p.learnCleanRunActive, p.learnCleanRunReady);
  seed = recordHash(p.learnCleanRunFlow, seed);
  return passedHash(p.problemCleanRunPassed, seed);
}

size_t qHash(const LearningPageState& s, size_t seed) {
  seed = qHashMulti(seed, QByteArrayLiteral("LearningPageState"), s.learningSpectrumId);
  seed = recordHash(s.currentNode, seed);
  seed = recordHash(s.pendingDirectoryGate, seed);
  seed = qHashMulti(seed, s.credits, int(s.degradeLevel));
  seed = optionalHash(s.degradeMessage, seed);
  // The range hash depends on order, as it should for a path: A then B differs from B then A. The
  // snapshots on the next line use the overload above.
  seed = qHashRange(s.learningStack.begin(), s.learningStack.end(), seed);
  seed = qHashRange(s.snapshotStack.begin(), s.snapshotStack.end(), seed);
  seed = qHashMulti(seed, s.currentProblemIndex, s.completedProblemTokens, s.isShowAnswer, int(s.mode),
                    int(s.traversalMode));
  seed = optionalHash(s.nodeEnterTime, seed);
  seed = qHash(s.isLoading, seed);
  seed = optionalHash(s.errorMessage, seed);
  seed = recordHash(s.currentProblemContent, seed);
  seed = recordHash(s.currentAnswerFlow, seed);
  seed = qHashMulti(seed, s.isNodePreviouslyLearned, s.hasPendingCurrentProblemDraft);
  seed = optionalHash(s.pendingDraftUnderstandType, seed);
  seed = recordHash(s.reviewWrongGrantFlow, seed);
  seed = recordHash(s.pendingReviewJump, seed);
  seed = qHashMulti(seed, s.reviewWalkActive, s.reviewWalkAwaitReask);
  seed = recordHash(s.reviewWalkAnswerFlow, seed);
  seed = qHashMulti(seed, s.reviewPracticeGatePending, s.reviewPracticeGateAwaitLeave);
  seed = optionalHash(s.reviewPracticeGatePassed, seed);
  seed = qHashMulti(seed, s.learnCleanRunActive, s.learnCleanRunReady);
  seed = recordHash(s.learnCleanRunFlow, seed);
  seed = passedHash(s.problemCleanRunPassed, seed);
  seed = optionalHash(s.challengeGatePassed, seed);
  return qHash(s.challengeSkipNodeTokens, seed);
}

bool LearningPageState::hasNextProblem() const {
  // The size is made signed before 1 is subtracted: a node without questions gives 0 < -1, false,
  // where an unsigned size would wrap to a huge number. With three questions, indexes 0 and 1 have
  // a next one and 2 has none.
  return currentNode && currentProblemIndex < qint64(currentNode->problemTokens.size()) - 1;
}

std::optional<QString> LearningPageState::currentProblemToken() const {
  // Both bounds are checked before the cast to size_t below, which would turn a negative index
  // into a huge one.
  if (!currentNode || currentProblemIndex < 0 ||
      currentProblemIndex >= qint64(currentNode->problemTokens.size()))
    return std::nullopt;
  return currentNode->problemTokens[size_t(currentProblemIndex)];
}

// An empty grade equals neither value, so it counts as ungraded, as does any grade other than
// these two. hasPendingCurrentProblemDraft is not consulted.
bool LearningPageState::isPendingDraftGraded() const {
  return isLearnDfs() && (pendingDraftUnderstandType == UnderstandType::wrong ||
                          pendingDraftUnderstandType == UnderstandType::good);
}

// The raw flag can be set while another mode or traversal is shown; this query answers false then.
bool LearningPageState::isLearnCleanRunActive() const {
  return isLearnDfs() && learnCleanRunActive;
}

// Looks at the whole node, not just the current question: {0: false, 2: true} answers true at any
// index, while {0: false} needs learnCleanRunReady. An entry alone is not enough, its value must
// be true.
bool LearningPageState::isAfterCleanRun() const {
  if (!isLearnDfs()) return false;
  if (learnCleanRunReady) return true;
  for (const auto& [index, passed] : problemCleanRunPassed) {
    if (passed) return true;
  }
  return false;
}

// Both parts are needed, since the same index occurs in many nodes.
bool LearningPageState::isAtProblem(const QString& nodeToken, qint64 problemIndex) const {
  return currentNode && currentNode->nodeToken == nodeToken && currentProblemIndex == problemIndex;
}

qint64 LearningPageState::nodeDwellTimeMs(Timestamp now) const {
  if (!nodeEnterTime) return 0;
  // Fractions of a millisecond are dropped: 1999 microseconds give 1.
  return (now - *nodeEnterTime).microseconds() / 1000;
}

// Keyed by token rather than index, so the first questions of two nodes do not share a key unless
// their tokens match. The key holds the real token, unlike the text forms above.
std::optional<QString> LearningPageState::problemViewportKey() const {
  const auto token = currentProblemToken();
  if (!token) return std::nullopt;
  return QStringLiteral("problem:") + *token;
}

// With currentNode left empty, hasNextProblem and isAtProblem answer false and currentProblemToken
// answers none.
LearningPageState initialLearningPageState(qint64 learningSpectrumId) {
  LearningPageState state;
  state.learningSpectrumId = learningSpectrumId;
  return state;
}

// A draft graded wrong or good in depth-first learn mode gets all four flags; the same grade in
// review mode returns the state untouched. isLoading is left true, so the caller has to clear it
// once the study is restored or has failed.
LearningPageState withPendingCleanRunIfGraded(LearningPageState state) {
  if (!state.isPendingDraftGraded()) return state;
  state.isShowAnswer = true;
  state.isLoading = true;
  state.learnCleanRunActive = true;
  // A flag left from earlier would make isAfterCleanRun answer true while the study is only
  // beginning.
  state.learnCleanRunReady = false;
  return state;
}

}  // namespace vorlen::learning

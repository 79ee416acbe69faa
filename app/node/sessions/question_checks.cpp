/*
 * Checks a question node before saving, mostly by reading linear equations in x out of rich text.
 * The title check scans for any concrete equation. The derivation checks work on a snapshot of the
 * document in which the edited node and the draft flows replace their stored versions. From it
 * they find the flows the node owns, look for empty logical steps, and compare the numbers in the
 * derivation with those of the sibling questions. The save gate rebuilds the node from its editors
 * and returns the first message.
 */
#include "node/sessions/question_checks.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <set>

#include "flow/model/clue_references.h"
#include "flow/model/flow_graph.h"
#include "math_embed.h"
#include "node/sessions/problem_identity.h"
#include "node/sessions/session_node_rebuild.h"
#include "plain_text.h"
#include "runtime/json.h"
#include "spectrum/document/edit_mindmap.h"

namespace vorlen::node_sessions {

// Sides are compared in place, so 2x=4 and 4=2x are not equal. The tolerance absorbs rounding from
// summed terms and fractions.
bool LinearEquationSides::operator==(const LinearEquationSides& o) const {
  return std::abs(a - o.a) < 1e-9 && std::abs(b - o.b) < 1e-9 && std::abs(c - o.c) < 1e-9 &&
         std::abs(d - o.d) < 1e-9;
}

namespace {

QString withoutWhiteSpace(const QString& text) {
  QString out;
  for (QChar ch : text) {
    if (!ch.isSpace()) out += ch;
  }
  return out;
}

// Accepts a sum of signed terms whose coefficients may hold letters other than x. Both 2x+3 and
// ax+b pass, but 2x3 does not.
bool isLinearExpression(QString side) {
  if (side.isEmpty()) return false;
  // The pattern needs a sign in front of each term, so the first one gets its implied plus.
  if (!side.startsWith(u'+') && !side.startsWith(u'-')) side.prepend(u'+');
  static const QRegularExpression term(
      QStringLiteral("[+-](?:[0-9a-wyz]+(?:\\.[0-9]+)?(?:/[0-9a-wyz]+(?:\\.[0-9]+)?)?)?x?"));
  QString joined;
  int matches = 0;
  for (auto it = term.globalMatch(side); it.hasNext();) {
    const QString m = it.next().captured(0);
    if (m == u"+" || m == u"-") return false;
    joined += m;
    ++matches;
  }
  // The global match skips what it cannot read; only when the joined terms give back the whole
  // side was nothing skipped. For +2x3 the match yields +2x and the 3 is lost, so the side is
  // rejected.
  return matches > 0 && joined == side;
}

bool isLinearEquationToken(const QString& token) {
  if (!token.contains(u'x')) return false;
  const QStringList parts = token.split(u'=');
  if (parts.size() != 2) return false;
  if (!isLinearExpression(parts[0]) || !isLinearExpression(parts[1])) return false;
  bool digit = false, nonZero = false, otherLetter = false;
  for (QChar ch : token) {
    if (ch.isDigit()) {
      digit = true;
      if (ch != u'0') nonZero = true;
    } else if (ch >= u'a' && ch <= u'z' && ch != u'x') {
      otherLetter = true;
    }
  }
  if (!digit) return false;
  // A lone zero does not make a general form concrete: ax+b=0 is rejected because its only digit
  // is 0 and it has other letters, while x=0 counts because x is its only letter. 2x+3=7 counts
  // through its nonzero digits.
  return nonZero || token.contains(u'.') || token.contains(u'/') || !otherLetter;
}

// Takes the term with its sign and without its x. A bare sign stands for a coefficient of 1 or -1
// before x and is invalid as a constant; -3/4 gives -0.75, and a zero denominator gives none.
std::optional<double> linearTermValue(QString term, bool xTerm) {
  if (term == u"+" || term == u"-") {
    if (!xTerm) return std::nullopt;
    return term == u"+" ? 1.0 : -1.0;
  }
  const double sign = term.startsWith(u'-') ? -1.0 : 1.0;
  term.remove(0, 1);
  bool ok = false;
  if (term.contains(u'/')) {
    const QStringList parts = term.split(u'/');
    if (parts.size() != 2) return std::nullopt;
    bool okN = false, okD = false;
    const double n = parts[0].toDouble(&okN);
    const double d = parts[1].toDouble(&okD);
    if (!okN || !okD || d == 0) return std::nullopt;
    return sign * n / d;
  }
  const double v = term.toDouble(&ok);
  if (!ok) return std::nullopt;
  return sign * v;
}

// Sums the side into its x coefficient and its constant: 2x+3-x becomes the terms +2x, +3 and -x
// and returns {1, 3}. Here coefficients must be numbers, unlike in isLinearExpression.
std::optional<std::pair<double, double>> parseLinearSide(QString side) {
  if (!side.startsWith(u'+') && !side.startsWith(u'-')) side.prepend(u'+');
  static const QRegularExpression term(QStringLiteral("[+-](?:\\d+(?:\\.\\d+)?)?(?:/\\d+(?:\\.\\d+)?)?x?"));
  QStringList terms;
  QString joined;
  for (auto it = term.globalMatch(side); it.hasNext();) {
    const QString m = it.next().captured(0);
    if (m.isEmpty()) continue;
    terms << m;
    joined += m;
  }
  // As above, a difference means that characters between the terms were skipped.
  if (terms.isEmpty() || joined != side) return std::nullopt;
  double xs = 0, constants = 0;
  for (QString t : terms) {
    const bool xTerm = t.endsWith(u'x');
    if (xTerm) t.chop(1);
    const auto value = linearTermValue(t, xTerm);
    if (!value) return std::nullopt;
    (xTerm ? xs : constants) += *value;
  }
  return std::pair{xs, constants};
}

// Runs are compared as text, not as values: 12.5 gives 12 and 5.
std::vector<QString> digitRuns(const QString& text) {
  std::vector<QString> runs;
  static const QRegularExpression digits(QStringLiteral("\\d+"));
  for (auto it = digits.globalMatch(text); it.hasNext();) runs.push_back(it.next().captured(0));
  return runs;
}

// Accepts a bare array of ops or an object with an ops array. The flag separates text that is not
// JSON, for which callers fall back to plain text, from valid JSON of another shape, which they
// treat as empty.
std::optional<Json> opsOfDelta(const QString& text, bool& undecodable) {
  undecodable = false;
  try {
    Json decoded = parseJson(text.toUtf8());
    if (decoded.is_array()) return decoded;
    if (decoded.is_object()) {
      const auto ops = decoded.find("ops");
      if (ops != decoded.end() && ops->is_array()) return *ops;
    }
    return std::nullopt;
  } catch (...) {
    undecodable = true;
    return std::nullopt;
  }
}

// What draft detection's snapshot of the document knows about its nodes.
struct Snapshot {
  std::vector<ServerNode> nodes;
  std::set<QString> removed;
  std::set<QString> roots;
  std::vector<SolutionFlow> flows;

  const ServerNode* byId(const QString& id) const {
    for (const auto& n : nodes) {
      if (n.id.text() == id) return &n;
    }
    return nullptr;
  }
  const ServerNode* parentOf(const ServerNode& node) const {
    for (const auto& n : nodes) {
      if (std::find(n.childrenIds.begin(), n.childrenIds.end(), node.id) != n.childrenIds.end()) return &n;
    }
    return nullptr;
  }
  // A topic is a problem node that is not removed and either sits under a directory or, having no
  // parent, is listed among the roots.
  bool isTopic(const ServerNode& node) const {
    if (node.kind != ServerNodeKind::problem || removed.count(node.id.text())) return false;
    const ServerNode* parent = parentOf(node);
    if (!parent) return roots.count(node.id.text()) > 0;
    return parent->kind == ServerNodeKind::directory;
  }
  // Looks up one level only: a problem node two levels below a topic has no topic here.
  const ServerNode* topicOf(const ServerNode& node) const {
    if (node.kind != ServerNodeKind::problem) return nullptr;
    if (isTopic(node)) return &node;
    const ServerNode* parent = parentOf(node);
    return parent && parent->kind == ServerNodeKind::problem && isTopic(*parent) ? parent : nullptr;
  }
  // A flow's scope may name a node or one of the questions inside a node. Node ids are tried
  // first, then each question's ids in node order; a blank reference has no owner.
  const ServerNode* ownerOf(const SolutionFlow& flow) const {
    const QString ref = flow.scopeRefId.trimmed();
    if (ref.isEmpty()) return nullptr;
    if (const ServerNode* n = byId(ref)) return n;
    for (const auto& n : nodes) {
      for (const Problem& p : n.problems) {
        const auto raw = ProblemIdentity::of(p).rawId;
        if ((raw && *raw == ref) || (p.contentId && p.contentId->text() == ref) ||
            (p.content && p.content->tempId && *p.content->tempId == ref) ||
            (p.content && p.content->id && p.content->id->text() == ref)) {
          return &n;
        }
      }
    }
    return nullptr;
  }
  std::vector<const SolutionFlow*> flowsOf(const ServerNode& node) const {
    std::vector<const SolutionFlow*> out;
    for (const auto& f : flows) {
      const ServerNode* owner = ownerOf(f);
      if (owner && owner->id == node.id) out.push_back(&f);
    }
    return out;
  }
};

QString displayTitleOf(const ServerNode& node) {
  const QString title = richtext::deltaPlainTextWithPlaceholders(node.title).trimmed();
  // An untitled node is named by the first eight characters of its id.
  return title.isEmpty() ? node.id.text().left(8) : title;
}

QString stemTextOf(const ServerNode& node) {
  if (node.problems.empty() || !node.problems.front().content) return {};
  return flow::deltaPlainTextOrEmpty(node.problems.front().content->content);
}

// Picks the steps that must carry a derivation of their own: logical ones, except branches and the
// stem analysis head. The pointers refer into the given flow.
std::vector<const SolutionSegment*> qualifyingSegments(const SolutionFlow& flow) {
  std::vector<const SolutionSegment*> out;
  for (const auto& s : flow.segments) {
    if (s.type != SolutionSegmentType::logical || s.role == SolutionSegmentRole::branch) continue;
    if (flow::isStemAnalysisHead(flow, s)) continue;
    out.push_back(&s);
  }
  return out;
}

// Reports a derivation that uses none of the numbers found only in the edited question. With a
// topic 2x+3=7 and an edited child 5x+3=18, the child's own numbers are 5 and 18. The derivation
// 2x=4 contains neither, so the message asks for both; 5x=15 contains 5 and passes.
std::optional<QString> anotherQuestionIssue(const Snapshot& snapshot, const ServerNode& topic,
                                            const Uuid& edited) {
  std::vector<const ServerNode*> candidates{&topic};
  for (const Uuid& id : topic.childrenIds) {
    if (snapshot.removed.count(id.text())) continue;
    const ServerNode* child = snapshot.byId(id.text());
    if (child && child->kind == ServerNodeKind::problem) candidates.push_back(child);
  }
  std::vector<std::pair<const ServerNode*, std::set<QString>>> numbers;
  for (const ServerNode* c : candidates) {
    const QString stem = stemTextOf(*c);
    // Questions whose stem is no linear equation neither get checked nor take numbers away from
    // the others.
    if (!parseLinearEquation(stem)) continue;
    const auto runs = digitRuns(stem);
    numbers.push_back({c, std::set<QString>(runs.begin(), runs.end())});
  }
  for (const auto& [candidate, own] : numbers) {
    if (candidate->id.text() != edited.text() || own.empty()) continue;
    std::set<QString> unique = own;
    for (const auto& [other, theirs] : numbers) {
      if (other == candidate) continue;
      for (const QString& n : theirs) unique.erase(n);
    }
    // When the siblings share all its numbers, nothing can tell the questions apart, so no message
    // is given.
    if (unique.empty()) return std::nullopt;
    QString derivation;
    for (const SolutionFlow* f : snapshot.flowsOf(*candidate)) {
      for (const SolutionSegment* s : qualifyingSegments(*f)) {
        if (deltaHasContent(s->derivationDelta)) derivation += deltaTextWithFormulaSource(s->derivationDelta);
      }
    }
    if (derivation.trimmed().isEmpty()) return std::nullopt;
    for (const QString& run : digitRuns(derivation)) {
      // A single number of its own is enough to accept the derivation.
      if (unique.count(run)) return std::nullopt;
    }
    const QString stem = stemTextOf(*candidate);
    QStringList required;
    // Walks the stem again because the set is sorted as text: it would list 18 before 5, while the
    // message should follow the stem's order.
    for (const QString& run : digitRuns(stem)) {
      if (unique.count(run) && !required.contains(run)) required << run;
    }
    if (required.isEmpty()) return std::nullopt;
    const bool isTopic = candidate == &topic || candidate->id.text() == topic.id.text();
    const auto titleSides = parseLinearEquation(richtext::deltaPlainTextWithPlaceholders(candidate->title));
    const auto stemSides = parseLinearEquation(stem);
    // The stem is left out when the title, already part of the message, states the same equation.
    const QString stemPart =
        titleSides && stemSides && *titleSides == *stemSides
            ? QString()
            : QStringLiteral("，题干「") + normalizeEquationText(stem) + QStringLiteral("」");
    return (isTopic ? QStringLiteral("主题") : QStringLiteral("子题型")) + QStringLiteral("「") +
           displayTitleOf(*candidate) + QStringLiteral("」推导在解另一道题，须写出本题步骤") + stemPart +
           QStringLiteral("，须含 ") + required.join(QStringLiteral("、"));
  }
  return std::nullopt;
}

}  // namespace

bool containsLinearEquation(const QString& text) {
  // White space goes first so that 2x + 3 = 7 forms one run. Other characters, such as Chinese
  // text, end a run, and each run is judged separately.
  QString t = withoutWhiteSpace(text);
  t.replace(QChar(0xFF1D), u'=').replace(QChar(0x2212), u'-').replace(QChar(0xFF0D), u'-');
  t.replace(QChar(0xFF0B), u'+').replace(QChar(0xFF0F), u'/').replace(QChar(0xFF0E), u'.');
  t = t.toLower();
  static const QRegularExpression run(QStringLiteral("[0-9a-z+\\-./=]+"));
  for (auto it = run.globalMatch(t); it.hasNext();) {
    if (isLinearEquationToken(it.next().captured(0))) return true;
  }
  return false;
}

// Deletes foreign characters instead of splitting at them, so 解方程：2x + 3 = 7 becomes 2x+3=7.
QString normalizeEquationText(const QString& text) {
  QString t = withoutWhiteSpace(text);
  t.replace(QChar(0xFF1D), u'=').replace(QChar(0x2212), u'-');
  t = t.toLower();
  QString out;
  for (QChar ch : t) {
    // isDigit() also accepts digits of other scripts, which the later number parsing does not
    // read.
    if (ch.isDigit() && ch.unicode() < 128)
      out += ch;
    else if (ch == u'x' || ch == u'=' || ch == u'+' || ch == u'-' || ch == u'.' || ch == u'/')
      out += ch;
  }
  return out;
}

// Returns the coefficients side by side: 2x+3=7 gives a=2, b=3, c=0, d=7. Letters other than x are
// already deleted by the normalisation, and a second equals sign or an empty side gives none.
std::optional<LinearEquationSides> parseLinearEquation(const QString& text) {
  const QString t = normalizeEquationText(text);
  if (!t.contains(u'x') || !t.contains(u'=')) return std::nullopt;
  const QStringList parts = t.split(u'=');
  if (parts.size() != 2 || parts[0].isEmpty() || parts[1].isEmpty()) return std::nullopt;
  const auto left = parseLinearSide(parts[0]);
  const auto right = parseLinearSide(parts[1]);
  if (!left || !right) return std::nullopt;
  return LinearEquationSides{left->first, left->second, right->first, right->second};
}

// Formula sources are kept so that numbers written inside a formula count when a derivation is
// compared with its question.
QString deltaTextWithFormulaSource(const std::optional<QString>& deltaJson) {
  if (!deltaJson || deltaJson->isEmpty()) return {};
  bool undecodable = false;
  const auto ops = opsOfDelta(*deltaJson, undecodable);
  if (undecodable) return flow::deltaPlainTextOrEmpty(deltaJson);
  if (!ops) return {};
  QString out;
  for (const Json& op : *ops) {
    if (!op.is_object()) continue;
    const auto insert = op.find("insert");
    if (insert == op.end()) continue;
    if (insert->is_string()) {
      out += QString::fromStdString(insert->get<std::string>());
    } else if (auto math = richtext::mathEmbedDataOf(*insert); math && !math->latex.isEmpty()) {
      out += math->latex;
    }
  }
  return out;
}

// Inserts that are neither text nor a formula do not count. A delta holding only a line break is
// empty, while one formula with a non-blank source is enough.
bool deltaHasContent(const std::optional<QString>& deltaJson) {
  if (!deltaJson || deltaJson->isEmpty()) return false;
  bool undecodable = false;
  const auto ops = opsOfDelta(*deltaJson, undecodable);
  if (undecodable) return !flow::deltaPlainTextOrEmpty(deltaJson).trimmed().isEmpty();
  if (!ops) return false;
  QString text;
  for (const Json& op : *ops) {
    if (!op.is_object()) continue;
    const auto insert = op.find("insert");
    if (insert == op.end()) continue;
    if (insert->is_string()) {
      text += QString::fromStdString(insert->get<std::string>());
    } else if (auto math = richtext::mathEmbedDataOf(*insert); math && !math->latex.trimmed().isEmpty()) {
      return true;
    }
  }
  // Judged after all inserts are joined, since a blank insert may be followed by text.
  return !text.trimmed().isEmpty();
}

std::optional<QString> questionTitleIssue(const ServerNode& node) {
  if (node.kind != ServerNodeKind::problem) return std::nullopt;
  if (!containsLinearEquation(richtext::deltaPlainTextWithPlaceholders(node.title))) return std::nullopt;
  return QString::fromUtf8(kConcreteTitleText);
}

// Works on copies, so neither the document nor the drafts change. Empty steps are reported before
// a derivation that belongs to another question, and callers that show only the first message
// depend on that order.
std::vector<QString> collectDerivationIssues(const std::vector<SolutionFlow>& drafts,
                                             const spectrum::MindmapDocument& document,
                                             const ServerNode& editedNode) {
  Snapshot snapshot;
  bool replaced = false;
  for (const auto& n : document.nodes) {
    if (!n) continue;
    if (n->id.text() == editedNode.id.text()) {
      snapshot.nodes.push_back(editedNode);
      replaced = true;
    } else {
      snapshot.nodes.push_back(*n);
    }
  }
  // A node the document does not hold yet is added. Unless a directory or a problem node lists it
  // as a child, or it is among the roots, it has no topic and only the empty-step check applies.
  if (!replaced) snapshot.nodes.push_back(editedNode);
  for (const Uuid& id : document.removedNodeIds) snapshot.removed.insert(id.text());
  for (const Uuid& id : document.rootNodeOrder) snapshot.roots.insert(id.text());
  snapshot.flows = document.solutionFlows;
  for (const SolutionFlow& draft : drafts) {
    auto it = std::find_if(snapshot.flows.begin(), snapshot.flows.end(), [&](const SolutionFlow& f) {
      // A draft replaces the first flow with its id or its scope, so the stored version is not
      // checked next to the edited one; a draft matching neither is added.
      return f.id == draft.id || f.scopeRefId == draft.scopeRefId;
    });
    if (it != snapshot.flows.end())
      *it = draft;
    else
      snapshot.flows.push_back(draft);
  }
  // Never null, because the edited node was put into the snapshot above.
  const ServerNode& edited = *snapshot.byId(editedNode.id.text());
  std::vector<QString> messages;
  const QString label = snapshot.isTopic(edited) ? QStringLiteral("主题") : QStringLiteral("子题型");
  for (const SolutionFlow* f : snapshot.flowsOf(edited)) {
    for (const SolutionSegment* s : qualifyingSegments(*f)) {
      if (deltaHasContent(s->derivationDelta)) continue;
      // deltaHasContent() sees only text and formulas, so a derivation whose raw JSON contains
      // this quoted word is accepted separately.
      if (s->derivationDelta && s->derivationDelta->contains(QStringLiteral("\"proposition\""))) continue;
      const QString message =
          label + QStringLiteral("「") + displayTitleOf(edited) + QStringLiteral("」有空壳推导，请补正文");
      // The message names the node and not the step, so several empty steps would otherwise repeat
      // it.
      if (std::find(messages.begin(), messages.end(), message) == messages.end()) messages.push_back(message);
    }
  }
  if (const ServerNode* topic = snapshot.topicOf(edited)) {
    if (auto issue = anotherQuestionIssue(snapshot, *topic, edited.id)) {
      if (std::find(messages.begin(), messages.end(), *issue) == messages.end()) messages.push_back(*issue);
    }
  }
  return messages;
}

std::optional<QString> derivationIssueBeforeSave(state::StateContainer& container,
                                                 const NodeSessionEditors& editors,
                                                 const PendingChildLinks* scope) {
  const auto* value = container.peek(spectrum::editMindmapProvider);
  const spectrum::EditMindmapState* mindmap = value ? value->valueOrNull() : nullptr;
  // Without a document the check cannot run, and returning a message keeps the save from going
  // through unchecked.
  if (!mindmap) return QString::fromUtf8(kSnapshotNotReadyText);
  const ServerNode rebuilt = buildNodeFromSessionEditors(editors);
  // Without a scope there are no drafts, and the flows stored in the document are checked as they
  // are.
  const auto messages = collectDerivationIssues(scope ? scope->flowsView() : std::vector<SolutionFlow>{},
                                                *mindmap->document, rebuilt);
  if (messages.empty()) return std::nullopt;
  return messages.front();
}

}  // namespace vorlen::node_sessions

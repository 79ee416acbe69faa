/*
 * Decides whether two versions of a node differ in a way that counts as a draft, by normalising
 * both and comparing their JSON text. For a difference, a path such as root.problems[0].name is
 * built, and the two classify functions match on that exact spelling, so path format and
 * classifiers must change together. Two helpers bring children or missing question contents over
 * from the other version. The state kept between calls is a small per-thread memory of long
 * normalised texts.
 */
#include "node/sessions/draft_compare.h"

#include <QRegularExpression>
#include <algorithm>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "delta_json.h"
#include "embed_conversion.h"
#include "json_util.h"
#include "normalisation.h"

namespace vorlen::node_sessions {

namespace {
// An image or video stored as cos://owner/key is the medium of that key, whichever owner the address
// names: a sync moves a content's media under its server id while an open editor keeps the address it
// was opened with, and that is no edit of the author's.
QString withoutMediaOwners(const QString& deltaJson) {
  // A cheap text search spares the decode and encode for bodies without stored media, and hands
  // them back unchanged.
  if (!deltaJson.contains(u"cos://")) return deltaJson;
  std::optional<Json> ops = richtext::decodeJson(deltaJson);
  if (!ops || !ops->is_array()) return deltaJson;
  for (Json& op : *ops) {
    if (!op.is_object()) continue;
    const auto insert = op.find("insert");
    if (insert == op.end() || !insert->is_object()) continue;
    for (const char* kind : {"image", "video"}) {
      const auto source = insert->find(kind);
      if (source == insert->end() || !source->is_string()) continue;
      if (const auto parts = richtext::splitCosKey(QString::fromStdString(source->get<std::string>())))
        *source = "cos://" + parts->second.toStdString();
    }
  }
  return richtext::compactJsonText(*ops);
}

// A stored rich text as an editor opened on it shows it untouched: absent, empty or an empty list is the
// empty document, an "ops" object its list, any other text that is no operation list its plain text;
// then the snapshot normaliser. Both sides of a comparison pass through it, so a field the author never
// touched is no draft.
std::optional<QString> normalizeStoredRichTextUncached(const std::optional<QString>& text);

// The same few texts are compared again at every change of the working copy; a long body costs a decode
// and an encode each time.
std::optional<QString> normalizeStoredRichText(const std::optional<QString>& text) {
  // Counted in UTF-16 units, not bytes: a text of 65535 units is normalised afresh, one of 65536
  // is remembered.
  constexpr qsizetype kRememberedFrom = 64 * 1024;
  if (!text || text->size() < kRememberedFrom) return normalizeStoredRichTextUncached(text);
  // One list per thread needs no lock. Entries are matched on the whole source text, so a hit can
  // never belong to another body.
  thread_local std::vector<std::pair<QString, std::optional<QString>>> remembered;
  for (const auto& [from, to] : remembered) {
    if (from == *text) return to;
  }
  std::optional<QString> normalised = normalizeStoredRichTextUncached(text);
  // At most four texts are held; the one added first goes, even if it was matched a moment ago.
  if (remembered.size() >= 4) remembered.erase(remembered.begin());
  remembered.emplace_back(*text, normalised);
  return normalised;
}

std::optional<QString> normalizeStoredRichTextUncached(const std::optional<QString>& text) {
  if (!text || text->isEmpty()) return richtext::emptyDeltaJson();
  std::optional<Json> decoded = richtext::decodeJson(*text);
  if (decoded && decoded->is_object()) {
    const Json* ops = richtext::member(*decoded, "ops");
    // ops points into decoded, so the list is copied into a temporary before decoded is
    // overwritten. An object without ops becomes none here and ends up below as plain text, braces
    // included.
    decoded = ops ? std::optional<Json>(*ops) : std::nullopt;
  }
  QString stored;
  if (decoded && decoded->is_array()) {
    stored = decoded->empty() ? richtext::emptyDeltaJson() : richtext::compactJsonText(*decoded);
  } else {
    // Starts again from the original text, since decoded may have been emptied or may hold JSON
    // that is no list, such as a bare number.
    stored = richtext::documentFromStoredText(*text).toJsonText();
  }
  return richtext::SnapshotDeltaNormalizer::normalizeDeltaJsonField(withoutMediaOwners(stored));
}
}  // namespace

ProblemContent normalizeProblemContentForCompare(const ProblemContent& content) {
  ProblemContent out = content;
  out.content = normalizeStoredRichText(content.content).value_or(QString());
  out.answer =
      richtext::SnapshotDeltaNormalizer::normalizeDeltaJsonField(richtext::coerceDeltaJson(content.answer))
          .value_or(QString());
  out.id.reset();
  out.tempId.reset();
  out.accesses.reset();
  out.authUser = nullptr;
  return out;
}

ServerNode normalizeNodeForDraftCompare(const ServerNode& node) {
  ServerNode out = node;
  out.title = richtext::SnapshotDeltaNormalizer::normalizeTitle(node.title);
  out.introBody = normalizeStoredRichText(node.introBody);
  out.introBodyCosIndexes = node.introBodyCosIndexes.value_or(std::vector<CosIndex>{});
  out.todoCount = node.todoCount.value_or(0);
  // Order alone makes no draft: b, a equals a, b. Duplicates stay, so a, a still differs from a.
  if (out.tags) std::sort(out.tags->begin(), out.tags->end());
  for (Problem& problem : out.problems) {
    // A question without content keeps none, so it still differs from the same question with its
    // content loaded; classifyHydrationGap exists to recognise that case.
    if (problem.content) problem.content = normalizeProblemContentForCompare(*problem.content);
    problem.contentId.reset();
    problem.previousContentId.reset();
    problem.needUpdate = false;
  }
  return out;
}

bool nodesEquivalentForDraft(const ServerNode& a, const ServerNode& b) {
  // Normalising decodes every rich text: equal nodes, and equal bodies, need none of it.
  if (a == b) return true;
  // Equal raw bodies would normalise equally, so both are cleared on copies and each side
  // normalises just the short empty document. The remaining fields are compared as usual.
  if (a.introBody == b.introBody) {
    ServerNode x = a;
    ServerNode y = b;
    x.introBody.reset();
    y.introBody.reset();
    return dumpJson(normalizeNodeForDraftCompare(x).toJson()) ==
           dumpJson(normalizeNodeForDraftCompare(y).toJson());
  }
  return dumpJson(normalizeNodeForDraftCompare(a).toJson()) ==
         dumpJson(normalizeNodeForDraftCompare(b).toJson());
}

// Walks both values together and stops at the first difference. From root, {"t":[1,2]} against
// {"t":[1,3]} gives root.t[1], while [1] against [1,2] under t gives root.t.length.
std::optional<QString> jsonDiffPath(const Json& x, const Json& y, const QString& path) {
  if (x.is_object() && y.is_object()) {
    // Taking the keys of both sides finds members that just one side has, and the sorted set makes
    // the reported path independent of the order in which the members are stored.
    std::set<std::string> keys;
    for (auto it = x.begin(); it != x.end(); ++it) keys.insert(it.key());
    for (auto it = y.begin(); it != y.end(); ++it) keys.insert(it.key());
    for (const std::string& key : keys) {
      const auto xi = x.find(key);
      const auto yi = y.find(key);
      // A missing member is read as null, so it agrees with a member that is present and null.
      const Json xv = xi == x.end() ? Json() : *xi;
      const Json yv = yi == y.end() ? Json() : *yi;
      if (auto found = jsonDiffPath(xv, yv, path + u'.' + QString::fromStdString(key))) return found;
    }
    return std::nullopt;
  }
  if (x.is_array() && y.is_array()) {
    // The length is settled before any item is visited, which also keeps y[i] within range in the
    // loop.
    if (x.size() != y.size()) return path + QStringLiteral(".length");
    for (size_t i = 0; i < x.size(); ++i) {
      if (auto found = jsonDiffPath(x[i], y[i], path + u'[' + QString::number(i) + u']')) return found;
    }
    return std::nullopt;
  }
  // Reached by plain values and by values of different kinds; an object against a list reports the
  // path itself without descending.
  if (x == y) return std::nullopt;
  return path;
}

QString firstMismatchPath(const ServerNode& a, const ServerNode& b) {
  // "unknown" can also stand for nodes whose dumped texts differ, because the walk treats an
  // absent member and a null one as equal while the text comparison does not.
  return jsonDiffPath(normalizeNodeForDraftCompare(a).toJson(), normalizeNodeForDraftCompare(b).toJson(),
                      QStringLiteral("root"))
      .value_or(QStringLiteral("unknown"));
}

ServerNode withDocumentChildren(const ServerNode* documentNode, ServerNode node) {
  if (documentNode) node.childrenIds = documentNode->childrenIds;
  return node;
}

std::pair<bool, ServerNode> hydrateProblemsFromSession(const ServerNode& documentNode,
                                                       const ServerNode& sessionNode) {
  if (documentNode.kind != ServerNodeKind::problem || sessionNode.kind != ServerNodeKind::problem) {
    return {false, documentNode};
  }
  std::map<QString, const Problem*> byContentId;
  for (const Problem& p : sessionNode.problems) {
    // emplace keeps the first question when a content id repeats. The map holds pointers into
    // sessionNode, so they serve only within this call.
    if (p.contentId && p.content) byContentId.emplace(p.contentId->text(), &p);
  }
  bool replaced = false;
  ServerNode out = documentNode;
  for (Problem& p : out.problems) {
    // Content the working copy already has is never overwritten, and a question without a content
    // id cannot be matched.
    if (p.content || !p.contentId) continue;
    const auto it = byContentId.find(p.contentId->text());
    if (it == byContentId.end() || !it->second->content) continue;
    p.content = *it->second->content;
    replaced = true;
  }
  return {replaced, out};
}

// Expects a path as firstMismatchPath spells it. That path names just the first difference, so a
// true result says nothing about later ones. A node edited in this session is never excused.
bool classifyStaleFieldMismatch(const QString& path, const spectrum::IdSet& editedIds, const Uuid& nodeId) {
  if (editedIds.count(nodeId)) return false;
  if (path == u"root.title") return true;
  // Covers the list as a whole, a single tag such as root.tags[2], and a changed number of tags.
  if (path == u"root.tags" || path.startsWith(QStringLiteral("root.tags[")) || path == u"root.tags.length")
    return true;
  // Anchored at both ends, so root.problems[12].name matches while a path that goes on below name
  // does not. Being static, it is compiled once.
  static const QRegularExpression problemName(QStringLiteral("^root\\.problems\\[\\d+\\]\\.name$"));
  return problemName.match(path).hasMatch();
}

namespace {
// Reduces a question to what remains without content, content ids and update flag; the parameter
// is a copy, so the caller's question is untouched.
QString nameShapeOf(Problem p) {
  p.content = nullptr;
  p.contentId.reset();
  p.previousContentId.reset();
  p.needUpdate = false;
  return QString::fromUtf8(dumpJson(p.toJson()));
}
}  // namespace

// Goes beyond the path and checks all the questions. With two questions, the first equal on both
// sides and the second filled in rebuilt but empty in hydrated, the result is true; if the first
// also differed in its answer, it would be false.
bool classifyHydrationGap(const ServerNode& rebuilt, const ServerNode& hydrated, const QString& path,
                          const spectrum::IdSet& editedIds, const Uuid& nodeId) {
  if (editedIds.count(nodeId)) return false;
  if (!path.startsWith(QStringLiteral("root.problems[")) || !path.contains(QStringLiteral("].content")))
    return false;
  // Equal counts are required because the loop pairs the questions by position.
  if (rebuilt.kind != ServerNodeKind::problem || hydrated.kind != ServerNodeKind::problem ||
      rebuilt.problems.size() != hydrated.problems.size()) {
    return false;
  }
  bool candidate = false;
  for (size_t i = 0; i < rebuilt.problems.size(); ++i) {
    const Problem& mine = rebuilt.problems[i];
    const Problem& theirs = hydrated.problems[i];
    if (nameShapeOf(mine) != nameShapeOf(theirs)) return false;
    if (!theirs.content && mine.content) {
      candidate = true;
      continue;
    }
    // Content missing on the editor's side is no gap, whether or not the working copy has it.
    if (!theirs.content || !mine.content) return false;
    if (dumpJson(normalizeProblemContentForCompare(*mine.content).toJson()) !=
        dumpJson(normalizeProblemContentForCompare(*theirs.content).toJson())) {
      return false;
    }
  }
  // Without at least one question that lacks its content in the working copy, there is no gap to
  // forgive, even if all questions agree.
  return candidate;
}

}  // namespace vorlen::node_sessions

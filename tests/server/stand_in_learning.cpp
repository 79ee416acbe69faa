/*
 * Plays the learning service: it builds one model per learning spectrum, from the seed or from a
 * published product, and answers its reader's calls on it. Answers name nodes and questions by
 * opaque tokens, which target turns back into model entries after checking the caller's rights.
 * Grades move the model's cursor along the order given by walk. Each call passes through
 * serveLearningMethod, which records it, checks it, answers from a script or from LearningService,
 * and may hold the answer back. The data belongs to the server and exists once
 * registerLearningEndpoints has run.
 */
#include "stand_in_learning.h"
#include "stand_in_learning_service.h"

#include <QRandomGenerator>
#include <QUuid>

#include "runtime/value_io.h"
#include "stand_in_args.h"
#include "stand_in_problems.h"
#include "stand_in_server.h"
#include "stand_in_sms.h"
#include "stand_in_social.h"

namespace vorlen::standin {

namespace {

// A version 5 UUID depends only on namespace and name, so the ids derived here are the same on
// each run. Another namespace would change all of them.
const QUuid kLearningNamespace(QStringLiteral("{3c0e7d1a-6b2f-4e8a-9d4c-5f1a2b3c4d5e}"));

Uuid stableUuid(const QString& name) {
  return Uuid::fromText(QUuid::createUuidV5(kLearningNamespace, name).toString(QUuid::WithoutBraces));
}

QString compactText(const Json& value) {
  return QString::fromUtf8(dumpJson(value));
}

// A Delta of the seed: a list of operations, or a plain text as one line.
QString deltaOf(const Json& seed) {
  // An array passes through as the operations it already is. Text such as abc becomes one insert
  // of abc plus a line break, since a Delta document ends with one.
  if (seed.is_array()) return compactText(seed);
  Json ops = Json::array();
  Json op = Json::object();
  op["insert"] = toStdString(readString(seed) + QLatin1Char('\n'));
  ops.push_back(op);
  return compactText(ops);
}

// The one spelling of a text with nothing in it. Nodes without a body get it, and pendingGate
// compares bodies with it character by character, so both must go on using this function.
QString emptyDelta() {
  return QStringLiteral("[{\"insert\":\"\\n\"}]");
}

Failure refusal(int status, const QString& message, ErrorType type) {
  return serverException(status, message, type);
}

}  // namespace

// The learning order: children before their parent, problems only. A problem P with the children a
// and b gives a, b, P. Directories are passed through but not listed, and keys without a node are
// skipped. The child lists must not form a cycle, or the recursion would not end.
std::vector<QString> LearningModel::walk() const {
  std::vector<QString> order;
  std::function<void(const QString&)> visit = [&](const QString& key) {
    const auto it = nodes.find(key);
    if (it == nodes.end()) return;
    for (const QString& child : it->second.children) visit(child);
    if (it->second.kind == ServerNodeKind::problem) order.push_back(key);
  };
  for (const QString& root : roots) visit(root);
  return order;
}

const LearningNode* LearningModel::nodeById(const Uuid& id) const {
  for (const auto& [key, node] : nodes) {
    if (node.id == id) return &node;
  }
  return nullptr;
}

// Nodes hold no link upwards, so this searches the child lists. Roots and unknown keys give none;
// for a key listed under several nodes, the first parent in key order is returned.
std::optional<QString> LearningModel::parentOf(const QString& key) const {
  for (const auto& [parent, node] : nodes) {
    if (std::find(node.children.begin(), node.children.end(), key) != node.children.end()) return parent;
  }
  return std::nullopt;
}

// Goes level by level from the roots, so a problem comes before the problems below it, the reverse
// of walk. Directories are not listed, yet their children still enter the next level.
std::vector<QString> LearningModel::breadthFirst() const {
  std::vector<QString> order;
  std::vector<QString> level = roots;
  while (!level.empty()) {
    std::vector<QString> next;
    for (const QString& key : level) {
      const auto it = nodes.find(key);
      if (it == nodes.end()) continue;
      if (it->second.kind == ServerNodeKind::problem) order.push_back(key);
      next.insert(next.end(), it->second.children.begin(), it->second.children.end());
    }
    level = std::move(next);
  }
  return order;
}

// The method must be written with its endpoint, as in viewerLearning.getNodeByToken, because
// serveLearningMethod looks the queue up under that key. Scripts of one method are used up in the
// order they were added, one per call.
void LearningData::scriptAnswer(const QString& method, Json answer) {
  scripts_[method].push_back(Scripted{std::move(answer), std::nullopt});
}

void LearningData::scriptFailure(const QString& method, int status, const ServerException& refusal) {
  scripts_[method].push_back(Scripted{std::nullopt, std::make_pair(status, refusal)});
}

// Holds one call only: the mark is removed by the first call that meets it, and setting it twice
// before that call changes nothing. It takes the same endpoint.method key as the scripts.
void LearningData::holdNext(const QString& method) {
  holdNext_.insert(method);
}

bool LearningData::releaseHeld() {
  if (held_.empty()) return false;
  // The list is emptied before anything is resolved, so an answer that becomes held while these go
  // out waits for the next release and does not disturb the loop.
  std::vector<Held> held = std::move(held_);
  held_.clear();
  for (Held& h : held) {
    Response r;
    r.status = h.status;
    r.body = h.body;
    h.answer->resolve(std::move(r));
  }
  return true;
}

// Refused calls are included too, since a call is recorded before its rights are checked.
std::vector<Json> LearningData::argsOf(const QString& method) const {
  std::vector<Json> out;
  for (const LearningCall& call : calls) {
    if (call.method == method) out.push_back(call.args);
  }
  return out;
}

QStringList LearningData::keysOf(const Json& args) {
  QStringList keys;
  for (auto it = args.begin(); it != args.end(); ++it) keys << QString::fromStdString(it.key());
  return keys;
}

std::optional<LearningData::TokenTarget> LearningData::targetOf(const QString& token) const {
  const auto it = targets_.find(token);
  if (it == targets_.end()) return std::nullopt;
  return it->second;
}

// Index -1 marks a token for the node itself; questions count from 0. target relies on this to
// tell the two kinds apart.
QString LearningData::nodeToken(qint64 learningSpectrumId, const QString& key) {
  return problemToken(learningSpectrumId, key, -1);
}

QString LearningData::problemToken(qint64 learningSpectrumId, const QString& key, qint64 index) {
  const auto id = std::make_tuple(learningSpectrumId, key, index);
  // The same node or question keeps its token for the life of the data. showAnswer depends on
  // that, because it remembers paid answers by token.
  if (const auto it = tokens_.find(id); it != tokens_.end()) return it->second;
  // Opaque: nothing of the node or the spectrum can be read from it.
  QString token = index < 0 ? QStringLiteral("nt_") : QStringLiteral("pt_");
  for (int i = 0; i < 3; ++i) token += QString::number(QRandomGenerator::system()->generate64(), 36);
  tokens_[id] = token;
  // The reverse entry is what targetOf reads; a token missing here would be refused as unknown.
  targets_[token] = TokenTarget{learningSpectrumId, key, index};
  return token;
}

namespace {

// Builds a node with everything below it. Descendants are stored in nodes on the way, but the node
// itself is only returned, so the caller must store it and add its key to a child list or to the
// roots.
LearningNode nodeFromSeed(const Json& seed, std::map<QString, LearningNode>& nodes,
                          qint64 learningSpectrumId) {
  LearningNode node;
  node.key = readString(seed.at("key"));
  node.id = seed.contains("id")
                ? readUuid(seed.at("id"))
                : stableUuid(QStringLiteral("%1/node/%2").arg(learningSpectrumId).arg(node.key));
  node.kind = Protocol::deserialize<ServerNodeKind>(seed.at("kind"));
  node.title = readString(seed.at("title"));
  node.body = seed.contains("body") ? deltaOf(seed.at("body")) : emptyDelta();
  if (const auto questions = seed.find("questions"); questions != seed.end()) {
    for (const Json& q : *questions) {
      LearningQuestion question;
      question.content = deltaOf(q.at("content"));
      question.finalAnswer = q.contains("finalAnswer") ? deltaOf(q.at("finalAnswer")) : emptyDelta();
      question.detailedAnswer = q.value("detailedAnswer", false);
      if (const auto steps = q.find("steps"); steps != q.end() && !steps->empty()) {
        // The question is not in the list yet, so the current size is its index: the first
        // question of node a in spectrum 7 has the scope 7/a/0, and its second step is named
        // 7/a/0/1. Reordering steps in the seed therefore gives them other ids.
        const QString scope =
            QStringLiteral("%1/%2/%3").arg(learningSpectrumId).arg(node.key).arg(node.questions.size());
        SolutionFlow flow;
        flow.id = stableUuid(scope);
        flow.scopeKind = SolutionFlowScopeKind::problem;
        for (const Json& step : *steps) {
          SolutionSegment segment;
          segment.id = stableUuid(scope + QStringLiteral("/") + QString::number(flow.segments.size()));
          segment.role = SolutionSegmentRole::main;
          segment.derivationDelta = deltaOf(step);
          // Links the previous segment to this one, so it must run before the new segment is
          // appended. Three steps give two edges, and a single step gives none.
          if (!flow.segments.empty()) {
            flow.edges.push_back(SolutionSegmentEdge{.fromSegmentId = flow.segments.back().id,
                                                     .toSegmentId = segment.id,
                                                     .edgeType = SolutionSegmentEdgeType::next});
          }
          flow.segments.push_back(segment);
        }
        question.flow = flow;
      }
      node.questions.push_back(question);
    }
  }
  if (const auto children = seed.find("children"); children != seed.end()) {
    for (const Json& child : *children) {
      LearningNode built = nodeFromSeed(child, nodes, learningSpectrumId);
      node.children.push_back(built.key);
      nodes[built.key] = std::move(built);
    }
  }
  return node;
}

}  // namespace

// Needs the phone users in place when an entry names its reader by phone; an unknown phone throws.
// Entries are handled one by one, so those before a bad entry stay seeded. An entry whose id is
// already known replaces that model, progress included.
void LearningData::seed(Server& server, const Json& seed) {
  const auto entries = seed.find("learningSpectra");
  if (entries == seed.end()) return;
  for (const Json& entry : *entries) {
    LearningModel model;
    model.id = readInt(entry.at("id"));
    if (const auto reader = entry.find("reader"); reader != entry.end()) {
      model.reader = Protocol::deserialize<Uuid>(*reader);
    } else {
      const QString phone = readString(entry.at("phone"));
      const auto* user = server.sms().userOfPhone(phone);
      if (!user) throw FormatError(QStringLiteral("learningSpectra: no phone user ") + phone);
      model.reader = user->authUserId;
    }
    model.spectrumId = entry.value("spectrumId", model.id);
    if (const auto product = entry.find("spectrumProductId"); product != entry.end())
      model.spectrumProductId = readInt(*product);
    model.spectrumName = readString(entry.at("spectrumName"));
    model.credits = entry.value("credits", model.credits);
    model.answerCost = entry.value("answerCost", model.answerCost);
    for (const Json& root : entry.at("tree")) {
      LearningNode built = nodeFromSeed(root, model.nodes, model.id);
      model.roots.push_back(built.key);
      model.nodes[built.key] = std::move(built);
    }
    if (const auto review = entry.find("review"); review != entry.end()) {
      for (const Json& item : *review) {
        const QString key = readString(item.at("key"));
        // Checked against the finished tree, which is why the review list is read after it. A key
        // without a node is rejected here and does not surface later as a failing lookup.
        if (!model.nodes.contains(key)) throw FormatError(QStringLiteral("review: no node ") + key);
        model.due.push_back(key);
        if (item.value("practiceGate", false)) model.practiceGates.insert(key);
        if (item.value("walk", false)) model.walkFirst.insert(key);
      }
    }
    // The reader's list of accesses names it.
    LearningSpectrum access;
    access.id = model.id;
    access.authUserId = model.reader;
    access.spectrumId = model.spectrumId;
    Spectrum spectrum;
    spectrum.id = model.spectrumId;
    spectrum.spectrumName = model.spectrumName;
    access.spectrum = spectrum;
    access.userMemoryFactor = 1.0;
    auto& accesses = socialDataOf(server).learningSpectra;
    // Removes an earlier access with this id, so seeding the same learning spectrum twice leaves
    // one entry in the list.
    std::erase_if(accesses, [&](const LearningSpectrum& s) { return s.id == model.id; });
    accesses.push_back(access);
    spectra[model.id] = std::move(model);
  }
}

namespace {

// A stored text that is not a Delta (a plain answer) as a one-line Delta.
QString deltaText(const QString& text) {
  try {
    // Being valid JSON is not enough: the answer 42 parses as a number, so it is still wrapped as
    // a line of text. Text that does not parse throws, and the empty handler lets it fall through
    // to the same wrapping.
    if (parseJson(text.toUtf8()).is_array()) return text;
  } catch (...) {
  }
  return deltaOf(Json(toStdString(text)));
}

}  // namespace

// Copies a published product into a model keyed by the text of the node ids. A product without a
// spectrum still gets a model, with no nodes and no roots. Any model already stored under this id
// is replaced, so learnGrantedProduct looks for one first.
LearningModel& LearningData::learnProduct(qint64 learningSpectrumId, const Uuid& reader,
                                          const SpectrumProduct& product,
                                          const std::map<Uuid, ProblemContent>& snapshot) {
  LearningModel model;
  model.id = learningSpectrumId;
  model.reader = reader;
  model.spectrumId = product.spectrumId.value_or(0);
  model.spectrumProductId = product.id;
  model.spectrumName = product.name;
  if (!product.spectrum) return spectra[learningSpectrumId] = std::move(model);
  const Spectrum& published = *product.spectrum;
  const std::vector<SolutionFlow> flows = published.problemPaths.value_or(std::vector<SolutionFlow>{});
  for (const ServerNode& source : published.nodes) {
    LearningNode node;
    node.key = source.id.text();
    node.id = source.id;
    node.kind = source.kind;
    node.title = source.title;
    node.body = source.introBody ? deltaText(*source.introBody) : emptyDelta();
    for (const Uuid& child : source.childrenIds) node.children.push_back(child.text());
    for (const Problem& problem : source.problems) {
      const std::optional<Uuid> id =
          problem.contentId ? problem.contentId : (problem.content ? problem.content->id : std::nullopt);
      // The snapshot holds what was published; a question published without one shows its stored text.
      const ProblemContent* content = nullptr;
      // The snapshot is preferred over the content stored with the problem, so later edits of that
      // content do not reach the reader. Without an id there is nothing to look up, and the stored
      // content is used.
      if (const auto found = id ? snapshot.find(*id) : snapshot.end(); found != snapshot.end()) {
        content = &found->second;
      } else if (problem.content) {
        content = &*problem.content;
      }
      // A problem without any content is left out, and the following ones move up: if the second
      // of three is missing, the third gets index 1.
      if (!content) continue;
      LearningQuestion question{
          .contentId = id, .content = deltaText(content->content), .finalAnswer = deltaText(content->answer)};
      // Flows are matched by content id. The loop does not stop at a match, so the last matching
      // flow is the one kept.
      for (const SolutionFlow& flow : flows) {
        if (id && flow.scopeKind == SolutionFlowScopeKind::problem && flow.scopeRefId == id->text())
          question.flow = flow;
      }
      node.questions.push_back(std::move(question));
    }
    model.nodes[node.key] = std::move(node);
  }
  for (const Uuid& root : published.rootNodeOrder) model.roots.push_back(root.text());
  return spectra[learningSpectrumId] = std::move(model);
}

LearningData& learningDataOf(Server& server) {
  return *server.findChild<LearningData*>();
}

// An existing model is returned as it stands, so a repeated grant keeps cursor, drafts and
// credits. In that case reader and product are not looked at.
LearningModel& learnGrantedProduct(Server& server, qint64 learningSpectrumId, const Uuid& reader,
                                   const SpectrumProduct& product) {
  LearningData& data = learningDataOf(server);
  if (const auto known = data.spectra.find(learningSpectrumId); known != data.spectra.end())
    return known->second;
  const auto& snapshots = problemDataOf(server).products;
  const auto snapshot = snapshots.find(product.id.value_or(0));
  return data.learnProduct(
      learningSpectrumId, reader, product,
      snapshot == snapshots.end() ? std::map<Uuid, ProblemContent>{} : snapshot->second.contents);
}

Failure learningRefusal(int status, const QString& message, ErrorType type) {
  return refusal(status, message, type);
}

// The common entry check. With a null tokenKey it verifies only the learning spectrum and leaves
// node null and questionIndex -1, so such callers must not touch the node. The result points into
// the stored model and is valid only while that model and node stay in their maps.
LearningTarget LearningService::target(const Call& call, const char* tokenKey) {
  const qint64 id = arg<qint64>(call, "learningSpectrumId");
  const auto it = data_.spectra.find(id);
  // An unknown spectrum and one of another reader give the same 404, so the answer does not tell
  // which it was.
  if (it == data_.spectra.end() || !call.authUserId || it->second.reader != *call.authUserId) {
    throw refusal(404, QStringLiteral("学习题谱不存在"), ErrorType::NotFoundError);
  }
  LearningTarget t{&it->second, nullptr, -1};
  if (!tokenKey) return t;
  const QString token = arg<QString>(call, tokenKey);
  const auto found = data_.targetOf(token);
  // A token of another learning spectrum, or of another reader's, names nothing here.
  if (!found || found->learningSpectrumId != id) {
    throw refusal(403, QStringLiteral("无权访问该学习内容"), ErrorType::ForbiddenError);
  }
  const bool wantsQuestion = QString::fromLatin1(tokenKey) == u"problemToken";
  // A node token sent as problemToken has index -1 and is refused here, as is a question token
  // sent as nodeToken. Callers can therefore use questionIndex for a problem token without testing
  // its sign.
  if ((found->index >= 0) != wantsQuestion) {
    throw refusal(403, QStringLiteral("无权访问该学习内容"), ErrorType::ForbiddenError);
  }
  // A node taken out of the spectrum since its token was handed out.
  const auto node = t.model->nodes.find(found->key);
  if (node == t.model->nodes.end())
    throw refusal(404, QStringLiteral("节点不存在"), ErrorType::NotFoundError);
  t.node = &node->second;
  t.questionIndex = found->index;
  return t;
}

// Node as the reader sees it, with tokens in place of keys. The keys of all children must exist in
// the model, as at() throws for a missing one. Only children that are problems become drill
// options.
ViewerNodeView LearningService::view(LearningModel& m, const LearningNode& node) {
  ViewerNodeView v;
  v.nodeToken = data_.nodeToken(m.id, node.key);
  v.kind = node.kind;
  v.title = node.title;
  v.contentDelta = resolveRefs(m, node.body);
  for (const QString& child : node.children) {
    const LearningNode& c = m.nodes.at(child);
    if (c.kind == ServerNodeKind::problem)
      v.drillOptions.push_back(ChildOption{c.title, data_.nodeToken(m.id, child)});
  }
  // Tokens follow the order of the questions, so a position in this list is also the problemIndex
  // that questionIndex accepts.
  for (size_t i = 0; i < node.questions.size(); ++i)
    v.problemTokens.push_back(data_.problemToken(m.id, node.key, qint64(i)));
  return v;
}

ViewerLearningResponse LearningService::learningResponse(LearningModel& m, const LearningNode& node) {
  ViewerLearningResponse r;
  r.currentNode = view(m, node);
  r.credits = m.credits;
  r.degradeLevel = m.degradeLevel;
  r.degradeMessage = m.degradeMessage;
  if (const auto gate = pendingGate(m, node.key)) r.pendingDirectoryGate = view(m, m.nodes.at(*gate));
  // Only a draft of the node's first question is reported back.
  if (const auto draft = m.drafts.find({node.key, 0}); draft != m.drafts.end()) {
    r.pendingDraftUnderstandType = draft->second.type;
  }
  return r;
}

// The closest guide above the node with an introduction the reader has not been shown yet.
std::optional<QString> LearningService::pendingGate(const LearningModel& m, const QString& key) {
  // Climbs from the direct parent to the root. With directory A above directory B above problem p,
  // both having text, B is returned first, and A only after B has been marked as presented.
  for (auto parent = m.parentOf(key); parent; parent = m.parentOf(*parent)) {
    const LearningNode& p = m.nodes.at(*parent);
    if (p.kind != ServerNodeKind::directory || m.presentedDirectories.contains(p.key)) continue;
    if (p.body != emptyDelta()) return p.key;
  }
  return std::nullopt;
}

// Node references of the seed ({"ref": key}) become the reader's chips: token, title and kind.
QString LearningService::resolveRefs(LearningModel& m, const QString& delta) {
  // Works on a parsed copy, so the stored text keeps its keys and the chips show the node's title
  // at the time of the call.
  Json ops = parseJson(delta.toUtf8());
  if (!ops.is_array()) return delta;
  for (Json& op : ops) {
    const auto insert = op.find("insert");
    if (insert == op.end() || !insert->is_object()) continue;
    const auto nodes = insert->find("nodes");
    if (nodes == insert->end() || !nodes->is_object() || !nodes->contains("ref")) continue;
    const QString key = readString(nodes->at("ref"));
    const auto it = m.nodes.find(key);
    // A reference to a key without a node is left as it is; the other references in the text are
    // still resolved.
    if (it == m.nodes.end()) continue;
    Json chip = Json::object();
    chip["token"] = toStdString(data_.nodeToken(m.id, key));
    chip["title"] = toStdString(it->second.title);
    chip["kind"] = std::string(wireName(it->second.kind));
    (*insert)["nodes"] = chip;
  }
  return compactText(ops);
}

// Returns a changed copy: the scope becomes the question's token and references in the steps
// become chips, while the stored flow keeps its own values. The index must be valid, since at()
// throws otherwise.
std::optional<SolutionFlow> LearningService::flowOf(LearningModel& m, const LearningNode& node,
                                                    qint64 index) {
  const auto& flow = node.questions.at(size_t(index)).flow;
  if (!flow) return std::nullopt;
  SolutionFlow shown = *flow;
  shown.scopeRefId = data_.problemToken(m.id, node.key, index);
  for (SolutionSegment& segment : shown.segments) {
    if (segment.derivationDelta) segment.derivationDelta = resolveRefs(m, *segment.derivationDelta);
  }
  return shown;
}

// Checks the index sent by the caller before it is used on the question list. With two questions,
// 0 and 1 pass and 2 is refused; a directory is refused whatever the index.
qint64 LearningService::questionIndex(const Call& call, const LearningNode& node) {
  const qint64 index = arg<qint64>(call, "problemIndex");
  if (node.kind != ServerNodeKind::problem || index < 0 || index >= qint64(node.questions.size())) {
    throw refusal(400, QStringLiteral("题目不存在"), ErrorType::InvalidOperationError);
  }
  return index;
}

// Takes the grade of a whole node. It first settles weak drafts, then the review list, and only
// then moves the cursor, so a reader sent back for a clean run has changed nothing in the model.
Json LearningService::recordUnderstand(const Call& call) {
  LearningTarget t = target(call, "nodeToken");
  LearningModel& m = *t.model;
  const LearningNode& node = *t.node;
  questionIndex(call, node);
  const bool afterCleanRun = arg<bool>(call, "afterCleanRun");
  UnderstandResponse r;
  r.understandType = arg<UnderstandType>(call, "understandType");
  // A weak grade must first be re-done without help: the reader stays on its question.
  for (const auto& [at, draft] : m.drafts) {
    // The first draft of this node that is not easy stops the grade, and its type replaces the one
    // sent. The drafts stay, so the same answer comes back until the call says afterCleanRun.
    if (at.first != node.key || draft.type == UnderstandType::easy || afterCleanRun) continue;
    r.jumpType = UnderstandJumpType::none;
    r.stayForCleanRun = true;
    r.understandType = draft.type;
    if (auto flow = flowOf(m, node, at.second)) r.wrongGrantAnswerFlow = *flow;
    r.totalCredits = m.credits;
    return r.toJson();
  }
  // Has to be worked out before the drafts are erased below. A clean run graded easy still counts
  // as weak if an earlier draft was not easy, so the node goes up for review.
  const bool weak =
      std::any_of(m.drafts.begin(), m.drafts.end(),
                  [&](const auto& entry) {
                    return entry.first.first == node.key && entry.second.type != UnderstandType::easy;
                  }) ||
      r.understandType != UnderstandType::easy;
  std::erase_if(m.drafts, [&](const auto& entry) { return entry.first.first == node.key; });
  // Looks for the key first, so a node graded weak several times is due once.
  if (weak && std::find(m.due.begin(), m.due.end(), node.key) == m.due.end()) m.due.push_back(node.key);
  // Breadth-first grading branches off here, with drafts and review already updated but the cursor
  // of the walk untouched.
  if (arg<TraversalMode>(call, "traversalMode") == TraversalMode::bfs) return challengeGrade(call, t, r);
  const std::vector<QString> walk = m.walk();
  if (m.cursor < walk.size() && walk[m.cursor] == node.key) {
    // Moves only when the graded node is the one the walk stands on, so grading it again later
    // neither skips a node nor earns the credits below twice. A cursor equal to the walk's length
    // means finished, which start tests for.
    ++m.cursor;
    // A node whose question leads into a child closes a proof loop.
    if (std::any_of(node.questions.begin(), node.questions.end(), [](const LearningQuestion& q) {
          return q.content.contains(QStringLiteral("\"ref\""));
        })) {
      r.proofCompleted = node.title;
      r.creditsEarned = 5;
      m.credits += r.creditsEarned;
    }
    if (m.cursor >= walk.size()) {
      r.jumpType = UnderstandJumpType::none;
    } else {
      const QString& next = walk[m.cursor];
      // In the walk a, b, P, with P the parent of both, grading a leads to b as a peer and grading
      // b leads to P as the parent. A root has no parent, so what follows it is a peer.
      r.jumpType = m.parentOf(node.key) == next ? UnderstandJumpType::parent : UnderstandJumpType::peer;
      r.nextNodeToken = data_.nodeToken(m.id, next);
      if (const auto gate = pendingGate(m, next)) r.pendingDirectoryGate = view(m, m.nodes.at(*gate));
    }
  } else {
    // A node looked into from elsewhere (a drill-down): back to where the walk stands.
    r.jumpType = UnderstandJumpType::parent;
    // Once the walk is finished there is nowhere to return to, and the token stays unset.
    if (m.cursor < walk.size()) r.nextNodeToken = data_.nodeToken(m.id, walk[m.cursor]);
  }
  r.totalCredits = m.credits;
  return r.toJson();
}

// Keeps one draft per question and overwrites its type on each save, while the version goes up by
// one. The node's grade later reads these drafts and clears them.
Json LearningService::saveDraft(const Call& call) {
  LearningTarget t = target(call, "nodeToken");
  LearningModel& m = *t.model;
  const qint64 index = questionIndex(call, *t.node);
  const UnderstandType type = arg<UnderstandType>(call, "understandType");
  LearningDraft& draft = m.drafts[{t.node->key, index}];
  draft.type = type;
  ++draft.version;
  SaveNodeEvaluationDraftResponse r;
  r.accepted = true;
  r.draftUpdatedAt = Timestamp::now();
  r.draftVersion = draft.version;
  // The solution is sent along only for a grade other than easy, and only if the question has one.
  if (auto flow = flowOf(m, *t.node, index); flow && type != UnderstandType::easy)
    r.wrongGrantAnswerFlow = *flow;
  return r.toJson();
}

Json LearningService::showAnswer(const Call& call) {
  LearningTarget t = target(call, "problemToken");
  LearningModel& m = *t.model;
  const LearningQuestion& q = t.node->questions.at(size_t(t.questionIndex));
  ShowAnswerResponse r;
  // Made from the question rather than taken from the call; as tokens are stable, a second look at
  // a paid answer costs nothing.
  const QString paid = data_.problemToken(m.id, t.node->key, t.questionIndex);
  if (q.detailedAnswer && !m.paidAnswers.contains(paid)) {
    // Tested before anything is deducted, so a refusal leaves the credits as they were. With a
    // cost of 5, 5 credits suffice and leave 0, while 4 are refused.
    if (m.credits < m.answerCost) {
      throw refusal(402, QStringLiteral("学习信用不足"), ErrorType::InsufficientCreditsError);
    }
    m.credits -= m.answerCost;
    m.paidAnswers.insert(paid);
    r.creditsConsumed = m.answerCost;
  }
  if (auto flow = flowOf(m, *t.node, t.questionIndex)) r.answerFlow = *flow;
  r.remainingCredits = m.credits;
  return r.toJson();
}

Json LearningService::problem(const Call& call) {
  LearningTarget t = target(call, "problemToken");
  const LearningQuestion& q = t.node->questions.at(size_t(t.questionIndex));
  ViewerProblemContent c;
  c.problemToken = arg<QString>(call, "problemToken");
  c.contentDelta = resolveRefs(*t.model, q.content);
  c.finalAnswerDelta = q.finalAnswer;
  c.hasDetailedAnswer = q.detailedAnswer;
  return c.toJson();
}

// Shows where the walk stands without moving it, so it can be called repeatedly with the same
// result. A finished walk, or one without problems, answers null.
Json LearningService::start(const Call& call) {
  LearningTarget t = target(call, nullptr);
  const std::vector<QString> walk = t.model->walk();
  if (t.model->cursor >= walk.size()) return Json();
  return learningResponse(*t.model, t.model->nodes.at(walk[t.model->cursor])).toJson();
}

// Looking at a node leaves the cursor alone; a grade given there is then treated as a drill-down.
Json LearningService::node(const Call& call) {
  LearningTarget t = target(call, "nodeToken");
  return learningResponse(*t.model, *t.node).toJson();
}

// What ends a gate: pendingGate passes over the directories in this set, so the next answer shows
// the following one above, if any. Marking twice has no further effect.
Json LearningService::presented(const Call& call) {
  LearningTarget t = target(call, "nodeToken");
  if (t.node->kind != ServerNodeKind::directory) {
    throw refusal(400, QStringLiteral("不是导学节点"), ErrorType::InvalidOperationError);
  }
  t.model->presentedDirectories.insert(t.node->key);
  return Json();
}

// tokenKey selects the check: null asks for the reader's own learning spectrum, an empty string
// only for a signed-in user, and any other text names the argument holding the token. Each handler
// shares ownership of the service, which thus lives as long as the handlers do.
void serveLearningMethod(Server& server, LearningData* data, const std::shared_ptr<LearningService>& service,
                         const char* endpoint, const char* method, const char* tokenKey,
                         LearningAnswer answer) {
  const QString key = QString::fromLatin1(endpoint) + QLatin1Char('.') + QString::fromLatin1(method);
  server.onRaw(QString::fromLatin1(endpoint), QString::fromLatin1(method),
               [data, service, key, tokenKey, answer](const Call& call) {
                 data->calls.push_back(LearningCall{key, call.args});
                 Response r;
                 try {
                   // The caller's rights come first, also for scripted answers.
                   if (!tokenKey) {
                     service->target(call, nullptr);
                   } else if (!*tokenKey) {
                     if (!call.authUserId)
                       throw refusal(401, QStringLiteral("未登录"), ErrorType::AuthenticationError);
                   } else {
                     service->target(call, tokenKey);
                   }
                   // Reached only after the checks, so a refused call leaves the script in place
                   // for the next one that passes. A scripted answer replaces the method
                   // completely, and the model does not change.
                   auto& queue = data->scripts_[key];
                   if (!queue.empty()) {
                     const LearningData::Scripted scripted = queue.front();
                     queue.pop_front();
                     if (scripted.failure) {
                       throw Failure::record(scripted.failure->first, scripted.failure->second);
                     }
                     r.body = dumpJson(*scripted.answer);
                   } else {
                     r.body = dumpJson(((*service).*answer)(call));
                   }
                 } catch (const Failure& failure) {
                   // Failures become a plain response here and are not passed on, so that a
                   // refusal can be held back just like an answer.
                   r.status = failure.status;
                   r.body = failure.body;
                 }
                 // remove reports whether the mark was set and clears it in the same step. By now
                 // the method has run: its changes to the model take effect at the call, and only
                 // the answer waits for releaseHeld.
                 if (!data->holdNext_.remove(key)) return r;
                 auto deferred = std::make_shared<DeferredAnswer>();
                 // The held entry and the response share one deferred answer; resolving it through
                 // the list is what completes the pending call.
                 data->held_.push_back(LearningData::Held{deferred, r.status, r.body});
                 Response later;
                 later.deferred = deferred;
                 return later;
               });
}

void registerLearningEndpoints(Server& server) {
  // As a child of the server the data is deleted with it, and learningDataOf can find it. That
  // function dereferences the result directly, so seeding and scripting must wait until this has
  // run.
  auto* data = new LearningData(&server);
  auto service = std::make_shared<LearningService>(server, *data);
  const auto serve = [&](const char* endpoint, const char* method, const char* tokenKey,
                         LearningAnswer answer) {
    serveLearningMethod(server, data, service, endpoint, method, tokenKey, answer);
  };
  serve("viewerLearning", "getLearningSpectrumTokenized", nullptr, &LearningService::start);
  serve("viewerLearning", "getNodeByToken", "nodeToken", &LearningService::node);
  serve("viewerLearning", "recordUnderstand", "nodeToken", &LearningService::recordUnderstand);
  serve("viewerLearning", "saveNodeEvaluationDraft", "nodeToken", &LearningService::saveDraft);
  serve("viewerLearning", "markDirectoryPresented", "nodeToken", &LearningService::presented);
  serve("viewerProblem", "getProblemByToken", "problemToken", &LearningService::problem);
  serve("viewerProblem", "showAnswer", "problemToken", &LearningService::showAnswer);
  // The review and preview methods get the same data and service, so they work on the same models
  // and tokens as the methods above.
  registerReviewEndpoints(server, data, service);
  registerPreviewEndpoints(server, data, service);
}

}  // namespace vorlen::standin

// Read-only previews of nodes by id: a reader's own learning spectrum, a reader's learning spectrum
// for its product's author (the analytics, with the questions' flows), and a published product for its
// author. Questions come by token: the reader's tokens, the product's content ids (also for the author's
// view of a reader's question published from one).
#include "runtime/value_io.h"
#include "stand_in_args.h"
#include "stand_in_learning_service.h"
#include "stand_in_problems.h"
#include "stand_in_spectrum.h"

namespace vorlen::standin {

namespace {

Failure refusal(int status, const QString& message, ErrorType type) {
  return learningRefusal(status, message, type);
}

// Words the kind for the refusal messages. Callers here ask for sections or problems only, so
// everything but a section reads as a problem.
QString kindText(ServerNodeKind kind) {
  return kind == ServerNodeKind::section ? QStringLiteral("精讲") : QStringLiteral("题目");
}

// The caller's own published product.
const SpectrumProduct& ownProduct(Server& server, const Call& call) {
  // Existence is checked before ownership, and a product without an author is refused to everyone.
  // The result refers into the product store, so it is valid only while the product stays there.
  const qint64 id = arg<qint64>(call, "spectrumProductId");
  const auto& products = spectrumDocumentsOf(server).products;
  const auto it = products.find(id);
  if (it == products.end()) {
    throw refusal(404, QStringLiteral("Spectrum product %1 not found").arg(id), ErrorType::NotFoundError);
  }
  if (!call.authUserId || !it->second.authUserId || *it->second.authUserId != *call.authUserId) {
    throw refusal(403, QStringLiteral("Spectrum product %1 is not yours").arg(id), ErrorType::ForbiddenError);
  }
  return it->second;
}

// Looks the node up in the product's snapshot. A product without a snapshot answers like an
// unknown node, while a node of the wrong kind gets its own refusal.
const ServerNode& productNode(const SpectrumProduct& product, const Call& call, ServerNodeKind kind) {
  const Uuid id = arg<Uuid>(call, "nodeId");
  if (product.spectrum) {
    for (const ServerNode& node : product.spectrum->nodes) {
      if (node.id != id) continue;
      if (node.kind != kind) {
        throw refusal(400, QStringLiteral("节点不是%1节点").arg(kindText(kind)),
                      ErrorType::InvalidOperationError);
      }
      return node;
    }
  }
  throw refusal(404, QStringLiteral("节点不存在"), ErrorType::NotFoundError);
}

// Builds the view straight from the snapshot, with the node's id as its token and content ids as
// question tokens; productPreviewProblem later takes such a token back.
Json productNodePreview(Server& server, const Call& call, ServerNodeKind kind) {
  const SpectrumProduct& product = ownProduct(server, call);
  const ServerNode& node = productNode(product, call, kind);
  ViewerNodeView v;
  v.nodeToken = node.id.text();
  v.kind = node.kind;
  v.title = node.title;
  v.ps = node.ps;
  // A node without an introduction is sent as an empty list of operations.
  v.contentDelta = node.introBody.value_or(QStringLiteral("[]"));
  for (const Problem& problem : node.problems) {
    // The question's own contentId wins over the id inside its embedded content. A question with
    // neither is left out, so there can be fewer tokens than questions.
    const std::optional<Uuid> id =
        problem.contentId ? problem.contentId : (problem.content ? problem.content->id : std::nullopt);
    if (id) v.problemTokens.push_back(id->text());
  }
  return v.toJson();
}

// Looks in the contents stored for the product first and in the snapshot second. A token that is
// no UUID matches neither and ends in the same refusal as an unknown question.
Json productPreviewProblem(Server& server, const Call& call) {
  const SpectrumProduct& product = ownProduct(server, call);
  const QString token = arg<QString>(call, "problemToken");
  const std::optional<Uuid> id = Uuid::parse(token);
  std::optional<ProblemContent> content;
  const auto& stored = problemDataOf(server).products;
  if (const auto contents = stored.find(product.id.value_or(0)); contents != stored.end() && id) {
    if (const auto found = contents->second.contents.find(*id); found != contents->second.contents.end())
      content = found->second;
  }
  // Else the snapshot's own question.
  if (!content && id && product.spectrum) {
    for (const ServerNode& node : product.spectrum->nodes) {
      for (const Problem& problem : node.problems) {
        if (problem.contentId == id && problem.content) content = *problem.content;
      }
    }
  }
  if (content) {
    ViewerProblemContent c;
    c.problemToken = token;
    c.contentDelta = content->content;
    c.finalAnswerDelta = content->answer;
    return c.toJson();
  }
  throw refusal(404, QStringLiteral("题目不存在"), ErrorType::NotFoundError);
}

}  // namespace

// Shared by the reader's and the author's previews. The node is looked up within the given model
// only, and the result refers into that model.
const LearningNode& LearningService::previewNode(const LearningModel& m, const Call& call,
                                                 ServerNodeKind kind) {
  const LearningNode* node = m.nodeById(arg<Uuid>(call, "nodeId"));
  if (!node) throw refusal(404, QStringLiteral("节点不存在"), ErrorType::NotFoundError);
  if (node->kind != kind) {
    throw refusal(400, QStringLiteral("节点不是%1节点").arg(kindText(kind)),
                  ErrorType::InvalidOperationError);
  }
  return *node;
}

// The index must be one of the node's questions, otherwise at() throws. References are resolved in
// the question's text; the final answer is passed on as stored.
ViewerProblemContent LearningService::problemContent(LearningModel& m, const LearningNode& node, qint64 index,
                                                     const QString& token) {
  const LearningQuestion& q = node.questions.at(size_t(index));
  ViewerProblemContent c;
  c.problemToken = token;
  c.contentDelta = resolveRefs(m, q.content);
  c.finalAnswerDelta = q.finalAnswer;
  c.hasDetailedAnswer = q.detailedAnswer;
  return c;
}

// The call names a node and not a question, so no token key is given and only the model is taken
// from the target.
Json LearningService::sectionPreview(const Call& call) {
  LearningTarget t = target(call, nullptr);
  return view(*t.model, previewNode(*t.model, call, ServerNodeKind::section)).toJson();
}

Json LearningService::problemPreview(const Call& call) {
  LearningTarget t = target(call, nullptr);
  return view(*t.model, previewNode(*t.model, call, ServerNodeKind::problem)).toJson();
}

// Here the token itself identifies the node and the question, so all parts of the target are used.
Json LearningService::previewProblem(const Call& call) {
  LearningTarget t = target(call, "problemToken");
  return problemContent(*t.model, *t.node, t.questionIndex, arg<QString>(call, "problemToken")).toJson();
}

// Access is checked in two steps: the product must be the caller's, and the learning spectrum must
// stem from that product. A spectrum of another product is answered as if it did not exist.
LearningModel& LearningService::analyticsModel(const Call& call) {
  const SpectrumProduct& product = ownProduct(server_, call);
  const qint64 id = arg<qint64>(call, "learningSpectrumId");
  const auto it = data_.spectra.find(id);
  // Only the readers of the caller's own product.
  if (it == data_.spectra.end() || it->second.spectrumProductId != product.id) {
    throw refusal(404, QStringLiteral("学习题谱不存在"), ErrorType::NotFoundError);
  }
  return it->second;
}

// The author names a reader's question by its content id when it was published from one (the author's
// own), else by the reader's token.
LearningTarget LearningService::analyticsQuestion(LearningModel& m, const QString& token) {
  // Content ids are tried first, over all nodes of the model. A token that parses as a UUID but
  // matches no question is still tried as a reader's token below.
  if (const std::optional<Uuid> id = Uuid::parse(token)) {
    for (const auto& [key, node] : m.nodes) {
      for (size_t i = 0; i < node.questions.size(); ++i) {
        if (node.questions[i].contentId == id) return {&m, &node, qint64(i)};
      }
    }
  }
  const auto found = data_.targetOf(token);
  // The token must belong to this very model, so one reader's token can't open a question through
  // another reader's spectrum. A negative index marks a target that is not a question.
  if (!found || found->learningSpectrumId != m.id || found->index < 0) {
    throw refusal(403, QStringLiteral("无权访问该学习内容"), ErrorType::ForbiddenError);
  }
  return {&m, &m.nodes.at(found->key), found->index};
}

Json LearningService::analyticsSectionPreview(const Call& call) {
  LearningModel& m = analyticsModel(call);
  return view(m, previewNode(m, call, ServerNodeKind::section)).toJson();
}

Json LearningService::analyticsProblemPreview(const Call& call) {
  LearningModel& m = analyticsModel(call);
  const LearningNode& node = previewNode(m, call, ServerNodeKind::problem);
  ViewerNodeView v = view(m, node);
  for (size_t i = 0; i < node.questions.size(); ++i) {
    // Swaps the reader's token for the content id where there is one, which analyticsQuestion
    // accepts back. This relies on view giving one token per question in the same order; questions
    // without a content id keep the reader's token.
    if (const auto& id = node.questions[i].contentId) v.problemTokens[i] = id->text();
  }
  return v.toJson();
}

Json LearningService::analyticsPreviewProblem(const Call& call) {
  LearningModel& m = analyticsModel(call);
  const QString token = arg<QString>(call, "problemToken");
  const LearningTarget t = analyticsQuestion(m, token);
  return problemContent(m, *t.node, t.questionIndex, token).toJson();
}

// Answers null when the question has no flow.
Json LearningService::analyticsPreviewFlow(const Call& call) {
  LearningModel& m = analyticsModel(call);
  const QString token = arg<QString>(call, "problemToken");
  const LearningTarget t = analyticsQuestion(m, token);
  std::optional<SolutionFlow> flow = flowOf(m, *t.node, t.questionIndex);
  if (!flow) return Json();
  // The flow is a local copy, so it can be relabelled with the token the author asked by, content
  // id or reader's token, without touching the model.
  flow->scopeRefId = token;
  return flow->toJson();
}

void registerPreviewEndpoints(Server& server, LearningData* data,
                              const std::shared_ptr<LearningService>& service) {
  // Captures the parameters by reference, which is fine only because it is used up before this
  // function returns; it must not be stored.
  const auto serve = [&](const char* endpoint, const char* method, const char* tokenKey,
                         LearningAnswer answer) {
    serveLearningMethod(server, data, service, endpoint, method, tokenKey, answer);
  };
  serve("viewerLearning", "getSectionPreviewNode", nullptr, &LearningService::sectionPreview);
  serve("viewerLearning", "getProblemPreviewNode", nullptr, &LearningService::problemPreview);
  serve("viewerProblem", "getPreviewProblemByToken", "problemToken", &LearningService::previewProblem);
  serve("authorAnalytics", "getSectionPreviewNode", "", &LearningService::analyticsSectionPreview);
  serve("authorAnalytics", "getProblemPreviewNode", "", &LearningService::analyticsProblemPreview);
  serve("authorAnalytics", "getPreviewProblemByToken", "", &LearningService::analyticsPreviewProblem);
  serve("authorAnalytics", "getPreviewSolutionFlowByProblemToken", "",
        &LearningService::analyticsPreviewFlow);

  // The product previews need no learning spectrum, so they are registered directly on the server
  // and not through the learning service.
  server.on(
      QStringLiteral("problem"), QStringLiteral("getProductSectionPreviewNode"),
      [&server](const Call& call) { return productNodePreview(server, call, ServerNodeKind::section); });
  server.on(
      QStringLiteral("problem"), QStringLiteral("getProductProblemPreviewNode"),
      [&server](const Call& call) { return productNodePreview(server, call, ServerNodeKind::problem); });
  server.on(QStringLiteral("problem"), QStringLiteral("getProductPreviewProblemByToken"),
            [&server](const Call& call) { return productPreviewProblem(server, call); });
}

}  // namespace vorlen::standin

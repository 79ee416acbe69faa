// adminAiDebug's draft checks (the draft read by the protocol's own record reader after the Content IR
// is normalised), preview sessions that expire, sandbox saves into a spectrum of the caller, and
// adminAiPromptContext: a node's subtree of any spectrum as an AI's context with its system prompt.
#include <QDateTime>
#include <algorithm>

#include "runtime/protocol.h"
#include "runtime/value_io.h"
#include "stand_in_admin_ops.h"
#include "stand_in_args.h"
#include "stand_in_server.h"
#include "stand_in_spectrum.h"

namespace vorlen::standin {

namespace {

const QString kAiDebug = QStringLiteral("adminAiDebug");

AdminAiDebugDiagnostic diagnostic(const char* severity, const char* code, const QString& message,
                                  std::optional<QString> path = std::nullopt) {
  return AdminAiDebugDiagnostic{.severity = QString::fromLatin1(severity),
                                .code = QString::fromLatin1(code),
                                .message = message,
                                .path = std::move(path)};
}

// The text of a Content IR document: its blocks' runs, one line per block.
QString irText(const Json& content) {
  // Each block yields one line even when it has no text, so blank blocks survive as empty lines.
  // Runs without a string "text" add nothing.
  QStringList lines;
  for (const Json& block : content.value("blocks", Json::array())) {
    QString line;
    for (const Json& run : block.value("children", Json::array()))
      if (run.contains("text") && run["text"].is_string()) line += toQString(run["text"].get<std::string>());
    lines << line;
  }
  return lines.join(u'\n');
}

// Wraps plain text as a Delta with a single insert. The closing newline is added here because a
// Delta document ends with one: blocks "ab" and "cd" arrive as "ab\ncd" and become
// [{"insert":"ab\ncd\n"}].
QString deltaText(const QString& text) {
  Json ops = Json::array();
  Json op = Json::object();
  op["insert"] = toStdString(text + QLatin1Char('\n'));
  ops.push_back(op);
  return QString::fromUtf8(dumpJson(ops));
}

// The draft in the record's own form: defaults for what a generator leaves out, and each node's
// "problemContents" (Content IR) turned into its questions.
Json normalised(Json draft) {
  // Only absent keys are filled in; a key that is present keeps its value even if its type is
  // wrong, so that the record reader can report it.
  if (!draft.contains("violationMarkers")) draft["violationMarkers"] = Json::array();
  if (!draft.contains("generatedAt")) draft["generatedAt"] = toStdString(Timestamp::now().toIsoUtc());
  if (!draft.contains("generatedBy")) draft["generatedBy"] = "admin-debug";
  // Without a node array there is nothing to convert. The draft goes back as it is, and judging it
  // is left to deserialisation in validate().
  if (!draft.contains("nodes") || !draft["nodes"].is_array()) return draft;
  for (Json& node : draft["nodes"]) {
    if (!node.is_object()) continue;
    if (!node.contains("childrenIds")) node["childrenIds"] = Json::array();
    if (!node.contains("title")) node["title"] = "";
    // Must come before the conversion below, which appends to this array. Questions the draft
    // already has stay in front of the converted ones.
    if (!node.contains("problems")) node["problems"] = Json::array();
    if (const auto contents = node.find("problemContents"); contents != node.end() && contents->is_array()) {
      for (const Json& c : *contents) {
        Json problem = Json::object();
        Json content = Json::object();
        // A missing "content" or "answer" is read as an empty document, which still gives a Delta
        // holding one newline.
        content["content"] = toStdString(deltaText(irText(c.value("content", Json::object()))));
        content["answer"] = toStdString(deltaText(irText(c.value("answer", Json::object()))));
        content["cosIndexes"] = Json::array();
        problem["content"] = content;
        node["problems"].push_back(problem);
      }
      // Erased only after the loop, since the loop reads from this very array.
      node.erase("problemContents");
    }
  }
  return draft;
}

// Works in two stages. Unparsable text, a non-object or a schema mismatch ends the check at once
// with a single diagnostic, because nothing later could be read. Once the record is built, the
// reference and title checks all run and collect every finding, so one answer can list several
// problems.
AdminAiDraftValidationResult validate(const QString& rawJson) {
  AdminAiDraftValidationResult r{.valid = false};
  Json draft;
  try {
    draft = parseJson(rawJson.toUtf8());
  } catch (const ProtocolError& error) {
    r.diagnostics.push_back(
        diagnostic("hard", "invalidJson", QStringLiteral("不是合法的 JSON：") + error.message()));
    return r;
  }
  if (!draft.is_object()) {
    r.diagnostics.push_back(diagnostic("hard", "notObject", QStringLiteral("草稿必须是 JSON 对象")));
    return r;
  }
  // Defaults are applied before the strict read, so a draft that merely leaves out generatedAt or
  // childrenIds does not fail as a schema mismatch.
  AiGenerationDraftPayload payload;
  try {
    payload = Protocol::deserialize<AiGenerationDraftPayload>(normalised(std::move(draft)));
  } catch (const ProtocolError& error) {
    r.diagnostics.push_back(diagnostic("hard", "schemaMismatch", error.message()));
    return r;
  }
  // All ids are gathered before any reference is checked, so a node may name a child that appears
  // later in the list.
  QSet<QString> ids;
  for (const ServerNode& node : payload.nodes) ids.insert(node.id.text());
  for (size_t i = 0; i < payload.nodes.size(); ++i) {
    const ServerNode& node = payload.nodes[i];
    // The path uses the zero-based position in the draft. If the first node lists children B and C
    // and only B exists, the result is one missingChild at nodes[0].childrenIds.
    const QString path = QStringLiteral("nodes[%1]").arg(i);
    for (const Uuid& child : node.childrenIds)
      if (!ids.contains(child.text()))
        r.diagnostics.push_back(diagnostic("hard", "missingChild",
                                           QStringLiteral("子节点 %1 不存在").arg(child.text()),
                                           path + QStringLiteral(".childrenIds")));
    // An empty title is only soft. normalised() fills in "" for a missing title, so leaving it out
    // ends here too and not as a schema error.
    if (node.title.trimmed().isEmpty())
      r.diagnostics.push_back(
          diagnostic("soft", "emptyTitle", QStringLiteral("节点标题为空"), path + QStringLiteral(".title")));
  }
  if (payload.rootNodeOrder.empty())
    r.diagnostics.push_back(diagnostic("hard", "emptyRootOrder", QStringLiteral("rootNodeOrder 为空"),
                                       QStringLiteral("rootNodeOrder")));
  for (const Uuid& root : payload.rootNodeOrder)
    if (!ids.contains(root.text()))
      r.diagnostics.push_back(diagnostic("hard", "missingRoot",
                                         QStringLiteral("根节点 %1 不存在").arg(root.text()),
                                         QStringLiteral("rootNodeOrder")));
  // Soft findings do not count against validity; a draft whose only finding is an empty title is
  // still valid.
  r.valid = std::none_of(r.diagnostics.begin(), r.diagnostics.end(),
                         [](const AdminAiDebugDiagnostic& d) { return d.severity == u"hard"; });
  // The payload is returned even when hard reference errors were found, so callers must test valid
  // and not merely whether a payload is present.
  r.payload = std::move(payload);
  return r;
}

// Looks up the session named by the call. An unknown id, another user's session and an expired one
// all give the same 404. The reference points into ops.previews, so it must not be held across a
// change to that table.
const StoredPreviewSession& liveSession(AdminOps& ops, const Call& call) {
  const auto it = ops.previews.constFind(arg<QString>(call, "debugPreviewId"));
  if (it == ops.previews.constEnd() || it->owner != *call.authUserId ||
      it->session.expiresAt < Timestamp::now())
    throw serverException(404, QStringLiteral("预览会话不存在或已过期"), ErrorType::NotFoundError);
  return *it;
}

// Always answers with the validation result and an expiry time, but only a valid draft gets a
// debugPreviewId and a stored session. The later calls, getPreviewSession and runSandboxSync,
// depend on that id.
Json createPreview(AdminOps& ops, const Call& call) {
  ops.refuseWhenFailing(call.method);
  AdminAiDebugPreviewResponse out;
  out.validation = validate(arg<QString>(call, "rawJson"));
  out.expiresAt = Timestamp::now() + Duration::fromSeconds(ops.previewLifetimeSeconds);
  if (out.validation->valid && out.validation->payload) {
    out.debugPreviewId = Uuid::generate().text();
    StoredPreviewSession stored;
    stored.owner = *call.authUserId;
    // The payload is stored twice, bare and inside a standaloneTree envelope, so a reader of the
    // session can take either form.
    stored.session = AdminAiDebugPreviewSession{
        .debugPreviewId = out.debugPreviewId,
        .expiresAt = out.expiresAt,
        .payload = *out.validation->payload,
        .envelope = AiGenerationDraftEnvelope{.mode = AiGenerationDraftMode::standaloneTree,
                                              .payload = *out.validation->payload}};
    ops.previews.insert(out.debugPreviewId, stored);
  }
  return out.toJson();
}

// Turns a live preview into a new spectrum owned by the caller. The session is not used up, so
// every further run within its lifetime creates another spectrum.
Json sandbox(Server& server, AdminOps& ops, const Call& call) {
  ops.refuseWhenFailing(call.method);
  const StoredPreviewSession& stored = liveSession(ops, call);
  const AiGenerationDraftPayload& payload = *stored.session.payload;
  qint64 id = 1;
  // Picks one more than the highest id in use: with spectra 3 and 7 the new one is 8, and with
  // none it is 1.
  for (const auto& [existing, state] : server.spectra()) id = std::max(id, existing + 1);
  SpectrumState state;
  state.id = id;
  state.owner = *call.authUserId;
  // The server's spectrum state and the stored document are separate tables, and both need an
  // entry under the same id.
  server.spectra()[id] = state;
  SpectrumDocuments& docs = spectrumDocumentsOf(server);
  StoredSpectrum& doc = docs.documents[id];
  doc.id = id;
  doc.name = QStringLiteral("AI 沙盒 ") + stored.session.debugPreviewId.left(8);
  doc.nodes = payload.nodes;
  doc.rootNodeOrder = payload.rootNodeOrder;
  // problemPaths takes precedence whenever it is present, even if empty; solutionFlows is used
  // only when it is absent.
  doc.flows = payload.problemPaths.value_or(payload.solutionFlows.value_or(std::vector<SolutionFlow>{}));
  for (const auto& [existing, other] : docs.documents)
    doc.displayOrder = std::max(doc.displayOrder, other.displayOrder + 1);
  AdminAiSandboxSyncResult r{
      .success = true, .debugPreviewId = stored.session.debugPreviewId, .sandboxSpectrumId = id};
  for (ServerNode& node : doc.nodes) {
    for (Problem& problem : node.problems) {
      // A question without content has nothing to sync and gets no entry in
      // syncedProblemContentIds.
      if (!problem.content) continue;
      // The server gives every saved question content its id.
      if (!problem.content->id) problem.content->id = Uuid::generate();
      // Set after the id is settled, so contentId and the content's own id agree whether the id
      // came with the draft or was generated just now.
      problem.contentId = problem.content->id;
      r.syncedProblemContentIds.push_back(*problem.content->id);
    }
  }
  for (const SolutionFlow& flow : doc.flows) r.syncedFlowScopeRefs.push_back(flow.scopeRefId);
  return r.toJson();
}

// The anchor and every node below it, the anchor first.
std::vector<ServerNode> subtree(const StoredSpectrum& doc, const Uuid& anchor) {
  // Breadth-first walk over childrenIds. If A has children B and C, and B has child D, the result
  // is A, B, C, D. The nodes are copies, so a caller can strip them without touching the stored
  // spectrum. An unknown anchor gives an empty list.
  std::vector<ServerNode> out;
  QSet<QString> seen;
  std::vector<Uuid> queue{anchor};
  while (!queue.empty()) {
    const Uuid id = queue.front();
    queue.erase(queue.begin());
    // A node reached twice is returned once, and a cycle in childrenIds cannot keep the loop
    // running.
    if (seen.contains(id.text())) continue;
    seen.insert(id.text());
    const auto node =
        std::find_if(doc.nodes.begin(), doc.nodes.end(), [&](const ServerNode& n) { return n.id == id; });
    // A child id without a node is skipped and the rest of the walk goes on.
    if (node == doc.nodes.end()) continue;
    out.push_back(*node);
    queue.insert(queue.end(), node->childrenIds.begin(), node->childrenIds.end());
  }
  return out;
}

// Collects the subtree, strips question contents if the request leaves them out, and only then
// serialises it. The statistics, the size warning and the prompt are all built from that same
// reduced context.
Json promptContext(Server& server, AdminOps& ops, const Call& call) {
  ops.refuseWhenFailing(call.method);
  const auto request = arg<AdminAiPromptContextRequest>(call, "request");
  if (!request.spectrumId || !request.anchorNodeId)
    throw serverException(400, QStringLiteral("spectrumId 与 anchorNodeId 必填"),
                          ErrorType::InvalidOperationError);
  SpectrumDocuments& docs = spectrumDocumentsOf(server);
  const auto doc = docs.documents.find(*request.spectrumId);
  if (doc == docs.documents.end())
    throw serverException(404, QStringLiteral("题谱 %1 不存在").arg(*request.spectrumId),
                          ErrorType::NotFoundError);
  std::vector<ServerNode> nodes = subtree(doc->second, *request.anchorNodeId);
  // Empty only when the anchor itself is missing, because subtree() returns the anchor first
  // whenever it exists.
  if (nodes.empty())
    throw serverException(404, QStringLiteral("父节点不在该题谱中"), ErrorType::NotFoundError);
  AdminAiPromptContextResponse r{.mode = AiGenerationDraftMode::anchoredSubtreeReplacement};
  r.stats = AdminAiPromptContextStats{};
  // Records the spectrum version this context was taken from, alongside the spectrum and node it
  // belongs to.
  r.anchor =
      AiGenerationDraftAnchor{.spectrumId = *request.spectrumId,
                              .nodeId = *request.anchorNodeId,
                              .expectedSpectrumVersion = server.spectra()[*request.spectrumId].version};
  QSet<QString> ids;
  for (ServerNode& node : nodes) {
    ids.insert(node.id.text());
    r.stats->problemCount += qint64(node.problems.size());
    for (Problem& problem : node.problems) {
      // With contents left out, problemCount still counts every question while problemContentCount
      // stays 0.
      if (request.includeProblemContents && problem.content) ++r.stats->problemContentCount;
      if (!request.includeProblemContents) problem.content = nullptr;
    }
  }
  r.stats->nodeCount = qint64(nodes.size());
  // A flow counts only if its scope is a node of this subtree, and only when contents are
  // requested.
  for (const SolutionFlow& flow : doc->second.flows)
    if (request.includeProblemContents && ids.contains(flow.scopeRefId)) ++r.stats->solutionFlowCount;
  Json context = Json::array();
  for (const ServerNode& node : nodes) context.push_back(node.toJson());
  r.contextJson = QString::fromUtf8(dumpJson(context));
  r.stats->estimatedJsonChars = r.contextJson.size();
  // Exactly hardContextChars is still accepted; one character more sets the flag. The flag and its
  // warning do not stop the answer, which still carries the full context.
  r.hasHardWarning = r.stats->estimatedJsonChars > ops.hardContextChars;
  if (r.hasHardWarning)
    r.warnings.push_back(
        QStringLiteral("上下文超过 %1 字符，请关闭题目正文后重试").arg(ops.hardContextChars));
  if (!request.includeProblemContents)
    r.warnings.push_back(QStringLiteral("未导出题目正文：AI 不得修改既有题目正文"));
  r.envelopeTemplate = QStringLiteral(
      R"({"mode":"anchoredSubtreeReplacement","anchor":{...},"payload":{"nodes":[],"rootNodeOrder":[]}})");
  r.promptMarkdown = QStringLiteral(
                         "# 角色\n\n你是题谱编辑助手，只输出一个 AiGenerationDraftEnvelope JSON。\n\n"
                         "## 父节点上下文\n\n```json\n") +
                     r.contextJson +
                     QStringLiteral(
                         "\n```\n\n## 输出要求\n\nmode 必须是 anchoredSubtreeReplacement，"
                         "payload 只含父节点 ") +
                     request.anchorNodeId->text() + QStringLiteral(" 的子树。");
  return r.toJson();
}

}  // namespace

// The handlers outlive this call, so they capture the server by pointer. adminOpsOf() is looked up
// again on each request rather than when the handlers are registered.
void registerAdminAiEndpoints(Server& server) {
  Server* s = &server;
  // Checks a draft without storing anything: no preview session comes out of this call.
  server.on(kAiDebug, QStringLiteral("validateDraftJson"), [s](const Call& c) {
    adminOpsOf(*s).refuseWhenFailing(c.method);
    return validate(arg<QString>(c, "rawJson")).toJson();
  });
  server.on(kAiDebug, QStringLiteral("createPreviewSession"),
            [s](const Call& c) { return createPreview(adminOpsOf(*s), c); });
  server.on(kAiDebug, QStringLiteral("getPreviewSession"), [s](const Call& c) {
    adminOpsOf(*s).refuseWhenFailing(c.method);
    return liveSession(adminOpsOf(*s), c).session.toJson();
  });
  server.on(kAiDebug, QStringLiteral("runSandboxSync"),
            [s](const Call& c) { return sandbox(*s, adminOpsOf(*s), c); });
  server.on(QStringLiteral("adminAiPromptContext"), QStringLiteral("createPromptContext"),
            [s](const Call& c) { return promptContext(*s, adminOpsOf(*s), c); });
}

}  // namespace vorlen::standin

/*
 * Rebuilds a node from what its open editor holds now: title, body or questions, media records and
 * to-do count. buildNodeFromSessionEditors takes one of two paths, a single body editor or one
 * editor for each question, and sends the text of loaded editors through contentJsonOf, which
 * settles media embeds and strips flow references. To-dos are summed from the documents and from
 * the flows merged for the session. The result starts as a copy of the current node, so fields
 * that are not rebuilt keep their values.
 */
#include "node/sessions/session_node_rebuild.h"

#include "delta_json.h"
#include "embed_conversion.h"
#include "embed_forms.h"
#include "normalisation.h"
#include "plain_text.h"
#include "spectrum/document/document_seams.h"
#include "spectrum_ops.h"
#include "todo_embed.h"

namespace vorlen::node_sessions {

std::optional<SolutionFlow> resolveProblemSolutionFlow(const std::vector<SolutionFlow>& flows,
                                                       const spectrum::ProblemIdMapping& mapping,
                                                       const QString& refId) {
  if (mapping.empty()) {
    const SolutionFlow* found =
        richtext::findSolutionFlowForScope(flows, SolutionFlowScopeKind::problem, refId);
    return found ? std::optional(*found) : std::nullopt;
  }
  std::optional<SolutionFlow> chosen;
  for (const QString& alias : problemRefAliases(mapping, refId)) {
    const SolutionFlow* found =
        richtext::findSolutionFlowForScope(flows, SolutionFlowScopeKind::problem, alias);
    if (!found) continue;
    // The strict comparison keeps the earlier alias on a tie: with 2, 5 and 5 segments for three
    // aliases, the second one is chosen.
    if (!chosen || found->segments.size() > chosen->segments.size()) chosen = *found;
  }
  return chosen;
}

namespace {
bool namesFlowReference(const Json& map) {
  return map.contains(richtext::embed_key::kSolutionFlow) || map.contains(richtext::embed_key::kProblemPath);
}

// Cheap: looks at the embed's keys (and into a custom embed's payload) without encoding it.
bool mayHoldFlowReference(const richtext::DeltaOp& op) {
  if (!op.isEmbedInsert()) return false;
  const Json& embed = op.embed();
  if (namesFlowReference(embed)) return true;
  const auto custom = embed.find(richtext::embed_key::kCustom);
  if (custom == embed.end()) return false;
  if (custom->is_object()) return namesFlowReference(*custom);
  if (!custom->is_string()) return false;
  // A custom embed may carry its payload as serialised text. A plain search avoids parsing it; a
  // chance hit in ordinary text only sends the document down the slower path that parses and
  // strips.
  const std::string& text = custom->get_ref<const std::string&>();
  return text.find(richtext::embed_key::kSolutionFlow) != std::string::npos ||
         text.find(richtext::embed_key::kProblemPath) != std::string::npos;
}

std::vector<richtext::MediaRecord> mediaRecordsOf(const std::vector<CosIndex>& indexes) {
  std::vector<richtext::MediaRecord> out;
  for (const CosIndex& i : indexes) out.push_back({i.stringUuidKey, i.stringUrl, i.contentType});
  return out;
}

Json opsOf(const richtext::Delta& document) {
  return parseJson(document.toJsonText().toUtf8());
}

QString normalisedAnswerJson(const richtext::Delta& answer) {
  try {
    return richtext::normalizeDeltaJson(opsOf(answer));
  } catch (...) {
    return richtext::emptyDeltaJson();
  }
}

// The content operations with the media pass (when an id is known) and without flow references.
QString contentJsonOfUncached(const richtext::Delta& document, const std::vector<CosIndex>& records,
                              const std::optional<QString>& mediaId);

// The working copy rebuilds the session's node at each of its changes: a long body unchanged since the
// last rebuild is not encoded again.
QString contentJsonOf(const richtext::Delta& document, const std::vector<CosIndex>& records,
                      const std::optional<QString>& mediaId) {
  // 64 * 1024 is 65536. A shorter document is encoded on every call, which spares it the
  // comparison and the stored copy; one of exactly 65536 goes through the remembered result.
  constexpr qint64 kRememberedFrom = 64 * 1024;
  if (document.length() < kRememberedFrom) return contentJsonOfUncached(document, records, mediaId);
  struct Encoded {
    richtext::Delta document;
    std::vector<CosIndex> records;
    std::optional<QString> mediaId;
    QString json;
  };
  // One entry for each thread, so no lock is needed. Two long documents rebuilt in turn push each
  // other out, and the last one stays in memory until another replaces it.
  thread_local std::optional<Encoded> last;
  // The result depends on the document, the records and the media id, so all three must match;
  // leaving one out would return stale JSON. The document is compared last because it is the
  // longest to compare.
  if (last && last->mediaId == mediaId && last->records == records && last->document == document)
    return last->json;
  QString json = contentJsonOfUncached(document, records, mediaId);
  last = Encoded{document, records, mediaId, json};
  return json;
}

QString contentJsonOfUncached(const richtext::Delta& document, const std::vector<CosIndex>& records,
                              const std::optional<QString>& mediaId) {
  Json ops = opsOf(document);
  // Without an id the media embeds are left as they stand, but flow references are stripped either
  // way.
  if (mediaId) richtext::normalizeMediaEmbeds(ops, mediaRecordsOf(records), *mediaId);
  richtext::stripFlowReferenceEmbeds(ops);
  return QString::fromUtf8(dumpJson(ops));
}

qint64 flowTodos(const std::optional<SolutionFlow>& flow) {
  return flow ? richtext::countFlowTodoEmbeds(*flow) : 0;
}
}  // namespace

QString documentJsonWithoutFlowReferences(const richtext::Delta& document) {
  const auto& ops = document.ops();
  // With no candidate among the operations the text is returned directly, without the parse and
  // dump that stripping needs.
  if (std::none_of(ops.begin(), ops.end(), mayHoldFlowReference)) return document.toJsonText();
  Json json = opsOf(document);
  richtext::stripFlowReferenceEmbeds(json);
  return QString::fromUtf8(dumpJson(json));
}

ServerNode buildNodeFromSessionEditors(const NodeSessionEditors& editors) {
  state::StateContainer* container = editors.outerContainer.data();
  if (!container) throw state::ContainerDisposedError(QStringLiteral("The editor's container is gone"));
  const NodeContentState* live = nullptr;
  if (const auto* value = container->peek(editContentProvider(editors.context))) live = value->valueOrNull();
  // The provider may have no value or still be loading; the content handed over with the editors
  // then stands in. Both the node copied below and the list of questions come from this one
  // choice.
  const NodeContentState& current = live ? *live : editors.content;
  const std::vector<SolutionFlow> flows = mergeSessionSolutionFlows(*container, current.node.id);
  ServerNode node = current.node;
  node.title = editors.titleDeltaJson();
  qint64 todos = 0;

  if (editors.hasBody) {
    const std::vector<CosIndex> media =
        editors.mediaIndexes ? *editors.mediaIndexes : std::vector<CosIndex>{};
    // Without a body controller the body copied from the current node stays in place.
    if (editors.bodyController) {
      const richtext::Delta& body = editors.bodyController->document();
      node.introBody = contentJsonOf(body, media, node.id.text());
      todos = richtext::countOpenTodoEmbeds(body);
    }
    // A section also has a flow of its own, looked up under the node id, whose to-dos are added to
    // those of the body: 2 in the body and 3 in the flow give a count of 5.
    if (node.kind == ServerNodeKind::section) {
      const SolutionFlow* flow =
          richtext::findSolutionFlowForScope(flows, SolutionFlowScopeKind::section, node.id.text());
      if (flow) todos += richtext::countFlowTodoEmbeds(*flow);
    }
    node.introBodyCosIndexes = media;
    // A node with a body carries no questions, so those copied from the current node are dropped.
    node.problems.clear();
    node.todoCount = todos;
    return node;
  }

  const spectrum::ProblemIdMapping mapping = container->read(spectrum::problemIdMappingProvider);
  std::vector<Problem> rebuilt;
  for (const Problem& question : current.problems) {
    const ProblemEditorArgs args = ProblemEditorArgs::of(editors.context, question);
    if (editors.registerProblemArgs) editors.registerProblemArgs(args);
    const auto* value = container->peek(problemEditorProvider(args));
    const ProblemEditorState* state = value ? value->valueOrNull() : nullptr;
    ProblemContent content;
    // An editor that has not loaded has no controllers to read, so the stored content is used,
    // with the same stripping of flow references; a question without content starts from an empty
    // one.
    if (!state) {
      content = question.content ? *question.content : ProblemContent{};
      todos += richtext::countOpenTodoEmbeds(richtext::documentFromStoredText(content.content));
      content.content = richtext::stripFlowReferenceEmbedsFromJson(content.content);
      content.answer = richtext::coerceDeltaJson(content.answer);
    } else {
      content = state->content;
      // The content's own id comes first, then the server id mapped to its trimmed temp id, so "
      // t1 " is looked up as "t1". With neither, mediaId stays empty and the media pass is
      // skipped.
      std::optional<QString> mediaId;
      if (content.id) {
        mediaId = content.id->text();
      } else if (content.tempId && !content.tempId->trimmed().isEmpty()) {
        if (auto mapped = spectrum::lookupMappedProblemId(mapping, content.tempId->trimmed()))
          mediaId = mapped->text();
      }
      const richtext::Delta& document = state->contentController->document();
      content.content = contentJsonOf(document, content.cosIndexes, mediaId);
      todos += richtext::countOpenTodoEmbeds(document);
      content.answer = normalisedAnswerJson(state->answerController->document());
    }
    // Runs for loaded and unloaded questions alike, because the flow is kept apart from the
    // question text. The stable id comes from the question of the node content, not from the
    // editor's state.
    if (const auto stable = problemStableId(question); stable && !stable->isEmpty()) {
      todos += flowTodos(resolveProblemSolutionFlow(flows, mapping, *stable));
    }
    Problem out;
    out.name = question.name;
    out.previousContentId = question.previousContentId;
    // The id must be read before the next line moves the content away.
    out.contentId = content.id;
    out.content = std::move(content);
    out.needUpdate = true;
    rebuilt.push_back(std::move(out));
  }
  const size_t expected = live ? live->problems.size() : editors.content.problems.size();
  if (rebuilt.size() != expected) throw state::StateError(QString::fromUtf8(kProblemCountMismatchText));
  node.problems = std::move(rebuilt);
  node.todoCount = todos;
  return node;
}

}  // namespace vorlen::node_sessions

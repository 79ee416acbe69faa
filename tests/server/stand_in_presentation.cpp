/*
 * Turns a seed's JSON description of presentable spectra into stored nodes, question contents and
 * solution flows, and serves a bookmark per author and spectrum. Seeding runs in two passes: the
 * titles of the whole tree are collected first, then the nodes are built depth first, with ids
 * derived from the seed's keys so that references can be computed before their target exists. The
 * bookmark handlers share one PresentationData object owned by the server, which has to be
 * registered before presentationDataOf is used. They check a forced failure first and the
 * spectrum's ownership second.
 */
#include "stand_in_presentation.h"

#include <QUuid>

#include "runtime/value_io.h"
#include "stand_in_args.h"
#include "stand_in_problems.h"
#include "stand_in_server.h"
#include "stand_in_spectrum.h"

namespace vorlen::standin {

namespace {

// Every id made by keyedId depends on this value, so changing it changes the ids of all seeded
// nodes, flows, steps and clues. Question content ids are read from the seed and are unaffected.
const QUuid kPresentNamespace = QUuid::fromString(QStringLiteral("{2c8e6a1d-93f4-4b0e-8d17-5a6c3f9e0b42}"));

// The same id for the same key, so that a restarted stand-in keeps its ids.
Uuid keyedId(qint64 spectrumId, const QString& key) {
  // A version 5 UUID is a hash of namespace and name. Key "a" in spectrum 7 hashes "7/a", so the
  // same key in another spectrum gets a different id.
  const QUuid id = QUuid::createUuidV5(kPresentNamespace, QStringLiteral("%1/%2").arg(spectrumId).arg(key));
  return Uuid::fromText(id.toString(QUuid::WithoutBraces));
}

// Wraps plain text as a single insert ending in a newline: "Intro" becomes [{"insert":"Intro\n"}].
// Empty text still yields one operation holding just the newline.
QString textDelta(const QString& text) {
  Json ops = Json::array();
  Json op = Json::object();
  op["insert"] = toStdString(text + QLatin1Char('\n'));
  ops.push_back(op);
  return QString::fromUtf8(dumpJson(ops));
}

// Any other name, misspelled ones included, becomes a problem node.
ServerNodeKind kindNamed(const QString& name) {
  if (name == u"directory") return ServerNodeKind::directory;
  if (name == u"section") return ServerNodeKind::section;
  return ServerNodeKind::problem;
}

// Carried through the recursion for one spectrum. The pointers are borrowed, and titles must be
// complete before the first addNode, since a content may refer to a node that comes later in the
// tree.
struct SeedContext {
  qint64 spectrumId = 0;
  StoredSpectrum* spectrum = nullptr;
  ProblemData* problems = nullptr;
  // Node titles by key, for the references in contents.
  std::map<QString, QString> titles;
};

// Walks the subtree recursively. Both key and title are required, and if a key occurs twice the
// later title wins.
void collectTitles(SeedContext& context, const Json& item) {
  context.titles[readString(item.at("key"))] = readString(item.at("title"));
  if (const auto children = item.find("children"); children != item.end())
    for (const Json& child : *children) collectTitles(context, child);
}

// A content written as Delta operations where {"insert": {"nodeRef": key}} names a node of the tree.
QString contentDelta(const SeedContext& context, const Json& ops) {
  // Operations without a nodeRef are copied unchanged. The referenced node need not be built yet,
  // because its id follows from its key alone.
  Json out = Json::array();
  for (const Json& op : ops) {
    const auto insert = op.find("insert");
    if (insert != op.end() && insert->is_object() && insert->contains("nodeRef")) {
      const QString key = readString(insert->at("nodeRef"));
      // The node reference embed: {"nodes": the text of {"id", "title"}}.
      Json record = Json::object();
      record["id"] = toStdString(keyedId(context.spectrumId, key).text());
      // A key that is not in the tree throws here, so a seed can't create a reference to a missing
      // node.
      record["title"] = toStdString(context.titles.at(key));
      Json reference = Json::object();
      reference["nodes"] = dumpJson(record).toStdString();
      Json embed = Json::object();
      embed["insert"] = reference;
      out.push_back(embed);
    } else {
      out.push_back(op);
    }
  }
  return QString::fromUtf8(dumpJson(out));
}

// A step's text: plain, or Delta operations where {"clueRef": key} is the embed of that clue.
QString stepDelta(const Json& step, const std::map<QString, Uuid>& clues) {
  // Plain text gets its closing newline from textDelta; the list form gets it from the extra
  // operation appended after the loop. A clueRef must name a clue of the same question, otherwise
  // the lookup throws.
  if (step.is_string()) return textDelta(readString(step));
  Json out = Json::array();
  for (const Json& op : step) {
    if (const auto ref = op.find("clueRef"); ref != op.end()) {
      Json payload = Json::object();
      payload["id"] = toStdString(clues.at(readString(*ref)).text());
      Json embed = Json::object();
      embed["proposition"] = payload;
      Json insert = Json::object();
      insert["insert"] = embed;
      out.push_back(insert);
    } else {
      out.push_back(op);
    }
  }
  Json end = Json::object();
  end["insert"] = "\n";
  out.push_back(end);
  return QString::fromUtf8(dumpJson(out));
}

// One step per text in a chain, the first the stem step that heads every question's flow;
// "emptyMergeAfter" puts an empty merge segment after that step; "clues" are the ledger, each linked to
// the step it names.
SolutionFlow flowOf(const QString& scopeRef, const Json& question, qint64 spectrumId, const QString& key) {
  // The clues are read before the steps because a step's text may embed a clue's id. Their links
  // back to steps are filled in last. All ids extend the given key, so "a/q0" gives "a/q0/flow",
  // "a/q0/step/0" and so on.
  SolutionFlow flow{.id = keyedId(spectrumId, key + QStringLiteral("/flow")),
                    .scopeKind = SolutionFlowScopeKind::problem,
                    .scopeRefId = scopeRef};
  std::map<QString, Uuid> clueIds;
  std::vector<std::pair<SolutionProposition, qint64>> clues;
  if (const auto list = question.find("clues"); list != question.end()) {
    for (const Json& clue : *list) {
      const QString clueKey = readString(clue.at("key"));
      SolutionProposition proposition{.id = keyedId(spectrumId, key + QStringLiteral("/clue/") + clueKey),
                                      .text = readString(clue.at("text"))};
      clueIds[clueKey] = proposition.id;
      clues.emplace_back(proposition, readInt(clue.at("linkedStep")));
    }
  }
  std::optional<qint64> mergeAfter;
  if (const auto m = question.find("emptyMergeAfter"); m != question.end()) mergeAfter = readInt(*m);
  std::optional<Uuid> previous;
  // Joins each segment to the one before it; the first has no incoming edge. Three steps with
  // emptyMergeAfter 1 give 0 → 1 → merge → 2, four segments and three edges.
  auto link = [&](const Uuid& id) {
    if (previous) flow.edges.push_back({*previous, id, SolutionSegmentEdgeType::next});
    previous = id;
  };
  qint64 i = 0;
  for (const Json& step : question.at("steps")) {
    SolutionSegment segment{.id = keyedId(spectrumId, key + QStringLiteral("/step/%1").arg(i)),
                            .role = SolutionSegmentRole::main,
                            .type = SolutionSegmentType::narrative,
                            .narrativeDelta = stepDelta(step, clueIds)};
    if (i == 0) {
      // The stem step's text is its explanation, where the app shows it.
      segment.type = SolutionSegmentType::logical;
      segment.stepKey =
          QStringLiteral("stem-analysis:") + keyedId(spectrumId, key + QStringLiteral("/stem")).text();
    }
    flow.segments.push_back(segment);
    link(segment.id);
    // The merge is linked right after its step, so the next step continues from the merge and not
    // from the step.
    if (mergeAfter && *mergeAfter == i) {
      SolutionSegment merge{.id = keyedId(spectrumId, key + QStringLiteral("/merge/%1").arg(i)),
                            .role = SolutionSegmentRole::merge};
      flow.segments.push_back(merge);
      link(merge.id);
    }
    ++i;
  }
  // A question without clues leaves the ledger unset instead of storing an empty list.
  if (!clues.empty()) {
    std::vector<SolutionProposition> ledger;
    for (auto& [clue, step] : clues) {
      // The segment id is recomputed from the step number instead of looked up. Numbers count from
      // 0, so linkedStep 2 is the third step, and they must use the same key pattern as the loop
      // above.
      clue.linkedSegmentIds = {keyedId(spectrumId, key + QStringLiteral("/step/%1").arg(step))};
      ledger.push_back(clue);
    }
    flow.propositionLedger = ledger;
  }
  return flow;
}

// Appends the node and then its descendants to the spectrum, so a parent precedes its children in
// the list, and returns the id for the parent's child list or the root order.
Uuid addNode(SeedContext& context, const Json& item) {
  const QString key = readString(item.at("key"));
  ServerNode node;
  node.id = keyedId(context.spectrumId, key);
  node.title = textDelta(readString(item.at("title")));
  if (const auto kind = item.find("kind"); kind != item.end()) node.kind = kindNamed(readString(*kind));
  if (const auto intro = item.find("intro"); intro != item.end())
    node.introBody = intro->is_string() ? textDelta(readString(*intro)) : contentDelta(context, *intro);
  // rawIntro is stored verbatim, without conversion to Delta operations, and replaces intro when
  // both are given.
  if (const auto raw = item.find("rawIntro"); raw != item.end()) node.introBody = readString(*raw);
  if (const auto questions = item.find("questions"); questions != item.end()) {
    int q = 0;
    for (const Json& question : *questions) {
      const Uuid contentId = readUuid(question.at("contentId"));
      Problem problem{.contentId = contentId};
      if (const auto name = question.find("name"); name != question.end()) problem.name = readString(*name);
      ProblemContent content{.id = contentId,
                             .content = contentDelta(context, question.at("content")),
                             .answer = textDelta(QString())};
      // The content goes to the problem store and the node keeps just its id. A content id used
      // twice would leave the later content under it.
      context.problems->owned[contentId] = OwnedProblemContent{context.spectrumId, content};
      node.problems.push_back(problem);
      if (question.contains("steps")) {
        context.spectrum->flows.push_back(
            flowOf(contentId.text(), question, context.spectrumId, key + QStringLiteral("/q%1").arg(q)));
      }
      // Counts questions without steps too, so the number in a flow's key is the question's
      // position in the node.
      ++q;
    }
  }
  // An index is kept, not a reference, because the recursive calls append to the same vector and
  // may reallocate it.
  const size_t at = context.spectrum->nodes.size();
  context.spectrum->nodes.push_back(node);
  std::vector<Uuid> children;
  if (const auto list = item.find("children"); list != item.end())
    for (const Json& child : *list) children.push_back(addNode(context, child));
  context.spectrum->nodes[at].childrenIds = children;
  return node.id;
}

// A missing spectrum is told apart from a foreign one. A spectrum without an owner is refused to
// everyone, and a call without an auth user never matches, so handlers may dereference
// call.authUserId afterwards.
SpectrumState& ownedSpectrum(Server& server, const Call& call, qint64 id) {
  const auto it = server.spectra().find(id);
  if (it == server.spectra().end())
    throw serverException(404, QStringLiteral("Spectrum %1 not found").arg(id), ErrorType::NotFoundError);
  if (!it->second.owner || it->second.owner != call.authUserId)
    throw serverException(403, QStringLiteral("Spectrum %1 is not yours").arg(id), ErrorType::ForbiddenError);
  return it->second;
}

// Matches the bare method name, such as "setBookmark". It runs before anything else in a handler,
// so a forced failure neither counts in setCalls nor changes a bookmark.
void refuseWhenFailing(const PresentationData& data, const Call& call) {
  if (data.failing.contains(call.method))
    throw serverException(500, QStringLiteral("Bookmarks are unavailable"), ErrorType::UnknownError);
}

}  // namespace

// A seed without this section changes nothing. Each spectrum is entered twice under its id, as
// server state for the ownership check and as a stored document.
void PresentationData::seed(Server& server, const Json& seed) {
  const auto spectra = seed.find("presentationSpectra");
  if (spectra == seed.end()) return;
  SpectrumDocuments& documents = spectrumDocumentsOf(server);
  for (const Json& item : *spectra) {
    const qint64 id = readInt(item.at("id"));
    SpectrumState state;
    state.id = id;
    if (const auto owner = item.find("owner"); owner != item.end()) state.owner = readUuid(*owner);
    server.spectra()[id] = state;
    StoredSpectrum spectrum;
    spectrum.id = id;
    spectrum.name = readString(item.at("spectrumName"));
    // The number of documents already stored puts the new spectrum at the end: with two stored, it
    // gets 2.
    spectrum.displayOrder = qint64(documents.documents.size());
    SeedContext context{id, &spectrum, &problemDataOf(server), {}};
    for (const Json& root : item.at("tree")) collectTitles(context, root);
    for (const Json& root : item.at("tree")) spectrum.rootNodeOrder.push_back(addNode(context, root));
    // Stored only once the tree is complete, since the context has been filling the local spectrum
    // through a pointer.
    documents.documents[id] = spectrum;
  }
}

// Finds the object among the server's children and dereferences it at once, so
// registerPresentationEndpoints must have run.
PresentationData& presentationDataOf(Server& server) {
  return *server.findChild<PresentationData*>();
}

// Only the spectrum's owner keeps and reads a bookmark of it.
void registerPresentationEndpoints(Server& server) {
  // The server is the parent and deletes the object, which is why the handlers can hold a plain
  // pointer.
  auto* data = new PresentationData(&server);
  server.on(QStringLiteral("lectureBookmark"), QStringLiteral("getBookmark"),
            [&server, data](const Call& call) {
              refuseWhenFailing(*data, call);
              const qint64 id = arg<qint64>(call, "spectrumId");
              // Called for its refusal alone; the returned state is not needed.
              ownedSpectrum(server, call, id);
              const auto found = data->bookmarks.find({*call.authUserId, id});
              // Having no bookmark yet is a normal answer, null, not an error.
              return found == data->bookmarks.end() ? Json() : found->second.toJson();
            });
  server.on(QStringLiteral("lectureBookmark"), QStringLiteral("setBookmark"),
            [&server, data](const Call& call) {
              refuseWhenFailing(*data, call);
              const qint64 id = arg<qint64>(call, "spectrumId");
              ownedSpectrum(server, call, id);
              ++data->setCalls;
              LectureBookmark& bookmark = data->bookmarks[{*call.authUserId, id}];
              // The id is generated on the first write only, so later writes move the same
              // bookmark.
              if (!bookmark.id) bookmark.id = Uuid::generate();
              bookmark.authorId = *call.authUserId;
              bookmark.spectrumId = id;
              bookmark.nodeId = arg<Uuid>(call, "nodeId");
              bookmark.updatedAt = Timestamp::now();
              return Json();
            });
}

}  // namespace vorlen::standin

/*
 * Serves the products that belong to the caller and the solution flow of a single question in one
 * of them, both read from the documents that SpectrumDocuments holds. seedProductExtras completes
 * those documents with an owner, a moderation status and flows, so the server's spectra and the
 * products themselves must be seeded before it runs. Both endpoints then decide access by
 * comparing the product's authUserId with the caller.
 */
#include "stand_in_products.h"

#include "runtime/value_io.h"
#include "stand_in_args.h"
#include "stand_in_spectrum.h"

namespace vorlen::standin {

namespace {

// Builds a Delta document with one insert operation, as JSON text. The newline closes the line, as
// Delta expects at the end of a document: the step "Add" becomes a single insert of "Add\n".
QString stepDelta(const QString& text) {
  Json ops = Json::array();
  Json op = Json::object();
  op["insert"] = toStdString(text + QLatin1Char('\n'));
  ops.push_back(op);
  return QString::fromUtf8(dumpJson(ops));
}

// Turns a list of step texts into a chain of main segments. Steps a, b and c give three segments
// and the edges a to b and b to c; one step gives no edge, and no steps give an empty flow.
SolutionFlow flowFromSeed(const Json& item) {
  SolutionFlow flow;
  flow.scopeKind = SolutionFlowScopeKind::problem;
  flow.scopeRefId = readString(item.at("problemContentId"));
  if (const auto steps = item.find("steps"); steps != item.end()) {
    for (const Json& step : *steps) {
      SolutionSegment segment;
      segment.role = SolutionSegmentRole::main;
      segment.derivationDelta = stepDelta(readString(step));
      // The edge is added before the new segment is pushed, while back() is still the previous
      // step. Pushing first would link the segment to itself.
      if (!flow.segments.empty()) {
        flow.edges.push_back(SolutionSegmentEdge{.fromSegmentId = flow.segments.back().id,
                                                 .toSegmentId = segment.id,
                                                 .edgeType = SolutionSegmentEdgeType::next});
      }
      flow.segments.push_back(segment);
    }
  }
  return flow;
}

// Both ids must be present, so a product without an owner belongs to nobody, not even to a caller
// without an id.
bool ownedBy(const SpectrumProduct& product, const std::optional<Uuid>& caller) {
  return caller && product.authUserId && *product.authUserId == *caller;
}

}  // namespace

void seedProductExtras(const Json& seed, Server& server, SpectrumDocuments& docs) {
  // Covers every stored product, including those the seed section below does not mention. A
  // product with no spectrum, or with one the server does not know, keeps the authUserId it had.
  for (auto& [id, product] : docs.products) {
    const auto state =
        product.spectrumId ? server.spectra().find(*product.spectrumId) : server.spectra().end();
    if (state != server.spectra().end()) product.authUserId = state->second.owner;
  }
  const auto items = seed.find("spectrumProducts");
  if (items == seed.end()) return;
  for (const Json& item : *items) {
    const auto product = docs.products.find(readInt(item.at("id")));
    // Entries for products that were not stored are passed over rather than refused.
    if (product == docs.products.end()) continue;
    if (const auto status = item.find("moderationStatus"); status != item.end())
      product->second.moderationStatus = readEnum<ModerationStatus>(*status);
    // Flows are kept on the product's spectrum record, so they need one to be present. The new
    // list replaces the old one whole, and an empty "flows" still sets problemPaths, which keeps
    // the preview from falling back to solutionFlows.
    if (const auto flows = item.find("flows"); flows != item.end() && product->second.spectrum) {
      std::vector<SolutionFlow> list;
      for (const Json& flow : *flows) list.push_back(flowFromSeed(flow));
      product->second.spectrum->problemPaths = list;
    }
  }
}

void registerProductEndpoints(Server& server) {
  server.on(QStringLiteral("spectrumProduct"), QStringLiteral("getOnesProducts"),
            [&server](const Call& call) {
              // The argument may be absent or null, which means the caller. It is only compared
              // and never used to select products; the loop below filters by the caller's id.
              const auto user = call.args.find("userId");
              if (user != call.args.end() && !user->is_null() && readUuid(*user) != call.authUserId) {
                throw serverException(403, QStringLiteral("Only your own products are listed"),
                                      ErrorType::ForbiddenError);
              }
              SpectrumProducts answer;
              for (const auto& [id, product] : spectrumDocumentsOf(server).products) {
                if (!ownedBy(product, call.authUserId)) continue;
                // With its spectrum record (the transaction pages name spectra by it), not its tree.
                SpectrumProduct listed = product;
                // The tree is cleared on a copy, so the stored product stays whole for other
                // methods. A product without a spectrum record is listed without one.
                if (product.spectrum) {
                  Spectrum header = *product.spectrum;
                  header.nodes.clear();
                  header.rootNodeOrder.clear();
                  header.problems.reset();
                  header.problemPaths.reset();
                  header.solutionFlows.reset();
                  listed.spectrum = header;
                }
                answer.spectrumProducts.push_back(listed);
              }
              return answer.toJson();
            });

  server.on(QStringLiteral("problem"), QStringLiteral("getProductPreviewSolutionFlowByProblemToken"),
            [&server](const Call& call) {
              const qint64 productId = arg<qint64>(call, "spectrumProductId");
              const QString token = arg<QString>(call, "problemToken");
              const auto& products = spectrumDocumentsOf(server).products;
              const auto product = products.find(productId);
              if (product == products.end()) {
                throw serverException(404, QStringLiteral("Spectrum product %1 not found").arg(productId),
                                      ErrorType::NotFoundError);
              }
              if (!ownedBy(product->second, call.authUserId)) {
                throw serverException(403, QStringLiteral("Spectrum product %1 is not yours").arg(productId),
                                      ErrorType::ForbiddenError);
              }
              // JSON null with status 200 means that there is no flow, both here and when no flow
              // matches the token.
              if (!product->second.spectrum) return Json();
              const Spectrum& published = *product->second.spectrum;
              // problemPaths wins whenever it is set, even if empty; solutionFlows is read only
              // when it is absent. value_or returns a temporary vector that lives until the loop
              // ends, so a flow must not be kept by reference beyond it.
              for (const SolutionFlow& flow : published.problemPaths.value_or(
                       published.solutionFlows.value_or(std::vector<SolutionFlow>{}))) {
                // The first match is the answer, so a second flow for the same question is never
                // reached.
                if (flow.scopeKind == SolutionFlowScopeKind::problem && flow.scopeRefId == token)
                  return flow.toJson();
              }
              return Json();
            });
}

}  // namespace vorlen::standin

// Seeding the stand-in's spectrum documents: trees written in the seed file, and generated large ones.
#include <QUuid>
#include <deque>

#include "runtime/value_io.h"
#include "stand_in_problems.h"
#include "stand_in_products.h"
#include "stand_in_server.h"
#include "stand_in_spectrum.h"

namespace vorlen::standin {

namespace {

// Each node id is hashed from this namespace and a path, so a different value here would change
// the id of every seeded and generated node.
const QUuid kNodeNamespace = QUuid::fromString(QStringLiteral("{6f1c2b44-0d2e-4f6a-9a51-3c7d8e9f0a1b}"));

// The same id for the same place in the same spectrum, so that a restarted stand-in keeps its ids.
Uuid stableId(qint64 spectrumId, const QString& path) {
  // A version 5 UUID depends only on its namespace and name: spectrum 7 with path "0/1" gives the
  // name "spectrum/7/0/1" and so the same id on each run, while spectrum 8 gets another id for the
  // same path.
  const QUuid id =
      QUuid::createUuidV5(kNodeNamespace, QStringLiteral("spectrum/%1/%2").arg(spectrumId).arg(path));
  return Uuid::fromText(id.toString(QUuid::WithoutBraces));
}

// Wraps plain text as a JSON array with one insert operation and a closing line break, so "abc"
// becomes [{"insert":"abc\n"}] and an empty text still yields an operation holding the line break.
QString deltaOf(const QString& text) {
  Json ops = Json::array();
  Json op = Json::object();
  op["insert"] = toStdString(text + QLatin1Char('\n'));
  ops.push_back(op);
  return QString::fromUtf8(dumpJson(ops));
}

// An item without a "kind" becomes a problem node, and so does one with an unknown kind: a
// misspelt word raises no error here.
ServerNodeKind kindOf(const Json& item) {
  const auto kind = item.find("kind");
  const QString name = kind == item.end() ? QStringLiteral("problem") : readString(*kind);
  if (name == u"directory") return ServerNodeKind::directory;
  if (name == u"section") return ServerNodeKind::section;
  return ServerNodeKind::problem;
}

// Adds the node of the item and its children (depth first); answers its id.
Uuid addTree(StoredSpectrum& spectrum, const Json& item, const QString& path, const ProblemData& problems) {
  ServerNode node;
  // The id is hashed from spectrum.id, so the caller has to set that before adding the first root.
  node.id = stableId(spectrum.id, path);
  node.title = deltaOf(readString(item.at("title")));
  node.kind = kindOf(item);
  if (const auto body = item.find("body"); body != item.end()) node.introBody = deltaOf(readString(*body));
  if (const auto contents = item.find("contents"); contents != item.end()) {
    for (const Json& id : *contents) {
      const Uuid contentId = readUuid(id);
      Problem problem{.contentId = contentId};
      // A content id that problems.owned does not know still gets its entry in the node, with only
      // the id filled in.
      if (const auto found = problems.owned.find(contentId); found != problems.owned.end()) {
        problem.content = found->second.content;
      }
      node.problems.push_back(problem);
    }
  }
  // The node goes in before its children, which gives depth-first order: a root with two leaves
  // takes indexes 0, 1 and 2. Its index is kept instead of a reference because the recursive calls
  // grow the vector and may move its elements.
  const size_t at = spectrum.nodes.size();
  spectrum.nodes.push_back(node);
  std::vector<Uuid> children;
  if (const auto list = item.find("children"); list != item.end()) {
    int i = 0;
    for (const Json& child : *list)
      children.push_back(addTree(spectrum, child, path + QStringLiteral("/%1").arg(i++), problems));
  }
  // The child ids are known only after the recursion, and the local node was already copied into
  // the vector, so they have to be written to the stored element.
  spectrum.nodes[at].childrenIds = children;
  return node.id;
}

}  // namespace

// Builds the tree level by level from a queue of nodes that may still get children. For 100 nodes
// that makes 5 roots, 30 nodes below them and 65 on the third level; a count of zero or less
// leaves the tree empty.
StoredSpectrum generatedSpectrum(qint64 spectrumId, const QString& name, int nodeCount) {
  StoredSpectrum spectrum;
  spectrum.id = spectrumId;
  spectrum.name = name;
  spectrum.description = deltaOf(QStringLiteral("自动生成的大型题谱"));
  struct Pending {
    size_t index;
    int depth;
  };
  std::deque<Pending> queue;
  auto add = [&](int depth, const QString& path) {
    ServerNode node;
    node.id = stableId(spectrumId, path);
    // Below the top two levels the kind follows the index the node is about to take: index 36
    // divides by 3 and becomes a section, 35 and 37 become problems.
    node.kind = depth < 2                        ? ServerNodeKind::directory
                : spectrum.nodes.size() % 3 == 0 ? ServerNodeKind::section
                                                 : ServerNodeKind::problem;
    node.title = deltaOf(QStringLiteral("%1 %2")
                             .arg(node.kind == ServerNodeKind::directory ? QStringLiteral("导学")
                                  : node.kind == ServerNodeKind::section ? QStringLiteral("精讲")
                                                                         : QStringLiteral("题型"))
                             .arg(spectrum.nodes.size() + 1));
    spectrum.nodes.push_back(node);
    queue.push_back({spectrum.nodes.size() - 1, depth});
    return node.id;
  };
  const int roots = std::min(nodeCount, 5);
  for (int r = 0; r < roots; ++r) spectrum.rootNodeOrder.push_back(add(0, QStringLiteral("g%1").arg(r)));
  // Breadth first with six children per node until the count is reached.
  while (!queue.empty() && int(spectrum.nodes.size()) < nodeCount) {
    // Copied, not referenced, because pop_front destroys the front element while the loop below
    // still needs its index and depth.
    const Pending parent = queue.front();
    queue.pop_front();
    // The count is tested for each child too, so the last parent may get fewer than six: with 8
    // nodes, the first root gets three children and the others none.
    for (int c = 0; c < 6 && int(spectrum.nodes.size()) < nodeCount; ++c) {
      // The path names the parent by its index, not by its own path. Nodes are created in the same
      // order for any count, so a larger count keeps the ids of the earlier nodes.
      const Uuid child = add(parent.depth + 1, QStringLiteral("g%1/%2").arg(parent.index).arg(c));
      // The parent is looked up by index again after add, which may have reallocated the vector.
      spectrum.nodes[parent.index].childrenIds.push_back(child);
    }
  }
  return spectrum;
}

void SpectrumDocuments::seed(const Json& seed, Server& server) {
  // Solution flows of spectra seeded before, in a seed file of their own.
  if (const auto flows = seed.find("spectrumFlows"); flows != seed.end()) {
    // This runs before the spectra of the same seed are read, so flows reach only documents stored
    // by an earlier call; those for an unknown spectrum are skipped.
    for (const Json& item : *flows) {
      const auto doc = documents.find(readInt(item.at("spectrumId")));
      if (doc == documents.end()) continue;
      for (const Json& flow : item.at("flows")) doc->second.flows.push_back(SolutionFlow::fromJson(flow));
    }
  }
  const auto spectra = seed.find("spectra");
  // A seed without spectra ends here and leaves the products as they are.
  if (spectra == seed.end()) return;
  const ProblemData& problems = problemDataOf(server);
  qint64 order = 0;
  for (const Json& item : *spectra) {
    const qint64 id = readInt(item.at("id"));
    const auto nameIt = item.find("spectrumName");
    const QString name = nameIt == item.end() ? QStringLiteral("题谱 %1").arg(id) : readString(*nameIt);
    StoredSpectrum spectrum;
    if (const auto generated = item.find("generateNodes"); generated != item.end()) {
      // "generateNodes" takes precedence: the item's own "description" and "tree" are then not
      // read.
      spectrum = generatedSpectrum(id, name, int(readInt(*generated)));
    } else {
      spectrum.id = id;
      spectrum.name = name;
      if (const auto d = item.find("description"); d != item.end())
        spectrum.description = deltaOf(readString(*d));
      if (const auto tree = item.find("tree"); tree != item.end()) {
        int i = 0;
        for (const Json& root : *tree) {
          spectrum.rootNodeOrder.push_back(addTree(spectrum, root, QString::number(i++), problems));
        }
      }
    }
    spectrum.displayOrder = order++;
    documents[id] = spectrum;
  }
  // Products publish the tree of their spectrum as it was seeded.
  for (const auto& [productId, contents] : problems.products) {
    // A product needs both the document, for its tree, and the server's spectrum state, for
    // version and owner; without either it gets no snapshot.
    const auto doc = documents.find(contents.spectrumId);
    const auto state = server.spectra().find(contents.spectrumId);
    if (doc == documents.end() || state == server.spectra().end()) continue;
    Spectrum published{.id = doc->second.id,
                       .spectrumName = doc->second.name,
                       .description = doc->second.description,
                       .nodes = doc->second.nodes,
                       .rootNodeOrder = doc->second.rootNodeOrder,
                       .spectrumVersion = state->second.version,
                       .problemPaths = doc->second.flows};
    products[productId] = SpectrumProduct{.id = productId,
                                          .spectrumId = contents.spectrumId,
                                          .spectrum = published,
                                          .name = doc->second.name,
                                          .price = 0,
                                          .discribtion = doc->second.description,
                                          .authorId = state->second.owner.value_or(Uuid())};
  }
  // Comes last because it is handed this object with its documents and products already filled.
  seedProductExtras(seed, server, *this);
}

}  // namespace vorlen::standin

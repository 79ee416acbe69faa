// adminSpectrumExport and adminSpectrumLock: any seeded spectrum exported as its export document, its
// node table, and its edit lock read and force-released from above.
#include <functional>

#include "runtime/value_io.h"
#include "stand_in_account.h"
#include "stand_in_admin.h"
#include "stand_in_args.h"
#include "stand_in_problems.h"
#include "stand_in_server.h"
#include "stand_in_spectrum.h"

namespace vorlen::standin {

namespace {

const QString kExport = QStringLiteral("adminSpectrumExport");
const QString kLock = QStringLiteral("adminSpectrumLock");

// Only builds the failure; the caller has to throw it.
Failure notFound(qint64 spectrumId) {
  return serverException(404, QStringLiteral("题谱 %1 不存在").arg(spectrumId), ErrorType::NotFoundError);
}

// A node title is a rich-text document; the table shows its text.
QString plainTitle(const QString& title) {
  try {
    const Json delta = parseJson(title.toUtf8());
    // Plain text can happen to be valid JSON: a title of 2024 parses as a number and comes back
    // unchanged.
    if (!delta.is_array()) return title;
    QString text;
    for (const Json& op : delta) {
      const auto insert = op.find("insert");
      // Inserts that are not strings, such as embedded objects, add no text. Two ops inserting
      // "Limits" and a line break give "Limits" after the trim.
      if (insert != op.end() && insert->is_string()) text += toQString(insert->get<std::string>());
    }
    return text.trimmed();
  } catch (...) {
    // A title that is not JSON at all is already plain text.
    return title;
  }
}

// Borrows the node from the document's nodes. Depth counts from where the walk began, so a
// subtree's root has depth 0 wherever it sits in the whole tree.
struct TreeNode {
  const ServerNode* node;
  qint64 depth;
};

// The spectrum's nodes from its roots down, each before its children; from one node down when given.
std::vector<TreeNode> treeOf(const StoredSpectrum& doc, const std::optional<Uuid>& from) {
  std::map<Uuid, const ServerNode*> byId;
  // If two nodes share an id, the later one wins.
  for (const ServerNode& node : doc.nodes) byId[node.id] = &node;
  std::vector<TreeNode> out;
  // A std::function, because the lambda has to call itself by name.
  std::function<void(const Uuid&, qint64)> walk = [&](const Uuid& id, qint64 depth) {
    const auto it = byId.find(id);
    // An id with no node is skipped along with whatever would hang below it. For an unknown
    // starting node this leaves the result empty, which item() turns into an error.
    if (it == byId.end()) return;
    out.push_back({it->second, depth});
    for (const Uuid& child : it->second->childrenIds) walk(child, depth + 1);
  };
  if (from) {
    walk(*from, 0);
  } else {
    for (const Uuid& root : doc.rootNodeOrder) walk(root, 0);
  }
  return out;
}

// Keeps nothing between calls but the server reference, so one instance can serve a whole batch.
// It must not outlive the server.
class Exporter {
 public:
  explicit Exporter(Server& server) : server_(server) {}

  AdminSpectrumExportItem item(qint64 spectrumId, const AdminSpectrumExportOptions& options) {
    const Timestamp now = Timestamp::now();
    AdminSpectrumExportItem item{.spectrumId = spectrumId, .exportedAt = now};
    const auto state = server_.spectra().find(spectrumId);
    auto& docs = spectrumDocumentsOf(server_).documents;
    const auto doc = docs.find(spectrumId);
    // Both halves are needed: the version and the owner come from the state, the name, nodes and
    // markers from the document.
    if (state == server_.spectra().end() || doc == docs.end()) {
      item.fileName = QStringLiteral("spectrum_%1.json").arg(spectrumId);
      item.errorMessage = QStringLiteral("题谱 %1 不存在").arg(spectrumId);
      return item;
    }
    // The name is the author's: it may hold anything, slashes included.
    const QString name = doc->second.name.isEmpty() ? QStringLiteral("题谱") : doc->second.name;
    // The name is filled in last, so a percent sign in it is not taken for a placeholder. Spectrum
    // 7 named A/B gives spectrum_7_A/B.json.
    item.fileName = QStringLiteral("spectrum_%1_%2.json").arg(spectrumId).arg(name);
    const std::vector<TreeNode> tree = treeOf(doc->second, options.rootNodeId);
    // Only a requested subtree can fail this way; a spectrum without nodes still exports, with an
    // empty node list.
    if (options.rootNodeId && tree.empty()) {
      item.errorMessage = QStringLiteral("子树起始节点不在题谱 %1 中").arg(spectrumId);
      return item;
    }
    item.success = true;
    // The payload is JSON text held in a string member, so a client parses it a second time after
    // reading the item.
    item.jsonPayload = QString::fromUtf8(dumpJson(document(state->second, doc->second, tree, options)));
    return item;
  }

 private:
  Json document(const SpectrumState& state, const StoredSpectrum& doc, const std::vector<TreeNode>& tree,
                const AdminSpectrumExportOptions& options) {
    Json out = Json::object();
    Json spectrum = Json::object();
    appendMember(spectrum, "id", Json(doc.id));
    appendMember(spectrum, "spectrumName", Json(toStdString(doc.name)));
    appendMember(spectrum, "description", Json(toStdString(doc.description)));
    appendMember(spectrum, "spectrumVersion", Json(state.version));
    appendMember(out, "spectrum", spectrum);
    if (options.rootNodeId) appendMember(out, "rootNodeId", Json(toStdString(options.rootNodeId->text())));
    Json nodes = Json::array();
    // Collected while the nodes are written, so a subtree export carries contents for its own
    // problems only. An id used by two problems is listed twice.
    std::vector<Uuid> contentIds;
    for (const TreeNode& entry : tree) {
      nodes.push_back(entry.node->toJson());
      for (const Problem& problem : entry.node->problems)
        if (problem.contentId) contentIds.push_back(*problem.contentId);
    }
    appendMember(out, "nodes", nodes);
    if (options.includeProblemContents) {
      Json contents = Json::array();
      const ProblemData& problems = problemDataOf(server_);
      for (const Uuid& id : contentIds) {
        const auto it = problems.owned.find(id);
        // Ids without an owned problem are left out silently, so there can be fewer contents than
        // references.
        if (it != problems.owned.end()) contents.push_back(it->second.content.toJson());
      }
      appendMember(out, "problemContents", contents);
    }
    if (options.includeProductInfo) {
      Json products = Json::array();
      for (const auto& [id, product] : problemDataOf(server_).products) {
        // Products belong to the whole spectrum and are listed in full even for a subtree export.
        if (product.spectrumId != doc.id) continue;
        Json entry = Json::object();
        appendMember(entry, "spectrumProductId", Json(id));
        appendMember(entry, "published", Json(product.published));
        products.push_back(entry);
      }
      appendMember(out, "products", products);
    }
    if (options.includeAuthorInfo) {
      // Starts as null, so a spectrum without an owner still has an author member.
      Json author = Json();
      if (state.owner) {
        const AuthUserProfile profile = accountDataOf(server_).profileOf(*state.owner);
        author = Json::object();
        appendMember(author, "authUserId", Json(toStdString(state.owner->text())));
        appendMember(author, "userName", Json(toStdString(profile.userName.value_or(QString()))));
      }
      appendMember(out, "author", author);
    }
    if (options.includeModeration) {
      Json markers = Json::array();
      for (const ViolationMarker& marker : doc.markers) markers.push_back(marker.toJson());
      appendMember(out, "violationMarkers", markers);
    }
    return out;
  }

  Server& server_;
};

AdminSpectrumLockStatus lockStatusOf(Server& server, qint64 spectrumId) {
  // One reading serves both serverNow and the expiry, so a client can subtract them without
  // trusting its own clock.
  const Timestamp now = Timestamp::now();
  AdminSpectrumLockStatus status{.spectrumId = spectrumId, .serverNow = now};
  if (const auto record = editLockRecord(server, spectrumId)) {
    status.activeEditorSessionId = record->holder;
    // With a hold of 60000 ms last touched 15000 ms ago, the lock ends 45 seconds from now; once
    // the hold has run out, this lies in the past.
    status.editLockUntil = now + Duration::fromMilliseconds(record->holdMs - record->sinceTouchMs);
    status.isLocked = record->live();
    // An expired record still names its last holder. With no record, this whole block is skipped.
    status.isExpired = !record->live();
  }
  return status;
}

}  // namespace

void registerExportAdminEndpoints(Server& server, AdminConsoles& data) {
  // The handlers run after this function returns, so they capture pointers by value; server and
  // data must outlive them.
  Server* s = &server;
  AdminConsoles* d = &data;
  const auto existing = [s](const Call& call) {
    const qint64 id = arg<qint64>(call, "spectrumId");
    if (!s->spectra().count(id)) throw notFound(id);
    return id;
  };

  server.on(kExport, QStringLiteral("exportSpectrumById"), [s](const Call& call) {
    return Exporter(*s)
        .item(arg<qint64>(call, "spectrumId"), arg<AdminSpectrumExportOptions>(call, "options"))
        .toJson();
  });

  server.on(kExport, QStringLiteral("exportSpectrumsByIds"), [s](const Call& call) {
    const auto ids = arg<std::vector<qint64>>(call, "spectrumIds");
    const auto options = arg<AdminSpectrumExportOptions>(call, "options");
    AdminSpectrumExportBatchResponse answer;
    answer.meta = AdminSpectrumExportMeta{.requestedBy = *call.authUserId,
                                          .requestedSpectrumIds = ids,
                                          .options = options,
                                          .exportedAt = Timestamp::now()};
    Exporter exporter(*s);
    for (const qint64 id : ids) {
      AdminSpectrumExportItem item = exporter.item(id, options);
      // A repeated id is exported and counted each time, so the two counts add up to the number of
      // ids requested.
      if (item.success) {
        ++answer.meta->successCount;
      } else {
        ++answer.meta->failureCount;
        // A failed item is reported here and also stays in items. Both failing paths of item() set
        // errorMessage, which this dereference relies on; a new one must do so too.
        answer.failures.push_back(AdminSpectrumExportFailure{
            .spectrumId = id, .reasonCode = QStringLiteral("exportFailed"), .message = *item.errorMessage});
      }
      answer.items.push_back(std::move(item));
    }
    return answer.toJson();
  });

  server.on(kExport, QStringLiteral("getSpectrumNodeSummaries"), [s, existing](const Call& call) {
    const qint64 id = existing(call);
    Json out = Json::array();
    const auto& docs = spectrumDocumentsOf(*s).documents;
    const auto doc = docs.find(id);
    // The id check looks at the live state only, so a spectrum without a stored document gives an
    // empty table.
    if (doc == docs.end()) return out;
    for (const TreeNode& entry : treeOf(doc->second, std::nullopt)) {
      out.push_back(AdminSpectrumNodeSummary{
          .nodeId = entry.node->id, .title = plainTitle(entry.node->title), .depth = entry.depth}
                        .toJson());
    }
    return out;
  });

  server.on(kLock, QStringLiteral("getEditSpectrumLockStatus"),
            [s, existing](const Call& call) { return lockStatusOf(*s, existing(call)).toJson(); });

  server.on(kLock, QStringLiteral("forceReleaseEditSpectrumLock"), [s, d, existing](const Call& call) {
    const qint64 id = existing(call);
    // Noted before the release and whatever its result, so a call that finds no lock is recorded
    // too. An unknown spectrum has already thrown and leaves no entry.
    d->lockReleases.emplace_back(id, arg<std::optional<QString>>(call, "reason"));
    return Json(forceReleaseEditLock(*s, id));
  });
}

}  // namespace vorlen::standin

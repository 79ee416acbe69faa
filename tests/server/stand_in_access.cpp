/*
 * Answers calls about product access by reading and changing two shared stores: the products of
 * spectrumDocumentsOf and the people, seats, requests and learning entries of socialDataOf. A
 * request starts in requestAccess, which stores it as pending and tells the author, and ends in
 * review, which settles it and on approval calls grant. An author can also reach grant directly
 * through grantViewer, with no request at all. Either way grant leaves the reader with both a seat
 * and a learning entry. One AccessDesk object serves all the registered handlers.
 */
#include "stand_in_access.h"

#include "stand_in_args.h"
#include "stand_in_learning.h"
#include "stand_in_server.h"
#include "stand_in_social.h"
#include "stand_in_spectrum.h"

namespace vorlen::standin {

namespace {

// The plain text of a description, which products keep as a Delta document (or as plain text).
QString plainText(const QString& description) {
  try {
    const Json ops = parseJson(description.toUtf8());
    // Text that happens to parse as JSON but is no array, such as 42, is a plain description and
    // goes back as it stands.
    if (!ops.is_array()) return description;
    QString text;
    for (const Json& op : ops) {
      // Only text inserts count; embedded objects are skipped. For example [{"insert":"Hello
      // "},{"insert":{"image":"x"}},{"insert":"world\n"}] gives "Hello world" after the trim.
      if (op.is_object() && op.contains("insert") && op["insert"].is_string())
        text += readString(op["insert"]);
    }
    return text.trimmed();
  } catch (...) {
    // A parse failure is the usual sign of a plain text description, so it is not treated as an
    // error.
    return description;
  }
}

// A product with no account on record belongs to nobody, so this is false for every caller.
bool ownedBy(const SpectrumProduct& product, const Uuid& caller) {
  return product.authUserId && *product.authUserId == caller;
}

// A product as the access records carry it: without its tree.
SpectrumProduct light(SpectrumProduct product) {
  // The parameter is a copy, so clearing the tree here leaves the stored product as it was.
  product.spectrum = nullptr;
  return product;
}

// Holds references to the server and its social data, so each call works on the live state. The
// endpoint methods dereference call.authUserId without testing it, so they may only run for a
// signed-in caller.
class AccessDesk {
 public:
  explicit AccessDesk(Server& server) : server_(server), data_(socialDataOf(server)) {}

  // Returns a reference into the store, so a change made through it is a change of the product
  // itself. An unknown id ends the call with 404, which spares callers a null test.
  SpectrumProduct& product(qint64 id) {
    auto& products = spectrumDocumentsOf(server_).products;
    const auto it = products.find(id);
    if (it == products.end()) {
      throw serverException(404, QStringLiteral("题谱不存在"), ErrorType::NotFoundError);
    }
    return it->second;
  }
  // The caller's own product; another author's is refused.
  SpectrumProduct& ownProduct(qint64 id, const Uuid& caller) {
    // The lookup comes first, so a missing product answers 404 and 403 is left for products that
    // exist but belong to someone else.
    SpectrumProduct& p = product(id);
    if (!ownedBy(p, caller)) {
      throw serverException(403, QStringLiteral("只有题谱作者可以管理读者访问"), ErrorType::ForbiddenError);
    }
    return p;
  }

  bool learns(const Uuid& authUserId, qint64 spectrumId) const {
    for (const LearningSpectrum& l : data_.learningSpectra) {
      if (l.authUserId == authUserId && l.spectrumId == spectrumId) return true;
    }
    return false;
  }

  LearningSpectrum& addLearning(const Uuid& authUserId, const SpectrumProduct& product) {
    // The same fallback as in the learns check of requestAccess, so both look for an entry under
    // the same key.
    const qint64 spectrumId = product.spectrumId.value_or(0);
    // An account has one entry per spectrum: a repeated call returns the existing entry unchanged
    // instead of adding a second.
    for (LearningSpectrum& l : data_.learningSpectra) {
      if (l.authUserId == authUserId && l.spectrumId == spectrumId) return l;
    }
    LearningSpectrum l;
    l.id = data_.nextId();
    l.authUserId = authUserId;
    l.spectrumId = spectrumId;
    // The entry carries a short form of the spectrum. The theme image is filled only when the
    // product has its tree.
    Spectrum s;
    s.id = spectrumId;
    s.spectrumName = product.name;
    s.description = product.discribtion;
    if (product.spectrum) s.themeImage = product.spectrum->themeImage;
    l.spectrum = s;
    l.userMemoryFactor = 1.0;
    data_.learningSpectra.push_back(l);
    return data_.learningSpectra.back();
  }

  // Gives the reader a seat of the product and the spectrum in the learning list.
  void grant(const SpectrumProduct& product, const SocialPerson& reader, const Uuid& author) {
    // Read once, so a new seat starts with equal grantedAt and lastModifiedAt.
    const Timestamp now = Timestamp::now();
    bool found = false;
    // Granting again renews the seat already there: hasAccess turns true and lastModifiedAt moves
    // on, while the id, granter and grantedAt stay. The reader must have a viewerId, since it is
    // dereferenced without a test; both callers find the reader by that id.
    for (ViewerSpectrumAccess& a : data_.viewerAccesses) {
      if (a.viewerId == *reader.viewerId && a.spectrumProductId == product.id) {
        a.hasAccess = true;
        a.lastModifiedAt = now;
        found = true;
      }
    }
    if (!found) {
      ViewerSpectrumAccess a;
      a.id = data_.nextId();
      a.viewerId = *reader.viewerId;
      a.spectrumProductId = product.id.value_or(0);
      a.spectrumProduct = light(product);
      // The granter is recorded by author id, or by account id when the person has none.
      a.grantedById = data_.personOf(author).authorId.value_or(author);
      a.hasAccess = true;
      a.grantedAt = now;
      a.lastModifiedAt = now;
      data_.viewerAccesses.push_back(a);
    }
    // Runs for renewed seats as well, so a reader whose learning entry is missing gets one again.
    // The entry must exist first because its id is passed on to learnGrantedProduct.
    const LearningSpectrum& learning = addLearning(reader.authUserId, product);
    learnGrantedProduct(server_, learning.id.value_or(0), reader.authUserId, product);
  }

  Json search(const Call& call) {
    const QString text = arg<QString>(call, "search").trimmed();
    std::vector<SpectrumProductSearchResult> hits;
    for (const auto& [id, p] : spectrumDocumentsOf(server_).products) {
      const bool own = ownedBy(p, *call.authUserId);
      const bool open = p.moderationStatus == ModerationStatus::passed ||
                        p.moderationStatus == ModerationStatus::suspiciousPass;
      // A frozen product is hidden from everyone, its author included. One that is neither passed
      // nor suspiciousPass shows up only for its author.
      if (p.frozenByOwnerDeletion || (!open && !own)) continue;
      // Searching the plain text keeps Delta keys such as "insert" from matching every formatted
      // description.
      const QString description = plainText(p.discribtion);
      // An empty search text skips this filter and lists every product the caller may see;
      // otherwise a match in the name or the description is enough.
      if (!text.isEmpty() && !p.name.contains(text, Qt::CaseInsensitive) &&
          !description.contains(text, Qt::CaseInsensitive)) {
        continue;
      }
      hits.push_back({.productId = id,
                      .spectrumId = p.spectrumId,
                      .name = p.name,
                      .description = description,
                      .moderationStatus = p.moderationStatus,
                      .canSelfGrant = own});
    }
    return listJson(hits);
  }

  Json addOwnToSelf(const Call& call) {
    const qint64 spectrumId = arg<qint64>(call, "spectrumId");
    bool exists = false;
    // The argument names a spectrum, not a product, so the products are scanned. The loop goes on
    // past other authors' products and settles on the first of the caller's own; only after the
    // full scan is it clear whether the answer is 404 (no such spectrum) or 403 (none of them the
    // caller's).
    for (const auto& [id, p] : spectrumDocumentsOf(server_).products) {
      if (p.spectrumId != spectrumId) continue;
      exists = true;
      if (ownedBy(p, *call.authUserId)) return addLearning(*call.authUserId, p).toJson();
    }
    if (!exists) throw serverException(404, QStringLiteral("题谱不存在"), ErrorType::NotFoundError);
    throw serverException(403, QStringLiteral("只有题谱作者可以免费授予自己"), ErrorType::ForbiddenError);
  }

  Json requestAccess(const Call& call) {
    const SpectrumProduct& p = product(arg<qint64>(call, "spectrumProductId"));
    const SocialPerson reader = data_.personOf(*call.authUserId);
    if (!reader.viewerId) {
      // Built as a full record because it also carries grantAccessErrorCode, which lets the app
      // tell a missing reader role from other 400 answers.
      throw Failure::record(400,
                            ServerException{.message = QStringLiteral("请先开通读者身份"),
                                            .errorType = ErrorType::InsufficientRoleError,
                                            .grantAccessErrorCode = GrantAccessErrorCode::viewerNotBound});
    }
    if (ownedBy(p, *call.authUserId)) {
      throw serverException(400, QStringLiteral("这是你自己的题谱"), ErrorType::InvalidOperationError);
    }
    if (learns(*call.authUserId, p.spectrumId.value_or(0))) {
      throw serverException(400, QStringLiteral("你已经可以学习该题谱"), ErrorType::InvalidOperationError);
    }
    // Asking again while a request is pending returns that request: no duplicate, no second
    // notification, and the new message is not stored. After a rejection nothing pending matches,
    // so a new request is made.
    for (const SpectrumAccessRequest& r : data_.accessRequests) {
      if (r.viewerId == *reader.viewerId && r.spectrumProductId == p.id &&
          r.status == AccessRequestStatus::pending)
        return r.toJson();
    }
    SpectrumAccessRequest r;
    r.id = data_.nextId();
    r.viewerId = *reader.viewerId;
    Viewer viewer;
    viewer.id = reader.viewerId;
    viewer.authUserId = reader.authUserId;
    viewer.user = data_.userOf(reader);
    r.viewer = viewer;
    r.spectrumProductId = p.id.value_or(0);
    r.spectrumProduct = light(p);
    r.authorId = p.authorId;
    r.message = arg<std::optional<QString>>(call, "message");
    r.status = AccessRequestStatus::pending;
    r.requestedAt = Timestamp::now();
    // Inserted at the front, so the lists that pending and mine build by scanning come out newest
    // first.
    data_.accessRequests.insert(data_.accessRequests.begin(), r);
    if (p.authUserId) {
      const SocialPerson author = data_.personOf(*p.authUserId);
      AppNotification& n =
          data_.notify(author, NotificationType::accessRequest, QStringLiteral("新的访问申请"),
                       nameOf(*viewer.user) + QStringLiteral(" 申请访问「") + p.name + QStringLiteral("」"));
      // notify returns a reference, so these lines complete that same notification with the
      // product and request it is about.
      n.relatedProductId = p.id;
      n.relatedRequestId = r.id;
      n.accessRequestStatus = AccessRequestStatus::pending;
      ContactEvent event;
      event.accessRequest = r;
      data_.push(author, event);
    }
    return r.toJson();
  }

  Json pending(const Call& call) {
    const SocialPerson me = data_.personOf(*call.authUserId);
    // Either an author id or the author scope is enough, so an account with the scope but no
    // author id yet gets a list, not a refusal.
    if (!me.authorId && !server_.auth().hasScope(*call.authUserId, QStringLiteral("author"))) {
      throw serverException(403, QStringLiteral("只有作者可以审核访问申请"),
                            ErrorType::InsufficientRoleError);
    }
    std::vector<SpectrumAccessRequest> mine;
    auto& products = spectrumDocumentsOf(server_).products;
    for (const SpectrumAccessRequest& r : data_.accessRequests) {
      // Uses find and not product(), which would throw 404 and fail the whole list over one
      // request whose product is gone. Such requests are left out.
      const auto p = products.find(r.spectrumProductId);
      if (r.status == AccessRequestStatus::pending && p != products.end() &&
          ownedBy(p->second, *call.authUserId))
        mine.push_back(r);
    }
    return listJson(mine);
  }

  Json mine(const Call& call) {
    const SocialPerson me = data_.personOf(*call.authUserId);
    std::vector<SpectrumAccessRequest> mine;
    for (const SpectrumAccessRequest& r : data_.accessRequests) {
      // Requests are matched by viewer id when the caller has one; otherwise the id on the request
      // is compared through is().
      if ((me.viewerId && r.viewerId == *me.viewerId) || (!me.viewerId && me.is(r.viewerId)))
        mine.push_back(r);
    }
    return listJson(mine);
  }

  Json review(const Call& call) {
    const qint64 id = arg<qint64>(call, "requestId");
    const bool approved = arg<bool>(call, "approved");
    // Points into the stored list, so the status and time set below change the request itself.
    SpectrumAccessRequest* request = nullptr;
    for (SpectrumAccessRequest& r : data_.accessRequests) {
      if (r.id == id) request = &r;
    }
    if (!request) throw serverException(404, QStringLiteral("访问申请不存在"), ErrorType::NotFoundError);
    const SpectrumProduct& p = product(request->spectrumProductId);
    if (!ownedBy(p, *call.authUserId)) {
      throw serverException(403, QStringLiteral("只有题谱作者可以审核该访问申请"), ErrorType::ForbiddenError);
    }
    // A request is decided once. Reviewing an approved or rejected one again answers 400 and
    // grants nothing.
    if (request->status != AccessRequestStatus::pending) {
      throw serverException(400, QStringLiteral("该访问申请已处理"), ErrorType::InvalidOperationError);
    }
    // Comes before the status changes, so a refused approval leaves the request pending and it can
    // be reviewed again. Rejections are not affected by grantRefusal.
    if (approved && data_.grantRefusal) return data_.grantRefusal->toJson();
    const std::optional<SocialPerson> reader = data_.personByViewerId(request->viewerId);
    request->status = approved ? AccessRequestStatus::approved : AccessRequestStatus::rejected;
    request->reviewedAt = Timestamp::now();
    // Copied after the status and review time are set, so the notification and the pushed event
    // carry the decision.
    const SpectrumAccessRequest reviewed = *request;
    // The decision stands even if no person has this viewer id; then there is simply nobody to
    // grant to or notify.
    if (reader) {
      // Granted before the notification, so the reader is told of the product once it is in the
      // learning list.
      if (approved) grant(p, *reader, *call.authUserId);
      AppNotification& n = data_.notify(
          *reader, NotificationType::accessRequestReview,
          approved ? QStringLiteral("访问申请已通过") : QStringLiteral("访问申请未通过"),
          QStringLiteral("「") + p.name +
              (approved ? QStringLiteral("」已加入你的学习列表") : QStringLiteral("」的作者拒绝了申请")));
      n.relatedProductId = p.id;
      n.relatedRequestId = reviewed.id;
      n.accessRequestStatus = reviewed.status;
      ContactEvent event;
      event.accessRequestReview = reviewed;
      data_.push(*reader, event);
    }
    return GrantAccessResult{.success = true}.toJson();
  }

  Json spectrumAccesses(const Call& call) {
    const SpectrumProduct& p = ownProduct(arg<qint64>(call, "spectrumProductId"), *call.authUserId);
    std::vector<ViewerSpectrumAccess> found;
    for (const ViewerSpectrumAccess& a : data_.viewerAccesses) {
      // hasAccess is not tested, so a seat with it off is listed too.
      if (a.spectrumProductId == p.id) found.push_back(a);
    }
    return listJson(found);
  }

  Json viewerAccesses(const Call& call) {
    const Uuid viewer = arg<Uuid>(call, "viewerId");
    auto& products = spectrumDocumentsOf(server_).products;
    std::vector<ViewerSpectrumAccess> found;
    for (const ViewerSpectrumAccess& a : data_.viewerAccesses) {
      const auto p = products.find(a.spectrumProductId);
      // Only the seats of the caller's own products.
      if (a.viewerId == viewer && p != products.end() && ownedBy(p->second, *call.authUserId))
        found.push_back(a);
    }
    return listJson(found);
  }

  Json grantViewer(const Call& call) {
    const SpectrumProduct& p = ownProduct(arg<qint64>(call, "spectrumProductId"), *call.authUserId);
    const std::optional<SocialPerson> reader = data_.personByViewerId(arg<Uuid>(call, "viewerId"));
    if (!reader) {
      throw Failure::record(404,
                            ServerException{.message = QStringLiteral("该用户暂未绑定学习者身份"),
                                            .errorType = ErrorType::NotFoundError,
                                            .grantAccessErrorCode = GrantAccessErrorCode::viewerNotBound});
    }
    // The refusal is returned as a result and not thrown, so the call itself succeeds and the
    // reason is in the answer. Wrong products and unknown readers have already failed above.
    if (data_.grantRefusal) return data_.grantRefusal->toJson();
    grant(p, *reader, *call.authUserId);
    return GrantAccessResult{.success = true}.toJson();
  }

  Json learningList(const Call& call) {
    std::vector<LearningSpectrum> mine;
    for (const LearningSpectrum& l : data_.learningSpectra) {
      if (l.authUserId == *call.authUserId) mine.push_back(l);
    }
    return listJson(mine);
  }

 private:
  static QString nameOf(const User& user) {
    if (user.userProfile) {
      // The user name goes before the full name and blank ones are passed over: "  " and "Ann"
      // give "Ann". With neither, a general word for a reader is used.
      for (const auto& name : {user.userProfile->userName, user.userProfile->fullName}) {
        if (name && !name->trimmed().isEmpty()) return name->trimmed();
      }
    }
    return QStringLiteral("读者");
  }

  Server& server_;
  SocialData& data_;
};

}  // namespace

void registerAccessEndpoints(Server& server) {
  // Each handler holds a share of this pointer, so the desk lives as long as any handler does.
  auto access = std::make_shared<AccessDesk>(server);
  // Turns a member function into a handler that calls it on the shared desk.
  auto bind = [access](Json (AccessDesk::*method)(const Call&)) {
    return [access, method](const Call& call) { return ((*access).*method)(call); };
  };
  onSocial(server, "spectrumProduct", "searchSpectrumProducts", bind(&AccessDesk::search));
  onSocial(server, "spectrumProduct", "addOwnSpectrumToSelf", bind(&AccessDesk::addOwnToSelf));
  onSocial(server, "spectrumAccess", "requestAccess", bind(&AccessDesk::requestAccess));
  onSocial(server, "spectrumAccess", "getPendingAccessRequests", bind(&AccessDesk::pending));
  onSocial(server, "spectrumAccess", "getMyAccessRequests", bind(&AccessDesk::mine));
  onSocial(server, "spectrumAccess", "reviewAccessRequest", bind(&AccessDesk::review));
  onSocial(server, "spectrumAccess", "getSpectrumAccesses", bind(&AccessDesk::spectrumAccesses));
  onSocial(server, "spectrumAccess", "getViewerAccesses", bind(&AccessDesk::viewerAccesses));
  onSocial(server, "spectrumAccess", "grantViewerAccess", bind(&AccessDesk::grantViewer));
  onSocial(server, "viewerAccess", "getAccesses", bind(&AccessDesk::learningList));
}

}  // namespace vorlen::standin

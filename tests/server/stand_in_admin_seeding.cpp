// adminAiDebug's named demo fixtures seeded into the caller's account, and adminReviewDemoSeed: the
// same fixtures written for a review account named by its number, after a preview, with the typed
// confirmation phrase and a reason.
#include <QRegularExpression>
#include <QUuid>
#include <algorithm>

#include "operator_settings.h"
#include "runtime/value_io.h"
#include "stand_in_admin_ops.h"
#include "stand_in_args.h"
#include "stand_in_server.h"
#include "stand_in_sms.h"
#include "stand_in_spectrum.h"

namespace vorlen::standin {

namespace {

const QString kAiDebug = QStringLiteral("adminAiDebug");
const QString kReview = QStringLiteral("adminReviewDemoSeed");

// Wraps plain text as a Delta document of one insert closed by a newline: "A" becomes
// [{"insert":"A\n"}]. Building it through Json leaves the escaping of quotes and line breaks to
// the serializer.
QString titleDelta(const QString& text) {
  Json ops = Json::array();
  Json op = Json::object();
  op["insert"] = toStdString(text + QLatin1Char('\n'));
  ops.push_back(op);
  return QString::fromUtf8(dumpJson(ops));
}

// Name-based ids: the same spectrum and index give the same UUID each time, so restoring a demo
// brings back the node ids it was seeded with. Spectrum 7 hashes "demo/7/0" for its root and
// "demo/7/1" for its first child; the spectrum id in the name keeps two copies of one fixture
// apart.
Uuid fixtureNodeId(qint64 spectrumId, int index) {
  static const QUuid kNamespace = QUuid::fromString(QStringLiteral("6f0d3c2a-9b8e-4d71-a5c4-2e1f0a9b8c7d"));
  return Uuid::fromText(
      QUuid::createUuidV5(kNamespace, QStringLiteral("demo/%1/%2").arg(spectrumId).arg(index))
          .toString(QUuid::WithoutBraces));
}

AdminDemoSpectrumFixtureInfo info(const char* key, const QString& title, const QString& description,
                                  std::vector<DemoDeployMode> supported,
                                  std::vector<DemoDeployMode> recommended) {
  return AdminDemoSpectrumFixtureInfo{.key = QString::fromLatin1(key),
                                      .title = title,
                                      .description = description,
                                      .supportedDeployModes = std::move(supported),
                                      .recommendedDeployModes = std::move(recommended),
                                      .isDefault = false};
}

// Builds the failure and leaves the throw to the caller. It serves requests that are malformed;
// refusals that depend on stored data go back as results instead.
Failure invalid(const QString& message) {
  return serverException(400, message, ErrorType::InvalidOperationError);
}

// Accepts a 1 followed by ten digits, eleven in all. Blanks around the number are dropped, but a
// prefix or a separator inside it is refused. Lookup and account creation both use the trimmed
// text returned here.
QString targetPhoneOf(const Call& call) {
  const QString phone = arg<QString>(call, "targetPhone").trimmed();
  static const QRegularExpression kPhone(QStringLiteral("^1\\d{10}$"));
  if (!kPhone.match(phone).hasMatch()) throw invalid(QStringLiteral("目标手机号格式不正确"));
  return phone;
}

// The phrase must match exactly, with no trimming, while a reason made only of blanks counts as
// empty. Dry runs need both as well, since apply calls this before it looks at dryRun.
void checkWrite(const Call& call) {
  if (arg<QString>(call, "confirmProduction") != QLatin1String(admin::kReviewSeedPhrase))
    throw invalid(QStringLiteral("确认短语不正确，未写库"));
  if (arg<QString>(call, "reason").trimmed().isEmpty()) throw invalid(QStringLiteral("reason 不能为空"));
}

// The product id tells the two variants apart: without one the summary speaks of a draft and
// spectrumProductId stays empty.
ReviewDemoSeedExistingMatch matchOf(const SeededDemo& demo) {
  ReviewDemoSeedExistingMatch m;
  m.spectrumId = demo.spectrumId;
  m.editSpectrumId = SpectrumDocuments::editSpectrumIdOf(demo.spectrumId);
  m.spectrumProductId = demo.productId;
  m.authorClientHint = QStringLiteral("作者端题谱列表 → spectrumId=%1").arg(demo.spectrumId);
  m.matchSummary =
      demo.productId
          ? QStringLiteral("spectrumId=%1 已发布示例 product=%2").arg(demo.spectrumId).arg(*demo.productId)
          : QStringLiteral("spectrumId=%1 示例草稿").arg(demo.spectrumId);
  return m;
}

// Holds only references: fixtures, demos and the default key are read from AdminOps on each call,
// so a change there shows in the next answer. The server and the AdminOps must outlive it.
class Seeding {
 public:
  Seeding(Server& server, AdminOps& ops) : server_(server), ops_(ops) {}

  Json list(const Call& call) {
    ops_.refuseWhenFailing(call.method);
    AdminDemoSpectrumFixtureListResult out{.fixtures = {}, .defaultFixtureKey = ops_.defaultFixtureKey};
    for (const DemoFixture& f : ops_.fixtures) {
      // The mark is set on a copy, so the stored fixtures stay unmarked and a changed
      // defaultFixtureKey leaves no old mark behind.
      AdminDemoSpectrumFixtureInfo i = f.info;
      i.isDefault = i.key == ops_.defaultFixtureKey;
      out.fixtures.push_back(i);
    }
    return out.toJson();
  }

  // Seeds into the caller's own account without phrase, reason or dedupe, so each successful call
  // makes another demo. An unknown fixture or an unsupported mode comes back as a result with
  // success false and an errorCode, not as an exception.
  Json seedNamed(const Call& call) {
    ops_.refuseWhenFailing(call.method);
    const QString key = arg<QString>(call, "fixtureKey").trimmed();
    const auto mode = arg<DemoDeployMode>(call, "deployMode");
    AdminNamedDemoSpectrumSeedResult r{.success = false, .deployMode = mode, .fixtureKey = key};
    const DemoFixture* fixture = ops_.fixtureOf(key);
    if (!fixture) {
      r.errorCode = QStringLiteral("unknownFixture");
      r.errorMessage = QStringLiteral("未知的 fixture：") + (key.isEmpty() ? QStringLiteral("(空)") : key);
      return r.toJson();
    }
    if (!supports(*fixture, mode)) {
      r.errorCode = QStringLiteral("deployModeUnsupported");
      r.errorMessage = QStringLiteral("该 fixture 不支持 ") + wireNameText(mode);
      return r.toJson();
    }
    const SeededDemo demo = ops_.seedDemo(*call.authUserId, *fixture, mode);
    r.success = true;
    r.spectrumId = demo.spectrumId;
    r.editSpectrumId = SpectrumDocuments::editSpectrumIdOf(demo.spectrumId);
    // writeFixtureTree gives the root index 0, so its id can be derived again here without reading
    // the document.
    r.rootNodeId = fixtureNodeId(demo.spectrumId, 0);
    r.createdAt = Timestamp::now();
    r.authorClientHint = QStringLiteral("作者端题谱列表 → ") + fixture->info.title;
    r.authorClientHintNote = QStringLiteral("草稿在当前管理员账号的题谱列表中");
    r.spectrumProductId = demo.productId;
    return r.toJson();
  }

  // Works out what a write would depend on and changes nothing. apply decides from the same result
  // that previewCall returns, so the two cannot disagree on the rules. An unregistered phone is no
  // block in itself; it shows as needsAccountCreate and a warning.
  AdminReviewDemoSeedPreviewResult preview(const Call& call, const QString& phone, const QString& key,
                                           DemoDeployMode mode) const {
    AdminReviewDemoSeedPreviewResult p{
        .operatorAdminId = *call.authUserId, .targetPhone = phone, .fixtureKey = key, .deployMode = mode};
    const SmsSignIn::PhoneUser* user = server_.sms().userOfPhone(phone);
    const DemoFixture* fixture = ops_.fixtureOf(key);
    p.needsAccountCreate = user == nullptr;
    p.rejectsAdminAccount = user && server_.auth().hasScope(user->authUserId, QStringLiteral("admin"));
    p.fixtureKeySupported = fixture != nullptr;
    p.deployModeSupported = fixture && supports(*fixture, mode);
    if (user) p.targetAuthUserId = user->authUserId;
    // The first reason that fits wins, so an administrator's account is reported even when the
    // fixture is unknown too. An unsupported mode sets no blockReason; it shows in
    // deployModeSupported and in the ready flags.
    if (p.rejectsAdminAccount) {
      p.blockReason = QStringLiteral("目标是管理员账号，拒绝代操作");
    } else if (!p.fixtureKeySupported) {
      p.blockReason = QStringLiteral("fixture 不存在：") + key;
    } else if (user && !user->authorId) {
      p.blockReason = QStringLiteral("目标账号没有作者身份");
    }
    p.auditPassed = !p.blockReason;
    // Both flags are filled whichever mode was asked for. A fixture that offers drafts alone, once
    // the audit has passed, gives true here and false for the published variant.
    p.readyForDraftSeed = p.auditPassed && fixture && supports(*fixture, DemoDeployMode::draftOnly);
    p.readyForPublishedProductOnly =
        p.auditPassed && fixture && supports(*fixture, DemoDeployMode::publishedProductOnly);
    if (p.needsAccountCreate) p.warnings.push_back(QStringLiteral("目标审核账号尚未注册；写库时可 ensure"));
    if (user) {
      for (const SeededDemo& demo : ops_.demos) {
        if (demo.owner != user->authUserId || demo.fixtureKey != key) continue;
        // Variants are matched separately: an existing draft is no match for a published request,
        // so skipIfExists does not stop the published demo from being made.
        if (demo.productId.has_value() != (mode == DemoDeployMode::publishedProductOnly)) continue;
        p.existingMatches.push_back(matchOf(demo));
      }
    }
    p.hasExistingMatch = !p.existingMatches.empty();
    if (p.hasExistingMatch)
      p.dedupeHint = QStringLiteral("已有合格 demo；skipIfExists 将跳过写库并返回已有 ID");
    p.note = QStringLiteral("资产归属目标账号；不会签发目标用户 session");
    return p;
  }

  Json previewCall(const Call& call) {
    ops_.refuseWhenFailing(call.method);
    return preview(call, targetPhoneOf(call), arg<QString>(call, "fixtureKey").trimmed(),
                   arg<DemoDeployMode>(call, "deployMode"))
        .toJson();
  }

  // Malformed input throws first, refusals then return with a guardReason, and the dry run returns
  // after them. The first write comes only when all of these are passed.
  Json apply(const Call& call) {
    ops_.refuseWhenFailing(call.method);
    const QString phone = targetPhoneOf(call);
    checkWrite(call);
    const QString key = arg<QString>(call, "fixtureKey").trimmed();
    const auto mode = arg<DemoDeployMode>(call, "deployMode");
    const auto policy = arg<ReviewDemoSeedDedupePolicy>(call, "dedupePolicy");
    const bool ensure = arg<bool>(call, "ensureAccount");
    const bool dryRun = arg<bool>(call, "dryRun");
    const AdminReviewDemoSeedPreviewResult p = preview(call, phone, key, mode);
    // Filled before the guards, so a refusal also reports who asked, for which phone and with what
    // reason. targetAuthUserId stays empty for an unregistered phone until the account is made.
    AdminReviewDemoSeedApplyResult r{.operatorAdminId = *call.authUserId,
                                     .targetAuthUserId = p.targetAuthUserId,
                                     .targetPhone = phone,
                                     .reason = arg<QString>(call, "reason").trimmed(),
                                     .fixtureKey = key,
                                     .deployMode = mode,
                                     .confirmedProduction = true,
                                     .dryRun = dryRun,
                                     .auditPassedBeforeApply = p.auditPassed,
                                     .dedupePolicy = policy};
    const bool ready =
        mode == DemoDeployMode::publishedProductOnly ? p.readyForPublishedProductOnly : p.readyForDraftSeed;
    if (p.blockReason || !ready) {
      // The fallback text covers the case for which preview gives no blockReason: the audit
      // passed, but the fixture does not support the mode.
      r.guardReason = p.blockReason.value_or(QStringLiteral("该部署模式不可用"));
      return r.toJson();
    }
    if (p.needsAccountCreate && !ensure) {
      r.guardReason = QStringLiteral("目标账号不存在，且未勾选 ensure");
      return r.toJson();
    }
    // Placed after the guards and before the first write: a dry run is refused where a real one
    // would be, and otherwise creates neither account nor demo. It returns before the dedupe
    // policy is considered.
    if (dryRun) {
      r.success = true;
      r.note = QStringLiteral("dryRun：未写库");
      return r.toJson();
    }
    // An account made here had no user in the preview, so hasExistingMatch is false and the skip
    // below cannot follow it.
    if (p.needsAccountCreate) {
      r.targetAuthUserId = server_.sms().addPhoneUser(phone, true).authUserId;
      r.accountApplied = true;
    }
    // With several matches the first in the order of ops_.demos is reported. This path does not
    // set applied, which is how a skipped seed differs from a created one although both succeed.
    if (policy == ReviewDemoSeedDedupePolicy::skipIfExists && p.hasExistingMatch) {
      const ReviewDemoSeedExistingMatch& m = p.existingMatches.front();
      r.success = r.seedSuccess = true;
      r.dedupeAction = ReviewDemoSeedDedupeAction::skipped;
      r.spectrumId = m.spectrumId;
      r.editSpectrumId = m.editSpectrumId;
      r.spectrumProductId = m.spectrumProductId;
      r.repeatApplyWarning = QStringLiteral("目标账号已有合格 demo，本次未写库");
      return r.toJson();
    }
    // Both dereferences rest on the steps above: the user id comes from the preview or from the
    // new account, and ready holds only when the fixture exists.
    const SeededDemo demo = ops_.seedDemo(*r.targetAuthUserId, *ops_.fixtureOf(key), mode);
    r.success = r.applied = r.seedSuccess = true;
    r.dedupeAction = ReviewDemoSeedDedupeAction::created;
    r.spectrumId = demo.spectrumId;
    r.editSpectrumId = SpectrumDocuments::editSpectrumIdOf(demo.spectrumId);
    r.spectrumProductId = demo.productId;
    r.authorClientHint = QStringLiteral("目标账号作者端题谱列表 → spectrumId=%1").arg(demo.spectrumId);
    // The preview was taken before the seeding, hence the 1 added for the new demo: two earlier
    // matches are reported as 3.
    if (p.hasExistingMatch)
      r.repeatApplyWarning =
          QStringLiteral("forceNew：目标账号现有 %1 份同类 demo").arg(p.existingMatches.size() + 1);
    r.note = QStringLiteral("学习入口需教师在作者端自授权");
    return r.toJson();
  }

  // The demo of the target account to restore; none when it is not the account's, or not of the variant.
  const SeededDemo* target(const QString& phone, qint64 spectrumId, bool published) const {
    const SmsSignIn::PhoneUser* user = server_.sms().userOfPhone(phone);
    if (!user) return nullptr;
    // The pointer returned leads into ops_.demos and holds until that list changes. restoreDemo
    // leaves the list alone, so overwrite can go on reading the demo after restoring it.
    for (const SeededDemo& demo : ops_.demos)
      if (demo.owner == user->authUserId && demo.spectrumId == spectrumId &&
          demo.productId.has_value() == published)
        return &demo;
    return nullptr;
  }

  // An unregistered phone, another account's demo, the wrong variant and a different fixture key
  // all give the same answer, targetNotFound with success false, and nothing is written.
  Json overwrite(const Call& call, bool published) {
    ops_.refuseWhenFailing(call.method);
    const QString phone = targetPhoneOf(call);
    checkWrite(call);
    const qint64 spectrumId = arg<qint64>(call, "targetSpectrumId");
    const QString key = arg<QString>(call, "fixtureKey").trimmed();
    const SeededDemo* demo = target(phone, spectrumId, published);
    const DemoFixture* fixture = ops_.fixtureOf(key);
    // The key must be the one the demo was seeded from, so an overwrite cannot turn a demo of one
    // fixture into another.
    const bool ok = demo && fixture && demo->fixtureKey == key;
    if (ok) ops_.restoreDemo(*demo, *fixture);
    const std::optional<QString> message =
        ok ? QStringLiteral("已恢复为标准 fixture 内容") : QStringLiteral("目标题谱不是该账号的同类示例");
    const std::optional<QString> code = ok ? std::nullopt : std::optional(QStringLiteral("targetNotFound"));
    const std::optional<qint64> edit =
        ok ? std::optional(SpectrumDocuments::editSpectrumIdOf(spectrumId)) : std::nullopt;
    if (!published) {
      return DemoSeedDraftOverwriteResult{.success = ok,
                                          .spectrumId = spectrumId,
                                          .editSpectrumId = edit,
                                          .fixtureKey = key,
                                          .message = message,
                                          .errorCode = code}
          .toJson();
    }
    return DemoSeedOverwriteResult{.success = ok,
                                   .spectrumId = spectrumId,
                                   .editSpectrumId = edit,
                                   .spectrumProductId = ok ? demo->productId : std::nullopt,
                                   .learningSpectrumId = std::nullopt,
                                   .fixtureKey = key,
                                   .message = message,
                                   .errorCode = code}
        .toJson();
  }

 private:
  // An empty list of modes means that every mode is allowed, not that none is.
  static bool supports(const DemoFixture& f, DemoDeployMode mode) {
    const auto& modes = f.info.supportedDeployModes;
    return modes.empty() || std::find(modes.begin(), modes.end(), mode) != modes.end();
  }

  Server& server_;
  AdminOps& ops_;
};

}  // namespace

// The order of the child titles matters: writeFixtureTree makes the first a section and the others
// problems.
AdminOps::AdminOps(Server& server, QObject* parent) : QObject(parent), server_(server) {
  using M = DemoDeployMode;
  fixtures.push_back(
      DemoFixture{info("linear-relation-demo", QStringLiteral("一次函数与线性关系"),
                       QStringLiteral("从正比例到一次函数的导学、精讲与题型，适合录制作者端与学习态演示。"),
                       {M::draftOnly, M::publishedProductOnly}, {M::draftOnly}),
                  {QStringLiteral("正比例函数"), QStringLiteral("一次函数的图像"),
                   QStringLiteral("待定系数法求解析式")}});
  fixtures.push_back(
      DemoFixture{info("projectile-motion-demo", QStringLiteral("平抛运动"),
                       QStringLiteral("平抛运动的分解与典型题，只提供草稿。"), {M::draftOnly}, {}),
                  {QStringLiteral("运动的分解"), QStringLiteral("平抛的位移与速度")}});
}

// Gives a pointer into fixtures, or null for an unknown key. It holds only while fixtures is left
// unchanged.
const DemoFixture* AdminOps::fixtureOf(const QString& key) const {
  for (const DemoFixture& f : fixtures)
    if (f.info.key == key) return &f;
  return nullptr;
}

// The handlers call this before reading their arguments, so a method listed in failing answers 500
// even to a malformed request.
void AdminOps::refuseWhenFailing(const QString& method) const {
  if (failing.contains(method))
    throw serverException(500, QStringLiteral("运营服务暂不可用"), ErrorType::UnknownError);
}

namespace {

// Replaces the name, the description and the whole tree, and leaves id and displayOrder alone.
// doc.id must be set beforehand because the node ids derive from it. Three child titles give a
// directory holding one section and two problems.
void writeFixtureTree(StoredSpectrum& doc, const DemoFixture& fixture) {
  doc.name = fixture.info.title;
  doc.description = titleDelta(fixture.info.description);
  doc.nodes.clear();
  ServerNode root;
  root.id = fixtureNodeId(doc.id, 0);
  root.kind = ServerNodeKind::directory;
  root.title = titleDelta(fixture.info.title);
  for (int i = 0; i < fixture.childTitles.size(); ++i) {
    ServerNode child;
    child.id = fixtureNodeId(doc.id, i + 1);
    child.kind = i == 0 ? ServerNodeKind::section : ServerNodeKind::problem;
    child.title = titleDelta(fixture.childTitles[i]);
    root.childrenIds.push_back(child.id);
    doc.nodes.push_back(child);
  }
  // The root is inserted last because the list stores a copy, whose childrenIds must be complete
  // by then. It still goes to the front, ahead of its children.
  doc.nodes.insert(doc.nodes.begin(), root);
  doc.rootNodeOrder = {root.id};
}

}  // namespace

// Creates the spectrum's state and document under one id, adds a product in published mode, and
// records the demo where preview and overwrite look for it. Whether the fixture supports the mode
// is for the caller to check first.
SeededDemo AdminOps::seedDemo(const Uuid& owner, const DemoFixture& fixture, DemoDeployMode mode) {
  SpectrumDocuments& docs = spectrumDocumentsOf(server_);
  qint64 id = 1;
  // One above the highest id in use, so gaps stay unfilled: spectra 3 and 8 give 9, and an empty
  // store gives 1.
  for (const auto& [existing, state] : server_.spectra()) id = std::max(id, existing + 1);
  SpectrumState state;
  state.id = id;
  state.owner = owner;
  server_.spectra()[id] = state;
  qint64 order = 0;
  // Must run before documents[id] creates the new entry, so that only the other documents count.
  // The demo then sorts after them.
  for (const auto& [existing, doc] : docs.documents) order = std::max(order, doc.displayOrder + 1);
  StoredSpectrum& doc = docs.documents[id];
  doc.id = id;
  doc.displayOrder = order;
  writeFixtureTree(doc, fixture);
  SeededDemo demo{.owner = owner, .fixtureKey = fixture.info.key, .spectrumId = id};
  if (mode == DemoDeployMode::publishedProductOnly) {
    qint64 productId = 9001;
    // Product ids begin at 9001: lower ids do not move it, while a highest id of 9005 gives 9006.
    for (const auto& [existing, product] : docs.products) productId = std::max(productId, existing + 1);
    demo.productId = productId;
    // Writes the product, and the tree once more with the same node ids. It also raises the
    // version, so a published demo starts one version above a draft.
    restoreDemo(demo, fixture);
  }
  demos.push_back(demo);
  return demo;
}

void AdminOps::restoreDemo(const SeededDemo& demo, const DemoFixture& fixture) {
  SpectrumDocuments& docs = spectrumDocumentsOf(server_);
  StoredSpectrum& doc = docs.documents[demo.spectrumId];
  writeFixtureTree(doc, fixture);
  // Raised before the published copy is built, so the product carries the same version as the live
  // spectrum.
  server_.spectra()[demo.spectrumId].version += 1;
  if (!demo.productId) return;
  const Spectrum published{.id = doc.id,
                           .spectrumName = doc.name,
                           .description = doc.description,
                           .nodes = doc.nodes,
                           .rootNodeOrder = doc.rootNodeOrder,
                           .spectrumVersion = server_.spectra()[demo.spectrumId].version};
  // The whole product is replaced under its old id, so a price or name changed since the seeding
  // goes back to the fixture's.
  docs.products[*demo.productId] = SpectrumProduct{.id = *demo.productId,
                                                   .spectrumId = doc.id,
                                                   .spectrum = published,
                                                   .name = doc.name,
                                                   .price = 0,
                                                   .discribtion = doc.description,
                                                   .authorId = demo.owner,
                                                   .authUserId = demo.owner};
}

// Needs registerAdminSeedingEndpoints to have run on this server, since that is what creates the
// AdminOps found here.
AdminOps& adminOpsOf(Server& server) {
  return *server.findChild<AdminOps*>();
}

// The server owns the AdminOps as its QObject parent, while the handlers share one Seeding, which
// lives as long as any of them.
void registerAdminSeedingEndpoints(Server& server) {
  auto* ops = new AdminOps(server, &server);
  auto seeding = std::make_shared<Seeding>(server, *ops);
  server.on(kAiDebug, QStringLiteral("listNamedDemoSpectrumFixtures"),
            [seeding](const Call& c) { return seeding->list(c); });
  server.on(kAiDebug, QStringLiteral("seedNamedDemoSpectrum"),
            [seeding](const Call& c) { return seeding->seedNamed(c); });
  server.on(kReview, QStringLiteral("previewReviewDemoSeedForAccount"),
            [seeding](const Call& c) { return seeding->previewCall(c); });
  server.on(kReview, QStringLiteral("applyReviewDemoSeedForAccount"),
            [seeding](const Call& c) { return seeding->apply(c); });
  server.on(kReview, QStringLiteral("overwriteReviewDemoSeedDraftForAccount"),
            [seeding](const Call& c) { return seeding->overwrite(c, false); });
  server.on(kReview, QStringLiteral("overwriteReviewDemoSeedPublishedForAccount"),
            [seeding](const Call& c) { return seeding->overwrite(c, true); });
}

}  // namespace vorlen::standin

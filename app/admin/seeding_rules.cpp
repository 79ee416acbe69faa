/*
 * Holds the decisions and texts of the seeding consoles as functions of their arguments, with no
 * widgets, requests or changing state. One group works out which deploy modes a fixture allows and
 * which to select, with reconcileDeployMode settling a current mode against a default and an
 * allowed list. Another function decides whether a preview permits a write. The rest turn enum
 * values and server results into text, the longer ones line by line through ReportLines.
 */
#include "admin/seeding_rules.h"

#include <algorithm>

#include "admin/admin_report.h"
#include "runtime/value_io.h"

namespace vorlen::admin {

namespace {

// Null covers both an unset key and a key that is not in the list. The result points into
// fixtures, so it is valid only while that list is left unchanged.
const AdminDemoSpectrumFixtureInfo* fixtureOf(const Fixtures& fixtures, const std::optional<QString>& key) {
  if (!key) return nullptr;
  const auto it = std::find_if(fixtures.begin(), fixtures.end(),
                               [&](const AdminDemoSpectrumFixtureInfo& f) { return f.key == *key; });
  return it == fixtures.end() ? nullptr : &*it;
}

const std::vector<DemoDeployMode> kBothModes{DemoDeployMode::draftOnly, DemoDeployMode::publishedProductOnly};

// Prints an absent id as null, so the line stays in the overwrite reports instead of dropping out.
QString optionalId(const std::optional<qint64>& id) {
  return id ? QString::number(*id) : QStringLiteral("null");
}

}  // namespace

QString deployModeLabel(DemoDeployMode mode, bool onBehalf) {
  if (mode == DemoDeployMode::draftOnly) return QStringLiteral("draftOnly — 仅草稿");
  // onBehalf alters the wording for publishing only; the draft label is the same either way.
  return onBehalf ? QStringLiteral("publishedProductOnly — 代发布产品（学习需自授权）")
                  : QStringLiteral("publishedProductOnly — 发布产品（学习需自授权）");
}

QString dedupePolicyLabel(ReviewDemoSeedDedupePolicy policy) {
  return policy == ReviewDemoSeedDedupePolicy::skipIfExists
             ? QStringLiteral("skipIfExists — 已有合格 demo 时跳过（推荐）")
             : QStringLiteral("forceNew — 强制新建一份资产");
}

QString dedupeActionLabel(const std::optional<ReviewDemoSeedDedupeAction>& action) {
  // An absent action gets a text of its own, so it does not fall through to the created label.
  if (!action) return QStringLiteral("(未执行 dedupe 动作)");
  return *action == ReviewDemoSeedDedupeAction::skipped ? QStringLiteral("skipped — 已跳过写库，返回已有 ID")
                                                        : QStringLiteral("created — 已新建 demo 资产");
}

// Treats unknown as unrestricted: both modes are offered when fixtures are unavailable, the key is
// unset or not listed, or the fixture names no modes. The result is therefore never empty.
std::vector<DemoDeployMode> allowedDeployModes(const Fixtures& fixtures, const std::optional<QString>& key,
                                               bool available) {
  if (!available || !key || fixtures.empty()) return kBothModes;
  const AdminDemoSpectrumFixtureInfo* f = fixtureOf(fixtures, key);
  if (!f || f->supportedDeployModes.empty()) return kBothModes;
  return f->supportedDeployModes;
}

// Takes the first recommended mode, then the first supported one, then draftOnly. A fixture that
// recommends nothing and supports only publishedProductOnly gives publishedProductOnly. A
// recommended mode is not checked against the supported ones here; reconcileDeployMode tests it
// against the allowed list.
DemoDeployMode defaultDeployMode(const Fixtures& fixtures, const std::optional<QString>& key,
                                 bool available) {
  const AdminDemoSpectrumFixtureInfo* f = available ? fixtureOf(fixtures, key) : nullptr;
  if (!f) return DemoDeployMode::draftOnly;
  if (!f->recommendedDeployModes.empty()) return f->recommendedDeployModes.front();
  if (!f->supportedDeployModes.empty()) return f->supportedDeployModes.front();
  return DemoDeployMode::draftOnly;
}

// Keeps the current mode as long as it is allowed, so a change of fixture does not undo a choice
// needlessly. With current and default both draftOnly and only publishedProductOnly allowed, both
// tests fail and the first allowed mode, publishedProductOnly, is returned.
DemoDeployMode reconcileDeployMode(DemoDeployMode current, DemoDeployMode fixtureDefault,
                                   const std::vector<DemoDeployMode>& allowed) {
  const auto has = [&](DemoDeployMode m) {
    return std::find(allowed.begin(), allowed.end(), m) != allowed.end();
  };
  if (has(current)) return current;
  if (has(fixtureDefault)) return fixtureDefault;
  return allowed.empty() ? DemoDeployMode::draftOnly : allowed.front();
}

QString namedSeedReport(const std::optional<AdminNamedDemoSpectrumSeedResult>& result,
                        const std::optional<QString>& error) {
  // With neither value the text is empty. Both may be present, and then the error comes first.
  if (!result && !error) return {};
  ReportLines lines;
  if (error) lines.add(QStringLiteral("错误："), *error);
  if (result) {
    const AdminNamedDemoSpectrumSeedResult& r = *result;
    lines.add(QStringLiteral("success: "), r.success)
        .add(QStringLiteral("deployMode: "), wireNameText(r.deployMode))
        .add(QStringLiteral("fixtureKey: "), r.fixtureKey)
        .addIf(QStringLiteral("spectrumId: "), r.spectrumId)
        .addIf(QStringLiteral("editSpectrumId: "), r.editSpectrumId)
        .addIf(QStringLiteral("authorClientHint: "), r.authorClientHint)
        .addIf(QStringLiteral("authorClientHintNote: "), r.authorClientHintNote)
        .addIf(QStringLiteral("spectrumProductId: "), r.spectrumProductId)
        .addIf(QStringLiteral("learningSpectrumId: "), r.learningSpectrumId)
        .addIf(QStringLiteral("accessId: "), r.accessId)
        .addIf(QStringLiteral("learningClientHint: "), r.learningClientHint)
        .addIf(QStringLiteral("studentDataClientHint: "), r.studentDataClientHint)
        .addIf(QStringLiteral("errorCode: "), r.errorCode)
        .addIf(QStringLiteral("errorMessage: "), r.errorMessage);
    // The heading is written only if an entry follows it; a list that is present but empty prints
    // nothing.
    if (r.verificationErrors && !r.verificationErrors->empty()) {
      lines.line(QStringLiteral("verificationErrors:"));
      for (const QString& e : *r.verificationErrors) lines.line(QStringLiteral("  - ") + e);
    }
    // Publishing does not create the learning entry, so the remaining manual steps are spelled
    // out. They are left out for drafts and failed runs, where there is no newly published product
    // to continue with.
    if (r.success && r.deployMode == DemoDeployMode::publishedProductOnly) {
      lines.line({})
          .line(QStringLiteral("下一步（学习态录制）："))
          .line(QStringLiteral("  1. 打开作者端已发布题谱菜单"))
          .line(QStringLiteral("  2. 点击「免费授予作者本人」为当前账号开通学习权限"))
          .line(QStringLiteral(
              "  3. 将 LearningSpectrum.id 写入 prepare JSON 的 accessId 字段（与 learningSpectrumId "
              "同值），再注入 plan"))
          .line(QStringLiteral("（本页不会自动创建学习入口）"));
    }
  }
  return lines.text();
}

// Decides whether apply may be offered. A blocking answer wins over the ready flags, and
// blockReason blocks by being present, whatever its text.
bool reviewApplyReady(const std::optional<AdminReviewDemoSeedPreviewResult>& preview, bool ensureAccount) {
  if (!preview || preview->rejectsAdminAccount || !preview->fixtureKeySupported ||
      !preview->deployModeSupported || preview->blockReason)
    return false;
  // For an account still to be created the ready flags are not consulted. With needsAccountCreate
  // true and readyForDraftSeed false, ensureAccount true gives true and ensureAccount false gives
  // false.
  if (preview->needsAccountCreate) return ensureAccount;
  // The mode comes from the preview, so the answer holds for what was queried even if another mode
  // has been selected since.
  return preview->deployMode == DemoDeployMode::publishedProductOnly ? preview->readyForPublishedProductOnly
                                                                     : preview->readyForDraftSeed;
}

QString reviewPreviewReport(const AdminReviewDemoSeedPreviewResult& p) {
  ReportLines lines;
  lines.add(QStringLiteral("auditPassed: "), p.auditPassed)
      .add(QStringLiteral("targetPhone: "), p.targetPhone)
      .add(QStringLiteral("targetAuthUserId: "),
           p.targetAuthUserId ? p.targetAuthUserId->text() : QStringLiteral("(缺失)"))
      .add(QStringLiteral("needsAccountCreate: "), p.needsAccountCreate)
      .add(QStringLiteral("rejectsAdminAccount: "), p.rejectsAdminAccount)
      .add(QStringLiteral("hasExistingMatch: "), p.hasExistingMatch)
      .add(QStringLiteral("readyForDraftSeed: "), p.readyForDraftSeed)
      .add(QStringLiteral("readyForPublishedProductOnly: "), p.readyForPublishedProductOnly)
      .addIf(QStringLiteral("dedupeHint: "), p.dedupeHint);
  if (!p.existingMatches.empty()) {
    lines.line(QStringLiteral("existingMatches:"));
    for (const ReviewDemoSeedExistingMatch& m : p.existingMatches) {
      // The summary sent with the match is preferred; without one, a match with id 42 reads
      // "spectrumId=42".
      lines.line(QStringLiteral("  - ") +
                 m.matchSummary.value_or(QStringLiteral("spectrumId=") + QString::number(m.spectrumId)));
      // Indented deeper than the dash, so the hints read as part of the match above them.
      lines.addIf(QStringLiteral("    author: "), m.authorClientHint)
          .addIf(QStringLiteral("    learning: "), m.learningClientHint);
    }
  }
  lines.addIf(QStringLiteral("blockReason: "), p.blockReason);
  if (!p.warnings.empty()) {
    lines.line(QStringLiteral("warnings:"));
    for (const QString& w : p.warnings) lines.line(QStringLiteral("  - ") + w);
  }
  lines.addIf(QStringLiteral("note: "), p.note);
  return lines.text();
}

// Lists success, applied and the dedupe action separately, since a run can succeed without a
// write: a skipped one returns the ids that already exist.
QString reviewApplyReport(const AdminReviewDemoSeedApplyResult& r) {
  ReportLines lines;
  lines.add(QStringLiteral("success: "), r.success)
      .add(QStringLiteral("applied: "), r.applied)
      .add(QStringLiteral("dedupePolicy: "), wireNameText(r.dedupePolicy))
      .add(QStringLiteral("dedupeAction: "), dedupeActionLabel(r.dedupeAction))
      .add(QStringLiteral("targetPhone: "), r.targetPhone)
      .add(QStringLiteral("reason: "), r.reason)
      .addIf(QStringLiteral("spectrumId: "), r.spectrumId)
      .addIf(QStringLiteral("spectrumProductId: "), r.spectrumProductId)
      .addIf(QStringLiteral("learningSpectrumId: "), r.learningSpectrumId)
      .addIf(QStringLiteral("guardReason: "), r.guardReason)
      .add(QStringLiteral("repeatApplyWarning: "), r.repeatApplyWarning)
      .addIf(QStringLiteral("note: "), r.note);
  return lines.text();
}

QString reviewMatchSummary(const ReviewDemoSeedExistingMatch& m) {
  ReportLines lines;
  lines.add(QStringLiteral("spectrumId: "), m.spectrumId)
      .addIf(QStringLiteral("spectrumProductId: "), m.spectrumProductId);
  // The grant line is written in both cases, so a match without a learning id says so openly. The
  // client hint is considered only when that id is present.
  QString grant = QStringLiteral("自授权: ");
  if (!m.learningSpectrumId) {
    grant += QStringLiteral("未自授权");
  } else {
    grant += QStringLiteral("已自授权 learningSpectrumId=") + QString::number(*m.learningSpectrumId);
    if (m.learningClientHint) grant += QStringLiteral(" (") + *m.learningClientHint + QStringLiteral(")");
  }
  return lines.line(grant).text();
}

// Ids and the fixture key keep their line and print null when absent, while message and errorCode
// go through addIf.
QString draftOverwriteReport(const DemoSeedDraftOverwriteResult& r) {
  ReportLines lines;
  lines.add(QStringLiteral("success: "), r.success)
      .add(QStringLiteral("spectrumId: "), optionalId(r.spectrumId))
      .add(QStringLiteral("editSpectrumId: "), optionalId(r.editSpectrumId))
      .add(QStringLiteral("fixtureKey: "), r.fixtureKey.value_or(QStringLiteral("null")))
      .addIf(QStringLiteral("message: "), r.message)
      .addIf(QStringLiteral("errorCode: "), r.errorCode);
  return lines.text();
}

QString publishedOverwriteReport(const DemoSeedOverwriteResult& r) {
  ReportLines lines;
  lines.add(QStringLiteral("success: "), r.success)
      .add(QStringLiteral("spectrumId: "), optionalId(r.spectrumId))
      .add(QStringLiteral("editSpectrumId: "), optionalId(r.editSpectrumId))
      .addIf(QStringLiteral("spectrumProductId: "), r.spectrumProductId);
  // An absent learning id can mean that no grant was made or that nothing was rebuilt. The result
  // does not tell the two apart, so the line names both.
  if (r.learningSpectrumId) {
    lines.add(QStringLiteral("learningSpectrumId: "), *r.learningSpectrumId);
  } else {
    lines.line(QStringLiteral("learningSpectrumId: (未自授权或未重建)"));
  }
  lines.addIf(QStringLiteral("fixtureKey: "), r.fixtureKey)
      .addIf(QStringLiteral("message: "), r.message)
      .addIf(QStringLiteral("errorCode: "), r.errorCode);
  return lines.text();
}

}  // namespace vorlen::admin

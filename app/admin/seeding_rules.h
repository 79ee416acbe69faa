#pragma once
// What the demo seeding consoles decide without the server: the deploy modes a fixture offers and the
// one to show, whether a review preview allows a write, and the lines of their reports.
#include <QString>
#include <optional>
#include <vector>

#include "records.h"

namespace vorlen::admin {

inline const QString kDefaultFixtureKey = QStringLiteral("linear-relation-demo");

// The label of a mode; the review console publishes on the account's behalf.
QString deployModeLabel(DemoDeployMode mode, bool onBehalf = false);
QString dedupePolicyLabel(ReviewDemoSeedDedupePolicy policy);
QString dedupeActionLabel(const std::optional<ReviewDemoSeedDedupeAction>& action);

using Fixtures = std::vector<AdminDemoSpectrumFixtureInfo>;

std::vector<DemoDeployMode> allowedDeployModes(const Fixtures& fixtures, const std::optional<QString>& key,
                                               bool available);
DemoDeployMode defaultDeployMode(const Fixtures& fixtures, const std::optional<QString>& key, bool available);
DemoDeployMode reconcileDeployMode(DemoDeployMode current, DemoDeployMode fixtureDefault,
                                   const std::vector<DemoDeployMode>& allowed);

// The report of a named seed: empty while there is neither a result nor an error.
QString namedSeedReport(const std::optional<AdminNamedDemoSpectrumSeedResult>& result,
                        const std::optional<QString>& error);

bool reviewApplyReady(const std::optional<AdminReviewDemoSeedPreviewResult>& preview, bool ensureAccount);
QString reviewPreviewReport(const AdminReviewDemoSeedPreviewResult& preview);
QString reviewApplyReport(const AdminReviewDemoSeedApplyResult& result);
QString reviewMatchSummary(const ReviewDemoSeedExistingMatch& match);
QString draftOverwriteReport(const DemoSeedDraftOverwriteResult& result);
QString publishedOverwriteReport(const DemoSeedOverwriteResult& result);

}  // namespace vorlen::admin

#pragma once
// The server's demo fixtures as a seeding console offers them: the list once loaded, the chosen key and
// the deploy mode, and the select that shows them.
#include <QString>
#include <optional>

#include "admin/seeding_rules.h"

class QComboBox;

namespace vorlen::admin {

struct DemoFixtureChoice {
  std::optional<Fixtures> fixtures;
  std::optional<QString> selectedKey;
  bool loading = true;
  DemoDeployMode deployMode = DemoDeployMode::draftOnly;

  // Takes the loaded list; the server's default key, else ours, is the chosen one.
  void take(AdminDemoSpectrumFixtureListResult list);
  // The chosen key, trimmed; none: `fallback`.
  QString keyOr(const QString& fallback) const;
  const Fixtures& list() const;
};

// Fills the select with the fixtures, the chosen one current, without signalling.
void showFixtures(QComboBox* select, const DemoFixtureChoice& choice);

}  // namespace vorlen::admin

#pragma once
// The flow fields store the toolbar's font family names ("PingFang SC", "Songti SC", …), which this machine
// may not have: each missing one is drawn in an installed family of its kind. Stored names stay as they are.
#include <QString>
#include <QStringList>
#include <vector>

namespace vorlen::flow_editor {

struct FontSubstitution {
  QString stored;
  // Tried in order; the first installed one is used.
  QStringList candidates;
};

const std::vector<FontSubstitution>& storedFontSubstitutions();

// Adds the substitutions once per run; a stored family that is installed, or already substituted, is left.
void installStoredFontSubstitutions();

}  // namespace vorlen::flow_editor

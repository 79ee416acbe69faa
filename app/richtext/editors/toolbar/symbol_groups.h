#pragma once
// The symbols the symbol picker offers, in its three groups and their order.
#include <QString>
#include <QStringList>
#include <vector>

namespace vorlen::toolbar {

struct SymbolGroup {
  QString title;
  QStringList symbols;  // one character each
};

// Greek small letters (no final sigma), Greek capitals, common mathematical symbols.
const std::vector<SymbolGroup>& symbolGroups();

}  // namespace vorlen::toolbar

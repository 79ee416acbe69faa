#pragma once
// The minimal JSON form of every class of the table, generated from the schema beside the records.
#include <QFile>
#include <vector>

#include "records.h"

namespace vorlen::test {

inline const Json& classFixtures() {
  static const Json doc = [] {
    QFile file(QStringLiteral(VORLEN_CLASS_FIXTURES));
    if (!file.open(QIODevice::ReadOnly)) qFatal("cannot open %s", VORLEN_CLASS_FIXTURES);
    return parseJson(file.readAll());
  }();
  return doc;
}

inline std::vector<const ClassEntry*> tableEntries() {
  size_t count = 0;
  const ClassEntry* table = mainClassTable(&count);
  std::vector<const ClassEntry*> out;
  for (size_t i = 0; i < count; ++i) out.push_back(&table[i]);
  return out;
}

}  // namespace vorlen::test

/*
 * Builds the list's text form by joining the entries' debug strings in list order; an empty list
 * gives "SpectrumEditList(spectrums: [])".
 */
#include "frame/values/spectrum_edit_list.h"

#include <QStringList>

namespace vorlen::values {

QString SpectrumEditList::toString() const {
  QStringList entries;
  entries.reserve(static_cast<qsizetype>(spectrums_.size()));
  for (const auto& spectrum : spectrums_) entries.append(spectrum.debugString());
  return QStringLiteral("SpectrumEditList(spectrums: [") + entries.join(QStringLiteral(", ")) +
         QStringLiteral("])");
}

}  // namespace vorlen::values

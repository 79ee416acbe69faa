#pragma once
// What the consoles accept as ids: a UUID in its standard text form (8-4-4-4-12 hexadecimal digits,
// either letter case), sent in lower case; a Spectrum.id as a decimal whole number of at least 1; a list
// of them separated by blanks, commas or semicolons.
#include <QString>
#include <optional>
#include <vector>

namespace vorlen::admin {

// The lower-case form of a standard UUID text; none for anything else (blanks around it included).
std::optional<QString> standardUuidText(const QString& text);

// The trimmed text read as a Spectrum.id; none when it does not read or is below 1.
std::optional<qint64> parseSpectrumId(const QString& text);

// Every valid id of the text in its order, repeats dropped (the first one kept).
std::vector<qint64> parseSpectrumIdList(const QString& text);

}  // namespace vorlen::admin

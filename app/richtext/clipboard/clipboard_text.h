#pragma once
// The plain text of a copy as the clipboard proof sees it: its normal form, its digest, the tickets of
// copies, and how a clipboard text is matched against a copied one.
#include <QString>
#include <QtGlobal>
#include <functional>

namespace vorlen::richtext::clipboard {

// "\r\n", "\r", U+2028 and U+2029 become "\n"; U+200B and U+FEFF go; the two hexadecimal digits after
// every "%" are upper-cased. Nothing else changes.
QString normalizeClipboardText(const QString& text);

// The normalised text's length in UTF-16 units, ":", and the FNV-1a-64 hash of its code units in 16
// lower-case hexadecimal digits.
QString clipboardDigest(const QString& text);

// Microseconds of the wall clock in hexadecimal, "-", and a random number below 2^31 - 1 in at least eight
// hexadecimal digits.
QString newClipboardTicket();

// The wall clock in microseconds since the epoch; tests put a clock of their own in.
qint64 clipboardClockMicros();
void setClipboardClock(std::function<qint64()> micros);
// The clock floored to milliseconds (towards minus infinity).
qint64 clipboardNowMs();

// Equal, also when one or both lose a trailing run of NUL, CR and LF characters.
bool plainTextMatches(const QString& a, const QString& b);
// As plainTextMatches, or equal once every embed's stand (U+FFFC, U+FFFD, formula markers) is taken out,
// with embed counts that differ by less than two.
bool fuzzyPlainTextMatches(const QString& a, const QString& b);

}  // namespace vorlen::richtext::clipboard

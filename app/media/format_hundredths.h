#pragma once
// A count of hundredths as a decimal with two places ("123.45", "-0.05"): balances, fees, quotas.
#include <QString>
#include <cstdlib>

namespace vorlen::media {

inline QString formatHundredths(qint64 hundredths) {
  const bool negative = hundredths < 0;
  const quint64 magnitude = negative ? quint64(0) - quint64(hundredths) : quint64(hundredths);
  return (negative ? QStringLiteral("-") : QString()) + QString::number(magnitude / 100) + QLatin1Char('.') +
         QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

}  // namespace vorlen::media

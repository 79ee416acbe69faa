#pragma once
// What the growth dashboard computes itself: the custom window's days as midnight UTC, the period line
// of the growth card (Shanghai calendar days), and the pinned invite code in the preferences store.
#include <QString>
#include <optional>

#include "runtime/timestamp.h"

namespace vorlen {
class Preferences;
}

namespace vorlen::admin {

inline constexpr char kGrowthPinKey[] = "admin.growthDashboard.pinnedInviteCode";

// A day typed as yyyy-MM-dd (or any ISO-8601 date or date-time): midnight UTC of its calendar date (for
// a text with an offset, the date in UTC); none for blank or unreadable text.
std::optional<Timestamp> parseCustomWindowDay(const QString& text);

// "yyyy-MM-dd ~ yyyy-MM-dd": the first and the last included day in UTC+8.
QString formatGrowthWindow(const Timestamp& startUtc, const Timestamp& endUtcExclusive);

// The pinned code, trimmed; a blank one counts as none.
std::optional<QString> readGrowthPin(const Preferences& preferences);
void writeGrowthPin(Preferences& preferences, const std::optional<QString>& code);

}  // namespace vorlen::admin

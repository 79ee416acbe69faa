#pragma once
// The home hub's link parameter: "/?authorTab=published" opens the author's published spectra. The
// spectra tab reads the same location to show that list and drops the parameter when the reader side is
// chosen.
#include <QString>

class QWidget;

namespace vorlen::hub {

inline constexpr char kAuthorTabParameter[] = "authorTab";
inline constexpr char kPublishedAuthorTab[] = "published";

// The full location (path and query) of the router page that holds the widget; empty outside a router.
QString pageLocationOf(const QWidget* widget);

bool opensPublishedSpectra(const QString& location);
// The location without its authorTab=published parameter; other parameters stay in their order.
QString withoutPublishedAuthorTab(const QString& location);

}  // namespace vorlen::hub

#pragma once
// The icons of the home tabs (data: bars, spectra: a small node tree, social: a speech bubble), in
// the plain colour and, for the selected tab, the selected colour.
#include <QColor>
#include <QIcon>

namespace vorlen::hub {

QIcon homeTabIcon(int index, int size, const QColor& normal, const QColor& selected);

}  // namespace vorlen::hub

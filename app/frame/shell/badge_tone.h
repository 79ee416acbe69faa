#pragma once
// The tone of a status badge.
#include <QString>

namespace vorlen::shell {

enum class BadgeTone { warning, error };

// "_BadgeTone.warning", "_BadgeTone.error".
QString textForm(BadgeTone tone);

}  // namespace vorlen::shell

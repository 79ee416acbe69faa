/*
 * Turns a badge tone into its fixed text; a value outside the enumerators gives a null QString.
 */
#include "frame/shell/badge_tone.h"

namespace vorlen::shell {

QString textForm(BadgeTone tone) {
  switch (tone) {
    case BadgeTone::warning:
      return QStringLiteral("_BadgeTone.warning");
    case BadgeTone::error:
      return QStringLiteral("_BadgeTone.error");
  }
  return {};
}

}  // namespace vorlen::shell

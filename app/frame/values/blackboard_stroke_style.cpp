#include "frame/values/blackboard_stroke_style.h"

namespace vorlen::values {

double linearStrokeEasing(double t) {
  return t;
}

}  // namespace vorlen::values

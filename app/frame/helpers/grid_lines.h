#pragma once
// The positions of a background grid's lines along one axis: p, p + 40, p + 80, ... below the extent,
// where p is the origin modulo 40 taken in [0, 40); none when the extent is 0 or less. Produced as
// they are read.
#include <cmath>
#include <iterator>

namespace vorlen {

inline constexpr double kGridSpacing = 40;

class GridLinePositions {
 public:
  class iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = double;
    using difference_type = std::ptrdiff_t;
    using pointer = const double*;
    using reference = double;
    iterator(double at, double extent) : at_(at), extent_(extent) {}
    double operator*() const { return at_; }
    iterator& operator++() {
      at_ += kGridSpacing;
      return *this;
    }
    // Equal to end() once past the extent.
    bool operator==(const iterator& other) const {
      return done() == other.done() && (done() || at_ == other.at_);
    }

   private:
    bool done() const { return !(at_ < extent_); }
    double at_;
    double extent_;
  };

  GridLinePositions(double extent, double origin) : extent_(extent) {
    first_ = std::fmod(origin, kGridSpacing);
    if (first_ < 0) first_ += kGridSpacing;
  }
  iterator begin() const { return {first_, extent_}; }
  iterator end() const { return {extent_, extent_}; }
  // The first line at or after `from` (for painting only an exposed part).
  iterator from(double position) const {
    if (position <= first_) return begin();
    return {first_ + std::ceil((position - first_) / kGridSpacing) * kGridSpacing, extent_};
  }

 private:
  double first_ = 0;
  double extent_ = 0;
};

inline GridLinePositions gridLinePositions(double extent, double origin) {
  return {extent, origin};
}

}  // namespace vorlen

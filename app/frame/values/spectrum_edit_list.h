#pragma once
// The author's list of edit spectra as one value; readers get a read-only view of its entries.
#include <QString>
#include <span>
#include <vector>

#include "records.h"

namespace vorlen::values {

class SpectrumEditList final {
 public:
  SpectrumEditList() = default;
  explicit SpectrumEditList(std::vector<EditSpectrum> spectrums) : spectrums_(std::move(spectrums)) {}

  // A view that cannot change the list; valid while this value lives unchanged.
  std::span<const EditSpectrum> spectrums() const { return spectrums_; }

  // "SpectrumEditList(spectrums: [...])", each entry in its debug form.
  QString toString() const;

  bool operator==(const SpectrumEditList&) const = default;

 private:
  std::vector<EditSpectrum> spectrums_;
};

}  // namespace vorlen::values

#pragma once
// The author's spectra as the library lists them, in display order, and their creation.
#include <qcoro/qcorotask.h>
#include <vector>

#include "frame/state/state.h"
#include "records.h"

namespace vorlen::library {

struct SpectrumListState {
  std::vector<EditSpectrum> spectra;
};

class SpectrumList : public state::AsyncNotifier<SpectrumListState> {
 public:
  QCoro::Task<SpectrumListState> build(state::Ref ref) override;
  // Loads the list again.
  void refresh();
  // Creates an empty spectrum with the name (trimmed; an empty name is refused) and puts it at the end
  // of the list; answers it.
  QCoro::Task<EditSpectrum> create(QString name, QString description);
};

extern const state::AsyncNotifierHolder<SpectrumList> spectrumListProvider;

// The spectrum's name, or "未命名题谱".
QString spectrumNameOf(const EditSpectrum& spectrum);

}  // namespace vorlen::library

#pragma once
// The author's spectra as the library lists them, in display order, and their creation.
#include <qcoro/qcorotask.h>
#include <optional>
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

// The spectrum the author's library has selected, by id, and the place it was selected at.
struct SpectrumSelectionState {
  std::optional<qint64> selectedSpectrumId;
  int selectedIndex = 0;
  bool operator==(const SpectrumSelectionState&) const = default;
};
class SpectrumSelection : public state::Notifier<SpectrumSelectionState> {
 public:
  SpectrumSelectionState build(state::Ref) override { return {}; }
  void select(qint64 spectrumId, int index) { setState({spectrumId, index}); }
};
extern const state::NotifierHolder<SpectrumSelection> spectrumSelectionProvider;

// The spectrum's id: its `spectrumId`, else its spectrum's id; 0 without either.
qint64 spectrumIdOf(const EditSpectrum& spectrum);

// The list's index of the selected spectrum: found by id, else the selection's index clamped to the
// list; 0 while the list has no value or no spectra.
extern const state::Holder<int> spectrumListPageIndexProvider;

// The spectrum's name, or "未命名题谱".
QString spectrumNameOf(const EditSpectrum& spectrum);

}  // namespace vorlen::library

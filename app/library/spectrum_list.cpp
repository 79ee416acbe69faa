/*
 * Holds the author's spectra in display order and works out which one is selected. build() loads
 * and sorts the list, create() adds to it without a new load, and refresh() starts over. The page
 * index is derived from the list and the selection together, so it follows a change in either.
 */
#include "library/spectrum_list.h"

#include <algorithm>

#include "client/api_client.h"
#include "client/endpoints.h"
#include "frame/app_state/app_sources.h"
#include "frame/state/state_error.h"

namespace vorlen::library {

QCoro::Task<SpectrumListState> SpectrumList::build(state::Ref ref) {
  ApiClient& client = ref.read(app_state::serverAccessProvider).requireClient();
  std::vector<EditSpectrum> spectra = co_await client.endpoints().spectrum.findMyEditSpectrums();
  // The stable sort keeps the server's order among equals: with display orders 2, 1, 1 the second
  // and third come first, in that order.
  std::stable_sort(spectra.begin(), spectra.end(), [](const EditSpectrum& a, const EditSpectrum& b) {
    return a.displayOrder < b.displayOrder;
  });
  co_return SpectrumListState{std::move(spectra)};
}

void SpectrumList::refresh() {
  ref().invalidateSelf();
}

// Refuses a blank name before any request is made. The new spectrum is appended as it came back,
// not sorted in; the next build() puts it in display order.
QCoro::Task<EditSpectrum> SpectrumList::create(QString name, QString description) {
  name = name.trimmed();
  if (name.isEmpty()) throw state::StateError(QStringLiteral("题谱名称不能为空"));
  state::Ref ref = this->ref();
  ApiClient& client = ref.read(app_state::serverAccessProvider).requireClient();
  std::optional<EditSpectrum> created =
      co_await client.endpoints().spectrum.createEditSpectrum(name, description);
  if (!created) throw state::StateError(QStringLiteral("创建题谱失败"));
  // The holder may have been dropped during the co_await, and state must not be set then. The
  // caller still receives the created spectrum.
  if (ref.mounted()) {
    SpectrumListState next;
    if (const SpectrumListState* current = state().valueOrNull()) next = *current;
    next.spectra.push_back(*created);
    setState(state::AsyncValue<SpectrumListState>::data(std::move(next)));
  }
  co_return *created;
}

const state::AsyncNotifierHolder<SpectrumList> spectrumListProvider(QStringLiteral("spectrumListProvider"),
                                                                    state::Life::keepAlive);

const state::NotifierHolder<SpectrumSelection> spectrumSelectionProvider(
    QStringLiteral("spectrumSelectionProvider"));

// Prefers the record's own spectrumId, then the id of the nested spectrum, and gives 0 when there
// is neither.
qint64 spectrumIdOf(const EditSpectrum& spectrum) {
  if (spectrum.spectrumId) return *spectrum.spectrumId;
  return spectrum.spectrum && spectrum.spectrum->id ? *spectrum.spectrum->id : 0;
}

const state::Holder<int> spectrumListPageIndexProvider(
    QStringLiteral("spectrumListPageIndexProvider"), [](state::Ref ref) {
      const state::AsyncValue<SpectrumListState>& list = ref.watch(spectrumListProvider);
      const SpectrumSelectionState& selection = ref.watch(spectrumSelectionProvider);
      const SpectrumListState* value = list.valueOrNull();
      // The empty list must leave here: std::clamp below would get an upper bound of -1 under a
      // lower bound of 0, which is undefined.
      if (!value || value->spectra.empty()) return 0;
      const std::vector<EditSpectrum>& items = value->spectra;
      // A selected id wins over the index, so the selection stays on its spectrum when the list is
      // reordered.
      if (selection.selectedSpectrumId) {
        for (size_t i = 0; i < items.size(); ++i)
          if (spectrumIdOf(items[i]) == *selection.selectedSpectrumId) return int(i);
      }
      // Reached without a selected id or when it is no longer listed. For three items, index 5
      // becomes 2 and -1 becomes 0.
      return std::clamp(selection.selectedIndex, 0, int(items.size()) - 1);
    });

// A missing nested spectrum and a name of spaces both end in the placeholder name.
QString spectrumNameOf(const EditSpectrum& spectrum) {
  const QString name = spectrum.spectrum ? spectrum.spectrum->spectrumName.trimmed() : QString();
  return name.isEmpty() ? QStringLiteral("未命名题谱") : name;
}

}  // namespace vorlen::library

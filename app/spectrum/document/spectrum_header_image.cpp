/*
 * Loads the signed address of a spectrum's stored cover and keeps a newly picked cover beside it
 * in the same state. build() returns an empty state without an id, a sign-in or a cover in the
 * author's list, and only then asks the server for an address. keepPickedCover() later publishes a
 * copy of that state with the picked bytes added.
 */
#include "spectrum/document/spectrum_header_image.h"

#include "client/endpoints.h"
#include "frame/app_state/app_sources.h"
#include "frame/app_state/await_holder.h"
#include "library/spectrum_list.h"

namespace vorlen::spectrum {

QCoro::Task<SpectrumHeaderImageState> SpectrumHeaderImage::build(state::Ref ref) {
  SpectrumHeaderImageState state;
  if (!spectrumId_) co_return state;
  const app_state::ServerAccess access = ref.read(app_state::serverAccessProvider);
  if (!access.signedIn()) co_return state;
  // Only a spectrum with a stored cover is signed.
  library::SpectrumListState list;
  // A list that already has a value is used at once; otherwise build() waits for it.
  const auto* current = ref.container().peek(library::spectrumListProvider);
  if (current && current->valueOrNull()) {
    list = *current->valueOrNull();
  } else {
    list = co_await app_state::awaitHolderValue(ref.container(), library::spectrumListProvider);
  }
  const auto entry = std::find_if(list.spectra.begin(), list.spectra.end(), [this](const EditSpectrum& e) {
    return e.spectrumId == spectrumId_ || (e.spectrum && e.spectrum->id == spectrumId_);
  });
  if (entry == list.spectra.end() || !entry->spectrum || !entry->spectrum->themeImage ||
      entry->spectrum->themeImage->isEmpty())
    co_return state;
  state.url = co_await access.requireClient().endpoints().cos.getSpectrumThemePicSignedUrl(*spectrumId_);
  // hasImage() tests only whether an address is present, so an empty one would count as a cover.
  if (state.url && state.url->isEmpty()) state.url.reset();
  co_return state;
}

void SpectrumHeaderImage::keepPickedCover(const media::PickedMediaResult& picked) {
  if (picked.kind != media::PickedMediaResult::Kind::picked || !picked.file) return;
  const SpectrumHeaderImageState* current = state().valueOrNull();
  if (!current) return;
  // Stored only after both checks, so the file kept for upload matches the bytes on show.
  picked_ = picked;
  SpectrumHeaderImageState next = *current;
  next.pickedImage = picked.file->bytes;
  setState(state::AsyncValue<SpectrumHeaderImageState>::data(std::move(next)));
}

const state::Family<std::optional<qint64>, state::AsyncNotifierHolder<SpectrumHeaderImage>>
    spectrumHeaderImageProvider(QStringLiteral("spectrumHeaderImageProvider"),
                                [](const std::optional<qint64>& spectrumId) {
                                  return std::make_unique<SpectrumHeaderImage>(spectrumId);
                                });

}  // namespace vorlen::spectrum

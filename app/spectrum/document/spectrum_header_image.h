#pragma once
// A spectrum's cover (header image) in the dialogs that edit its name, description and cover: where the
// stored cover loads from, a cover the author picked (drawn from memory until the dialog saves and
// uploads it), and whether an upload runs. One holder per spectrum id; none is a new spectrum.
#include <QByteArray>
#include <QString>
#include <optional>

#include "frame/state/state.h"
#include "media/media_gate.h"

namespace vorlen::spectrum {

struct SpectrumHeaderImageState {
  // The signed address of the stored cover; none without one.
  std::optional<QString> url;
  // The picked cover's bytes, drawn in place of the stored one; empty when none was picked.
  QByteArray pickedImage;
  bool isUploading = false;
  bool hasImage() const { return url || !pickedImage.isEmpty(); }
  bool operator==(const SpectrumHeaderImageState&) const = default;
};

class SpectrumHeaderImage : public state::AsyncNotifier<SpectrumHeaderImageState> {
 public:
  explicit SpectrumHeaderImage(std::optional<qint64> spectrumId) : spectrumId_(spectrumId) {}
  QCoro::Task<SpectrumHeaderImageState> build(state::Ref ref) override;

  // Keeps a picked cover for the dialog's save and shows it at once. Only a picked result counts; it
  // does nothing before the state has loaded.
  void keepPickedCover(const media::PickedMediaResult& picked);
  // The last cover kept, for the upload when the dialog saves.
  const std::optional<media::PickedMediaResult>& pickedCoverFile() const { return picked_; }

 private:
  std::optional<qint64> spectrumId_;
  std::optional<media::PickedMediaResult> picked_;
};

// The stored cover (the author's list names it) is loaded through a signed address; a spectrum without a
// cover, or signed out, has none and makes no signing call.
extern const state::Family<std::optional<qint64>, state::AsyncNotifierHolder<SpectrumHeaderImage>>
    spectrumHeaderImageProvider;

}  // namespace vorlen::spectrum

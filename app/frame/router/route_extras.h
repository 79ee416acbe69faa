#pragma once
// The extra objects that two routes take besides their location. A navigation that passes an
// object of another type is treated as passing none.
#include <QString>
#include <memory>
#include <optional>

#include "runtime/uuid.h"

namespace vorlen {
struct SpectrumProduct;
struct Contact;
}  // namespace vorlen

namespace vorlen::router {

enum class MindmapEditorMode { editable, errata };

struct MindmapEditorRouteExtra {
  std::optional<QString> editorSessionId;
  MindmapEditorMode mode = MindmapEditorMode::editable;
  std::optional<qint64> spectrumProductId;
  std::optional<qint64> spectrumVersion;
};

struct SeatGrantRouteExtra {
  // Carried unchanged to the page.
  std::shared_ptr<const SpectrumProduct> product;
  std::optional<Uuid> viewerId;
  // The contact whose reader access the page manages (its user's viewerId is the one above).
  std::shared_ptr<const Contact> contact;
};

}  // namespace vorlen::router

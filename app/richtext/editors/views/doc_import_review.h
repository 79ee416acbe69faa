#pragma once
// What the preview of a Word document import says about the server's answer: the review items' labels,
// severities and lines, the notice of a degraded conversion, and the count of the document's images by
// what will become of them.
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "records.h"
#include "richtext/docx_image_gate.h"

namespace vorlen::richtext::editors {

// Severity keys exchanged with the server, in the order the preview lists their groups.
inline constexpr char kBlockingRisk[] = "blockingRisk";
inline constexpr char kReviewRequired[] = "reviewRequired";
inline constexpr char kInformationalWarning[] = "informationalWarning";

// The severity implied by a reason code (compared exactly); reviewRequired for codes it does not know.
QString reviewSeverityForReason(const QString& reason);
// The label of a reason code; "需人工核对" for codes it does not know.
QString reviewReasonLabel(const QString& reason);
// The label and the trimmed detail; an unknown code without detail names the code.
QString reviewItemLine(const DocImportNeedsReviewItem& item);
// The item's trimmed severity, or the one its reason implies when it has none.
QString reviewItemSeverity(const DocImportNeedsReviewItem& item);

struct ReviewGroup {
  QString severity;
  std::vector<DocImportNeedsReviewItem> items;
};
// The non-empty groups of the three keys, blocking first, items in their order; items of any other
// severity are left out.
std::vector<ReviewGroup> groupReviewItems(const std::vector<DocImportNeedsReviewItem>& items);

// The fallback notice, with the trimmed reason when there is one.
QString degradedConversionNotice(const DocImportPreviewResponse& response);
QString primaryTrackLabel(DocImportPrimaryTrack track);

// Calls exactly one of the four: a source without "data:" is remote; a data: address goes by its gate
// (of the media limit unless told another).
void routeImportImageSource(const QString& source, const std::function<void()>& onMaterializable,
                            const std::function<void()>& onFailedSize,
                            const std::function<void()>& onFailedFormat,
                            const std::function<void()>& onRemote,
                            qint64 byteLimit = kDocxImportImageByteLimit);

struct DocImportImageSummary {
  int materializable = 0;
  int failedFormat = 0;
  int failedSize = 0;
  int pendingUploadRequired = 0;
  int unsupportedImage = 0;
  int remoteOrHosted = 0;

  // Image inserts of the Delta (a list, or an object whose "ops" holds one) and the image runs of its
  // tables, by where their source goes; the review items by reason. A Delta that does not parse adds
  // nothing.
  static DocImportImageSummary fromPreview(const std::optional<QString>& deltaJson,
                                           const std::optional<std::vector<DocImportNeedsReviewItem>>& items,
                                           qint64 byteLimit = kDocxImportImageByteLimit);
  QStringList message() const;
  bool hasAnyImages() const;
  bool hasEmbeddedImages() const;
  bool operator==(const DocImportImageSummary&) const = default;
};

}  // namespace vorlen::richtext::editors

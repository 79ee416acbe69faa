#pragma once
// Passes that rewrite embeds between their stored forms when a field is loaded or written back:
// pending uploads to media embeds, media re-pointed at their node, inline data images replaced, obsolete
// flow references removed. Each pass changes the operation list in place and answers whether anything
// changed, so an unchanged list is never copied.
#include <QSet>
#include <QString>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "media_record.h"
#include "runtime/json.h"

namespace vorlen::richtext {

// The text stored in place of an image that cannot be imported.
inline constexpr char kUnimportableImageText[] = "[图片无法导入]";

// The media pass applied whenever a stored field becomes a document and when it is written back.
bool normalizeMediaEmbeds(Json& ops, const std::vector<MediaRecord>& records, const QString& nodeId);
bool convertLegacyMediaCustomEmbeds(Json& ops, const QSet<QString>& imageKeys, const QSet<QString>& videoKeys,
                                    const QString& nodeId);
bool relocateCosMediaKeys(Json& ops, const std::vector<MediaRecord>& records, const QString& nodeId);
bool replaceDataUriImagesWithPlaceholder(Json& ops);

// Lets transform replace the runs of every table body in the list (a copy of each run object is passed).
using TableRunTransform = std::function<std::optional<Json>(const Json& run)>;
bool rewriteTableRuns(Json& ops, const TableRunTransform& transform);

// The data: image address of an imported image run or block ("source", then "dataUri").
std::optional<QString> dataUriOfImportImageBlock(const Json& object);

// Removes the obsolete scoped "problem_path" and "solution_flow" embeds.
bool stripFlowReferenceEmbeds(Json& ops);
QString stripFlowReferenceEmbedsFromJson(const std::optional<QString>& text);
bool isScopedFlowReference(const Json* value);

// cos://owner/key into its owner and object key (which may hold further "/").
std::optional<std::pair<QString, QString>> splitCosKey(const QString& text);
QSet<QString> cosIndexKeySet(const std::vector<MediaRecord>& records);
QSet<QString> cosIndexKeysOfType(const std::vector<MediaRecord>& records, const QString& contentType);

// The 8-4-4-4-12 hexadecimal pattern, either case (no version check).
bool isUuidString(QStringView text);
std::optional<QString> uuidValueOrNull(const QString& text);

}  // namespace vorlen::richtext

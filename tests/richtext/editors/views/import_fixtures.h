#pragma once
// Import preview answers and Delta texts for the preview tests.
#include <QString>
#include <vector>

#include "records.h"
#include "runtime/json.h"

namespace vorlen::test {

inline const QString kDataImage = QStringLiteral("data:image/png;base64,AAAA");
inline const QString kBrokenDataImage = QStringLiteral("data:image/png;base64,A");

inline Json imageOp(const QString& source) {
  return Json{{"insert", Json{{"image", source.toStdString()}}}};
}

inline Json textOp(const char* text) {
  return Json{{"insert", text}};
}

// A table embed whose one cell holds the runs; `custom` wraps it as the custom embed form.
inline Json tableOp(const Json& runs, bool custom = false) {
  const Json table = {{"rows", Json::array({Json{{"cells", Json::array({Json{{"runs", runs}}})}}})}};
  if (!custom) return Json{{"insert", Json{{"table", table.dump()}}}};
  return Json{{"insert", Json{{"custom", Json{{"table", table.dump()}}.dump()}}}};
}

inline Json imageRun(const char* key, const QString& source) {
  return Json{{"type", "image"}, {key, source.toStdString()}};
}

inline QString deltaText(std::initializer_list<Json> ops) {
  return QString::fromStdString(Json(ops).dump());
}

inline DocImportNeedsReviewItem reviewItem(const QString& reason,
                                           std::optional<QString> severity = std::nullopt,
                                           std::optional<QString> detail = std::nullopt) {
  return {QStringLiteral("t"), reason, std::move(severity), std::move(detail)};
}

}  // namespace vorlen::test

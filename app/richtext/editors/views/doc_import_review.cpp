/*
 * Turns the raw facts of an import preview into what the user reads: labels and severities for
 * review reasons, groups of items, notices, and image counts with their sentences. Reason codes
 * are resolved through one constant table, with a shared fallback for unknown codes. Image counts
 * come from two sources, the Delta's operations and the review items, and are combined in
 * fromPreview; message() and the two has-methods then work from those counters alone.
 */
#include "doc_import_review.h"

#include <array>

#include "richtext/embed_conversion.h"
#include "richtext/json_util.h"

namespace vorlen::richtext::editors {

namespace {

// One reason code with its label and the severity used when an item brings none of its own.
struct ReasonRow {
  const char* code;
  const char16_t* label;
  const char* severity;
};

// Codes are compared exactly, including case. Two codes may share a label, as unsupportedOmml and
// ommlConversionFailed do. A new code needs just a new row, since the array's size is deduced.
constexpr std::array kReasons{
    ReasonRow{"importedTable", u"表格已作为组件导入，请核对版式", kInformationalWarning},
    ReasonRow{"flattenedTable", u"复杂表格已降级导入，版式可能不完整", kInformationalWarning},
    ReasonRow{"unsupportedTable", u"表格暂不支持完整导入", kBlockingRisk},
    ReasonRow{"unsupportedImage", u"图片暂不支持完整导入", kBlockingRisk},
    ReasonRow{"pendingUploadRequired", u"图片已预览，确认写入后将转为待上传", kInformationalWarning},
    ReasonRow{"flattenedHeader", u"标题层级已展平为正文", kInformationalWarning},
    ReasonRow{"flattenedList", u"列表结构已展平为正文", kInformationalWarning},
    ReasonRow{"unsupportedPandocBlock", u"部分 Word 结构暂不支持", kReviewRequired},
    ReasonRow{"emptyDisplayMath", u"块级公式为空，需人工补充", kReviewRequired},
    ReasonRow{"emptyInlineMath", u"行内公式为空，需人工补充", kReviewRequired},
    ReasonRow{"unsupportedCodeBlock", u"代码块暂不支持完整导入", kInformationalWarning},
    ReasonRow{"unsupportedHorizontalRule", u"分隔线暂不支持完整导入", kInformationalWarning},
    ReasonRow{"unsupportedRawBlock", u"原始内容块暂不支持完整导入", kInformationalWarning},
    ReasonRow{"needsLatex", u"公式需补充 LaTeX", kReviewRequired},
    ReasonRow{"lowConfidenceLatex", u"公式转换置信度不足", kReviewRequired},
    ReasonRow{"unsupportedXml", u"文档结构暂无法解析", kReviewRequired},
    ReasonRow{"unsupportedOmml", u"公式结构暂不支持", kReviewRequired},
    ReasonRow{"ommlConversionFailed", u"公式结构暂不支持", kReviewRequired},
    ReasonRow{"convertFailure", u"公式转换失败", kReviewRequired},
};

// Also serves as a marker: reviewItemLine compares against it to detect an unknown code, so no
// table row should use the same text.
constexpr char16_t kUnknownReasonLabel[] = u"需人工核对";

// Returns a pointer into the constant table, or null for an unknown code; callers supply the
// fallback.
const ReasonRow* reasonRow(const QString& reason) {
  for (const ReasonRow& row : kReasons) {
    if (reason == QLatin1String(row.code)) return &row;
  }
  return nullptr;
}

// Accepts both shapes of a Delta, a bare array or an object with an "ops" array, and gives null
// for anything else. The result points into the decoded value, which must outlive it.
Json* operationList(Json& decoded) {
  if (decoded.is_array()) return &decoded;
  if (!decoded.is_object()) return nullptr;
  const auto ops = decoded.find("ops");
  return ops != decoded.end() && ops->is_array() ? &*ops : nullptr;
}

}  // namespace

QString reviewSeverityForReason(const QString& reason) {
  const ReasonRow* row = reasonRow(reason);
  // An unknown code asks for review instead of passing as a mere hint.
  return QLatin1String(row ? row->severity : kReviewRequired);
}

QString reviewReasonLabel(const QString& reason) {
  const ReasonRow* row = reasonRow(reason);
  return QString::fromUtf16(row ? row->label : kUnknownReasonLabel);
}

QString reviewItemLine(const DocImportNeedsReviewItem& item) {
  const QString label = reviewReasonLabel(item.reason);
  const QString detail = item.detail.value_or(QString()).trimmed();
  // A detail outranks the raw code. Without one, an unknown code is shown in brackets so it can
  // still be reported: "fooBar" gives "需人工核对（fooBar）".
  if (!detail.isEmpty()) return label + u'：' + detail;
  if (label == QString::fromUtf16(kUnknownReasonLabel)) return label + u'（' + item.reason + u'）';
  return label;
}

QString reviewItemSeverity(const DocImportNeedsReviewItem& item) {
  const QString severity = item.severity.value_or(QString()).trimmed();
  // The item's own severity wins over the table. A blank one counts as missing, so importedTable
  // with severity "  " becomes informational.
  return severity.isEmpty() ? reviewSeverityForReason(item.reason) : severity;
}

std::vector<ReviewGroup> groupReviewItems(const std::vector<DocImportNeedsReviewItem>& items) {
  std::vector<ReviewGroup> groups;
  // The order of this list is the display order, worst first; inside a group the items keep their
  // incoming order.
  for (const char* key : {kBlockingRisk, kReviewRequired, kInformationalWarning}) {
    ReviewGroup group{QLatin1String(key), {}};
    for (const DocImportNeedsReviewItem& item : items) {
      if (reviewItemSeverity(item) == group.severity) group.items.push_back(item);
    }
    // Empty groups are left out, so no header with a count of zero appears.
    if (!group.items.empty()) groups.push_back(std::move(group));
  }
  return groups;
}

QString degradedConversionNotice(const DocImportPreviewResponse& response) {
  const QString reason = response.fallbackReason.value_or(QString()).trimmed();
  // A reason made of spaces counts as missing, and the general wording is used.
  if (reason.isEmpty())
    return QStringLiteral("文档转换已降级处理（未走 Pandoc 主轨）。写入前请仔细核对预览内容。");
  return QStringLiteral("文档转换已降级处理：") + reason + QStringLiteral("。写入前请仔细核对预览内容。");
}

QString primaryTrackLabel(DocImportPrimaryTrack track) {
  switch (track) {
    case DocImportPrimaryTrack::pandoc:
      return QStringLiteral("Pandoc 主轨");
    case DocImportPrimaryTrack::dart:
      return QStringLiteral("Dart 抽取轨（降级）");
    case DocImportPrimaryTrack::referenceFixture:
      break;
  }
  return QStringLiteral("参考样例占位");
}

void routeImportImageSource(const QString& source, const std::function<void()>& onMaterializable,
                            const std::function<void()>& onFailedSize,
                            const std::function<void()>& onFailedFormat,
                            const std::function<void()>& onRemote, qint64 byteLimit) {
  // One callback runs per source, chosen by the gate's outcome. All four must be callable, so a
  // caller with no interest in an outcome passes an empty lambda.
  switch (docxDataImageGateOutcome(source, byteLimit)) {
    case DocxImportDataImageGateOutcome::notDataUrl:
      return onRemote();
    case DocxImportDataImageGateOutcome::materializable:
      return onMaterializable();
    case DocxImportDataImageGateOutcome::failedSize:
      return onFailedSize();
    case DocxImportDataImageGateOutcome::failedFormat:
      return onFailedFormat();
  }
}

DocImportImageSummary DocImportImageSummary::fromPreview(
    const std::optional<QString>& deltaJson,
    const std::optional<std::vector<DocImportNeedsReviewItem>>& items, qint64 byteLimit) {
  DocImportImageSummary s;
  const auto materializable = [&s] { ++s.materializable; };
  const auto failedSize = [&s] { ++s.failedSize; };
  const auto failedFormat = [&s] { ++s.failedFormat; };
  // Kept in a local because the operation list below points into it. A missing or undecodable
  // Delta leaves the counters fed by it at zero, while the review items are still counted.
  std::optional<Json> decoded = deltaJson ? decodeJson(*deltaJson) : std::nullopt;
  if (Json* listed = decoded ? operationList(*decoded) : nullptr) {
    Json& ops = *listed;
    for (const Json& op : ops) {
      const Json* insert = member(op, "insert");
      const std::string* image = insert ? nonEmptyStringMember(*insert, "image") : nullptr;
      // Text inserts and embeds without an image address are passed over.
      if (!image) continue;
      routeImportImageSource(
          QString::fromStdString(*image), materializable, failedSize, failedFormat,
          [&s] { ++s.remoteOrHosted; }, byteLimit);
    }
    // Table image runs are only counted; the transform never replaces one.
    rewriteTableRuns(ops, [&](const Json& run) -> std::optional<Json> {
      // Unlike the images above, a table image that is not a data URL adds nothing to
      // remoteOrHosted: its callback is empty.
      if (const auto source = dataUriOfImportImageBlock(run))
        routeImportImageSource(
            *source, materializable, failedSize, failedFormat, [] {}, byteLimit);
      return std::nullopt;
    });
  }
  for (const DocImportNeedsReviewItem& item : items.value_or(std::vector<DocImportNeedsReviewItem>{})) {
    // These two counters come from the server's items and not from the Delta, so a picture can be
    // present in both sets of counts.
    if (item.reason == u"pendingUploadRequired") {
      ++s.pendingUploadRequired;
    } else if (item.reason == u"unsupportedImage") {
      ++s.unsupportedImage;
    }
  }
  return s;
}

QStringList DocImportImageSummary::message() const {
  QStringList lines;
  // The pending count is a fallback for when no importable image was counted, so the same pictures
  // are not announced twice.
  if (materializable > 0) {
    lines << QStringLiteral("预览中含 %1 张可导入图片；确认写入后将转为待上传，保存题目前须完成同步。")
                 .arg(materializable);
  } else if (pendingUploadRequired > 0) {
    lines << QStringLiteral("%1 张图片需在确认写入后完成上传同步。").arg(pendingUploadRequired);
  }
  if (failedFormat + failedSize > 0) {
    QStringList parts;
    if (failedFormat > 0) parts << QStringLiteral("%1 张格式无法解析").arg(failedFormat);
    if (failedSize > 0) parts << QStringLiteral("%1 张超过上传体积限制").arg(failedSize);
    // The total comes first and the breakdown in brackets: one bad format and two oversized give
    // 3, then "1 张格式无法解析、2 张超过上传体积限制". At least one part exists here, so the brackets are not
    // empty.
    lines << QStringLiteral("另有 %1 张图片（%2），确认写入后将显示占位且无法上传。")
                 .arg(failedFormat + failedSize)
                 .arg(parts.join(u'、'));
  }
  if (unsupportedImage > 0) lines << QStringLiteral("%1 张图片导入失败或仍需复核。").arg(unsupportedImage);
  if (remoteOrHosted > 0) lines << QStringLiteral("已引用 %1 张远程或已托管图片。").arg(remoteOrHosted);
  return lines;
}

bool DocImportImageSummary::hasEmbeddedImages() const {
  // Remote images are left out, so a document with nothing else does not get the panel's note
  // about embedded charts.
  return materializable > 0 || failedFormat > 0 || failedSize > 0 || pendingUploadRequired > 0 ||
         unsupportedImage > 0;
}

bool DocImportImageSummary::hasAnyImages() const {
  // True exactly when message() has a line to show, as each counter tested here leads to one.
  return hasEmbeddedImages() || remoteOrHosted > 0;
}

}  // namespace vorlen::richtext::editors

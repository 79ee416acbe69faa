// What the import preview says about an answer: review labels, severities and lines, their grouping, the
// degraded-conversion notice, and the image counts with their notice lines.
#include <QtTest>

#include "doc_import_review.h"
#include "import_fixtures.h"

using namespace vorlen;
using namespace vorlen::richtext::editors;
using test::imageOp;
using test::imageRun;
using test::reviewItem;
using test::tableOp;
using test::textOp;

// Makes the struct known to Qt's meta-type system, through which addColumn and QFETCH carry it in
// the data tables below. The macro specialises a template, so it has to stand at global scope,
// before the unnamed namespace opens.
Q_DECLARE_METATYPE(DocImportImageSummary)

namespace {

// Fills the struct by position, so the parameters must keep the order of its fields. All six are
// int, and a swap would still compile: counts(0, 1, 2, 0, 0, 0) means one format failure and two
// images over the size limit.
DocImportImageSummary counts(int materializable, int failedFormat, int failedSize, int pending,
                             int unsupported, int remote) {
  return {materializable, failedFormat, failedSize, pending, unsupported, remote};
}

}  // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data fills the table for the
// slot of the same name, which then runs once per row.
class DocImportReviewTest : public QObject {
  Q_OBJECT
 private slots:
  void reasonLabelsAndSeverities_data() {
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("severity");
    // The reason doubles as the row's name, so a failure shows at once which reason broke. The
    // labels hold Chinese text, hence the explicit UTF-8 decoding.
    const auto row = [](const char* reason, const char* label, const char* severity) {
      QTest::newRow(reason) << QString::fromUtf8(reason) << QString::fromUtf8(label)
                            << QString::fromUtf8(severity);
    };
    row("importedTable", "表格已作为组件导入，请核对版式", "informationalWarning");
    row("flattenedTable", "复杂表格已降级导入，版式可能不完整", "informationalWarning");
    row("unsupportedTable", "表格暂不支持完整导入", "blockingRisk");
    row("unsupportedImage", "图片暂不支持完整导入", "blockingRisk");
    row("pendingUploadRequired", "图片已预览，确认写入后将转为待上传", "informationalWarning");
    row("flattenedHeader", "标题层级已展平为正文", "informationalWarning");
    row("flattenedList", "列表结构已展平为正文", "informationalWarning");
    row("unsupportedPandocBlock", "部分 Word 结构暂不支持", "reviewRequired");
    row("emptyDisplayMath", "块级公式为空，需人工补充", "reviewRequired");
    row("emptyInlineMath", "行内公式为空，需人工补充", "reviewRequired");
    row("unsupportedCodeBlock", "代码块暂不支持完整导入", "informationalWarning");
    row("unsupportedHorizontalRule", "分隔线暂不支持完整导入", "informationalWarning");
    row("unsupportedRawBlock", "原始内容块暂不支持完整导入", "informationalWarning");
    row("needsLatex", "公式需补充 LaTeX", "reviewRequired");
    row("lowConfidenceLatex", "公式转换置信度不足", "reviewRequired");
    row("unsupportedXml", "文档结构暂无法解析", "reviewRequired");
    // This reason and the next share one label, so the label alone does not tell them apart.
    row("unsupportedOmml", "公式结构暂不支持", "reviewRequired");
    row("ommlConversionFailed", "公式结构暂不支持", "reviewRequired");
    row("convertFailure", "公式转换失败", "reviewRequired");
    // From here on the reasons are unknown ones. They fall back to a general label and to
    // reviewRequired, so a new reason is still put before the user.
    row("somethingNew", "需人工核对", "reviewRequired");
    // A different first letter is enough to miss the blockingRisk entry: reasons compare with
    // their case.
    row("UnsupportedTable", "需人工核对", "reviewRequired");
    // Reasons are not trimmed either, so the leading space leads to the fallback.
    row(" unsupportedTable", "需人工核对", "reviewRequired");
  }
  void reasonLabelsAndSeverities() {
    QFETCH(QString, reason);
    QFETCH(QString, label);
    QFETCH(QString, severity);
    QCOMPARE(reviewReasonLabel(reason), label);
    QCOMPARE(reviewSeverityForReason(reason), severity);
  }

  void itemLines_data() {
    QTest::addColumn<QString>("reason");
    // The marker keeps "no detail" apart from a blank one, which is a case of its own below.
    QTest::addColumn<QString>("detail");  // "-" for none
    QTest::addColumn<QString>("line");
    QTest::newRow("known, no detail") << "needsLatex"
                                      << "-"
                                      << "公式需补充 LaTeX";
    // The detail is trimmed and joined to the label with a full-width colon.
    QTest::newRow("known, detail") << "needsLatex"
                                   << " 第 3 段 "
                                   << "公式需补充 LaTeX：第 3 段";
    // A detail that is blank after trimming counts as none, so no colon is left dangling.
    QTest::newRow("known, blank detail") << "needsLatex"
                                         << "  "
                                         << "公式需补充 LaTeX";
    // With nothing else to show, the unknown reason itself goes into the brackets, exactly as
    // received: its trailing space stays.
    QTest::newRow("unknown, no detail") << "oddThing "
                                        << "-"
                                        << "需人工核对（oddThing ）";
    // Once there is a detail it takes the place of the raw reason, which no longer appears in the
    // line.
    QTest::newRow("unknown, detail") << "oddThing"
                                     << " x "
                                     << "需人工核对：x";
  }
  void itemLines() {
    QFETCH(QString, reason);
    QFETCH(QString, detail);
    QFETCH(QString, line);
    const auto item = reviewItem(reason, std::nullopt, detail == u"-" ? std::nullopt : std::optional(detail));
    QCOMPARE(reviewItemLine(item), line);
  }

  // Seven items go in and five come out, in three groups whose order is fixed by severity and not
  // by which item came first. The numbers in the checks are positions in this list.
  void groupsComeBlockingReviewInformationalAndDropOtherKeys() {
    const std::vector<DocImportNeedsReviewItem> items{
        reviewItem("flattenedList"),                         // informational by its reason
        reviewItem("needsLatex", u"  "_qs, u"a"_qs),         // blank severity: by its reason
        reviewItem("flattenedList", u" blockingRisk "_qs),   // trimmed key wins over the reason
        reviewItem("unsupportedTable", u"critical"_qs),      // no such key: left out
        reviewItem("unsupportedTable", u"BlockingRisk"_qs),  // keys compare exactly
        reviewItem("somethingNew"),
        reviewItem("importedTable"),
    };
    const auto groups = groupReviewItems(items);
    QCOMPARE(groups.size(), size_t(3));
    QCOMPARE(groups[0].severity, u"blockingRisk"_qs);
    // The reason alone would make this item informational, as it does for items[0]. Its own
    // severity decides, once the spaces around it are gone.
    QCOMPARE(groups[0].items, (std::vector{items[2]}));
    QCOMPARE(groups[1].severity, u"reviewRequired"_qs);
    // Within a group the items keep their input order: 1 before 5 here, 0 before 6 below.
    QCOMPARE(groups[1].items, (std::vector{items[1], items[5]}));
    QCOMPARE(groups[2].severity, u"informationalWarning"_qs);
    QCOMPARE(groups[2].items, (std::vector{items[0], items[6]}));
    // When every item is left out the result is empty: a severity without items gets no group.
    QVERIFY(groupReviewItems({reviewItem("x", u"other"_qs)}).empty());
  }

  void degradedNotice_data() {
    QTest::addColumn<QString>("reason");  // "-" for none
    QTest::addColumn<QString>("notice");
    const QString fixed = u"文档转换已降级处理（未走 Pandoc 主轨）。写入前请仔细核对预览内容。"_qs;
    QTest::newRow("no reason") << "-" << fixed;
    // A blank reason is treated like a missing one; otherwise the notice would have a hole after
    // its colon.
    QTest::newRow("three spaces") << "   " << fixed;
    // The trimmed reason replaces the fixed remark in brackets, while the closing request to check
    // the preview stays.
    QTest::newRow("reason") << " Pandoc 超时 "
                            << "文档转换已降级处理：Pandoc 超时。写入前请仔细核对预览内容。";
  }
  void degradedNotice() {
    QFETCH(QString, reason);
    QFETCH(QString, notice);
    DocImportPreviewResponse response;
    response.usedFallback = true;
    // For "-" the field stays unset, which is a different input from the row of three spaces.
    if (reason != u"-") response.fallbackReason = reason;
    QCOMPARE(degradedConversionNotice(response), notice);
  }

  void trackLabels() {
    QCOMPARE(primaryTrackLabel(DocImportPrimaryTrack::pandoc), u"Pandoc 主轨"_qs);
    QCOMPARE(primaryTrackLabel(DocImportPrimaryTrack::dart), u"Dart 抽取轨（降级）"_qs);
    QCOMPARE(primaryTrackLabel(DocImportPrimaryTrack::referenceFixture), u"参考样例占位"_qs);
  }

  void routingCallsExactlyOne_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("called");
    QTest::newRow("web") << "https://a/b.png"
                         << "remote";
    // A storage key is routed by its form, just like a web address; neither is measured against
    // the size limit.
    QTest::newRow("hosted key") << "cos://n/k"
                                << "remote";
    QTest::newRow("inline") << test::kDataImage << "materializable";
    // Eight base64 characters without padding decode to 6 bytes, twice the limit of 3 that the
    // test passes.
    QTest::newRow("over the limit") << "data:image/png;base64,AAAAAAAA"
                                    << "size";
    QTest::newRow("broken") << test::kBrokenDataImage << "format";
    // The payload is only 3 bytes and would fit the limit, so it is the media type that makes this
    // a format failure and not a remote source.
    QTest::newRow("not an image") << "data:text/plain;base64,AAAA"
                                  << "format";
  }
  void routingCallsExactlyOne() {
    QFETCH(QString, source);
    QFETCH(QString, called);
    // Collecting names in a list catches a wrong callback as well as a second one, since the list
    // must equal the single expected name.
    QStringList calls;
    // The callbacks are told apart by position alone. Here size comes before format, the reverse
    // of the order in DocImportImageSummary, which is easy to mix up when passing them on.
    routeImportImageSource(
        source, [&] { calls << "materializable"; }, [&] { calls << "size"; }, [&] { calls << "format"; },
        [&] { calls << "remote"; }, 3);
    QCOMPARE(calls, QStringList{called});
  }

  void summaries_data() {
    QTest::addColumn<std::optional<QString>>("delta");
    QTest::addColumn<std::vector<DocImportNeedsReviewItem>>("items");
    QTest::addColumn<DocImportImageSummary>("summary");
    const QString big = u"data:image/png;base64,AAAAAAAA"_qs;  // 6 bytes: over the test's limit of 3
    // The three data images and the one web image are counted apart, and the text between them
    // adds nothing.
    QTest::newRow("three inline, one remote")
        << std::optional(
               test::deltaText({imageOp(test::kDataImage), textOp("a"), imageOp(test::kDataImage),
                                imageOp(u"https://x/y.png"_qs), imageOp(test::kDataImage), textOp("\n")}))
        << std::vector<DocImportNeedsReviewItem>{} << counts(3, 0, 0, 0, 0, 1);
    // The operations may also sit under an "ops" key. The same oversized image occurs twice and
    // counts twice, so repeats are not merged.
    QTest::newRow("wrapped as ops") << std::optional(QString::fromStdString(Json{
                                           {"ops", Json::array({imageOp(test::kBrokenDataImage), imageOp(big),
                                                                imageOp(big)})}}.dump()))
                                    << std::vector<DocImportNeedsReviewItem>{} << counts(0, 1, 2, 0, 0, 0);
    QTest::newRow("empty and non-text image values are no images")
        << std::optional(test::deltaText({imageOp(QString()), Json{{"insert", Json{{"image", 3}}}},
                                          Json{{"insert", Json{{"video", "v"}}}}}))
        << std::vector<DocImportNeedsReviewItem>{} << counts(0, 0, 0, 0, 0, 0);
    // Both "source" and "dataUri" of a table run are looked at. Of the four runs in the first
    // table one is importable, one is too large, and the web image and the text count nowhere; the
    // second table adds one more importable image, which gives 2 and 1.
    QTest::newRow("table runs count, never as remote")
        << std::optional(test::deltaText(
               {tableOp(Json::array({imageRun("source", test::kDataImage), imageRun("dataUri", big),
                                     imageRun("source", u"https://x/y.png"_qs),
                                     Json{{"type", "text"}, {"text", "t"}}})),
                tableOp(Json::array({imageRun("dataUri", test::kDataImage)}), true)}))
        << std::vector<DocImportNeedsReviewItem>{} << counts(2, 0, 1, 0, 0, 0);
    // Without a Delta the counts come from the items alone. The explicit severity on the
    // unsupportedImage item makes no difference, and needsLatex is not about images, so four items
    // yield 2 and 1.
    QTest::newRow("review items by reason")
        << std::optional<QString>()
        << std::vector{reviewItem("pendingUploadRequired"),
                       reviewItem("unsupportedImage", u"reviewRequired"_qs),
                       reviewItem("pendingUploadRequired", std::nullopt, u"d"_qs), reviewItem("needsLatex")}
        << counts(0, 0, 0, 2, 1, 0);
    // The closing bracket of the list is missing. The image inside would fit the limit of 3 bytes,
    // so a materializable count of 0 shows that nothing is salvaged from broken JSON.
    QTest::newRow("a Delta that does not parse still counts review items")
        << std::optional(QStringLiteral("[{\"insert\":{\"image\":\"data:image/png;base64,AAAA\"}}"))
        << std::vector{reviewItem("pendingUploadRequired"), reviewItem("pendingUploadRequired")}
        << counts(0, 0, 0, 2, 0, 0);
    // This one is valid JSON, but "ops" holds an object where a list is expected, so there is
    // nothing to count.
    QTest::newRow("neither list nor ops")
        << std::optional(u"{\"ops\":{}}"_qs) << std::vector<DocImportNeedsReviewItem>{}
        << counts(0, 0, 0, 0, 0, 0);
  }
  void summaries() {
    QFETCH(std::optional<QString>, delta);
    QFETCH(std::vector<DocImportNeedsReviewItem>, items);
    QFETCH(DocImportImageSummary, summary);
    const auto found = DocImportImageSummary::fromPreview(delta, items, 3);
    // Comparing field by field lets a failure name the count that is off.
    QCOMPARE(found.materializable, summary.materializable);
    QCOMPARE(found.failedFormat, summary.failedFormat);
    QCOMPARE(found.failedSize, summary.failedSize);
    QCOMPARE(found.pendingUploadRequired, summary.pendingUploadRequired);
    QCOMPARE(found.unsupportedImage, summary.unsupportedImage);
    QCOMPARE(found.remoteOrHosted, summary.remoteOrHosted);
  }

  void messageLines_data() {
    QTest::addColumn<DocImportImageSummary>("summary");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("embedded");
    // The two pending uploads get no line of their own here, because the line about importable
    // images already speaks of the upload. The row with pending uploads alone shows the other
    // case.
    QTest::newRow("importable and remote")
        << counts(3, 0, 0, 2, 0, 1)
        << QStringList{"预览中含 3 张可导入图片；确认写入后将转为待上传，保存题目前须完成同步。",
                       "已引用 1 张远程或已托管图片。"}
        << true;
    // Remote images count as images but not as embedded ones, which makes this the only row with
    // false.
    QTest::newRow("only remote") << counts(0, 0, 0, 0, 0, 1) << QStringList{"已引用 1 张远程或已托管图片。"}
                                 << false;
    // The total is the sum of both failures, 1 + 2 = 3, and the brackets break it down.
    QTest::newRow("format and size")
        << counts(0, 1, 2, 0, 0, 0)
        << QStringList{"另有 3 张图片（1 张格式无法解析、2 张超过上传体积限制），确认写入后将显示占位且无法上传。"}
        << true;
    // A kind of failure with a count of zero is left out of the brackets.
    QTest::newRow("only size")
        << counts(0, 0, 12, 0, 0, 0)
        << QStringList{"另有 12 张图片（12 张超过上传体积限制），确认写入后将显示占位且无法上传。"} << true;
    QTest::newRow("pending uploads without importable")
        << counts(0, 0, 0, 2, 0, 0) << QStringList{"2 张图片需在确认写入后完成上传同步。"} << true;
    // Numbers appear without a thousands separator.
    QTest::newRow("unsupported") << counts(0, 0, 0, 0, 1500, 0)
                                 << QStringList{"1500 张图片导入失败或仍需复核。"} << true;
  }
  void messageLines() {
    QFETCH(DocImportImageSummary, summary);
    QFETCH(QStringList, lines);
    QFETCH(bool, embedded);
    QCOMPARE(summary.message(), lines);
    // Each row has at least one count above zero, so this holds for all of them; the all-zero
    // summary below is the counterexample.
    QVERIFY(summary.hasAnyImages());
    QCOMPARE(summary.hasEmbeddedImages(), embedded);
    QVERIFY(!counts(0, 0, 0, 0, 0, 0).hasAnyImages());
  }
};

// This main creates no GUI application, so a test that needs a widget cannot go into this class.
// The moc include has to follow the class because Q_OBJECT is used in a source file.
QTEST_GUILESS_MAIN(DocImportReviewTest)
#include "test_doc_import_review.moc"

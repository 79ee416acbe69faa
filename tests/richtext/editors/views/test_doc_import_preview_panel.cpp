// The import preview panel: its lines for a table of answers, their colours and weights, a large Delta
// counted off the UI thread, and the panel inside its dialog for each status, light and dark.
#include <qcoro/qcorotask.h>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

#include "doc_import_preview_panel.h"
#include "frame/theme/contrast_roles.h"
#include "frame/views/kit_button.h"
#include "frame/views/scoped_dialogs.h"
#include "frame/views/themed_label.h"
#include "import_fixtures.h"
#include "themed_window.h"
#include "view_checks.h"

using namespace vorlen;
using namespace vorlen::richtext::editors;
using test::imageOp;
using test::reviewItem;
using views::ThemedLabel;

// Lets a whole answer travel as a test data column through addColumn() and QFETCH. The macro has
// to stand outside any namespace.
Q_DECLARE_METATYPE(DocImportPreviewResponse)

namespace {

// Each status has one line of its own: this one for success, kReviewLine for needsReview, and
// kBlockedLine for the three remaining statuses.
const QString kSuccessLine = u"确认后将用导入结果替换当前题目内容（不含最终答案）。"_qs;
const QString kReviewLine = u"以下内容可能需要人工核对，确认写入后将替换当前题目内容正文。"_qs;
const QString kBlockedLine = u"无法写入题目内容，请修正 docx 后重试。"_qs;
// Expected where images are embedded in the answer or wait for upload, but not where the only
// image is a remote one.
const QString kChartNote = u"Word 内嵌图表将以图片形式导入，无法恢复为可编辑的图表数据。"_qs;
const QString kBlockingHint = u"以下结构在预览中仅为占位，写入后可能无法编辑或内容不完整，请逐项核对。"_qs;

// Leaves the optional parts unset, so the panel shows a single status line until a test fills in
// more.
DocImportPreviewResponse answer(DocImportPreviewStatus status) {
  DocImportPreviewResponse r;
  r.status = status;
  r.dryRun = true;
  return r;
}

// Everything the panel can show at once.
DocImportPreviewResponse fullAnswer() {
  // The blanks around the fallback reason and around the formula detail must be gone from the
  // lines shown.
  auto r = answer(DocImportPreviewStatus::needsReview);
  r.usedFallback = true;
  r.fallbackReason = u" Pandoc 超时 "_qs;
  r.primaryTrack = DocImportPrimaryTrack::dart;
  // Three embedded images and one remote one, so the two image counts differ and cannot be swapped
  // unnoticed.
  r.deltaJson =
      test::deltaText({imageOp(test::kDataImage), imageOp(test::kDataImage), imageOp(test::kDataImage),
                       imageOp(u"https://cdn.example/a.png"_qs), test::textOp("\n")});
  r.conversionWarnings = std::vector{u"第 2 页的文本框已忽略"_qs};
  // The four items spread over three groups: unsupportedTable goes to the placeholders, needsLatex
  // to the items for review, and flattenedList and importedTable to the notes. That gives the
  // counts 1, 1 and 2 in the headings.
  r.needsReviewItems =
      std::vector{reviewItem("flattenedList"), reviewItem("needsLatex", std::nullopt, u" 式 (3) "_qs),
                  reviewItem("unsupportedTable"), reviewItem("importedTable", u"informationalWarning"_qs)};
  return r;
}

// Matches the whole text of a line, bullet included. The result is null if no line has that text
// or if the label is not a ThemedLabel.
ThemedLabel* lineWithText(const DocImportPreviewPanel& panel, const QString& text) {
  for (QLabel* label : panel.lines()) {
    if (label->text() == text) return qobject_cast<ThemedLabel*>(label);
  }
  return nullptr;
}

// The test supplies the dialog title, as the panel does not. The switch has no default, so a
// compiler can warn about a newly added status; unsupportedFormat leaves it for the last return.
QString titleFor(DocImportPreviewStatus status) {
  switch (status) {
    case DocImportPreviewStatus::success:
      return u"导入预览成功"_qs;
    case DocImportPreviewStatus::needsReview:
      return u"导入需复核"_qs;
    case DocImportPreviewStatus::blockingFailure:
      return u"导入失败"_qs;
    case DocImportPreviewStatus::oracleUnavailable:
      return u"导入对照不可用"_qs;
    case DocImportPreviewStatus::unsupportedFormat:
      break;
  }
  return u"不支持的文件格式"_qs;
}

}  // namespace

class DocImportPreviewPanelTest : public QObject {
  Q_OBJECT
 private slots:
  // The expected order is fallback notice, conversion route, images, warnings, status line, review
  // groups and blocking reasons. A part with nothing to say drops out together with its heading.
  void linesOfAnswers_data() {
    QTest::addColumn<DocImportPreviewResponse>("response");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("bare success") << answer(DocImportPreviewStatus::success) << QStringList{kSuccessLine};

    // A reason made only of blanks counts as none, so the notice uses its general wording instead
    // of an empty reason.
    auto blankReason = answer(DocImportPreviewStatus::success);
    blankReason.usedFallback = true;
    blankReason.fallbackReason = u"   "_qs;
    blankReason.primaryTrack = DocImportPrimaryTrack::pandoc;
    QTest::newRow("fallback with a blank reason")
        << blankReason
        << QStringList{"文档转换已降级处理（未走 Pandoc 主轨）。写入前请仔细核对预览内容。",
                       "转换路径：Pandoc 主轨", kSuccessLine};

    // The items are regrouped by gravity, not kept in the order of the answer: flattenedList comes
    // first in the input but is shown in the last group.
    QTest::newRow("everything")
        << fullAnswer()
        << QStringList{"文档转换已降级处理：Pandoc 超时。写入前请仔细核对预览内容。",
                       "转换路径：Dart 抽取轨（降级）",
                       "图片导入",
                       "• 预览中含 3 张可导入图片；确认写入后将转为待上传，保存题目前须完成同步。",
                       "• 已引用 1 张远程或已托管图片。",
                       kChartNote,
                       "转换告警",
                       "• 第 2 页的文本框已忽略",
                       kReviewLine,
                       "内容占位 / 可能缺失（1）",
                       kBlockingHint,
                       "• 表格暂不支持完整导入",
                       "需复核（1）",
                       "• 公式需补充 LaTeX：式 (3)",
                       "转换提示（2）",
                       "• 列表结构已展平为正文",
                       "• 表格已作为组件导入，请核对版式"};

    // Without an embedded image both the upload line and the chart note are left out, while the
    // image heading stays for the remote count.
    auto remoteOnly = answer(DocImportPreviewStatus::success);
    remoteOnly.deltaJson = test::deltaText({imageOp(u"https://cdn.example/a.png"_qs), test::textOp("\n")});
    remoteOnly.primaryTrack = DocImportPrimaryTrack::referenceFixture;
    QTest::newRow("one remote image: no chart note")
        << remoteOnly
        << QStringList{"转换路径：参考样例占位", "图片导入", "• 已引用 1 张远程或已托管图片。", kSuccessLine};

    // The text lacks its closing brackets, so no image can be counted from it. The 2 in the
    // expected line comes from the two pendingUploadRequired items, which are also listed one by
    // one although they are equal.
    auto unparsable = answer(DocImportPreviewStatus::needsReview);
    unparsable.deltaJson = u"[{\"insert\":{\"image\":\"data:image/png;base64,AAAA\"}"_qs;
    unparsable.needsReviewItems =
        std::vector{reviewItem("pendingUploadRequired"), reviewItem("pendingUploadRequired")};
    QTest::newRow("unparsable Delta, pending uploads")
        << unparsable
        << QStringList{"图片导入",
                       "• 2 张图片需在确认写入后完成上传同步。",
                       kChartNote,
                       kReviewLine,
                       "转换提示（2）",
                       "• 图片已预览，确认写入后将转为待上传",
                       "• 图片已预览，确认写入后将转为待上传"};

    // An unknown reason falls back to a general line that quotes its code. The item with the
    // unknown severity "urgent" gets no line and is not counted, hence the 1 in the heading.
    auto blocked = answer(DocImportPreviewStatus::blockingFailure);
    blocked.needsReviewItems = std::vector{reviewItem("oddThing"), reviewItem("needsLatex", u"urgent"_qs)};
    blocked.blockingIssues = std::vector{u"缺少正文"_qs, u"表格嵌套过深"_qs};
    // An empty list must behave like a missing one and bring no warnings heading.
    blocked.conversionWarnings = std::vector<QString>{};
    QTest::newRow("blocking failure")
        << blocked << QStringList{kBlockedLine, "需复核（1）", "• 需人工核对（oddThing）",
                                  "阻塞原因",   "• 缺少正文",  "• 表格嵌套过深"};

    QTest::newRow("oracle unavailable")
        << answer(DocImportPreviewStatus::oracleUnavailable) << QStringList{kBlockedLine};
    QTest::newRow("unsupported format")
        << answer(DocImportPreviewStatus::unsupportedFormat) << QStringList{kBlockedLine};
  }
  void linesOfAnswers() {
    QFETCH(DocImportPreviewResponse, response);
    QFETCH(QStringList, lines);
    DocImportPreviewPanel panel(response);
    // Comparing the full list also catches extra and misplaced lines. Nothing is waited for, so
    // the image counts of these short Deltas must be ready when the constructor returns.
    QCOMPARE(panel.lineTexts(), lines);
  }

  void coloursAndWeights() {
    test::ThemedWindow w;
    // Built inside the themed page, so that its colours can be compared with those of the window.
    auto* panel = new DocImportPreviewPanel(fullAnswer(), w.page);
    const auto& c = w.colors();
    // The red as it is drawn for a text: readable where it stands.
    const QColor red = theme::readableText(c, c.destructive);
    struct Expected {
      QString text;
      QColor colour;
      int weight;
      int pixelSize;
    };
    // A sample from each kind of line. Placeholder items are red and at weight 500, items for
    // review have the normal text colour, and notes are muted; the two explanatory notes are one
    // pixel smaller than the rest.
    const QList<Expected> expected{
        {"文档转换已降级处理：Pandoc 超时。写入前请仔细核对预览内容。", red, 400, 14},
        {"转换路径：Dart 抽取轨（降级）", c.mutedForeground, 400, 14},
        {"图片导入", c.foreground, 600, 14},
        {"• 已引用 1 张远程或已托管图片。", c.foreground, 400, 14},
        {kChartNote, c.mutedForeground, 400, 13},
        {"转换告警", red, 600, 14},
        {kReviewLine, c.mutedForeground, 400, 14},
        {"内容占位 / 可能缺失（1）", red, 600, 14},
        {kBlockingHint, red, 400, 13},
        {"• 表格暂不支持完整导入", red, 500, 14},
        {"需复核（1）", c.foreground, 600, 14},
        {"• 公式需补充 LaTeX：式 (3)", c.foreground, 400, 14},
        {"转换提示（2）", c.mutedForeground, 600, 14},
        {"• 列表结构已展平为正文", c.mutedForeground, 400, 14},
    };
    // The label is checked first, so a changed wording is reported with the missing text and null
    // is never passed on to the colour check.
    for (const Expected& e : expected) {
      ThemedLabel* label = lineWithText(*panel, e.text);
      QVERIFY2(label, qPrintable(e.text));
      QCOMPARE(test::textColour(label), e.colour);
      QCOMPARE(label->font().weight(), QFont::Weight(e.weight));
      QCOMPARE(label->font().pixelSize(), e.pixelSize);
    }
    // The status line is red when nothing can be written, unlike the muted line of an answer that
    // needs review.
    auto blocked = answer(DocImportPreviewStatus::unsupportedFormat);
    blocked.blockingIssues = std::vector{u"不是 docx"_qs};
    auto* second = new DocImportPreviewPanel(blocked, w.page);
    QCOMPARE(test::textColour(lineWithText(*second, kBlockedLine)), red);
    QCOMPARE(test::textColour(lineWithText(*second, u"阻塞原因"_qs)), red);
    QCOMPARE(lineWithText(*second, u"阻塞原因"_qs)->font().weight(), QFont::Weight(600));
  }

  // A large answer is counted off the UI thread; a placeholder holds the image block's place meanwhile.
  void aLargeDeltaIsCountedOffTheUiThread() {
    auto r = answer(DocImportPreviewStatus::success);
    r.primaryTrack = DocImportPrimaryTrack::pandoc;
    // The filler alone has the threshold's length, and the JSON around it takes the text beyond
    // that, so the test follows along if the constant changes.
    const std::string filler(size_t(kImageCountOnWorkerFrom), 'x');
    r.deltaJson = test::deltaText({Json{{"insert", filler}}, imageOp(test::kDataImage), test::textOp("\n")});
    DocImportPreviewPanel panel(r);
    // Right after construction the count must still be open, with the placeholder standing in for
    // it.
    QVERIFY(!panel.imageSummary());
    QVERIFY(panel.findChild<QWidget*>(u"doc-import-image-count-placeholder"_qs));
    // The spy is attached after construction, so a signal sent from within the constructor would
    // be missed and the wait would run out after ten seconds.
    QSignalSpy ready(&panel, &DocImportPreviewPanel::imageSummaryReady);
    QVERIFY(ready.wait(10000));
    QCOMPARE(panel.imageSummary()->materializable, 1);
    QVERIFY(!panel.findChild<QWidget*>(u"doc-import-image-count-placeholder"_qs));
    // The image lines take the placeholder's position between route and status line, rather than
    // being added at the end.
    QCOMPARE(panel.lineTexts(),
             (QStringList{"转换路径：Pandoc 主轨", "图片导入",
                          "• 预览中含 1 张可导入图片；确认写入后将转为待上传，保存题目前须完成同步。",
                          kChartNote, kSuccessLine}));
  }

  // Long answers scroll inside the dialog instead of pushing it past the window.
  void aLongAnswerScrolls() {
    test::ThemedWindow w(false, {800, 600});
    auto r = answer(DocImportPreviewStatus::needsReview);
    std::vector<DocImportNeedsReviewItem> items;
    // Each item has its own number as detail, which makes sixty separate lines, more than a window
    // 600 pixels high can hold.
    for (int i = 0; i < 60; ++i) items.push_back(reviewItem("needsLatex", std::nullopt, QString::number(i)));
    r.needsReviewItems = items;
    auto* panel = new DocImportPreviewPanel(r, w.page);
    // The panel gets the height it asks for at a width of 400. If that request were not capped, it
    // would match its content and the first check below would fail.
    panel->resize(400, panel->heightForWidth(400));
    panel->show();
    // The inner widget's size hint is the height of the full content; the scroll bar's range then
    // confirms that the hidden rest can be reached.
    QVERIFY(panel->height() < panel->widget()->sizeHint().height());
    QVERIFY(panel->verticalScrollBar()->maximum() > 0);
  }

  void insideItsDialog_data() {
    QTest::addColumn<DocImportPreviewResponse>("response");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("dark");
    // Five statuses in two looks make ten rows. The look is part of both the row name and the view
    // name, so the light and dark pictures stay apart.
    for (bool dark : {false, true}) {
      const QString look = dark ? u"dark"_qs : u"light"_qs;
      auto success = answer(DocImportPreviewStatus::success);
      success.primaryTrack = DocImportPrimaryTrack::pandoc;
      success.deltaJson =
          test::deltaText({imageOp(test::kDataImage), imageOp(u"https://cdn.example/a.png"_qs)});
      success.needsReviewItems = std::vector{reviewItem("flattenedHeader")};
      auto blocking = answer(DocImportPreviewStatus::blockingFailure);
      blocking.primaryTrack = DocImportPrimaryTrack::pandoc;
      blocking.conversionWarnings = std::vector{u"OMML 公式 2 处未能识别"_qs};
      blocking.needsReviewItems =
          std::vector{reviewItem("unsupportedTable", std::nullopt, u"表 3 含嵌套表格"_qs)};
      blocking.blockingIssues = std::vector{u"文档含不支持的嵌套表格"_qs};
      // No Delta here, so this picture shows the general fallback notice and the blocking reason
      // without an image block.
      auto oracle = answer(DocImportPreviewStatus::oracleUnavailable);
      oracle.usedFallback = true;
      oracle.primaryTrack = DocImportPrimaryTrack::dart;
      oracle.blockingIssues = std::vector{u"对照服务暂不可用，请稍后重试"_qs};
      auto unsupported = answer(DocImportPreviewStatus::unsupportedFormat);
      unsupported.blockingIssues = std::vector{u"文件不是有效的 docx（ZIP）文档"_qs};
      QTest::newRow(qPrintable("success " + look)) << success << "doc-import-success-" + look << dark;
      QTest::newRow(qPrintable("needsReview " + look))
          << fullAnswer() << "doc-import-needs-review-" + look << dark;
      QTest::newRow(qPrintable("blockingFailure " + look))
          << blocking << "doc-import-blocking-failure-" + look << dark;
      QTest::newRow(qPrintable("oracleUnavailable " + look))
          << oracle << "doc-import-oracle-unavailable-" + look << dark;
      QTest::newRow(qPrintable("unsupportedFormat " + look))
          << unsupported << "doc-import-unsupported-format-" + look << dark;
    }
  }
  void insideItsDialog() {
    QFETCH(DocImportPreviewResponse, response);
    QFETCH(QString, name);
    QFETCH(bool, dark);
    test::ThemedWindow w(dark);
    QVERIFY(w.exposed);
    // Cancel is offered for every status. Only success and needsReview add a button that writes,
    // and with different labels; the other three leave nothing but cancelling.
    std::vector<views::DialogAction> actions{{.label = u"取消"_qs, .variant = views::ButtonVariant::ghost}};
    if (response.status == DocImportPreviewStatus::success)
      actions.push_back({.label = u"确认写入"_qs, .variant = views::ButtonVariant::primary});
    if (response.status == DocImportPreviewStatus::needsReview)
      actions.push_back({.label = u"仍要写入"_qs, .variant = views::ButtonVariant::primary});
    // The answer is captured by value, so the panel can be built whenever the dialog calls for it.
    auto showing = views::showActionDialog(
        w.page, titleFor(response.status), [response] { return new DocImportPreviewPanel(response); },
        actions);
    // The dialog may open with a delay, so its overlay is waited for before the view is checked
    // and before it is dismissed.
    QVERIFY(QTest::qWaitFor([&] { return w.overlay() != nullptr; }));
    VORLEN_CHECK_VIEW(&w.scope, name);
    w.overlay()->dismiss();
    // Waits until the dialog's task has finished, so that it does not outlive the window it
    // belongs to.
    QVERIFY(QTest::qWaitFor([&] { return showing.isReady(); }));
  }
};

QTEST_MAIN(DocImportPreviewPanelTest)
#include "test_doc_import_preview_panel.moc"

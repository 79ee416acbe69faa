/*
 * Checks how a report target travels: it is written into the query of the report page's location,
 * read back from there, and turned into the request that is sent. The first tests are tables of
 * plain values and need no window. The last one puts the menu button on a page of a real router
 * and follows a click through to the location it opens, which ties the button to the same query
 * format.
 */
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>
#include <QtTest>

#include "frame/router/location.h"
#include "frame/router/router.h"
#include "social/content_reports.h"
#include "social/report_menu_button.h"

using namespace vorlen;
using namespace vorlen::social;

namespace {

const Uuid kNode = Uuid::fromText(u"5d0c6a1e-2b3f-4c5d-9e8f-7a6b5c4d3e31");

// A target known by number: id 7 is set and the node id stays empty, while a node target has it
// the other way round.
UgcReportTarget learningTarget(const QString& title) {
  return {UgcReportTargetType::learningSpectrum, 7, std::nullopt, QStringLiteral("learningPage"), title};
}

}  // namespace

// Lets the type be a column of the test tables, which store their values as QVariant. The macro
// has to stand outside any namespace.
Q_DECLARE_METATYPE(vorlen::social::UgcReportTarget)

class ContentReportsTest : public QObject {
  Q_OBJECT
 private slots:
  void queryCarriesTheSetFieldsInOrder_data() {
    QTest::addColumn<UgcReportTarget>("target");
    QTest::addColumn<QString>("location");
    // The outer blanks of the title are trimmed and the inner one becomes a plus. Each Chinese
    // character is three UTF-8 bytes, so 力 turns into %E5%8A%9B.
    QTest::newRow("learning spectrum") << learningTarget(QStringLiteral("  力学 入门 "))
                                       << "/report/submit?type=learningSpectrum&intId=7&path=learningPage"
                                          "&title=%E5%8A%9B%E5%AD%A6+%E5%85%A5%E9%97%A8";
    // A title of one blank is empty once trimmed, and an empty field gets no key at all, rather
    // than a key without a value.
    QTest::newRow("blank title and path are left out")
        << UgcReportTarget{UgcReportTargetType::spectrum, 3, std::nullopt, QStringLiteral(" "),
                           QStringLiteral("")}
        << "/report/submit?type=spectrum&intId=3";
    // The slash inside the path is escaped as %2F.
    QTest::newRow("node") << UgcReportTarget{UgcReportTargetType::node, std::nullopt, kNode,
                                             QStringLiteral("previewNode/authorSpectrumDataDetail"),
                                             std::nullopt}
                          << "/report/submit?type=node&nodeId=5d0c6a1e-2b3f-4c5d-9e8f-7a6b5c4d3e31"
                             "&path=previewNode%2FauthorSpectrumDataDetail";
    QTest::newRow("general") << generalReportTarget() << "/report/submit?type=general";
  }
  void queryCarriesTheSetFieldsInOrder() {
    QFETCH(UgcReportTarget, target);
    QFETCH(QString, location);
    QCOMPARE(reportSubmitLocation(target), location);
  }

  // A malformed location never fails: it is a general report, path and title dropped.
  void parsingTheLocation_data() {
    QTest::addColumn<QString>("location");
    QTest::addColumn<UgcReportTarget>("target");
    QTest::newRow("no query") << "/report/submit" << generalReportTarget();
    // Type names are matched with their case: Spectrum is unknown although spectrum is valid, and
    // the usable id 3 doesn't save it.
    QTest::newRow("unknown type") << "/report/submit?type=Spectrum&intId=3&title=x" << generalReportTarget();
    QTest::newRow("node without node id") << "/report/submit?type=node&title=x" << generalReportTarget();
    // Only the first group of a UUID. A node target without a complete id falls back just like one
    // with none.
    QTest::newRow("node id no UUID") << "/report/submit?type=node&nodeId=5d0c6a1e&title=x"
                                     << generalReportTarget();
    QTest::newRow("letters as id") << "/report/submit?type=spectrum&intId=abc" << generalReportTarget();
    QTest::newRow("empty id") << "/report/submit?type=spectrum&intId=" << generalReportTarget();
    QTest::newRow("product without id") << "/report/submit?type=spectrumProduct" << generalReportTarget();
    // A general report that was asked for as such keeps its title, unlike one that is a fallback.
    // The pluses are read as blanks and then trimmed away.
    QTest::newRow("general with a title")
        << "/report/submit?type=general&title=+%E5%8A%9B%E5%AD%A6+"
        << UgcReportTarget{UgcReportTargetType::general, std::nullopt, std::nullopt, std::nullopt,
                           QStringLiteral("力学")};
    // Capitals in the id make no difference, since the parsed UUIDs are compared and not their
    // text.
    QTest::newRow("node id in capitals")
        << "/report/submit?type=node&nodeId=5D0C6A1E-2B3F-4C5D-9E8F-7A6B5C4D3E31&path=previewNode"
        << UgcReportTarget{UgcReportTargetType::node, std::nullopt, kNode, QStringLiteral("previewNode"),
                           std::nullopt};
    // Writes with one function and reads with the other, so a change to the query format in just
    // one of them shows up here.
    QTest::newRow("round trip") << reportSubmitLocation(learningTarget(QStringLiteral("力学")))
                                << learningTarget(QStringLiteral("力学"));
  }
  void parsingTheLocation() {
    QFETCH(QString, location);
    QFETCH(UgcReportTarget, target);
    QCOMPARE(parseReportTarget(router::Location::parse(location).queryParameters()), target);
  }

  // The target goes as it is held; a note of blanks is no note.
  void theRequestOfAReport() {
    const UgcReportTarget node{UgcReportTargetType::node, std::nullopt, kNode, QStringLiteral("previewNode"),
                               QStringLiteral("受力分析")};
    const CreateUgcReportRequest blank =
        reportRequestOf(QStringLiteral("  \n "), UgcReportReason::bullying, node);
    QCOMPARE(blank.targetType, UgcReportTargetType::node);
    QCOMPARE(blank.targetNodeId, std::optional<Uuid>(kNode));
    QCOMPARE(blank.targetDisplayTitle, std::optional<QString>(QStringLiteral("受力分析")));
    QVERIFY(!blank.detail);
    // The key is left out of the JSON altogether, not sent as null or as an empty string.
    QVERIFY(!blank.toJson().contains("detail"));
    QCOMPARE(reportRequestOf(QStringLiteral(" 有侮辱性语言 "), UgcReportReason::other, node).detail,
             std::optional<QString>(QStringLiteral("有侮辱性语言")));
    // Built from local time and formatted as local time, so the result doesn't depend on the time
    // zone of the machine. Month, day and hour are padded to two digits.
    QCOMPARE(
        formatReportTime(Timestamp::fromQDateTime(QDateTime(QDate(2025, 3, 7), QTime(9, 5), Qt::LocalTime))),
        QStringLiteral("2025/03/07 09:05"));
  }

  void theItemOpensTheReportPageForTheTarget() {
    router::RouterConfig config;
    config.routes = {
        router::Route::page(QStringLiteral("home"), QStringLiteral("/"),
                            [](const router::RouterState&) -> QWidget* {
                              auto* page = new QWidget;
                              auto* layout = new QVBoxLayout(page);
                              layout->addWidget(new ReportMenuButton(learningTarget(QStringLiteral("力学"))));
                              return page;
                            }),
        router::Route::page(QStringLiteral("reportSubmit"), QStringLiteral("/report/submit"),
                            [](const router::RouterState&) -> QWidget* { return new QLabel; }),
    };
    router::Router router(std::move(config));
    router.start();
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(router.view());
    window.resize(400, 300);
    window.show();
    // The button needs to be on screen before a mouse click can be sent to it and a menu opened
    // from it.
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    auto* button = router.currentPage()->findChild<ReportMenuButton*>();
    QVERIFY(button);
    QCOMPARE(button->toolTip(), QStringLiteral("更多操作"));
    QCOMPARE(button->accessibleName(), QStringLiteral("更多操作"));
    QTest::mouseClick(button, Qt::LeftButton);
    // openMenu is null while no menu is open, so it serves below as the sign of both opening and
    // closing.
    QTRY_VERIFY(button->openMenu());
    QCOMPARE(button->openMenu()->actions().size(), 1);
    QCOMPARE(button->reportAction()->text(), QStringLiteral("举报"));
    // A second press closes the menu again.
    button->click();
    QTRY_VERIFY(!button->openMenu());

    button->click();
    QTRY_VERIFY(button->openMenu());
    // Triggers the action itself instead of clicking at a place in the menu, so the test doesn't
    // depend on the menu's layout.
    button->reportAction()->trigger();
    QTRY_VERIFY(!button->openMenu());
    // The report page is pushed on top of home, so going back returns to the page the report was
    // started from.
    QCOMPARE(router.depth(), 2);
    QCOMPARE(router.currentLocation(),
             QStringLiteral(
                 "/report/submit?type=learningSpectrum&intId=7&path=learningPage&title=%E5%8A%9B%E5%AD%A6"));
  }
};

QTEST_MAIN(ContentReportsTest)
#include "test_content_reports.moc"

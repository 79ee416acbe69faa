#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>
#include <QtTest>

#include "frame/router/router.h"
#include "social/report_menu_button.h"

using namespace vorlen;
using namespace vorlen::social;

namespace {

const Uuid kNode = Uuid::fromText(u"5d0c6a1e-2b3f-4c5d-9e8f-7a6b5c4d3e31");

UgcReportTarget learningTarget(const QString& title) {
  return {UgcReportTargetType::learningSpectrum, 7, std::nullopt, QStringLiteral("learningPage"), title};
}

}  // namespace

Q_DECLARE_METATYPE(vorlen::social::UgcReportTarget)

class ContentReportsTest : public QObject {
  Q_OBJECT
 private slots:
  void queryCarriesTheSetFieldsInOrder_data() {
    QTest::addColumn<UgcReportTarget>("target");
    QTest::addColumn<QString>("location");
    QTest::newRow("learning spectrum") << learningTarget(QStringLiteral("  力学 入门 "))
                                       << "/report/submit?type=learningSpectrum&intId=7&path=learningPage"
                                          "&title=%E5%8A%9B%E5%AD%A6+%E5%85%A5%E9%97%A8";
    QTest::newRow("blank title and path are left out")
        << UgcReportTarget{UgcReportTargetType::spectrum, 3, std::nullopt, QStringLiteral(" "),
                           QStringLiteral("")}
        << "/report/submit?type=spectrum&intId=3";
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
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    auto* button = router.currentPage()->findChild<ReportMenuButton*>();
    QVERIFY(button);
    QCOMPARE(button->toolTip(), QStringLiteral("更多操作"));
    QCOMPARE(button->accessibleName(), QStringLiteral("更多操作"));
    QTest::mouseClick(button, Qt::LeftButton);
    QTRY_VERIFY(button->openMenu());
    QCOMPARE(button->openMenu()->actions().size(), 1);
    QCOMPARE(button->reportAction()->text(), QStringLiteral("举报"));
    // A second press closes the menu again.
    button->click();
    QTRY_VERIFY(!button->openMenu());

    button->click();
    QTRY_VERIFY(button->openMenu());
    button->reportAction()->trigger();
    QTRY_VERIFY(!button->openMenu());
    QCOMPARE(router.depth(), 2);
    QCOMPARE(router.currentLocation(),
             QStringLiteral(
                 "/report/submit?type=learningSpectrum&intId=7&path=learningPage&title=%E5%8A%9B%E5%AD%A6"));
  }
};

QTEST_MAIN(ContentReportsTest)
#include "test_content_reports.moc"

// The drill calibration console in the whole app as the seed's admin: the stored gate shown, edits that
// do and do not make it dirty, a saved edit with the new distribution, and the unseeded and failing cases.
#include <QLayout>
#include <QScrollArea>

#include "admin/admin_widgets.h"
#include "admin/drill_calibration_form.h"
#include "admin/drill_calibration_page.h"
#include "admin_app.h"
#include "frame/views/icon_view.h"

using namespace vorlen;
using namespace vorlen::test;

// Qt Test runs init() and cleanup() around each test and each data row, so a test may change the
// server's calibration, seats and failing set without the next one seeing it. Results are checked
// on both sides: in the page's widgets and in the record the server keeps.
class TestDrillCalibration : public QObject {
  Q_OBJECT

  std::unique_ptr<AdminApp> app_;

  admin::AdminDrillCalibrationPage* page() const { return app_->page<admin::AdminDrillCalibrationPage>(); }
  // Look and start come before opening the route. The wait ends when the page is idle and shows
  // either the form or the load error. The field is dereferenced before the error is looked for,
  // so it has to exist even when loading failed. A timeout returns from this helper, not from the
  // calling test.
  void openConsole(const QString& mode = QStringLiteral("light")) {
    app_->setLook(mode);
    app_->start();
    app_->open(QStringLiteral("/admin/drill-calibration"));
    QTRY_VERIFY_WITH_TIMEOUT(
        !page()->busy() && (app_->widget(QStringLiteral("drill-cal-halfLifeDays"))->isVisible() ||
                            app_->widget(QStringLiteral("admin.drillCalibration.loadError"))),
        kBound);
  }
  QLineEdit* field(const char* key) const {
    return app_->widget<QLineEdit>(QStringLiteral("drill-cal-") + QString::fromLatin1(key));
  }
  // Replaces the text through key events, as an operator would: "14.0" is selected, deleted, and
  // the new text typed. QLineEdit emits textEdited for typed input but not for setText(), and a
  // validator sees each key.
  void edit(const char* key, const QString& text) {
    field(key)->setFocus();
    field(key)->selectAll();
    QTest::keyClick(field(key), Qt::Key_Delete);
    QTest::keyClicks(field(key), text);
  }
  // Goes through the form's own fieldsOf(), so the expected text has the page's number format (a
  // stored 14 reads "14.0") and the format is not written down twice.
  static QString fieldsTextOf(const QString& key, const AdminDrillCalibrationConfigView& config) {
    const admin::DrillCalibrationFields f = admin::fieldsOf(config);
    if (key == u"leakThreshold") return f.leakThreshold;
    if (key == u"recoverThreshold") return f.recoverThreshold;
    if (key == u"halfLifeDays") return f.halfLifeDays;
    if (key == u"minVerifiedSamples") return f.minVerifiedSamples;
    // Whatever key is not named above ends here, so a new field needs its own line before this
    // one.
    return f.verifyWindowDays;
  }
  // Visibility is taken relative to the page, so it does not depend on whether the window is on
  // screen. A badge that does not exist counts as not shown.
  bool badgeShown() const {
    auto* badge = app_->widget(QStringLiteral("admin.drillCalibration.unsavedBadge"));
    return badge && badge->isVisibleTo(page());
  }
  // The value under a figure's label.
  QString figure(const QString& label) const {
    // A box matches when it holds exactly two labels and the first has the wanted text; the second
    // is then the value. This relies on the label being created before its value. Without a match
    // the result is an empty string, which fails the comparison instead of crashing.
    for (auto* box : page()->findChildren<QWidget*>(QStringLiteral("drill-figure"))) {
      const auto labels = box->findChildren<QLabel*>();
      if (labels.size() == 2 && labels.at(0)->text() == label) return labels.at(1)->text();
    }
    return {};
  }

 private slots:
  // The app is signed in but not started, which leaves a test room to change the server before the
  // page loads from it.
  void init() {
    app_ = std::make_unique<AdminApp>();
    app_->signInAsAdmin();
  }
  void cleanup() { app_.reset(); }

  void anEditIsSavedWithTheNewDistribution_data() {
    QTest::addColumn<QString>("mode");
    QTest::newRow("light") << "light";
    QTest::newRow("dark") << "dark";
  }
  // Walks one form through its states in order: clean, dirty, discarded, unreadable, dirty again,
  // saved. Each step starts from what the previous one left, so steps cannot be moved freely.
  void anEditIsSavedWithTheNewDistribution() {
    QFETCH(QString, mode);
    openConsole(mode);
    QCOMPARE(field("halfLifeDays")->text(), QStringLiteral("14.0"));
    QCOMPARE(field("leakThreshold")->text(), QStringLiteral("0.35"));
    QCOMPARE(field("minVerifiedSamples")->text(), QStringLiteral("5"));
    QVERIFY(app_->widget(QStringLiteral("drill-cal-mode-enforce")));
    QVERIFY(!badgeShown());
    auto* save = app_->button(QStringLiteral("admin.drillCalibration.saveButton"));
    QVERIFY(!save->isEnabled());
    QCOMPARE(figure(QStringLiteral("未发言")), QStringLiteral("3"));
    QCOMPARE(figure(QStringLiteral("p p90")), QStringLiteral("0.58"));

    // "14" and the shown "14.0" are the same number in different text, so the form must stay
    // clean. The comparison behind the badge is by value, not by characters.
    edit("halfLifeDays", QStringLiteral("14"));
    QVERIFY(!badgeShown());
    edit("halfLifeDays", QStringLiteral("14.5"));
    QVERIFY(badgeShown());
    QVERIFY(save->isEnabled());
    QVERIFY(app_->button(QStringLiteral("admin.drillCalibration.discardButton"))->isVisible());
    VORLEN_CHECK_VIEW(app_->host.get(), QStringLiteral("admin-drill-calibration-") + mode);
    app_->click(QStringLiteral("admin.drillCalibration.discardButton"));
    QCOMPARE(field("halfLifeDays")->text(), QStringLiteral("14.0"));
    QVERIFY(!badgeShown());

    // Unreadable text gives no value to save, so with nothing else changed the badge stays away
    // and the button stays disabled.
    edit("minVerifiedSamples", QStringLiteral("abc"));
    QVERIFY(!badgeShown());
    QVERIFY(!save->isEnabled());
    edit("minVerifiedSamples", QStringLiteral("2"));
    QTest::mouseClick(app_->widget<QAbstractButton>(QStringLiteral("drill-cal-option-shadow")),
                      Qt::LeftButton);
    // The mode widget carries the mode in its name: it was drill-cal-mode-enforce at opening, and
    // the name with shadow appears once the choice has been taken over.
    QTRY_VERIFY_WITH_TIMEOUT(app_->widget(QStringLiteral("drill-cal-mode-shadow")), kBound);
    QVERIFY(badgeShown());
    // One kind of mark for every mode: a ring, in the primary colour in the chosen one (which also draws a
    // dot inside it).
    for (const char* mode : {"off", "shadow"}) {
      // With shadow chosen, "off" takes the muted arm of the role check below and "shadow" the
      // primary one, so both are covered.
      auto* option =
          app_->widget<QAbstractButton>(QStringLiteral("drill-cal-option-") + QString::fromLatin1(mode));
      auto* mark = option->findChild<views::IconView*>();
      QVERIFY(mark);
      QCOMPARE(mark->icon(), views::AppIcon::circle);
      QCOMPARE(mark->role(),
               option->isChecked() ? views::IconRole::primary : views::IconRole::mutedForeground);
    }
    app_->click(QStringLiteral("admin.drillCalibration.saveButton"));
    QTRY_VERIFY_WITH_TIMEOUT(app_->toasts().contains(QStringLiteral("已保存，新复习坐席立即生效")), kBound);
    // The toast is not taken as the end of the save: the page must also be idle before its badge,
    // fields and figures are read.
    QTRY_VERIFY_WITH_TIMEOUT(!page()->busy(), kBound);
    QVERIFY(!badgeShown());
    QCOMPARE(field("minVerifiedSamples")->text(), QStringLiteral("2"));
    // A reference into the server's own record, so the lines below read what the save left there.
    const auto& stored = standin::adminConsolesOf(app_->server).calibration;
    QCOMPARE(stored.minVerifiedSamples, 2);
    QCOMPARE(stored.mode, QStringLiteral("shadow"));
    // The minimum went from 5 to 2 and this figure from 3 to 0, which shows that the distribution
    // was renewed along with the settings.
    QCOMPARE(figure(QStringLiteral("未发言")), QStringLiteral("0"));
    auto* card = app_->widget(QStringLiteral("admin.drillCalibration.distribution"));
    // The card has to be scrolled into the column's visible part before the picture is taken.
    app_->widget<QScrollArea>(QStringLiteral("admin-page-column"))->ensureWidgetVisible(card);
    VORLEN_CHECK_VIEW(app_->host.get(), QStringLiteral("admin-drill-distribution-") + mode);
  }

  // Texts that are no decimal number (toDouble alone reads "nan" and "inf") are refused at their field:
  // its error shows, the page stays clean, and a save for another change sends the stored value.
  void textsThatAreNoNumberAreRefusedAtTheField_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::newRow("nan") << "leakThreshold"
                         << "nan";
    QTest::newRow("inf") << "halfLifeDays"
                         << "inf";
    QTest::newRow("-inf") << "recoverThreshold"
                          << "-inf";
    QTest::newRow("beyond a double") << "leakThreshold"
                                     << "1e999";
    QTest::newRow("a word") << "minVerifiedSamples"
                            << "abc";
    QTest::newRow("a fraction for a whole number") << "verifyWindowDays"
                                                   << "2.5";
  }
  // The refused text is left in its field while another setting is changed and saved; that is how
  // the test sees which value goes out for the refused field.
  void textsThatAreNoNumberAreRefusedAtTheField() {
    QFETCH(QString, key);
    QFETCH(QString, text);
    openConsole();
    const auto& stored = standin::adminConsolesOf(app_->server).calibration;
    // The lambda has no declared return type, so all its returns must have the same one; the two
    // whole-number settings are converted to double for that.
    const auto valueOf = [&key](const AdminDrillCalibrationConfigView& c) {
      if (key == u"leakThreshold") return c.leakThreshold;
      if (key == u"recoverThreshold") return c.recoverThreshold;
      if (key == u"halfLifeDays") return c.halfLifeDays;
      if (key == u"minVerifiedSamples") return double(c.minVerifiedSamples);
      return double(c.verifyWindowDays);
    };
    // Copied before the edit. Since stored refers to the live record, comparing it later with
    // itself would prove nothing.
    const double before = valueOf(stored);
    auto* error = app_->widget(QStringLiteral("drill-cal-") + key + QStringLiteral("-error"));
    QVERIFY(error && !error->isVisibleTo(page()));
    // The line under the error (the field's explanation) stays where it was.
    QLayout* box = error->parentWidget()->layout();
    // Takes the layout item right after the error. A spacer there would give a null widget, which
    // the next check catches.
    QWidget* below = box->itemAt(box->indexOf(error) + 1)->widget();
    QVERIFY(below);
    const auto placeBelow = [&] {
      // Qt posts layout changes as events. Without delivering them first, the old position would
      // be measured and a real shift would go unnoticed.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
      return below->mapTo(error->parentWidget(), QPoint());
    };
    const QPoint belowAt = placeBelow();
    // The temporary byte array lives until the end of the full statement, so the key pointer stays
    // valid throughout edit().
    edit(key.toLatin1().constData(), text);
    QVERIFY(error->isVisibleTo(page()));
    // The error line had its room: nothing below it moves.
    QCOMPARE(placeBelow(), belowAt);
    QVERIFY(!badgeShown());
    QVERIFY(!app_->button(QStringLiteral("admin.drillCalibration.saveButton"))->isEnabled());
    // Changing the mode makes the page dirty by itself, so a save becomes possible with the bad
    // text still in place.
    QTest::mouseClick(app_->widget<QAbstractButton>(QStringLiteral("drill-cal-option-off")), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(badgeShown(), kBound);
    app_->click(QStringLiteral("admin.drillCalibration.saveButton"));
    QTRY_VERIFY_WITH_TIMEOUT(app_->toasts().contains(QStringLiteral("已保存，新复习坐席立即生效")), kBound);
    QTRY_VERIFY_WITH_TIMEOUT(!page()->busy(), kBound);
    QCOMPARE(stored.mode, QStringLiteral("off"));
    QCOMPARE(valueOf(stored), before);
    // The form shows what was stored again, without the error.
    QCOMPARE(field(key.toLatin1().constData())->text(), fieldsTextOf(key, stored));
    QVERIFY(!error->isVisibleTo(page()));
  }

  void histogramBarsAreSharesOfTheLargestBucket() {
    auto& consoles = standin::adminConsolesOf(app_->server);
    // One seat falls in the first bucket and two in the third, so the largest count is 2 and the
    // bars are 1/2 = 0.5 and 2/2 = 1.0; empty buckets still get a bar of 0. The seats are set
    // before the page loads them.
    consoles.seats = {{.p = 0.1, .nEff = 6}, {.p = 0.5, .nEff = 6}, {.p = 0.5, .nEff = 6}};
    openConsole();
    QList<double> fractions;
    for (auto* bar : page()->findChildren<admin::DistributionBar*>()) fractions << bar->fraction();
    QCOMPARE(fractions, (QList<double>{0.5, 0.0, 1.0, 0.0, 0.0}));
  }

  void withoutVerifiedSamplesTheDistributionIsEmpty() {
    // The one seat is still pending, so it gives no verified sample: the page says so in words and
    // draws no bars at all, not five empty ones.
    standin::adminConsolesOf(app_->server).seats = {{.p = 0.4, .nEff = 1, .pending = true}};
    openConsole();
    QTRY_VERIFY_WITH_TIMEOUT(app_->shows(QStringLiteral("尚无核实样本")), kBound);
    QVERIFY(page()->findChildren<admin::DistributionBar*>().isEmpty());
  }

  // The form is still visible, as openConsole() waits for it, but its field, option and save
  // button are disabled together.
  void anUnseededGateCannotBeEdited() {
    standin::adminConsolesOf(app_->server).calibration.seeded = false;
    openConsole(QStringLiteral("dark"));
    QVERIFY(app_->widget(QStringLiteral("admin.drillCalibration.unseeded"))->isVisible());
    QVERIFY(!field("leakThreshold")->isEnabled());
    QVERIFY(!app_->button(QStringLiteral("admin.drillCalibration.saveButton"))->isEnabled());
    QVERIFY(!app_->widget<QAbstractButton>(QStringLiteral("drill-cal-option-off"))->isEnabled());
  }

  // Covers a failed load that is retried and then a failed save. Names in the failing set stand
  // for server methods and fail until they are removed.
  void failuresKeepTheOperatorsEdits() {
    auto& consoles = standin::adminConsolesOf(app_->server);
    consoles.failing.insert(QStringLiteral("getDrillCalibrationConfig"));
    openConsole();
    QVERIFY(app_->widget(QStringLiteral("admin.drillCalibration.loadError")));
    QTRY_VERIFY_WITH_TIMEOUT(app_->shows(QStringLiteral("加载失败："), false), kBound);
    consoles.failing.clear();
    app_->click(QStringLiteral("admin.drillCalibration.retry"));
    QTRY_VERIFY_WITH_TIMEOUT(field("leakThreshold")->isVisible(), kBound);

    consoles.failing.insert(QStringLiteral("saveDrillCalibrationConfig"));
    edit("leakThreshold", QStringLiteral("0.4"));
    app_->click(QStringLiteral("admin.drillCalibration.saveButton"));
    QTRY_VERIFY_WITH_TIMEOUT(app_->widget(QStringLiteral("admin.drillCalibration.saveError")), kBound);
    QTRY_VERIFY_WITH_TIMEOUT(!page()->busy(), kBound);
    QCOMPARE(field("leakThreshold")->text(), QStringLiteral("0.4"));
    QVERIFY(badgeShown());
    // The server still has 0.35 while the field has 0.4 and the badge is on, so the edit can be
    // saved again without retyping.
    QCOMPARE(consoles.calibration.leakThreshold, 0.35);
  }
};

// The class with Q_OBJECT is declared in a .cpp, so its generated .moc has to be included below
// it.
QTEST_MAIN(TestDrillCalibration)
#include "test_drill_calibration.moc"

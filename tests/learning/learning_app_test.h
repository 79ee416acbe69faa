#pragma once
// The learning page in the real app against the stand-in: a reader signed in, the page's own views, and
// the clicks and checks the app-level learning tests share.
#include <QAbstractButton>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include "flow/canvas/flow_column_canvas.h"
#include "flow/canvas/solution_flow_canvas.h"
#include "frame/hub/signed_home_page.h"
#include "frame/theme/theme_scope.h"
#include "frame/theme/theme_settings_store.h"
#include "learning/learning_flow_pane.h"
#include "learning/learning_page_body.h"
#include "learning/learning_page_notifier.h"
#include "learning/learning_page_view.h"
#include "run_task.h"
#include "settings_app.h"
#include "stand_in_learning.h"
#include "view_checks.h"

namespace vorlen::test {

const QString kReaderPhone = QStringLiteral("13900002222");
const QString kSeededReaderPhone = QStringLiteral("13900000000");

// The seeded learning spectrum, given to the signed-in reader (and, for the grid, a second one).
inline Json learningSeed(int count) {
  QFile file(QStringLiteral(VORLEN_LEARNING_SEED));
  if (!file.open(QIODevice::ReadOnly)) qFatal("learning seed missing");
  const Json seed = parseJson(file.readAll());
  Json spectra = Json::array();
  for (int i = 0; i < count; ++i) {
    Json entry = seed.at("learningSpectra").at(0);
    entry.erase("reader");
    entry["phone"] = toStdString(kReaderPhone);
    entry["id"] = 21 + i;
    if (i > 0) entry["spectrumName"] = toStdString(QStringLiteral("第二本题谱"));
    spectra.push_back(entry);
  }
  Json out = Json::object();
  out["learningSpectra"] = spectra;
  return out;
}

// The Delta text with a line that refers to the node of that key, as the seed writes references.
inline QString withReference(const QString& delta, const QString& key) {
  Json ops = parseJson(delta.toUtf8());
  Json chip = Json::object();
  chip["insert"]["nodes"]["ref"] = toStdString(key);
  ops.push_back(chip);
  Json end = Json::object();
  end["insert"] = "\n";
  ops.push_back(end);
  return QString::fromUtf8(dumpJson(ops));
}

// The app-level learning tests: one app per test function, its page and state, and the reader's clicks.
class LearningAppTest : public QObject {
 protected:
  std::unique_ptr<SettingsApp> app_;
  QString theme_;

  void startReader(int spectra, int width = 1000, int height = 720) {
    app_->signIn(kReaderPhone, false, true);
    if (spectra > 0) app_->server.seed(learningSeed(spectra));
    app_->preferences->setValue(QString::fromLatin1(theme::kThemeModeKey), theme_);
    app_->start(QStringLiteral("/"), true);
    app_->host->resize(width, height);
    app_->host->show();
    QVERIFY(QTest::qWaitForWindowExposed(app_->host.get()));
    QTRY_VERIFY_WITH_TIMEOUT(themeScope() && themeScope()->theme().dark == (theme_ == u"dark"), kBound);
  }
  // The seeded reader signs in through the SMS page, as a user does.
  void signInAsTheSeededReader() {
    app_->server.seedFromFile(QStringLiteral(VORLEN_LEARNING_SEED));
    app_->preferences->setValue(QString::fromLatin1(theme::kThemeModeKey), theme_);
    app_->start(QStringLiteral("/phone-auth?step=sms"), false);
    app_->host->resize(1000, 720);
    app_->host->show();
    QVERIFY(QTest::qWaitForWindowExposed(app_->host.get()));
    auto* agreement = app_->host->findChild<QCheckBox*>(QStringLiteral("agreement-check"));
    QTRY_VERIFY_WITH_TIMEOUT(agreement = app_->host->findChild<QCheckBox*>(QStringLiteral("agreement-check")),
                             kBound);
    if (!agreement->isChecked()) {
      QTest::mouseClick(agreement, Qt::LeftButton, {},
                        QPoint(agreement->height() / 2, agreement->height() / 2));
    }
    auto* phone = app_->host->findChild<QLineEdit*>(QStringLiteral("phone-field"));
    QVERIFY(phone);
    QTest::keyClicks(phone, kSeededReaderPhone);
    QTest::mouseClick(app_->host->findChild<QPushButton*>(QStringLiteral("send-code")), Qt::LeftButton);
    QLineEdit* code = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        (code = app_->host->findChild<QLineEdit*>(QStringLiteral("code-field"))) && code->isVisible(),
        kBound);
    QTest::keyClicks(code, *app_->server.sms().lastCode(kSeededReaderPhone));
    QTest::keyClick(code, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(app_->location(), QStringLiteral("/"), kBound);
    QTRY_VERIFY_WITH_TIMEOUT(themeScope() && themeScope()->theme().dark == (theme_ == u"dark"), kBound);
  }
  theme::ThemeScope* themeScope() const { return app_->host->findChild<theme::ThemeScope*>(); }
  void check(const QString& name, const ViewCheckOptions& options = {}) {
    QCoreApplication::processEvents();
    VORLEN_CHECK_VIEW(app_->host.get(), name + u'-' + theme_, options);
  }
  standin::LearningData& data() { return standin::learningDataOf(app_->server); }
  learning::LearningPageView* page() const { return app_->host->findChild<learning::LearningPageView*>(); }
  learning::LearningPageBody* body() const { return page() ? page()->body() : nullptr; }
  const learning::LearningPageState* state() {
    state::StateContainer* c = state::StateScope::containerOf(page());
    return c ? c->notifier(learning::learningPageProvider).current() : nullptr;
  }
  learning::LearningPageNotifier& notifier() {
    return state::StateScope::containerOf(page())->notifier(learning::learningPageProvider);
  }
  // Clicks the visible button of the page (or of an open dialog) with that object name.
  void click(const QString& name) {
    QAbstractButton* button = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((button = visibleButton(name)) && button->isEnabled(), kBound);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
  }
  QAbstractButton* visibleButton(const QString& name) const {
    if (auto* inDialog = buttonInOpenDialog(name); inDialog && inDialog->isVisible()) return inDialog;
    for (auto* button : app_->host->findChildren<QAbstractButton*>(name)) {
      if (button->isVisible()) return button;
    }
    return nullptr;
  }
  // The visible widget of that name (a rebuilt page's old views wait hidden for their deletion).
  template <class W>
  W* shown(const QString& name) const {
    for (auto* w : app_->host->findChildren<W*>(name)) {
      if (w->isVisible()) return w;
    }
    return nullptr;
  }
  void waitIdle() {
    QTRY_VERIFY_WITH_TIMEOUT(state() && !state()->isLoading, kBound);
    QCoreApplication::processEvents();
  }
  void openSpectraTab() {
    auto* hub = app_->host->findChild<hub::SignedHomePage*>();
    QVERIFY(hub);
    QTest::mouseClick(hub->tabButton(1), Qt::LeftButton);
    QTRY_COMPARE(hub->currentTab(), 1);
  }
  // The seeded spectrum's page, opened by its route, its chooser shown.
  void openLearningPage() {
    app_->router()->go(QStringLiteral("/learning/21"));
    QTRY_VERIFY_WITH_TIMEOUT(page() && page()->shown() == learning::LearningPageView::Shown::chooser, kBound);
  }
  standin::LearningModel& model() { return data().spectra.at(21); }
  QString token(const QString& key) { return data().nodeToken(21, key); }
  QString title() { return state() && state()->currentNode ? state()->currentNode->title : QString(); }
  // The shown question's reference chip, as the reader taps it.
  void tapQuestionChip() {
    QWidget* chip = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(chip = shown<QWidget>(QStringLiteral("child-node-embed")), kBound);
    QTest::mouseClick(chip, Qt::LeftButton, {}, chip->rect().center());
  }
  // The canvas of the shown answer flow.
  flow_canvas::SolutionFlowCanvas* flowCanvas() const {
    for (auto* pane : app_->host->findChildren<learning::LearningFlowCanvas*>()) {
      if (!pane->isVisible()) continue;
      if (auto* column = qobject_cast<flow_canvas::FlowColumnCanvas*>(pane->display()))
        return column->canvas();
    }
    return nullptr;
  }
};

}  // namespace vorlen::test

// The look checker on small pages that show each fault once: an icon drawn black on the dark look, a
// faint text, a text cut off by its own box and one cut off by its parent; and what it leaves alone.
#include <QLabel>
#include <QToolButton>
#include <QtTest>

#include "frame/theme/theme_scope.h"
#include "frame/views/icon_button.h"
#include "frame/views/icons.h"
#include "frame/views/modal_overlay.h"
#include "view_checks.h"

using namespace vorlen;
using namespace vorlen::test;

namespace {

// A page in the dark look; it is shown when it is checked.
struct DarkPage {
  theme::ThemeScope scope{
      theme::themeFor({.mode = theme::AppThemeModeOption::dark}, theme::Brightness::light)};
  DarkPage() { scope.resize(320, 200); }
  const theme::ThemeColors& colors() const { return scope.theme().colors; }
  ViewReport check(const ViewCheckOptions& options = {}) {
    scope.show();
    return checkView(&scope, options);
  }
};

QLabel* label(const QString& text, QWidget* parent, QPoint at) {
  auto* l = new QLabel(text, parent);
  l->adjustSize();
  l->move(at);
  return l;
}

QStringList kinds(const ViewReport& report) {
  QStringList out;
  for (const ViewFault& f : report.faults) {
    out << (f.kind == ViewFault::Kind::lowContrast ? QStringLiteral("contrast ")
                                                   : QStringLiteral("clipped ")) +
               f.widget.section(u' ', 0, 0);
  }
  return out;
}

}  // namespace

class TestViewChecks : public QObject {
  Q_OBJECT
 private slots:
  void readablePageHasNoFaults() {
    DarkPage page;
    label(QStringLiteral("标题"), &page.scope, {10, 10});
    auto* icon = new views::IconButton(views::AppIcon::user, 24, views::IconRole::foreground, &page.scope);
    icon->move(10, 60);
    const ViewReport report = page.check();
    QVERIFY2(report.ok(), qPrintable(report.text()));
    QCOMPARE(report.textsChecked, 1);
    QCOMPARE(report.iconsChecked, 1);
  }

  // The icon a button was given where the palette was still the light one: black on the dark page.
  void iconInTheWrongColourIsFound() {
    DarkPage page;
    auto* button = new QToolButton(&page.scope);
    button->setObjectName(QStringLiteral("account"));
    button->setAutoRaise(true);
    button->setIcon(views::iconOf(views::AppIcon::user, 24, Qt::black));
    button->setIconSize(QSize(24, 24));
    button->move(10, 10);
    QCOMPARE(kinds(page.check()), QStringList{"contrast QToolButton#account"});
  }

  void faintTextIsFoundAndDisabledTextIsLeftAlone() {
    DarkPage page;
    QLabel* faint = label(QStringLiteral("几乎看不见"), &page.scope, {10, 10});
    faint->setObjectName(QStringLiteral("faint"));
    QPalette p = faint->palette();
    p.setColor(QPalette::WindowText, page.colors().background.lighter(130));
    faint->setPalette(p);
    QLabel* off = label(QStringLiteral("不可用"), &page.scope, {10, 50});
    off->setPalette(p);
    off->setEnabled(false);
    QCOMPARE(kinds(page.check()), QStringList{"contrast QLabel#faint"});
    // A look fixed on purpose is exempted by name.
    QVERIFY(page.check({.exempt = {QStringLiteral("faint")}}).ok());
  }

  void textCutOffByItsBoxOrItsParentIsFound() {
    DarkPage page;
    QLabel* low = label(QStringLiteral("高度不够"), &page.scope, {10, 10});
    low->setObjectName(QStringLiteral("low"));
    low->setFixedHeight(low->height() / 2);
    auto* strip = new QWidget(&page.scope);
    strip->setGeometry(0, 100, 320, 30);
    QLabel* beyond = label(QStringLiteral("超出了它的父控件"), strip, {250, 5});
    beyond->setObjectName(QStringLiteral("beyond"));
    const ViewReport report = page.check();
    QCOMPARE(kinds(report), (QStringList{"clipped QLabel#low", "clipped QLabel#beyond"}));
    QVERIFY(report.faults[1].detail.contains(QStringLiteral("cut off by")));
  }

  // With a dialog open only the dialog is there to read: the dimmed page under it is not judged.
  void openDialogIsJudgedAlone() {
    DarkPage page;
    QLabel* faint = label(QStringLiteral("页面上的文字"), &page.scope, {10, 10});
    QPalette p = faint->palette();
    p.setColor(QPalette::WindowText, page.colors().background.lighter(130));
    faint->setPalette(p);
    auto* body = new QLabel(QStringLiteral("对话框"));
    auto* overlay = new views::ModalOverlay(faint, body, views::ModalOverlay::Placement::center, true);
    QVERIFY(page.check().ok());
    overlay->dismiss();
  }
};

QTEST_MAIN(TestViewChecks)
#include "test_view_checks.moc"

// The look checker on small pages that show each fault once: an icon drawn black on the dark look (alone
// or beside a button's text), a faint text (also one a painted view draws), a text cut off by its own box
// and one cut off by its parent, content cut where its scroll area cannot scroll, a block laid into a
// text shorter than its content, a floating control over a scroll bar, a tip over a text, a painted title or
// a painted view's card, a scroll bar's handle that does not stand out from its groove, a text readable
// only at 3:1, a field whose edge does not stand out, stock push buttons, selects and labelled tool
// buttons; and what it leaves alone.
#include <QAccessibleWidget>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QToolButton>
#include <QtTest>

#include "frame/theme/contrast_roles.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/form_fields.h"
#include "frame/views/icon_button.h"
#include "frame/views/icons.h"
#include "frame/views/kit_button.h"
#include "frame/views/modal_overlay.h"
#include "view_checks.h"

using namespace vorlen;
using namespace vorlen::test;

namespace {

// A page in the dark (or the light) look; it is shown when it is checked.
struct DarkPage {
  theme::ThemeScope scope;
  explicit DarkPage(bool dark = true)
      : scope(theme::themeFor(
            {.mode = dark ? theme::AppThemeModeOption::dark : theme::AppThemeModeOption::light},
            theme::Brightness::light)) {
    scope.resize(320, 200);
  }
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
    const QString kind = f.kind == ViewFault::Kind::lowContrast ? QStringLiteral("contrast ")
                         : f.kind == ViewFault::Kind::clipped   ? QStringLiteral("clipped ")
                         : f.kind == ViewFault::Kind::stock     ? QStringLiteral("stock ")
                                                                : QStringLiteral("overlap ");
    out << kind + f.widget.section(u' ', 0, 0);
  }
  return out;
}

// A view that paints one text in a colour and tells it through accessibility, as the mind map does.
class PaintedView : public QAbstractScrollArea {
 public:
  QColor ink;
  QRect box{20, 20, 120, 30};
  explicit PaintedView(QWidget* parent) : QAbstractScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    viewport()->setObjectName(QStringLiteral("paintedViewport"));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(viewport());
    p.setPen(ink);
    p.drawText(box, Qt::AlignCenter, QStringLiteral("画出来的字"));
  }
};
class PaintedText : public QAccessibleInterface {
 public:
  explicit PaintedText(PaintedView* view) : view_(view) {}
  bool isValid() const override { return true; }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return nullptr; }
  QAccessibleInterface* focusChild() const override { return nullptr; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* parent() const override {
    return QAccessible::queryAccessibleInterface(view_->viewport());
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QString text(QAccessible::Text t) const override {
    return t == QAccessible::Name ? QStringLiteral("画出来的字") : QString();
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    return QRect(view_->viewport()->mapToGlobal(view_->box.topLeft()), view_->box.size());
  }
  QAccessible::Role role() const override { return QAccessible::StaticText; }
  QAccessible::State state() const override { return {}; }

 private:
  PaintedView* view_;
};
class PaintedViewport : public QAccessibleWidget {
 public:
  PaintedViewport(QWidget* viewport, PaintedView* view) : QAccessibleWidget(viewport), view_(view) {}
  ~PaintedViewport() override {
    if (id_) QAccessible::deleteAccessibleInterface(id_);
  }
  int childCount() const override { return 1; }
  QAccessibleInterface* child(int index) const override {
    if (index != 0) return nullptr;
    if (!id_) id_ = QAccessible::registerAccessibleInterface(new PaintedText(view_));
    return QAccessible::accessibleInterface(id_);
  }

 private:
  PaintedView* view_;
  mutable QAccessible::Id id_ = 0;
};
QAccessibleInterface* paintedFactory(const QString&, QObject* object) {
  auto* w = qobject_cast<QWidget*>(object);
  if (!w || w->objectName() != u"paintedViewport") return nullptr;
  return new PaintedViewport(w, static_cast<PaintedView*>(w->parentWidget()));
}

// A card that paints its own title, as the rows of node lists do.
class PaintedCard : public QAbstractButton {
 public:
  using QAbstractButton::QAbstractButton;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(rect(), Qt::AlignCenter, accessibleName());
  }
};

// A title that paints its own rich text and tells it as its name, as the node editor's title chip does.
class PaintedTitle : public QWidget {
 public:
  explicit PaintedTitle(const QString& title, QWidget* parent) : QWidget(parent) { setAccessibleName(title); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(rect(), Qt::AlignCenter, accessibleName());
  }
};

// A block that needs more height than it is given.
class TallBlock : public QWidget {
 public:
  using QWidget::QWidget;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int) const override { return 80; }
};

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

  // The icon beside a button's text, made black where the palette was still the light one.
  void iconBesideAButtonsTextIsJudged() {
    DarkPage page;
    auto* button = new views::KitButton(QStringLiteral("新建"), views::ButtonVariant::ghost, &page.scope);
    button->setIcon(views::iconOf(views::AppIcon::plus, 16, Qt::black));
    button->setObjectName(QStringLiteral("create"));
    button->adjustSize();
    button->move(10, 10);
    QCOMPARE(kinds(page.check()), QStringList{"contrast vorlen::views::KitButton#create"});
    button->setIcon(views::iconOf(views::AppIcon::plus, 16, page.colors().foreground));
    QVERIFY(page.check().ok());
  }

  void faintTextOfAPaintedViewIsFound() {
    QAccessible::installFactory(paintedFactory);
    DarkPage page;
    auto* view = new PaintedView(&page.scope);
    view->setObjectName(QStringLiteral("map"));
    view->setGeometry(0, 0, 320, 200);
    view->ink = page.colors().background.lighter(115);
    QCOMPARE(kinds(page.check()), QStringList{"contrast QAbstractScrollArea#map"});
    view->ink = page.colors().foreground;
    view->viewport()->update();
    QVERIFY(page.check().ok());
    QAccessible::removeFactory(paintedFactory);
  }

  // A strip that scrolls sideways only, too low for its table: the last row is under the scroll bar.
  void contentCutWhereItCannotScrollIsFound() {
    DarkPage page;
    auto* strip = new QScrollArea(&page.scope);
    strip->setObjectName(QStringLiteral("strip"));
    strip->setFrameShape(QFrame::NoFrame);
    strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* table = new QWidget;
    table->resize(600, 60);
    strip->setWidget(table);
    strip->setGeometry(0, 0, 300, 60);
    QCOMPARE(kinds(page.check()), QStringList{"clipped QScrollArea#strip"});
    strip->setFixedHeight(60 + strip->horizontalScrollBar()->sizeHint().height());
    QVERIFY2(page.check().ok(), qPrintable(page.check().text()));
  }

  void aBlockShorterThanItsContentIsFound() {
    DarkPage page;
    auto* text = new QAbstractScrollArea(&page.scope);
    text->setGeometry(0, 0, 320, 200);
    auto* block = new TallBlock(text->viewport());
    block->setObjectName(QStringLiteral("block"));
    block->setGeometry(0, 10, 300, 40);
    QCOMPARE(kinds(page.check()), QStringList{"clipped QWidget#block"});
    block->resize(300, 80);
    QVERIFY(page.check().ok());
  }

  // A switch placed by hand over the list's scroll bar, a tip over a row's title.
  void floatingControlsOverBarsAndTextsAreFound() {
    DarkPage page;
    page.scope.resize(320, 240);
    auto* list = new QScrollArea(&page.scope);
    list->setGeometry(0, 0, 320, 240);
    auto* rows = new QWidget;
    rows->resize(300, 800);
    list->setWidget(rows);
    auto* title = new QLabel(QStringLiteral("更改排序"), &page.scope);
    title->setGeometry(10, 10, 120, 24);
    auto* toggle =
        new views::KitButton(QStringLiteral("显示排序"), views::ButtonVariant::outline, &page.scope);
    toggle->setObjectName(QStringLiteral("toggle"));
    toggle->adjustSize();
    toggle->move(320 - toggle->width() - 2, 240 - toggle->height() - 8);
    auto* tip = new QLabel(QStringLiteral("不熟悉这里？"), &page.scope);
    tip->setObjectName(QStringLiteral("tip"));
    tip->adjustSize();
    tip->move(20, 14);
    const ViewReport report = page.check();
    QVERIFY2(kinds(report) == (QStringList{"overlap vorlen::views::KitButton#toggle", "overlap QLabel#tip"}),
             qPrintable(report.text()));
    QVERIFY(report.faults[0].detail.contains(QStringLiteral("scroll bar")));
    toggle->move(320 - toggle->width() - list->verticalScrollBar()->width() - 8, 240 - toggle->height() - 8);
    tip->move(150, 14);
    QVERIFY2(page.check().ok(), qPrintable(page.check().text()));
    // A row's card paints its title and tells it as its name: a tip over it covers it all the same.
    auto* card = new PaintedCard(&page.scope);
    card->setAccessibleName(QStringLiteral("函数"));
    card->setGeometry(150, 60, 80, 30);
    card->show();
    tip->move(150, 66);
    tip->raise();
    QCOMPARE(kinds(page.check()), QStringList{"overlap QLabel#tip"});
  }

  // A tip over a title that paints itself (it tells its text as its name) or over a card of a painted view.
  void tipsOverPaintedTitlesAndItemsAreFound() {
    QAccessible::installFactory(paintedFactory);
    DarkPage page;
    auto* title = new PaintedTitle(QStringLiteral("单调性"), &page.scope);
    title->setGeometry(10, 10, 80, 28);
    auto* view = new PaintedView(&page.scope);
    view->setGeometry(0, 80, 320, 120);
    view->ink = page.colors().foreground;
    auto* tip = new QLabel(QStringLiteral("不熟悉这里？点开看说明"), &page.scope);
    tip->setObjectName(QStringLiteral("tip"));
    tip->adjustSize();
    tip->move(20, 20);
    tip->raise();
    ViewReport report = page.check();
    QVERIFY2(kinds(report) == QStringList{"overlap QLabel#tip"}, qPrintable(report.text()));
    QVERIFY(report.faults[0].detail.contains(QStringLiteral("单调性")));
    // Over the painted view's card (at 20,20 in its viewport).
    tip->move(30, 80 + 25);
    report = page.check();
    QVERIFY2(kinds(report) == QStringList{"overlap QLabel#tip"}, qPrintable(report.text()));
    QVERIFY(report.faults[0].detail.contains(QStringLiteral("画出来的字")));
    tip->move(140, 44);
    QVERIFY2(page.check().ok(), qPrintable(page.check().text()));
    QAccessible::removeFactory(paintedFactory);
  }

  // A scroll bar whose handle barely stands out from its groove (the stock one in the light look: white on
  // near white) is found; the app's themed bars read in both looks.
  void faintScrollBarsAreFound_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
  }
  void faintScrollBarsAreFound() {
    QFETCH(bool, dark);
    DarkPage page(dark);
    auto* list = new QScrollArea(&page.scope);
    list->setGeometry(0, 0, 320, 200);
    auto* rows = new QWidget;
    rows->resize(300, 800);
    list->setWidget(rows);
    const ViewReport themed = page.check();
    QVERIFY2(themed.ok(), qPrintable(themed.text()));
    QVERIFY(themed.iconsChecked >= 1);
    if (dark) return;
    QScopedPointer<QStyle> stock(QStyleFactory::create(QStringLiteral("Fusion")));
    list->verticalScrollBar()->setStyle(stock.data());
    list->verticalScrollBar()->setObjectName(QStringLiteral("bar"));
    const ViewReport report = page.check();
    QVERIFY2(kinds(report) == QStringList{"contrast QScrollBar#bar"}, qPrintable(report.text()));
    list->verticalScrollBar()->setStyle(nullptr);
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

  // A layer that dims part of the page while it lasts (the map's syncing layer): what it covers is
  // left alone, what lies beside it is still judged.
  void textUnderADimmingLayerIsLeftAlone() {
    DarkPage page;
    QPalette p = page.scope.palette();
    p.setColor(QPalette::WindowText, page.colors().background.lighter(130));
    QLabel* under = label(QStringLiteral("层下的文字"), &page.scope, {10, 10});
    under->setObjectName(QStringLiteral("under"));
    under->setPalette(p);
    QLabel* beside = label(QStringLiteral("层外的文字"), &page.scope, {10, 120});
    beside->setObjectName(QStringLiteral("beside"));
    beside->setPalette(p);
    auto* layer = new QWidget(&page.scope);
    layer->setObjectName(QStringLiteral("mindmapSyncingLayer"));
    layer->setGeometry(0, 0, 300, 80);
    layer->show();
    QCOMPARE(kinds(page.check()), QStringList{"contrast QLabel#beside"});
    layer->hide();
    QCOMPARE(kinds(page.check()), (QStringList{"contrast QLabel#under", "contrast QLabel#beside"}));
  }

  // A text a person can make out but not read with ease: 3.5:1 passes for an icon, not for a text; the
  // same hue made readable for its ground passes. In both looks.
  void textsNeedMoreContrastThanIcons_data() { faintScrollBarsAreFound_data(); }
  void textsNeedMoreContrastThanIcons() {
    QFETCH(bool, dark);
    DarkPage page(dark);
    const QColor ground = page.colors().background;
    // The text colour moved towards the ground until it stands about 3.5:1 from it.
    QColor ink = page.colors().foreground;
    while (theme::contrastRatio(ink, ground) > 3.5)
      ink = QColor::fromRgbF(float(ink.redF() + (ground.redF() - ink.redF()) * 0.02),
                             float(ink.greenF() + (ground.greenF() - ink.greenF()) * 0.02),
                             float(ink.blueF() + (ground.blueF() - ink.blueF()) * 0.02));
    QVERIFY(theme::contrastRatio(ink, ground) > 3.0 && theme::contrastRatio(ink, ground) < 4.5);
    QLabel* hint = label(QStringLiteral("仅支持英文半角字符"), &page.scope, {10, 10});
    hint->setObjectName(QStringLiteral("hint"));
    QPalette p = hint->palette();
    p.setColor(QPalette::WindowText, ink);
    hint->setPalette(p);
    auto* icon = new views::IconButton(views::AppIcon::user, 24, views::IconRole::foreground, &page.scope);
    icon->setIcon(views::iconOf(views::AppIcon::user, 24, ink));
    icon->move(10, 60);
    ViewReport report = page.check();
    QVERIFY2(kinds(report) == QStringList{"contrast QLabel#hint"}, qPrintable(report.text()));
    QVERIFY(report.faults[0].detail.contains(QStringLiteral("needs 4.5:1")));
    p.setColor(QPalette::WindowText, theme::readableOn(ink, ground));
    hint->setPalette(p);
    report = page.check();
    QVERIFY2(report.ok(), qPrintable(report.text()));
  }

  // A field whose edge melts into the page (a frameless field, the light border at 1.2:1) is found; the
  // kit's field with its outline reads in both looks.
  void fieldsWhoseEdgeMeltsIntoThePageAreFound_data() { faintScrollBarsAreFound_data(); }
  void fieldsWhoseEdgeMeltsIntoThePageAreFound() {
    QFETCH(bool, dark);
    DarkPage page(dark);
    auto* bare = new QLineEdit(&page.scope);
    bare->setObjectName(QStringLiteral("bare"));
    // Drawn with no edge at all, on the page's own colour.
    bare->setStyleSheet(QStringLiteral("QLineEdit { border: none; background: transparent; }"));
    bare->setText(QStringLiteral("13800002222"));
    bare->setGeometry(10, 10, 200, 36);
    auto* kit = new views::LineField(QStringLiteral("请输入验证码"), &page.scope);
    kit->setGeometry(10, 80, 200, kit->height());
    const ViewReport report = page.check();
    QVERIFY2(kinds(report) == QStringList{"contrast QLineEdit#bare"}, qPrintable(report.text()));
    QVERIFY(report.faults[0].widget.endsWith(QStringLiteral("outline")));
    bare->hide();
    QVERIFY2(page.check().ok(), qPrintable(page.check().text()));
  }

  // Qt's own push button, select and labelled tool button are drawn by the stock style; the kit's button
  // and icon button are not, nor is a flat button that only holds other widgets.
  void stockControlsAreFound() {
    DarkPage page(false);
    page.scope.resize(400, 300);
    auto* stockButton = new QPushButton(QStringLiteral("登录"), &page.scope);
    stockButton->setObjectName(QStringLiteral("login"));
    stockButton->setGeometry(10, 10, 120, 36);
    auto* stockSelect = new QComboBox(&page.scope);
    stockSelect->setObjectName(QStringLiteral("order"));
    stockSelect->addItem(QStringLiteral("第 1 位"));
    stockSelect->setGeometry(10, 60, 160, 36);
    auto* stockTool = new QToolButton(&page.scope);
    stockTool->setObjectName(QStringLiteral("eye"));
    stockTool->setText(QStringLiteral("显示"));
    stockTool->setGeometry(10, 110, 60, 36);
    auto* kit =
        new views::KitButton(QStringLiteral("发送验证码"), views::ButtonVariant::primary, &page.scope);
    kit->setGeometry(200, 10, 120, 36);
    auto* icon = new views::IconButton(views::AppIcon::user, 18, views::IconRole::foreground, &page.scope);
    icon->move(200, 60);
    auto* holder = new QPushButton(&page.scope);
    holder->setFlat(true);
    auto* inside = new QHBoxLayout(holder);
    inside->addWidget(new QLabel(QStringLiteral("子节点")));
    holder->setGeometry(200, 110, 120, 40);
    const ViewReport report = page.check();
    // The stock select's frame is faint besides.
    QVERIFY2(kinds(report) == (QStringList{"stock QPushButton#login", "stock QComboBox#order",
                                           "contrast QComboBox#order", "stock QToolButton#eye"}),
             qPrintable(report.text()));
  }

  // A toast over the open dialog's text hides what the dialog asks.
  void aToastOverAnOpenDialogIsFound() {
    DarkPage page;
    page.scope.resize(400, 300);
    QLabel* anchor = label(QStringLiteral("页面"), &page.scope, {10, 10});
    auto* body = new QLabel(QStringLiteral("确认离开？"));
    body->setMinimumSize(160, 60);
    auto* overlay = new views::ModalOverlay(anchor, body, views::ModalOverlay::Placement::center, true);
    page.scope.show();
    QTRY_VERIFY(body->isVisible());
    auto* toast = new QLabel(QStringLiteral("同步成功"), &page.scope);
    toast->setObjectName(QStringLiteral("AppErrorToast"));
    toast->adjustSize();
    toast->move(body->mapTo(&page.scope, QPoint(10, 10)));
    toast->show();
    toast->raise();
    const ViewReport report = page.check();
    QVERIFY2(kinds(report) == QStringList{"overlap QLabel#AppErrorToast"}, qPrintable(report.text()));
    toast->move(10, 300 - toast->height() - 4);
    QVERIFY2(page.check().ok(), qPrintable(page.check().text()));
    overlay->dismiss();
  }
};

QTEST_MAIN(TestViewChecks)
#include "test_view_checks.moc"

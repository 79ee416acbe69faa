// The shared widgets in their states, offscreen.
#include <QLabel>
#include <QLayout>
#include <QScrollBar>
#include <QtTest>

#include "frame/errors/error_sources.h"
#include "frame/router/router.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/back_header.h"
#include "frame/views/close_header_bar.h"
#include "frame/views/decorations.h"
#include "frame/views/empty_state_view.h"
#include "frame/views/error_message_view.h"
#include "frame/views/icon_tap_target.h"
#include "frame/views/icon_view.h"
#include "frame/views/landscape_required_gate.h"
#include "frame/views/page_navigator.h"
#include "frame/views/rounded_surface.h"
#include "frame/views/skeletons.h"
#include "frame/views/spectrum_card_grid.h"
#include "frame/views/theme_option_views.h"
#include "frame/views/themed_label.h"
#include "frame/views/user_avatar.h"
#include "records.h"
#include "runtime/protocol.h"

using namespace vorlen::views;
using vorlen::theme::AppThemeModeOption;
using vorlen::theme::AppThemePalette;
using vorlen::theme::AppThemeSettings;
using vorlen::theme::Brightness;
using vorlen::theme::themeFor;
using vorlen::theme::ThemeScope;

namespace {
// A fixed-height block for grids.
QWidget* block(int height) {
  auto* w = new QWidget;
  w->setFixedHeight(height);
  return w;
}

// Direct children only, in the order they were added, so the shapes inside a row don't appear
// among the row names.
QStringList childNames(const QWidget* parent) {
  QStringList names;
  for (auto* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) names << child->objectName();
  return names;
}
}  // namespace

// Each test builds its own widgets. The avatar image loader and the video view factory are set
// through free functions and outlast a widget, so the tests that replace them put them back at the
// end.
class TestSharedWidgets : public QObject {
  Q_OBJECT
 private slots:
  void emptyStateFull() {
    // Handed over as a bare pointer: the view becomes its parent and deletes it, which the last
    // check of this test relies on.
    auto* action = new QPushButton(QStringLiteral("新建"));
    // Null as the third argument leaves the icon to the view, which then shows the inbox at size
    // 32 in the muted colour.
    EmptyStateView view(QStringLiteral("还没有题谱"), QStringLiteral("点击新建开始"), nullptr, action);
    auto* icon = view.findChild<IconView*>(QStringLiteral("icon"));
    QVERIFY(icon);
    QCOMPARE(icon->icon(), AppIcon::inbox);
    QCOMPARE(icon->iconSize(), 32);
    QCOMPARE(icon->role(), IconRole::mutedForeground);
    QVERIFY(view.findChild<AlertPanel*>(QStringLiteral("alert")));
    QCOMPARE(view.findChild<QLabel*>(QStringLiteral("description"))->text(), QStringLiteral("点击新建开始"));
    QCOMPARE(action->parentWidget(), &view);
  }

  void emptyStateCompact_data() {
    QTest::addColumn<bool>("withDescription");
    QTest::addColumn<bool>("withAction");
    // Each optional part brings its own gap above it: 4 for the description, 8 for the action. An
    // action without a description therefore has just the 8, not 12.
    QTest::addColumn<QList<int>>("gaps");
    QTest::newRow("title only") << false << false << QList<int>{};
    QTest::newRow("description") << true << false << QList<int>{4};
    QTest::newRow("description and action") << true << true << QList<int>{4, 8};
    QTest::newRow("action") << false << true << QList<int>{8};
  }
  void emptyStateCompact() {
    QFETCH(bool, withDescription);
    QFETCH(bool, withAction);
    QFETCH(QList<int>, gaps);
    // The last argument switches to the compact form, which has no AlertPanel and a muted title.
    EmptyStateView view(QStringLiteral("暂无记录"),
                        withDescription ? std::optional(QStringLiteral("稍后再来")) : std::nullopt, nullptr,
                        withAction ? new QPushButton(QStringLiteral("刷新")) : nullptr, true);
    QVERIFY(!view.findChild<AlertPanel*>());
    auto* title = view.findChild<ThemedLabel*>(QStringLiteral("title"));
    QCOMPARE(title->role(), TextRole::mutedForeground);
    QCOMPARE(title->font().pixelSize(), 14);
    QList<int> found;
    for (int i = 0; i < view.layout()->count(); ++i) {
      QLayoutItem* item = view.layout()->itemAt(i);
      // Keeps only spacers of fixed height. Stretches are spacer items as well, but with an
      // expanding policy, and would otherwise show up as extra gaps.
      if (item->spacerItem() && item->spacerItem()->sizePolicy().verticalPolicy() == QSizePolicy::Fixed) {
        found << item->spacerItem()->sizeHint().height();
      }
    }
    QCOMPARE(found, gaps);
    QCOMPARE(view.findChild<QLabel*>(QStringLiteral("description")) != nullptr, withDescription);
  }

  void errorMessageShowsTheErrorText() {
    // The constructor logs the error and then the stack text. Both lines are announced before the
    // view is built, because the test fails if an announced message doesn't arrive.
    QTest::ignoreMessage(QtDebugMsg, "error:boom");
    QTest::ignoreMessage(QtDebugMsg, "at frame one");
    ErrorMessageView view(std::make_exception_ptr(std::runtime_error("boom")),
                          QStringLiteral("at frame one"));
    QCOMPARE(view.message(), QStringLiteral("boom"));
    QCOMPARE(view.findChild<QLabel*>(QStringLiteral("message"))->text(), QStringLiteral("boom"));
  }

  // A failure the server described reads as its record's message; one without a message as its text.
  void errorMessageShowsTheServersMessage() {
    // Only the prefix is fixed here; how a whole record is written to the log is left open.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^error:")));
    QTest::ignoreMessage(QtDebugMsg, "at frame one");
    vorlen::ServerException record;
    record.message = QStringLiteral("该题谱正在另一个编辑会话中编辑");
    record.errorType = vorlen::ErrorType::InvalidOperationError;
    // make_exception_ptr copies the record, so changing it further down doesn't affect this view.
    ErrorMessageView view(std::make_exception_ptr(record), QStringLiteral("at frame one"));
    QCOMPARE(view.message(), record.message);
    QCOMPARE(ErrorMessageView::textOf(std::make_exception_ptr(record)), record.message);
    // Carried by the client's failure, as it arrives from a call.
    struct Carried : std::runtime_error, vorlen::errors::CarriedRecord {
      // Kept inside the exception, so the reference that carriedRecord() returns stays valid as
      // long as the exception does.
      vorlen::ProtocolValue value;
      explicit Carried(vorlen::ProtocolValue v)
          : std::runtime_error("ServerException(message: ...)"), value(std::move(v)) {}
      const vorlen::ProtocolValue& carriedRecord() const override { return value; }
    };
    // The what() text of this failure differs from the record's message on purpose: the comparison
    // fails if textOf reads what() without looking for the carried record first.
    QCOMPARE(ErrorMessageView::textOf(std::make_exception_ptr(Carried(vorlen::Protocol::box(record)))),
             record.message);
    record.message.clear();
    // With an empty message there must still be something to show; which text that is isn't fixed
    // here.
    QVERIFY(!ErrorMessageView::textOf(std::make_exception_ptr(record)).isEmpty());
  }

  // layoutItems counts rows and the spacers between them: three rows have two spacers, so 5, while
  // one row has none and gives 1.
  void skeletonRows_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("layoutItems");
    QTest::newRow("none") << 0 << QStringList{} << 0;
    QTest::newRow("one, no spacing") << 1 << QStringList{"snapshot-diff-skeleton-row-0"} << 1;
    QTest::newRow("three") << 3
                           << QStringList{"snapshot-diff-skeleton-row-0", "snapshot-diff-skeleton-row-1",
                                          "snapshot-diff-skeleton-row-2"}
                           << 5;
  }
  void skeletonRows() {
    QFETCH(int, count);
    QFETCH(QStringList, rows);
    QFETCH(int, layoutItems);
    // Both strings are equal here. The column carries that name itself, and the rows append
    // "-row-" and their index to it.
    SkeletonRows column(QStringLiteral("snapshot-diff-skeleton"), QStringLiteral("snapshot-diff-skeleton"),
                        count);
    QCOMPARE(column.objectName(), QStringLiteral("snapshot-diff-skeleton"));
    QCOMPARE(childNames(&column), rows);
    QCOMPARE(column.layout()->count(), layoutItems);
  }

  void skeletonRowLayout() {
    SkeletonRow row;
    row.resize(300, 40);
    // A layout places its children when the widget is shown; before that the sizes checked below
    // would not be final.
    row.show();
    // Found in child order: the leading square, the line that takes the remaining width, and the
    // short block at the end.
    const auto blocks = row.findChildren<SkeletonShape*>();
    QCOMPARE(blocks.size(), 3);
    QCOMPARE(blocks[0]->size(), QSize(20, 20));
    QCOMPARE(blocks[2]->size(), QSize(56, 12));
    QCOMPARE(blocks[1]->height(), 14);
    // 300 - 20 - 56 - 24 = 200, so the two gaps of 12 are the only spacing and the row has no side
    // margins.
    QCOMPARE(blocks[1]->width(), 300 - 20 - 56 - 2 * 12);
  }

  void richTextBodySkeletonKey() {
    RichTextBodySkeleton skeleton;
    QVERIFY(skeleton.objectName().startsWith(QStringLiteral("app-")));
    QVERIFY(skeleton.objectName().endsWith(QStringLiteral("-body-skeleton")));
    const auto blocks = skeleton.findChildren<SkeletonShape*>();
    QCOMPARE(blocks.size(), 2);
    QCOMPARE(blocks[1]->radius(), 6);
    QCOMPARE(blocks[1]->height(), 140);
  }

  void fallbackSizeBox_data() {
    QTest::addColumn<QSizeF>("maximum");
    QTest::addColumn<QSizeF>("expected");
    const double inf = std::numeric_limits<double>::infinity();
    // Each axis is decided on its own: 320 is finite and stays, while the infinite height falls
    // back to 80.
    QTest::newRow("unbounded list") << QSizeF(320, inf) << QSizeF(320, 80);
    QTest::newRow("bounded") << QSizeF(320, 200) << QSizeF(320, 200);
    QTest::newRow("unbounded both") << QSizeF(inf, inf) << QSizeF(80, 80);
  }
  void fallbackSizeBox() {
    QFETCH(QSizeF, maximum);
    QFETCH(QSizeF, expected);
    // A bounded axis uses all it is offered, even when that is far more than the fallback: 200
    // stays 200.
    QCOMPARE(FallbackSizeBox::sizeFor(maximum, QSizeF(80, 80)), expected);
    QCOMPARE(FallbackSizeBox(80, 80).objectName(), QStringLiteral("app-media-placeholder-skeleton"));
  }

  void masonryPutsItemsIntoTheShorterColumn() {
    MasonryColumns columns;
    for (int h : {100, 50, 30, 10}) columns.append(block(h));
    // 208 is two columns of 100 with a gap of 8 between them.
    columns.relayout(208);
    // Both columns are empty at the start, and the tie goes to the left one.
    QCOMPARE(columns.columnOf(0), 0);
    // The left column's next free place is now 100 + 8 = 108, the right one's still 0.
    QCOMPARE(columns.columnOf(1), 1);
    QCOMPARE(columns.columnOf(2), 1);  // 58 < 108
    QCOMPARE(columns.columnOf(3), 1);  // 96 < 108
    // The second column starts at 100 + 8 = 108.
    QCOMPARE(columns.item(1)->geometry(), QRect(108, 0, 100, 50));
    QCOMPARE(columns.item(2)->geometry(), QRect(108, 58, 100, 30));
    // The right column is the taller one with 106 against 100. No gap is counted after the last
    // item.
    QCOMPARE(columns.contentHeight(), 50 + 8 + 30 + 8 + 10);
  }

  void gridBuildsItemsLazily() {
    // The builder is called per index when a card is needed, so the number of calls shows how far
    // the grid has built.
    SpectrumCardGrid grid([](QWidget*, int) { return block(100); }, 100);
    grid.resize(300, 300);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    // How many cards fit depends on the layout, so the test asks for some but not all instead of
    // an exact number.
    const int first = grid.builtCount();
    QVERIFY(first > 0);
    QVERIFY(first < 100);
    // Jumping to the end must build further cards at once; no event loop runs before the count is
    // read again.
    grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
    QVERIFY(grid.builtCount() > first);
  }

  void gridSkeleton() {
    SpectrumGridSkeleton skeleton(QMargins(16, 16, 16, 16));
    skeleton.resize(400, 600);
    skeleton.show();
    QCOMPARE(skeleton.objectName(), QStringLiteral("app-spectrum-grid-skeleton"));
    QCOMPARE(skeleton.builtCount(), 4);
    for (int i = 0; i < 4; ++i) {
      QCOMPARE(skeleton.item(i)->objectName(), QStringLiteral("app-spectrum-card-skeleton-%1").arg(i));
    }
    // A card is a 16:9 cover, an 8 gap and a 14 high title line.
    const int w = skeleton.item(0)->width();
    // The cover's height is rounded up. A card 180 wide, for example, has a cover of 101.25,
    // rounded to 102, and is 102 + 8 + 14 = 124 high.
    QCOMPARE(skeleton.item(0)->height(), int(std::ceil(w * 9.0 / 16.0)) + 8 + 14);
  }

  void avatarAddress_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("usable");
    // Surrounding blanks are trimmed before the address is judged. After that it needs the scheme
    // http or https and a host.
    QTest::newRow("https with blanks") << "  https://cdn.example.com/a.png  " << true;
    QTest::newRow("http") << "http://cdn.example.com/a.png" << true;
    QTest::newRow("ftp") << "ftp://cdn.example.com/a.png" << false;
    QTest::newRow("https without host") << "https:///a.png" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("blanks") << "   " << false;
    // The scheme is fine, but the bracket is never closed, so this doesn't parse as a valid URL.
    QTest::newRow("unclosed ipv6 host") << "https://[::1/a.png" << false;
  }
  void avatarAddress() {
    QFETCH(QString, address);
    QFETCH(bool, usable);
    QCOMPARE(usableAvatarAddress(address).has_value(), usable);
    // The widget has to reach the same verdict as the free function, or it would ask for an image
    // it can't load.
    QCOMPARE(UserAvatar(address, 40).wantsImage(), usable);
  }

  void avatarShowsLoadedImage() {
    QUrl requested;
    // Stands in for the network and calls done() before it returns. The avatar therefore has its
    // image when the constructor ends, and no waiting is needed.
    setAvatarImageLoader([&](const QUrl& url, QObject*, std::function<void(const QImage&)> done) {
      requested = url;
      QImage image(8, 8, QImage::Format_ARGB32);
      image.fill(Qt::red);
      done(image);
    });
    UserAvatar withImage(QStringLiteral(" https://cdn.example.com/u.png "), 40);
    // The loader receives the trimmed address, without the blanks passed in above.
    QCOMPARE(requested, QUrl(QStringLiteral("https://cdn.example.com/u.png")));
    QVERIFY(withImage.showsImage());
    // Emptied so that it shows whether the loader is called again: for an avatar without an
    // address it must stay empty.
    requested.clear();
    UserAvatar without(std::nullopt, 40);
    QVERIFY(!without.showsImage());
    QVERIFY(requested.isEmpty());
    // The loader refers to a local variable of this test, so it must not stay installed after the
    // return.
    setAvatarImageLoader({});
  }

  void roundedSurfaceCorners_data() {
    QTest::addColumn<int>("side");
    QTest::addColumn<QList<int>>("corners");
    // The rounded corners are those away from the docked edge: a sheet on the left rounds its two
    // right corners.
    QTest::newRow("left") << int(SheetSide::left) << QList<int>{Qt::TopRightCorner, Qt::BottomRightCorner};
    QTest::newRow("right") << int(SheetSide::right) << QList<int>{Qt::TopLeftCorner, Qt::BottomLeftCorner};
    QTest::newRow("top") << int(SheetSide::top) << QList<int>{Qt::BottomLeftCorner, Qt::BottomRightCorner};
    QTest::newRow("bottom") << int(SheetSide::bottom) << QList<int>{Qt::TopLeftCorner, Qt::TopRightCorner};
  }
  void roundedSurfaceCorners() {
    QFETCH(int, side);
    QFETCH(QList<int>, corners);
    int expected = 0;
    // One bit per Qt::Corner value. The left sheet has top right (1) and bottom right (3), so 2 |
    // 8 = 10.
    for (int c : corners) expected |= 1 << c;
    QCOMPARE(RoundedSurface::roundedCorners(static_cast<SheetSide>(side)), expected);
    // The square corners keep their pixels, the rounded ones are cut away.
    RoundedSurface surface(static_cast<SheetSide>(side), new QWidget);
    surface.resize(100, 100);
    // A hidden widget gets its resize event only when it is shown, so the mask is read after this.
    surface.show();
    const QRegion mask = surface.mask();
    // The outermost pixel of each corner, 99 being the last index in 100 pixels. The order matches
    // cornerIds below, since both are read with the same index.
    const QPoint cornerPoints[] = {{0, 0}, {99, 0}, {0, 99}, {99, 99}};
    const Qt::Corner cornerIds[] = {Qt::TopLeftCorner, Qt::TopRightCorner, Qt::BottomLeftCorner,
                                    Qt::BottomRightCorner};
    for (int i = 0; i < 4; ++i) {
      QCOMPARE(mask.contains(cornerPoints[i]), !corners.contains(cornerIds[i]));
    }
  }

  void backButtonRunsItsAction() {
    int calls = 0;
    // The action is a coroutine. Its body runs during the click because it never suspends, so the
    // count is 1 directly afterwards.
    HeaderBackButton button([&calls]() -> QCoro::Task<> {
      ++calls;
      co_return;
    });
    QCOMPARE(button.toolTip(), QStringLiteral("返回"));
    button.click();
    QCOMPARE(calls, 1);
  }

  void backButtonPopsRouterOrNavigator() {
    using namespace vorlen::router;
    RouterConfig config;
    config.routes = {Route::page(QStringLiteral("home"), QStringLiteral("/"),
                                 [](const RouterState&) { return new QWidget; }),
                     Route::page(QStringLiteral("detail"), QStringLiteral("/detail"), [](const RouterState&) {
                       // Built without an action of its own, so its back button has to find out
                       // what to pop from where the page sits.
                       return new BackHeaderPage(new QLabel(QStringLiteral("详情")));
                     })};
    Router router(config);
    // Wraps the router's view, so the same kind of page can be tried first inside the router and
    // then on top of it.
    PageNavigator navigator(router.view());
    router.start();
    router.push(QStringLiteral("/detail"));
    // Inside the router the button pops the route and returns to "/".
    router.currentPage()->findChild<HeaderBackButton*>()->click();
    QCOMPARE(router.currentLocation(), QStringLiteral("/"));
    auto* pushed = new BackHeaderPage(new QLabel(QStringLiteral("预览")));
    // This page lies on the navigator above the router. The button must take it away and leave the
    // router's location alone.
    navigator.push(pushed);
    pushed->findChild<HeaderBackButton*>()->click();
    QCOMPARE(navigator.depth(), 1);
    QCOMPARE(router.currentLocation(), QStringLiteral("/"));
  }

  void iconTapTargetReactsAnywhereInItsBox() {
    int taps = 0;
    IconTapTarget target([&taps] { ++taps; }, 16);
    target.resize(44, 44);
    target.show();
    // Close to the lower left corner of the 44 box. An icon of 16 centred in it would cover just
    // 14 to 30, so the tap is on the box and not on the icon.
    QTest::mouseClick(&target, Qt::LeftButton, {}, QPoint(2, 40));
    QCOMPARE(taps, 1);
    QCOMPARE(target.cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(target.findChild<IconView*>()->role(), IconRole::mutedForeground);
  }

  void videoBox_data() {
    QTest::addColumn<QSizeF>("available");
    QTest::addColumn<QSizeF>("box");
    // 500 high allows a width of 16 × 500 / 9, about 889, which is below both the available width
    // and the limit of 960.
    QTest::newRow("height bound") << QSizeF(1200, 500) << QSizeF(16.0 * 500 / 9, 500);
    // 32 of the width are kept as margin: 800 - 32 = 768, and 768 × 9 / 16 = 432 fits into the
    // height.
    QTest::newRow("width bound") << QSizeF(800, 1000) << QSizeF(768, 432);
    QTest::newRow("at most 960 wide") << QSizeF(2000, 2000) << QSizeF(960, 540);
    // 20 - 32 would be negative; the box becomes empty instead.
    QTest::newRow("narrower than the margin") << QSizeF(20, 100) << QSizeF(0, 0);
    // A height of 0 means unknown, not no room, so the width alone decides: 432 - 32 = 400, and
    // 400 × 9 / 16 = 225.
    QTest::newRow("no height known") << QSizeF(432, 0) << QSizeF(400, 225);
  }
  void videoBox() {
    QFETCH(QSizeF, available);
    QFETCH(QSizeF, box);
    const QSizeF size = videoBoxSize(available);
    // QCOMPARE compares floating-point values with a tolerance, which the fraction in the first
    // row needs.
    QCOMPARE(size.width(), box.width());
    QCOMPARE(size.height(), box.height());
  }

  void videoPageRefusesBackAndClosesInstead() {
    int closes = 0;
    PageNavigator navigator(new QWidget);
    // The close action only counts. It doesn't pop the page, so the depth stays at 2 however often
    // it runs.
    auto* page = new CloseHeaderBar(QStringLiteral("https://cdn.example.com/v.mp4"),
                                    QString::fromLatin1(kHelpVideoDefaultTitle), [&closes] { ++closes; });
    navigator.push(page);
    // The page turns the pop down and runs its close action instead, leaving it to the owner to
    // remove the page.
    QVERIFY(!popPage(page));
    QCOMPARE(closes, 1);
    QCOMPARE(navigator.depth(), 2);
    page->findChild<QPushButton*>(QStringLiteral("close"))->click();
    QCOMPARE(closes, 2);
    QCOMPARE(page->findChild<QPushButton*>(QStringLiteral("close"))->toolTip(), QStringLiteral("关闭"));
  }

  void videoPageBuildsANewPlayerForANewAddress() {
    // A plain widget in place of a player, so no media is opened.
    setVideoViewFactory([](const QString&) { return new QWidget; });
    CloseHeaderBar page(QStringLiteral("https://a.example/1.mp4"), QStringLiteral("t"), [] {});
    page.resize(1200, 548);
    page.show();
    // The box has the full 500 of height left from 548, so 48 go to the header. 16 × 500 / 9 =
    // 888.9 is rounded to 889.
    QCOMPARE(page.videoBox()->size(), QSize(889, 500));
    QPointer<QWidget> first = page.videoView();
    // Setting the same address again must not rebuild the view, which would restart a running
    // video.
    page.setVideoAddress(QStringLiteral("https://a.example/1.mp4"));
    QCOMPARE(page.videoView(), first.data());
    page.setVideoAddress(QStringLiteral("https://a.example/2.mp4"));
    // The old view is already gone when the setter returns; no event loop has run since.
    QVERIFY(!first);
    // The page names the view after its address; the factory above sets no name.
    QCOMPARE(page.videoView()->objectName(), QStringLiteral("video:https://a.example/2.mp4"));
    // Removes the test's factory so that later pages don't receive the plain widget.
    setVideoViewFactory({});
  }

  void landscapeGate_data() {
    QTest::addColumn<bool>("exiting");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("enabled");
    // The gate gets the same label in both rows. While exiting it replaces that label with its own
    // text and disables the button.
    QTest::newRow("idle") << false << "退出编辑" << true;
    QTest::newRow("exiting") << true << "正在退出…" << false;
  }
  void landscapeGate() {
    QFETCH(bool, exiting);
    QFETCH(QString, label);
    QFETCH(bool, enabled);
    int exits = 0;
    LandscapeRequiredGate gate(QStringLiteral("当前编辑功能需要横屏使用"),
                               QStringLiteral("请将设备旋转到横屏后继续编辑，或退出当前编辑页。"),
                               QStringLiteral("退出编辑"), exiting, [&exits] { ++exits; });
    QCOMPARE(gate.objectName(), QStringLiteral("mobile-web-landscape-gate"));
    auto* button = gate.findChild<QPushButton*>(QStringLiteral("mobile-web-landscape-gate-exit-button"));
    QCOMPARE(button->text(), label);
    QCOMPARE(button->isEnabled(), enabled);
    // click() does nothing on a disabled button, so an exit that is already running can't be
    // started a second time.
    button->click();
    QCOMPARE(exits, enabled ? 1 : 0);
    QCOMPARE(gate.findChild<QLabel*>(QStringLiteral("hint"))->text(),
             QStringLiteral("旋转到横屏后，本提示会自动消失。"));
    auto* title = gate.findChild<ThemedLabel*>(QStringLiteral("title"));
    QCOMPARE(title->font().pixelSize(), 18);
    QCOMPARE(title->font().weight(), QFont::Bold);
    QVERIFY(gate.findChild<QWidget*>(QStringLiteral("card"))->maximumWidth() == 360);
  }

  void decorations() {
    const auto theme = themeFor(AppThemeSettings{}, Brightness::light);
    // Without explicit values the box takes a radius of 10 and the theme's border width.
    const ShapeDecoration outlined = outlinedBoxDecoration(theme, Qt::red);
    QCOMPARE(outlined.radii, CornerRadii::all(10));
    QCOMPARE(outlined.borderWidth, theme.borderWidth);
    QCOMPARE(outlined.border, std::optional<QColor>(Qt::red));
    // A shape without a border colour has no border at all, not one of width 0 in some colour.
    const ShapeDecoration plain = roundedCornerBox(Qt::blue, CornerRadii{4, 4, 0, 0});
    QVERIFY(!plain.border);
    QCOMPARE(plain.fill, QColor(Qt::blue));
    // The border is drawn inside the edge: nothing is painted outside the rectangle.
    QImage image(40, 40, QImage::Format_ARGB32);
    // A new QImage has undefined pixels. Cleared first, any alpha outside the rectangle must come
    // from the drawing.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // The rectangle covers pixels 10 to 29, and a border of 2 drawn inside takes columns 10 and
    // 11. Column 9 therefore stays transparent, 10 is red, and the middle shows the white fill.
    paintDecoration(painter, QRectF(10, 10, 20, 20),
                    outlinedBoxDecoration(theme, Qt::red, Qt::white, CornerRadii::all(0), 2.0));
    painter.end();
    QCOMPARE(image.pixelColor(9, 20).alpha(), 0);
    QCOMPARE(image.pixelColor(10, 20), QColor(Qt::red));
    QCOMPARE(image.pixelColor(20, 20), QColor(Qt::white));
  }

  void themeOptionViews() {
    ThemeScope scope(themeFor({AppThemePalette::rose, AppThemeModeOption::light}, Brightness::light));
    // Created below the scope, which owns both icons and supplies the theme their colours come
    // from.
    auto* selected = new SelectionCheckIcon(true, &scope);
    auto* unselected = new SelectionCheckIcon(false, &scope);
    QCOMPARE(selected->color(), scope.theme().colors.primary);
    QCOMPARE(unselected->color(), scope.theme().colors.mutedForeground);
    ColorSwatchDot dot(Qt::green);
    QCOMPARE(dot.size(), QSize(24, 24));
    // The dot of 10 is centred in the box of 24: (24 - 10) / 2 = 7 on each side.
    QCOMPARE(dot.dotRect(), QRectF(7, 7, 10, 10));
  }

  void labelsFollowTheTheme() {
    ThemeScope scope(themeFor({AppThemePalette::blue, AppThemeModeOption::light}, Brightness::light));
    auto* label =
        new ThemedLabel(QStringLiteral("题谱"), TextRole::mutedForeground, TextSize::small12, &scope);
    QCOMPARE(label->palette().color(QPalette::WindowText), scope.theme().colors.mutedForeground);
    QCOMPARE(label->font().pixelSize(), 12);
    // The label exists already and isn't touched again. The next comparison reads the scope's new
    // theme, so the label must have taken over the change by itself.
    scope.setTheme(themeFor({AppThemePalette::blue, AppThemeModeOption::dark}, Brightness::light));
    QCOMPARE(label->palette().color(QPalette::WindowText), scope.theme().colors.mutedForeground);
    // The scope updates its own palette too, so its background belongs to the same theme as the
    // labels on it.
    QCOMPARE(scope.palette().color(QPalette::Window), scope.theme().colors.background);
  }
};

QTEST_MAIN(TestSharedWidgets)
#include "test_shared_widgets.moc"

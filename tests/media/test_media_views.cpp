// The media views offscreen with a fake player: table cell images and their placeholders, the status
// badge, the video placeholder, the rich-text video block, the linked video view and the help-video page,
// with pictures of each in light and dark.
#include <QBuffer>
#include <QLabel>
#include <QTest>

#include "frame/shell/seek_slider.h"
#include "frame/shell/video_control_buttons.h"
#include "frame/shell/video_controls_overlay.h"
#include "frame/views/close_header_bar.h"
#include "media/views/app_video_placeholder.h"
#include "media/views/aspect_box.h"
#include "media/views/media_installation.h"
#include "media/views/pending_media_status_badge.h"
#include "media/views/table_cell_image_view.h"
#include "media/views/video_embed_player.h"
#include "media/views/video_link_view.h"
#include "media/views/video_surface.h"
#include "media_fixtures.h"
#include "table_embed_view.h"
#include "view_host.h"

using namespace vorlen;
using namespace vorlen::media;
using namespace vorlen::test;
using richtext::TableImageRun;

// Needed for a TableImageRun to be a column of a test table and to come back through QFETCH. The
// macro has to stand outside any namespace, hence its place above the anonymous one.
Q_DECLARE_METATYPE(TableImageRun)

namespace {

// A plain picture of an exact size; the white diagonal makes scaling or cropping visible in the
// screenshots.
QByteArray png(int width, int height, QColor color) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(color);
  QPainter p(&image);
  p.setPen(QPen(Qt::white, 4));
  p.drawLine(0, height, width, 0);
  // The painter has to let go of the image before it is saved.
  p.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// Does not look at what it encodes. The tests use that to build a well-formed address around bytes
// that are no picture.
QString dataUri(const QByteArray& bytes) {
  return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(bytes.toBase64());
}

// An argument left out stays without a value, which the run keeps apart from an empty string.
TableImageRun cell(std::optional<QString> source, std::optional<QString> embedUuid = std::nullopt,
                   std::optional<QString> alt = std::nullopt) {
  TableImageRun r;
  r.source = std::move(source);
  r.embedUuid = std::move(embedUuid);
  r.alt = std::move(alt);
  return r;
}

// Runs the event loop until the condition holds or the time is up. A condition that holds at once
// returns without handling events, and the final call counts one that came true in the last round.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 5000) {
  QDeadlineTimer deadline(timeoutMs);
  while (!condition() && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
  return condition();
}

// A table of two rows of three cells, one image run each, drawn by the table view with the media views
// installed.
richtext::table::TableEmbedView* tableOf(const QList<TableImageRun>& runs, bool dark) {
  // Takes exactly six runs or more, in reading order: the run for row r and column c is at r * 3 +
  // c, so the last cell takes index 5. A shorter list would be read past its end.
  richtext::TableEmbedData table;
  table.id = QStringLiteral("t");
  for (int r = 0; r < 2; ++r) {
    richtext::TableEmbedRow row;
    for (int c = 0; c < 3; ++c) {
      richtext::TableEmbedCell cell;
      cell.runs = {runs[r * 3 + c]};
      row.cells.push_back(cell);
    }
    table.rows.push_back(row);
  }
  const auto mode = dark ? theme::AppThemeModeOption::dark : theme::AppThemeModeOption::light;
  const theme::AppTheme theme = theme::themeFor({.mode = mode}, theme::Brightness::light);
  // The table does not look up a theme here: its colours are handed over, so the caller's dark
  // flag has to match that of its host.
  richtext::table::TableViewOptions options;
  options.gridLineColor = theme.colors.border;
  options.cells.style.size = 14;
  options.cells.style.color = theme.colors.foreground;
  options.cells.linkColor = theme.colors.primary;
  options.cells.mutedColor = theme.colors.mutedForeground;
  return new richtext::table::TableEmbedView(table, options);
}

const char* themeName(bool dark) {
  return dark ? "dark" : "light";
}

}  // namespace

// The tests share one pattern: set up the fake player backend or the pending uploads, add the view
// to a host, run events until it shows what is expected, then check it. Settings of the backend
// come before the view is added, because the view may ask for its player straight away.
class MediaViewsTest : public QObject {
  Q_OBJECT

 private slots:
  void aCellImageFollowsOnlyItsOwnEntry() {
    ViewHost host;
    // At 300 × 150 the picture is larger than the default box in both directions; scaled by 0.8 it
    // fills the box exactly.
    PendingMediaUpload mine = upload(uuidText(1), png(300, 150, Qt::darkCyan));
    host.media().registerUpload(mine);
    host.media().registerUpload(upload(uuidText(2)));
    auto* view = host.add(new TableCellImageView(cell(std::nullopt, uuidText(1))));
    QVERIFY(waitUntil([&] { return view->shown() == TableCellImageView::Shown::image; }));
    // The baseline is taken after the picture is shown, so that rebuilds caused by loading it do
    // not count.
    const int rebuilds = view->rebuildCount();
    // The other entry changes its status and then disappears; neither may rebuild this cell.
    host.media().markUploading(uuidText(2));
    host.media().remove(uuidText(2));
    host.settle();
    QCOMPARE(view->rebuildCount(), rebuilds);
    host.media().markUploading(uuidText(1));
    host.settle();
    // Exactly one rebuild for one change of its own entry.
    QCOMPARE(view->rebuildCount(), rebuilds + 1);
    // Its bytes are decoded once: the status change shows the same picture at once.
    QCOMPARE(view->shown(), TableCellImageView::Shown::image);
    // At most 240 × 120 by default.
    QCOMPARE(view->sizeHint(), QSize(240, 120));
  }

  void aCellShowsWhatItCan_data() {
    QTest::addColumn<TableImageRun>("run");
    // Zero stands for no width given; the test turns it into an absent value.
    QTest::addColumn<double>("maxWidth");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("text");
    // For a picture this is the size it asks for, for the skeleton its largest size. The text rows
    // leave it invalid, as it is not compared there.
    QTest::addColumn<QSize>("size");
    // No upload is registered under this key in the row's host, so there is nothing to show yet.
    QTest::newRow("only an embed key") << cell(std::nullopt, uuidText(9)) << 0.0 << "text"
                                       << "[图片待同步]" << QSize();
    QTest::newRow("cos key without local source") << cell(u"cos://node/key"_qs) << 0.0 << "skeleton"
                                                  << "" << QSize(240, 120);
    QTest::newRow("alt and an unresolvable source")
        << cell(u"ftp://x/y.png"_qs, std::nullopt, u"受力分析"_qs) << 0.0 << "text"
        << "[图片: 受力分析]" << QSize();
    QTest::newRow("data address with nothing after its comma")
        << cell(u"data:image/png;base64,"_qs) << 0.0 << "text"
        << "[图片无法显示]" << QSize();
    // The address is on the local machine, so the row needs no outside network to fail.
    QTest::newRow("a failed load") << cell(u"https://127.0.0.1:1/none.png"_qs) << 0.0 << "text"
                                   << "图片加载失败" << QSize();
    // A proper data address whose bytes are no picture gives the text of a failed load, a
    // different one from the address without data above.
    QTest::newRow("undecodable inline data") << cell(dataUri("not an image")) << 0.0 << "text"
                                             << "图片加载失败" << QSize();
    // The smaller of the two ratios wins: 240 / 1000 = 0.24 against 120 / 200 = 0.6, so the result
    // is 240 × 48.
    QTest::newRow("wide image within the box") << cell(dataUri(png(1000, 200, Qt::red))) << 0.0 << "image"
                                               << "" << QSize(240, 48);
    // Here the height decides: 120 / 600 = 0.2 gives 20 × 120.
    QTest::newRow("tall image within the box") << cell(dataUri(png(100, 600, Qt::red))) << 0.0 << "image"
                                               << "" << QSize(20, 120);
    // A width of 100 replaces the default of 240, so 400 × 200 is scaled by 0.25.
    QTest::newRow("narrower box") << cell(dataUri(png(400, 200, Qt::red))) << 100.0 << "image"
                                  << "" << QSize(100, 50);
    // The scale stops at 1: a picture smaller than the box is not enlarged.
    QTest::newRow("small image stays small") << cell(dataUri(png(30, 20, Qt::red))) << 0.0 << "image"
                                             << "" << QSize(30, 20);
  }

  void aCellShowsWhatItCan() {
    QFETCH(TableImageRun, run);
    QFETCH(double, maxWidth);
    QFETCH(QString, shown);
    QFETCH(QString, text);
    QFETCH(QSize, size);
    ViewHost host;
    auto* view = host.add(new TableCellImageView(run, views::TextSize::body14, {}, {},
                                                 maxWidth > 0 ? std::optional(maxWidth) : std::nullopt));
    // Turns the state into the word used in the table, so that a failed comparison can be read. A
    // state without a word gives an empty string, which matches no row.
    const auto shownName = [view] {
      switch (view->shown()) {
        case TableCellImageView::Shown::skeleton:
          return u"skeleton"_qs;
        case TableCellImageView::Shown::text:
          return u"text"_qs;
        case TableCellImageView::Shown::image:
          return u"image"_qs;
      }
      return QString();
    };
    // Loading takes several rounds of events, so the expected state is awaited and not checked at
    // once.
    QVERIFY(waitUntil([&] { return shownName() == shown; }));
    QCOMPARE(view->shownText(), text);
    if (shown == u"skeleton") {
      auto* box = view->findChild<QWidget*>(u"app-media-placeholder-skeleton"_qs);
      QVERIFY(box);
      // The skeleton may grow to the whole box but shrink to 40 × 40, so it also fits a narrow
      // cell.
      QCOMPARE(box->maximumSize(), size);
      QCOMPARE(box->minimumSize(), QSize(40, 40));
    }
    if (shown == u"image") QCOMPARE(view->sizeHint(), size);
  }

  void theTableViewDrawsCellImages() {
    ViewHost host;
    // Puts the media views in place as the table's factory for image runs. It has to happen before
    // the table is built for the cells to come out as TableCellImageView.
    installMediaViews(nullptr);
    host.media().registerUpload(upload(uuidText(3), png(200, 100, Qt::darkGreen)));
    // The six runs stand in reading order, and the views below are addressed by the same
    // positions: an upload, inline data, a key without local source, an unknown upload, an
    // unresolvable address and broken data.
    auto* table = host.add(tableOf({cell(std::nullopt, uuidText(3)), cell(dataUri(png(300, 300, Qt::red))),
                                    cell(u"cos://node/key"_qs), cell(std::nullopt, uuidText(4)),
                                    cell(u"ftp://x"_qs, std::nullopt, u"电路图"_qs), cell(dataUri("broken"))},
                                   false));
    const auto views = table->findChildren<TableCellImageView*>();
    // Also guards the indexes used from here on.
    QCOMPARE(views.size(), 6);
    QVERIFY(waitUntil([&] { return views[0]->shown() == TableCellImageView::Shown::image; }));
    QVERIFY(waitUntil([&] { return views[1]->shown() == TableCellImageView::Shown::image; }));
    // The square image takes the whole height and no more than its cell gives it.
    QCOMPARE(views[1]->sizeHint(), QSize(120, 120));
    QVERIFY(views[1]->width() <= 120);
    QCOMPARE(views[2]->shown(), TableCellImageView::Shown::skeleton);
    QCOMPARE(views[3]->shownText(), u"[图片待同步]"_qs);
    QCOMPARE(views[4]->shownText(), u"[图片: 电路图]"_qs);
    QCOMPARE(views[5]->shownText(), u"图片加载失败"_qs);
    // Every run lies within its cell.
    for (auto* view : views) {
      // geometry() is given in the parent's coordinates, so it is compared with the parent's own
      // rect, which starts at zero.
      QVERIFY(view->parentWidget()->rect().contains(view->geometry()));
    }
    // The pending upload's cell follows its entry only.
    const int rebuilds = views[0]->rebuildCount();
    // Removing the upload takes the picture away: the cell falls back to the text for media not
    // yet synced, with one rebuild.
    host.media().remove(uuidText(3));
    host.settle();
    QCOMPARE(views[0]->shownText(), u"[图片待同步]"_qs);
    QCOMPARE(views[0]->rebuildCount(), rebuilds + 1);
    // The factory is shared by all tables of the process, so it is cleared for the tests that
    // follow.
    richtext::table::setTableImageRunViewFactory({});
  }

  void theBadgeShowsEachStatus_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("icon");  // -1: the spinner
    // Three of the five statuses share the waiting icon; uploading has no icon, as the spinner
    // takes its place.
    QTest::newRow("uploading") << int(PendingMediaStatus::uploading) << -1;
    QTest::newRow("failed") << int(PendingMediaStatus::failed) << int(MediaIcon::alert);
    QTest::newRow("awaiting sync") << int(PendingMediaStatus::awaitingSync) << int(MediaIcon::waiting);
    QTest::newRow("waiting for its question")
        << int(PendingMediaStatus::waitingForProblemId) << int(MediaIcon::waiting);
    QTest::newRow("ready") << int(PendingMediaStatus::readyToUpload) << int(MediaIcon::waiting);
  }

  void theBadgeShowsEachStatus() {
    QFETCH(int, status);
    QFETCH(int, icon);
    ViewHost host;
    auto* badge = host.add(new PendingMediaStatusBadge(PendingMediaStatus(status), u"上传确认失败"_qs));
    host.settle();
    QCOMPARE(badge->size(), QSize(22, 22));
    // Icon and spinner exclude each other: the badge shows the one exactly when it lacks the
    // other.
    QCOMPARE(badge->icon().has_value(), icon >= 0);
    if (icon >= 0) QCOMPARE(int(*badge->icon()), icon);
    QCOMPARE(badge->findChild<QWidget*>(u"busy-spinner"_qs)->isVisible(), icon < 0);
    QCOMPARE(badge->toolTip(), u"上传确认失败"_qs);
    // The status is set without a message, and the old one must not linger in the tool tip.
    badge->setStatus(PendingMediaStatus::readyToUpload);
    QCOMPARE(badge->toolTip(), QString());
  }

  void thePlaceholderTakesItsModeAndSize() {
    ViewHost host;
    auto* loading =
        host.add(new AppVideoPlaceholder(AppVideoPlaceholderMode::loading, std::nullopt, true, true));
    auto* neutral = host.add(new AppVideoPlaceholder(AppVideoPlaceholderMode::neutral, u"视频地址为空"_qs));
    auto* failed = host.add(
        new AppVideoPlaceholder(AppVideoPlaceholderMode::error, QString::fromUtf8(kVideoLoadFailedText)));
    host.finish();
    host.settle();
    QCOMPARE(loading->height(), 200);
    // The wide placeholder takes all the width its column offers, which is 32 pixels less than the
    // window; the neutral one below keeps to its own 300.
    QCOMPARE(loading->width(), host.window.width() - 32);
    QCOMPARE(loading->shownText(), u"视频加载中..."_qs);
    QCOMPARE(neutral->size(), QSize(300, 200));
    QCOMPARE(neutral->shownText(), u"视频地址为空"_qs);
    QCOMPARE(failed->shownText(), u"视频加载失败"_qs);
    QCOMPARE(textForm(AppVideoPlaceholderMode::neutral), u"AppVideoPlaceholderMode.neutral"_qs);
  }

  void theVideoBlockGoesFromLoadingToItsPlayer() {
    ViewHost host;
    // Holds the fake player in its opening phase. Without it the loading state could be over
    // before it is looked at.
    host.backend->holdOpen = true;
    auto* block = host.add(new VideoEmbedPlayer(u"https://media.example/clip.mp4"_qs));
    host.settle();
    auto* placeholder = qobject_cast<AppVideoPlaceholder*>(block->shownContent());
    QVERIFY(placeholder);
    QCOMPARE(placeholder->mode(), AppVideoPlaceholderMode::loading);
    QVERIFY(placeholder->fills());
    // Lets the opening finish, after which the block swaps the placeholder for the box with the
    // player.
    host.backend->last()->release();
    QVERIFY(waitUntil([&] { return qobject_cast<AspectBox*>(block->shownContent()) != nullptr; }));
    auto* box = qobject_cast<AspectBox*>(block->shownContent());
    // Width 1600 gives height 900, the 16:9 shape used for the video.
    QCOMPARE(box->heightForWidth(1600), 900);
    QVERIFY(block->controls());
    QCOMPARE(block->controls()->player(), host.backend->last());
    QVERIFY(!block->controls()->startButton()->isVisible());
    QTest::mouseClick(block->controls()->playPauseButton(), Qt::LeftButton);
    // One call to play after one click: the block did not start on its own, unlike the linked
    // video view, which does.
    QCOMPARE(host.backend->last()->count(u"play"_qs), 1);
  }

  void theVideoBlockShowsFailureAndEmptySource() {
    ViewHost host;
    host.backend->failOpen = true;
    auto* failing = host.add(new VideoEmbedPlayer(u"https://media.example/broken.mp4"_qs));
    // An address of blanks counts as empty.
    auto* empty = host.add(new VideoEmbedPlayer(u"  "_qs));
    // The content is looked up again on each round because the block replaces its widget as the
    // state changes; an earlier pointer could be stale.
    QVERIFY(waitUntil([&] {
      auto* p = qobject_cast<AppVideoPlaceholder*>(failing->shownContent());
      return p && p->mode() == AppVideoPlaceholderMode::error;
    }));
    QCOMPARE(qobject_cast<AppVideoPlaceholder*>(failing->shownContent())->shownText(), u"视频加载失败"_qs);
    auto* none = qobject_cast<AppVideoPlaceholder*>(empty->shownContent());
    QCOMPARE(none->mode(), AppVideoPlaceholderMode::neutral);
    QCOMPARE(none->shownText(), u"视频地址为空"_qs);
    QVERIFY(!none->fills());
    // One player for two blocks: the empty address never asked for one.
    QCOMPARE(host.backend->created.size(), size_t(1));
  }

  void viewsOfOneAddressShareOnePlayerReleasedWithTheLast() {
    ViewHost host;
    auto* first = host.add(new VideoLinkView(u"https://media.example/a.mp4"_qs));
    auto* second = host.add(new VideoEmbedPlayer(u"https://media.example/a.mp4"_qs));
    auto* other = host.add(new VideoLinkView(u"https://media.example/b.mp4"_qs));
    QVERIFY(waitUntil([&] { return first->player() && second->player() && other->player(); }));
    // Three views, two addresses, two players. Sharing goes by address and works across the two
    // kinds of view.
    QCOMPARE(host.backend->created.size(), size_t(2));
    QCOMPARE(first->player(), second->player());
    // The later view's controls know what the player already reported.
    auto* secondControls = second->controls();
    // A view that joins late may have missed the player's earlier signals, so its controls must
    // take over the known state: an enabled slider and the fake's 90 seconds.
    QVERIFY(secondControls->slider()->isEnabled());
    QCOMPARE(secondControls->duration(), Duration::fromSeconds(90));
    // A QPointer turns null when its object is destroyed, which makes the release visible without
    // touching a dead player.
    const QPointer<FakeVideoPlayer> shared = host.backend->created[0];
    // One of two users goes; the player has to survive for the other.
    delete first;
    host.settle();
    QVERIFY(shared);
    delete second;
    // Awaited, since the release need not happen within the delete itself.
    QVERIFY(waitUntil([&] { return shared.isNull(); }));
    QVERIFY(host.backend->created[1]);
  }

  void theLinkedVideoStartsOnceAndHintsWhenItDoesNotPlay() {
    ViewHost host;
    auto* playing = host.add(new VideoLinkView(u"https://media.example/plays.mp4"_qs));
    // Nobody clicked: the linked view starts its video by itself, once.
    QVERIFY(waitUntil([&] { return playing->player() && host.backend->last()->count(u"play"_qs) == 1; }));
    FakeVideoPlayer* player = host.backend->last();
    QCOMPARE(player->volume, 100);
    // The hint appears after a delay, so the test lets some time pass. Checked at once, its
    // absence would prove nothing.
    QTest::qWait(300);
    QVERIFY(!playing->playHintVisible());
    QVERIFY(!playing->controls()->startButton()->isVisible());
    QCOMPARE(player->count(u"play"_qs), 1);

    // Set on the backend before the view is added, so that the player made for it ignores play.
    host.backend->startsOnPlay = false;
    auto* refused = host.add(new VideoLinkView(u"https://media.example/refused.mp4"_qs));
    QVERIFY(waitUntil([&] { return refused->playHintVisible(); }));
    // last() now means the player of the second view; player still points to the first.
    FakeVideoPlayer* stubborn = host.backend->last();
    QCOMPARE(stubborn->count(u"play"_qs), 1);
    QVERIFY(refused->controls()->startButton()->isVisible());
    // A tap retries; once the video plays the hint goes.
    stubborn->startsOnPlay = true;
    QTest::mouseClick(refused->controls()->startButton(), Qt::LeftButton);
    QCOMPARE(stubborn->count(u"play"_qs), 2);
    // The hint outlasts the click itself and goes when the video really plays, not when play is
    // asked for.
    QVERIFY(refused->playHintVisible());
    QVERIFY(waitUntil([&] { return !refused->playHintVisible(); }));
    QVERIFY(!refused->controls()->startButton()->isVisible());
  }

  void theSliderWaitsForADuration() {
    ViewHost host;
    auto* view = host.add(new VideoLinkView(u"https://media.example/live.mp4"_qs));
    QVERIFY(waitUntil([&] { return view->controls() != nullptr; }));
    FakeVideoPlayer* player = host.backend->last();
    // Less than one millisecond counts as no duration: the slider stays disabled at 0 and no
    // position is divided by it.
    player->setDuration(Duration::fromMicroseconds(900));
    QVERIFY(!view->controls()->slider()->isEnabled());
    QCOMPARE(view->controls()->slider()->value(), 0.0);
    player->setDuration(Duration::fromMilliseconds(2000));
    player->setPosition(Duration::fromMilliseconds(500));
    QVERIFY(view->controls()->slider()->isEnabled());
    // The slider runs from 0 to 1: 500 of 2000 milliseconds is 0.25.
    QCOMPARE(view->controls()->slider()->value(), 0.25);
  }

  void anEmptyLinkedAddressSaysSo() {
    ViewHost host;
    auto* view = host.add(new VideoLinkView(u"   "_qs));
    auto* placeholder = qobject_cast<AppVideoPlaceholder*>(view->box()->content());
    QVERIFY(placeholder);
    QCOMPARE(placeholder->shownText(), u"视频地址为空"_qs);
    QCOMPARE(placeholder->mode(), AppVideoPlaceholderMode::neutral);
    // An address of blanks must not cost a player.
    QVERIFY(host.backend->created.empty());
  }

  void pictures_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
  }

  // Takes five pictures for the given theme. Each block has its own host, destroyed at the closing
  // brace, so players and uploads of one do not leak into the next; the two factories are
  // process-wide and are cleared by hand.
  void pictures() {
    QFETCH(bool, dark);
    const QString suffix = QLatin1Char('-') + QLatin1String(themeName(dark));
    {
      ViewHost host(dark, {720, 760});
      host.add(new AppVideoPlaceholder(AppVideoPlaceholderMode::loading, std::nullopt, true, true));
      auto* row = new QWidget;
      auto* rowLayout = new QHBoxLayout(row);
      rowLayout->setContentsMargins(0, 0, 0, 0);
      rowLayout->addWidget(new AppVideoPlaceholder(AppVideoPlaceholderMode::neutral, u"视频地址为空"_qs));
      rowLayout->addWidget(
          new AppVideoPlaceholder(AppVideoPlaceholderMode::error, QString::fromUtf8(kVideoLoadFailedText)));
      rowLayout->addStretch();
      host.add(row);
      host.add(new AppVideoPlaceholder(AppVideoPlaceholderMode::error,
                                       QString::fromUtf8(kVideoLoadFailedText), false, true));
      host.finish();
      host.settle();
      {
        const ViewReport report = host.check(u"media-video-placeholders"_qs + suffix);
        QVERIFY2(report.ok(), qPrintable(report.text()));
      }
    }
    {
      ViewHost host(dark, {720, 420});
      host.media().registerUpload(upload(uuidText(1), png(320, 200, QColor(0x25, 0x63, 0xeb))));
      installMediaViews(nullptr);
      auto* table = host.add(
          tableOf({cell(std::nullopt, uuidText(1)), cell(dataUri(png(480, 240, QColor(0xea, 0x58, 0x0c)))),
                   cell(u"cos://node/key"_qs), cell(std::nullopt, uuidText(5)),
                   cell(u"ftp://x"_qs, std::nullopt, u"电路图"_qs), cell(dataUri("broken"))},
                  dark),
          Qt::AlignLeft);
      host.finish();
      // Waits until no cell is still loading. The skeleton of the cell waiting for its key is let
      // through, since it has no local source and would stay that way until the timeout.
      QVERIFY(waitUntil([&] {
        const auto views = table->findChildren<TableCellImageView*>();
        return std::all_of(views.begin(), views.end(), [](auto* v) {
          return v->shown() != TableCellImageView::Shown::skeleton ||
                 v->renderState() == TableEmbedImageRenderState::waitingForCos;
        });
      }));
      host.settle();
      {
        const ViewReport report = host.check(u"media-table-cell-images"_qs + suffix);
        QVERIFY2(report.ok(), qPrintable(report.text()));
      }
      // Cleared here too, so that tables built later do not pick up this block's views.
      richtext::table::setTableImageRunViewFactory({});
    }
    {
      ViewHost host(dark, {360, 80});
      auto* row = new QWidget;
      auto* layout = new QHBoxLayout(row);
      for (const auto status :
           {PendingMediaStatus::awaitingSync, PendingMediaStatus::waitingForProblemId,
            PendingMediaStatus::readyToUpload, PendingMediaStatus::uploading, PendingMediaStatus::failed}) {
        layout->addWidget(new PendingMediaStatusBadge(status));
      }
      layout->addStretch();
      host.add(row);
      host.finish();
      host.settle();
      {
        const ViewReport report = host.check(u"media-status-badges"_qs + suffix);
        QVERIFY2(report.ok(), qPrintable(report.text()));
      }
    }
    {
      ViewHost host(dark, {720, 460});
      // The video refuses to start, so the picture includes the hint and the start button.
      host.backend->startsOnPlay = false;
      auto* view = host.add(new VideoLinkView(u"https://media.example/help.mp4"_qs));
      host.finish();
      QVERIFY(waitUntil([&] { return view->playHintVisible(); }));
      // Moves the slider away from the start, so the picture shows a partly played bar.
      host.backend->last()->setPosition(Duration::fromSeconds(30));
      host.settle();
      {
        const ViewReport report = host.check(u"media-video-link-view"_qs + suffix);
        QVERIFY2(report.ok(), qPrintable(report.text()));
      }
    }
    {
      ViewHost host(dark, {800, 560});
      // Without margins, and with the stretch set below, the page takes the whole window as it
      // would in the app.
      host.column->setContentsMargins(0, 0, 0, 0);
      // The page does not create the video view directly but asks this factory for it, so the
      // factory has to be in place before the page is built.
      views::setVideoViewFactory(
          [](const QString& address) -> QWidget* { return new VideoLinkView(address); });
      host.backend->startsOnPlay = true;
      auto* page = host.add(
          new views::CloseHeaderBar(u"https://media.example/help.mp4"_qs, u"如何插入公式"_qs, [] {}));
      host.column->setStretch(0, 1);
      // The controls come after the view itself, so both are awaited; the order in the condition
      // keeps a missing view from being dereferenced.
      QVERIFY(waitUntil([&] {
        return page->findChild<VideoLinkView*>() && page->findChild<VideoLinkView*>()->controls();
      }));
      host.backend->last()->setPosition(Duration::fromSeconds(12));
      host.settle();
      // The page must hold the view the factory made, not some substitute of its own.
      QVERIFY(qobject_cast<VideoLinkView*>(page->videoView()));
      {
        const ViewReport report = host.check(u"media-help-video-page"_qs + suffix);
        QVERIFY2(report.ok(), qPrintable(report.text()));
      }
      views::setVideoViewFactory({});
    }
  }
};

// As the class with Q_OBJECT lives in this source file, its moc output has to be included after
// it.
QTEST_MAIN(MediaViewsTest)
#include "test_media_views.moc"

// The libmpv player itself, without picture or sound: a short WAV file the test writes opens, reports its
// duration, plays with moving positions to its end, and plays the same from a signed address of the
// stand-in's object store; a missing file fails to open; without the engine every open fails.
#include <QOpenGLContext>
#include <QSignalSpy>
#include <QTest>
#include <QtEndian>
#include <cmath>

#include "media/player/mpv_player.h"
#include "media/player/mpv_video_view.h"
#include "media/player/video_engine.h"
#include "media/views/app_video_placeholder.h"
#include "media/views/video_embed_player.h"
#include "upload_world.h"
#include "view_host.h"

using namespace vorlen;
using namespace vorlen::media;
using namespace vorlen::test;

namespace {

// 0.6 s of a 440 Hz tone, 8 kHz mono 16-bit PCM.
QByteArray wav() {
  // Integer arithmetic gives 8000 * 6 / 10 = 4800 samples, so the PCM data is 9600 bytes.
  constexpr int kRate = 8000, kSamples = kRate * 6 / 10;
  QByteArray pcm(kSamples * 2, Qt::Uninitialized);
  for (int i = 0; i < kSamples; ++i) {
    // The peak of 8000 fits a qint16, and the bytes are little-endian on every host, as WAV
    // requires.
    qToLittleEndian<qint16>(qint16(8000 * std::sin(2 * M_PI * 440 * i / kRate)), pcm.data() + 2 * i);
  }
  QByteArray out;
  const auto u32 = [&out](quint32 v) {
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
  };
  const auto u16 = [&out](quint16 v) {
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
  };
  out += "RIFF";
  // The RIFF size leaves out its own eight-byte header: 4 for "WAVE", 24 for the format chunk and
  // 8 for the data header make 36, plus 9600 gives 9636.
  u32(36 + pcm.size());
  out += "WAVEfmt ";
  // Sixteen bytes of format follow in fixed order: PCM, one channel, sample rate, bytes per second
  // (16000), bytes per frame, bits per sample.
  u32(16);
  u16(1);
  u16(1);
  u32(kRate);
  u32(kRate * 2);
  u16(2);
  u16(16);
  out += "data";
  u32(pcm.size());
  return out + pcm;
}

struct Played {
  Duration duration;
  Duration lastPosition;
  int positions = 0;
  bool played = false;
  bool completed = false;
};

// Opens and plays to the end; the outcome of each notification kind.
Played playThrough(const QString& source) {
  // Null outputs need neither a window nor a sound device. The listeners are connected before the
  // open, so notifications sent while opening are counted too.
  MpvPlayer player(MpvPlayerOptions{.videoOutput = u"null"_qs, .audioOutput = u"null"_qs});
  Played seen;
  QObject::connect(&player, &MpvPlayer::durationChanged, [&](Duration d) { seen.duration = d; });
  QObject::connect(&player, &MpvPlayer::positionChanged, [&](Duration p) {
    seen.lastPosition = p;
    ++seen.positions;
  });
  // Or-ing latches the flag, so the change back to not playing at the end does not erase it.
  QObject::connect(&player, &MpvPlayer::playingChanged, [&](bool playing) { seen.played |= playing; });
  QObject::connect(&player, &MpvPlayer::completedChanged,
                   [&](bool completed) { seen.completed |= completed; });
  const auto opened = run(player.open(source), 15000);
  // A failed or unfinished open returns what was seen so far; completed is still false, so the
  // callers' checks fail.
  if (!opened->done || opened->error) return seen;
  player.setVolume(100);
  player.play();
  // A timeout is not reported here; it shows as completed staying false.
  waitUntil([&] { return seen.completed; }, 15000);
  return seen;
}

}  // namespace

class MpvPlayerTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { initVideoEngine(); }

  void aLocalFilePlaysToItsEnd() {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"tone.wav"_qs);
    writeFile(path, wav());
    const Played seen = playThrough(path);
    // 4800 samples at 8000 per second last 600 ms; the check allows 50 ms either way.
    QVERIFY(seen.duration >= Duration::fromMilliseconds(550) &&
            seen.duration <= Duration::fromMilliseconds(650));
    QVERIFY(seen.played);
    QVERIFY(seen.positions >= 2);
    QVERIFY(seen.lastPosition > Duration());
    QVERIFY(seen.completed);
  }

  void anUploadedFilePlaysFromASignedAddress() {
    UploadWorld w;
    PendingMediaUpload clip = readyLecture(uuidText(1), wav());
    clip.contentType = u"audio/wav"_qs;
    w.media().registerUpload(clip);
    QVERIFY(run(w.uploader().flushPending())->done);
    // No pending entry may be left before the address is asked for, since playback needs the
    // stored file.
    QVERIFY(w.media().state().empty());
    auto& cos = w.client->endpoints().cos;
    const auto address = run(cos.getSectionContentSignedUrl(1, kNodeA, uuidText(1), CosType::GET))->get();
    QVERIFY(address);
    const Played seen = playThrough(*address);
    QVERIFY(seen.duration >= Duration::fromMilliseconds(550));
    QVERIFY(seen.completed);
    QVERIFY(w.requestsTo("GET") >= 1);
  }

  void aMissingFileDoesNotOpen() {
    MpvPlayer player(MpvPlayerOptions{.videoOutput = u"null"_qs, .audioOutput = u"null"_qs});
    const auto opened = run(player.open(u"/nonexistent/clip.mp4"_qs), 15000);
    // The failure has to arrive as a finished result with an error, not as an open that hangs.
    QVERIFY(opened->done);
    QVERIFY(opened->error);
  }

  void theVideoViewDrawsThroughTheRenderApi() {
    // Only the sound is null here; the video output keeps its default because the view has to
    // draw.
    MpvPlayer player(MpvPlayerOptions{.audioOutput = u"null"_qs});
    QWidget window;
    window.resize(320, 180);
    auto* view = new MpvVideoView(&player, &window);
    view->resize(320, 180);
    window.show();
    // The context is looked at after show(), because an OpenGL widget creates it only once it is
    // shown.
    if (!view->context() || !view->context()->isValid()) QSKIP("no OpenGL context on this platform");
    // The source is generated by the lavfi test pattern, 2 s at 10 frames per second, so no video
    // file is needed.
    QVERIFY(run(player.open(u"av://lavfi:testsrc=duration=2:size=160x90:rate=10"_qs), 15000)->done);
    player.play();
    QVERIFY(waitUntil([&] { return view->isDrawing(); }, 5000));
    // Drawing may start before a picture is there, so the centre pixel is polled until it is no
    // longer black.
    QVERIFY(waitUntil(
        [&] {
          const QImage frame = view->grabFramebuffer();
          return !frame.isNull() &&
                 frame.pixelColor(frame.width() / 2, frame.height() / 2) != QColor(Qt::black);
        },
        10000));
  }

  // Last: the engine stays off for the rest of the process.
  void withoutTheEngineEveryOpenFails() {
    markVideoEngineUnavailable();
    MpvPlayer player;
    const auto opened = run(player.open(u"/any.mp4"_qs));
    QVERIFY(opened->done && opened->error);
    // Play and seek after a failed open must be harmless and leave the player stopped.
    player.play();
    player.seek(Duration::fromSeconds(1));
    QVERIFY(!player.isPlaying());

    ViewHost host;
    state::StateContainer real({pendingMediaCacheFileProvider.overrideWithValue(
        std::make_shared<PendingMediaCacheFile>(host.dir.path()))});
    auto* scope = new state::StateScope(&real);
    auto* block = new VideoEmbedPlayer(u"https://media.example/clip.mp4"_qs, scope);
    host.add(scope);
    QVERIFY(waitUntil([&] {
      auto* p = qobject_cast<AppVideoPlaceholder*>(block->shownContent());
      return p && p->mode() == AppVideoPlaceholderMode::error;
    }));
    // The host is declared before the container and so outlives it; the scope, which points to the
    // container, has to go first.
    delete scope;
  }
};

// The tests create widgets, so they need the full application object.
QTEST_MAIN(MpvPlayerTest)
#include "test_mpv_player.moc"

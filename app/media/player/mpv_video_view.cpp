/*
 * Draws a player's core into the widget and passes the right to draw between views. A view claims
 * the core when its OpenGL side is set up, creates its render context, and repaints whenever
 * libmpv asks. When the player withdraws the right, the view frees its context and paints black;
 * it claims again during a paint once the core has no renderer.
 */
#include "media/player/mpv_video_view.h"

#include <mpv/render_gl.h>

#include <QApplication>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include "media/player/mpv_library.h"
#include "media/player/mpv_player.h"

namespace vorlen::media {

namespace {
// Looks names up in the current OpenGL context, so the view's context must be current while the
// render context is created.
void* procAddress(void*, const char* name) {
  QOpenGLContext* gl = QOpenGLContext::currentContext();
  return gl ? reinterpret_cast<void*>(gl->getProcAddress(name)) : nullptr;
}
}  // namespace

MpvVideoView::MpvVideoView(MpvPlayer* player, QWidget* parent) : QOpenGLWidget(parent), player_(player) {
  setObjectName(QStringLiteral("mpv-video-view"));
  if (player_) {
    connect(player_, &MpvPlayer::renderingWithdrawn, this, [this](MpvVideoView* from) {
      if (from != this) return;
      // Freeing the render context releases OpenGL objects, which needs this view's context to be
      // current.
      makeCurrent();
      freeContext();
      doneCurrent();
      update();
    });
  }
}

MpvVideoView::~MpvVideoView() {
  makeCurrent();
  freeContext();
  doneCurrent();
  if (player_) {
    // Comes after the context is freed, so the next view to claim the core finds no other render
    // context on it. The updates below only schedule paints, and the first view to paint claims
    // it.
    player_->releaseRendering(this);
    // An older view of the same player may draw again.
    for (QWidget* other : QApplication::allWidgets()) {
      if (auto* view = qobject_cast<MpvVideoView*>(other); view && view != this && view->player_ == player_) {
        view->update();
      }
    }
  }
}

void MpvVideoView::initializeGL() {
  if (player_) player_->claimRendering(this);
  createContext();
}

void MpvVideoView::createContext() {
  // Called on each paint, so it returns early when a context exists or another view holds the
  // core.
  if (context_ || !player_ || !player_->core() || !player_->mayRender(this)) return;
  mpv_opengl_init_params gl{&procAddress, nullptr};
  int advanced = 0;
  mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_OPENGL)},
                               {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &gl},
                               {MPV_RENDER_PARAM_ADVANCED_CONTROL, &advanced},
                               {MPV_RENDER_PARAM_INVALID, nullptr}};
  if (mpvLibrary().renderContextCreate(&context_, player_->core(), params) < 0) {
    // A failed creation leaves the view black, and the next paint tries again.
    context_ = nullptr;
    return;
  }
  // From libmpv's threads: a repaint of this view on its own thread.
  mpvLibrary().renderContextSetUpdateCallback(
      context_,
      [](void* self) {
        QMetaObject::invokeMethod(static_cast<MpvVideoView*>(self), qOverload<>(&QWidget::update),
                                  Qt::QueuedConnection);
      },
      this);
}

void MpvVideoView::freeContext() {
  if (!context_) return;
  // Cleared first, so no further repaint is requested for a context about to go.
  mpvLibrary().renderContextSetUpdateCallback(context_, nullptr, nullptr);
  mpvLibrary().renderContextFree(context_);
  context_ = nullptr;
}

void MpvVideoView::paintGL() {
  QOpenGLFunctions* f = context()->functions();
  f->glClearColor(0, 0, 0, 1);
  f->glClear(GL_COLOR_BUFFER_BIT);
  if (!context_ && player_ && player_->renderer() == nullptr) player_->claimRendering(this);
  createContext();
  if (!context_) return;
  const qreal ratio = devicePixelRatioF();
  // The framebuffer is measured in device pixels: a 640 x 360 widget at ratio 1.5 is drawn as 960
  // x 540.
  mpv_opengl_fbo fbo{int(defaultFramebufferObject()), int(width() * ratio), int(height() * ratio), 0};
  // OpenGL counts rows from the bottom, so the picture is flipped to stand upright.
  int flip = 1;
  mpv_render_param params[] = {{MPV_RENDER_PARAM_OPENGL_FBO, &fbo},
                               {MPV_RENDER_PARAM_FLIP_Y, &flip},
                               {MPV_RENDER_PARAM_INVALID, nullptr}};
  mpvLibrary().renderContextRender(context_, params);
}

}  // namespace vorlen::media

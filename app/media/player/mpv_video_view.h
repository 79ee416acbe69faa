#pragma once
// The picture of an MpvPlayer, drawn through libmpv's render API into an OpenGL widget, letterboxed on
// black. Only one view draws a core at a time: the newest takes over, an older one shows black until the
// newer goes.
#include <QOpenGLWidget>
#include <QPointer>

struct mpv_render_context;

namespace vorlen::media {

class MpvPlayer;

class MpvVideoView : public QOpenGLWidget {
  Q_OBJECT
 public:
  explicit MpvVideoView(MpvPlayer* player, QWidget* parent = nullptr);
  ~MpvVideoView() override;

  bool isDrawing() const { return context_ != nullptr; }

 protected:
  void initializeGL() override;
  void paintGL() override;

 private:
  void createContext();
  void freeContext();

  QPointer<MpvPlayer> player_;
  mpv_render_context* context_ = nullptr;
};

}  // namespace vorlen::media

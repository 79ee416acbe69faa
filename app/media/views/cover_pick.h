#pragma once
// The pick behind a spectrum cover's pick button: one image, no size gate and no fee (the cover is no
// upload of a question). Failures are toasts over the view while it is shown.
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <functional>

#include "media/media_gate.h"

class QWidget;

namespace vorlen::media {

using ImagePicker = std::function<QCoro::Task<PickedMediaResult>()>;

// Picks through `pick`; a picked image goes to `keep` and answers true. No picker on this platform →
// "当前运行环境不支持图片选择"; a failure → "图片选择出错" with the error; a file past the upload limit →
// "文件过大"; cancelled → nothing.
QCoro::Task<bool> pickCoverImage(QPointer<QWidget> view, ImagePicker pick,
                                 std::function<void(const PickedMediaResult&)> keep);

}  // namespace vorlen::media

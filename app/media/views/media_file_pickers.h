#pragma once
// The file pickers behind the media gate and the cover pick: Qt's file dialog for one image or video,
// its content read off the UI thread. A read failure is logged ("⚠️ FilePicker error: " or
// "⚠️ ImagePicker error: " and the error) and gives failed.
#include <qcoro/qcorotask.h>
#include <QString>
#include <QStringList>
#include <optional>

#include "media/media_gate.h"

class QWidget;

namespace vorlen::media {

// The path of one existing file chosen in Qt's file dialog over `parent` (named `objectName`); none when
// cancelled or when the parent goes meanwhile.
QCoro::Task<std::optional<QString>> pickExistingFilePath(QWidget* parent, QString title,
                                                         QStringList nameFilters, QString objectName);

// One image or video file over `parent`; its name, sniffed type, bytes and path.
QCoro::Task<PickedMediaResult> pickMediaFile(QWidget* parent, bool isVideo);
// One image; the file name is the last "/"-separated segment of its path.
QCoro::Task<PickedMediaResult> pickImageFile(QWidget* parent);
// pickMediaFile over the parent while it lives, for gateMediaFileSize.
MediaPicker mediaFilePicker(QWidget* parent);

// The picked result of the file at `path` (safe off the UI thread). A folder, a file that cannot be read
// and, for an image, bytes that are no picture give failed with a message naming the file; a file past
// the upload limit gives tooLarge, unread.
PickedMediaResult readPickedFile(const QString& path, bool isVideo);

// The name filters of the dialogs.
QStringList mediaFileNameFilters(bool isVideo);

}  // namespace vorlen::media

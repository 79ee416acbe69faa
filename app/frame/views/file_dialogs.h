#pragma once
// Every file dialog of the app, and the one way to wait for one.
//
// The dialog is Qt's own (never the platform's, which would ignore the app's look), a window over the
// place it opens from that goes with that place (or its window), in that place's theme: its palette and font,
// the icon fonts' glyphs on its tool buttons, its buttons and its files, columns wide enough for size, kind
// and date, and a side bar as wide as its entries.
//
// Waiting ends however the dialog ends: accepted, cancelled, closed by the window manager, or deleted with
// its parent. The waiting code resumes from the event loop once the dialog has finished, and the dialog is
// deleted after it.
//
//   auto choosing = chooseFile(this, {.objectName = "csv-save-dialog", .title = "保存 CSV", ...});
//   const std::optional<QString> path = co_await std::move(choosing);
#include <qcoro/qcorotask.h>
#include <QFileDialog>
#include <QString>
#include <QStringList>
#include <optional>

#include "frame/views/save_dialog_folders.h"

namespace vorlen::views {

struct FileDialogRequest {
  QString objectName;
  QString title;
  QFileDialog::AcceptMode acceptMode = QFileDialog::AcceptOpen;
  QFileDialog::FileMode fileMode = QFileDialog::ExistingFile;
  QStringList nameFilters;
  // A file name, or a path, chosen at first (a save dialog's suggestion).
  QString selectedFile;
  // A save dialog: where it starts (with `selectedFile` a bare name), the folder chosen remembered.
  std::optional<SaveFolder> startIn;
  // Added to a name typed without one, before the dialog asks whether to replace an existing file.
  QString defaultSuffix;
  // The dialog goes with the window rather than with the place (a place that may be drawn anew).
  bool withWindow = false;
};

// The dialog, themed and sized for the window it opens over; not shown yet.
QFileDialog* makeFileDialog(QWidget* context, const FileDialogRequest& request);

// Opens the dialog and waits until it has ended: the files chosen, empty unless it was accepted.
QCoro::Task<QStringList> runFileDialog(QFileDialog* dialog);

// Both: the one file chosen; none when the dialog ended any other way.
QCoro::Task<std::optional<QString>> chooseFile(QWidget* context, FileDialogRequest request);

}  // namespace vorlen::views

#include "frame/views/save_dialog_folders.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>

namespace vorlen::views {

namespace {

// For the run only: the next start of the program begins at the standard folders again.
QHash<int, QString>& chosenFolders() {
  static QHash<int, QString> folders;
  return folders;
}

bool isFolder(const QString& path) {
  return !path.isEmpty() && QFileInfo(path).isDir();
}

}  // namespace

QString saveDialogStartFolder(SaveFolder kind) {
  const QString chosen = chosenFolders().value(int(kind));
  if (isFolder(chosen)) return chosen;
  const QString standard = QStandardPaths::writableLocation(
      kind == SaveFolder::pictures ? QStandardPaths::PicturesLocation : QStandardPaths::DocumentsLocation);
  if (isFolder(standard)) return standard;
  return QDir::homePath();
}

void rememberSaveFolder(SaveFolder kind, const QString& chosenFile) {
  const QString folder = QFileInfo(chosenFile).absolutePath();
  if (isFolder(folder)) chosenFolders().insert(int(kind), folder);
}

}  // namespace vorlen::views

#pragma once
// Where a save dialog starts: the folder last chosen for that kind of file in this run, while it still
// exists; else the user's documents or pictures folder, when it exists; else the home folder. A dialog
// never proposes a folder that is not there, so its plain "保存" always has somewhere to write.
#include <QString>

namespace vorlen::views {

enum class SaveFolder { documents, pictures };

QString saveDialogStartFolder(SaveFolder kind);
// The folder of the file chosen, offered again to the next dialog of that kind.
void rememberSaveFolder(SaveFolder kind, const QString& chosenFile);

}  // namespace vorlen::views

#pragma once
// Writing a converted Word document into its field: its data images become pending uploads, the field's
// document is replaced, and the uploads the old document held that the new one does not refer to leave.
#include <qcoro/qcorotask.h>
#include <QString>
#include <memory>

#include "richtext/docx_import/docx_import_images.h"
#include "richtext/docx_import/docx_import_target.h"

namespace vorlen::docx_import {

// The images are materialised off the UI thread. The new uploads and records are handed over before
// the document is replaced, so a failure never leaves the field pointing at uploads nobody holds: when
// handing over, reading the Delta or replacing the document fails, what was handed over is taken back,
// the field keeps its document and the failure reaches the caller.
QCoro::Task<void> syncPendingMediaWithDocument(
    std::shared_ptr<richtext::editor::RichTextController> controller, QString deltaJson,
    EditorMediaTarget media);

// The same steps on an already materialised import, on the UI thread.
void writeMaterializedImport(richtext::editor::RichTextController& controller,
                             const DocxMaterializedImport& import, const EditorMediaTarget& media);

}  // namespace vorlen::docx_import

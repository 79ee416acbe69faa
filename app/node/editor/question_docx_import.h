#pragma once
// The Word import target of a question's content field: the field's controller and its media as the
// question's editor state holds them now.
#include <optional>

#include "frame/state/state.h"
#include "node/sessions/problem_editor.h"
#include "richtext/docx_import/docx_import_target.h"

namespace vorlen::node_editor {

// None while the question's state is not there or the editor is read-only.
std::optional<docx_import::DocxImportTarget> questionContentImportTarget(
    state::StateContainer& container, const node_sessions::ProblemEditorArgs& args);

}  // namespace vorlen::node_editor

#pragma once
// What the AI prompt debugging console composes without the server: the copied prompt with the
// operator's instruction, the notices and the summary lines of its results.
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "records.h"

namespace vorlen::admin {

// The prompt, then "\n\n## 用户指令\n\n" and the trimmed instruction when it is not empty.
QString fullPromptText(const QString& prompt, const QString& instruction);
QString contextStatsText(const AdminAiPromptContextResponse& context);
QString sandboxText(const AdminAiSandboxSyncResult& result);
// The first 12 entries, indented two spaces per level, and the count of the rest.
QStringList parentListLines(const std::vector<AdminSpectrumNodeSummary>& nodes);
// The preview's flows: problemPaths, else solutionFlows, else none.
std::vector<SolutionFlow> previewFlows(const AiGenerationDraftPayload& payload);

// Where the console puts plain text; a failing write throws with the text it shows after "复制失败：".
using PlainTextClipboard = std::function<void(const QString&)>;
PlainTextClipboard& promptClipboard();

}  // namespace vorlen::admin

#include "node/sessions/node_session_editors.h"

#include <QUuid>

#include "node/sessions/node_edit_sessions.h"
#include "plain_text.h"
#include "spectrum/document/edit_mindmap.h"
#include "spectrum/document/problem_keys.h"

namespace vorlen::node_sessions {

QString newEditorScopeId() {
  return QStringLiteral("node-editor-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

const std::vector<std::pair<QString, QString>>& nodeEditorFontSizes() {
  static const std::vector<std::pair<QString, QString>> sizes{
      {QStringLiteral("小五（9）"), QStringLiteral("9")},
      {QStringLiteral("五号（10.5）"), QStringLiteral("10.5")},
      {QStringLiteral("备注（小四 / 12）"), QStringLiteral("small")},
      {QStringLiteral("四号（14）"), QStringLiteral("14")},
      {QStringLiteral("小三（15）"), QStringLiteral("15")},
      {QStringLiteral("正文（默认 / 16）"), QStringLiteral("0")},
      {QStringLiteral("小二（18）"), QStringLiteral("18")},
      {QStringLiteral("副标题（二号 / 22）"), QStringLiteral("22")},
      {QStringLiteral("标题（小一 / 24）"), QStringLiteral("large")},
      {QStringLiteral("一号（26）"), QStringLiteral("26")},
      {QStringLiteral("主标题（小初 / 36）"), QStringLiteral("huge")},
      {QStringLiteral("初号（42）"), QStringLiteral("42")},
      {QStringLiteral("特大（48）"), QStringLiteral("48")},
  };
  return sizes;
}

const std::vector<std::pair<QString, QString>>& nodeEditorFontFamilies() {
  static const std::vector<std::pair<QString, QString>> families{
      {QStringLiteral("默认"), QStringLiteral("Clear")},
      {QStringLiteral("黑体（苹方）"), QStringLiteral("PingFang SC")},
      {QStringLiteral("宋体"), QStringLiteral("Songti SC")},
      {QStringLiteral("楷体"), QStringLiteral("Kaiti SC")},
      {QStringLiteral("仿宋"), QStringLiteral("STFangsong")},
      {QStringLiteral("等宽"), QStringLiteral("Menlo")},
  };
  return families;
}

QString NodeSessionEditors::titleDeltaJson() const {
  if (!titleController) return content.title;
  return richtext::singleLineTitleDeltaJson(titleController->document());
}

std::vector<SolutionFlow> mergeSessionSolutionFlows(state::StateContainer& container, const Uuid& nodeId) {
  std::vector<SolutionFlow> flows;
  const auto* value = container.peek(spectrum::editMindmapProvider);
  if (const spectrum::EditMindmapState* mindmap = value ? value->valueOrNull() : nullptr) {
    flows = mindmap->document->solutionFlows;
  }
  const SessionView session = container.read(sessionForNodeProvider(nodeId));
  if (!session || !session->links || session->links->pendingSolutionFlowDrafts.empty()) return flows;
  return spectrum::mergeSolutionFlowsByScope(flows, session->links->flowsView());
}

}  // namespace vorlen::node_sessions

/*
 * Turns the AI console's data into display text, picks the flows for its preview and provides the
 * clipboard writer. The text builders keep no state; the writer is one shared, replaceable
 * function.
 */
#include "admin/ai_debug_rules.h"

#include <QClipboard>
#include <QGuiApplication>
#include <stdexcept>

#include "runtime/value_io.h"

namespace vorlen::admin {

// An instruction of blanks alone counts as empty and leaves the prompt unchanged, without the
// heading.
QString fullPromptText(const QString& prompt, const QString& instruction) {
  const QString typed = instruction.trimmed();
  return typed.isEmpty() ? prompt : prompt + QStringLiteral("\n\n## 用户指令\n\n") + typed;
}

// The stats must be set; they are read without a check.
QString contextStatsText(const AdminAiPromptContextResponse& c) {
  return QStringLiteral("mode=%1，节点 %2 个，题目 %3 个，正文 %4 个，flow %5 个，约 %6 字符。")
      .arg(wireNameText(c.mode))
      .arg(c.stats->nodeCount)
      .arg(c.stats->problemCount)
      .arg(c.stats->problemContentCount)
      .arg(c.stats->solutionFlowCount)
      .arg(c.stats->estimatedJsonChars);
}

QString sandboxText(const AdminAiSandboxSyncResult& r) {
  QString head;
  if (r.success) {
    head = QStringLiteral("沙盒题谱 %1 已通过 node.sync 保存并重读。")
               .arg(r.sandboxSpectrumId ? QString::number(*r.sandboxSpectrumId) : QStringLiteral("null"));
  } else {
    // A failure without a message still gets a text, and the counts below follow in both cases.
    head = r.errorMessage.value_or(QStringLiteral("沙盒保存未通过。"));
  }
  return head + QStringLiteral("\n题目映射 %1 个，flow scope %2 个。")
                    .arg(r.syncedProblemContentIds.size())
                    .arg(r.syncedFlowScopeRefs.size());
}

QStringList parentListLines(const std::vector<AdminSpectrumNodeSummary>& nodes) {
  constexpr size_t kShown = 12;
  QStringList lines;
  for (size_t i = 0; i < nodes.size() && i < kShown; ++i) {
    const AdminSpectrumNodeSummary& n = nodes[i];
    // A depth of 2 indents by four spaces; a missing or negative depth by none.
    lines << QString(int(2 * std::max<qint64>(n.depth.value_or(0), 0)), u' ') + n.title +
                 QStringLiteral(" · ") + n.nodeId.text();
  }
  // With 15 nodes this adds a thirteenth line saying that 3 are not shown; with 12 or fewer there
  // is none.
  if (nodes.size() > kShown) lines << QStringLiteral("还有 %1 个节点未显示").arg(nodes.size() - kShown);
  return lines;
}

// A list that is set but empty still wins over the next one.
std::vector<SolutionFlow> previewFlows(const AiGenerationDraftPayload& payload) {
  if (payload.problemPaths) return *payload.problemPaths;
  if (payload.solutionFlows) return *payload.solutionFlows;
  return {};
}

// Returns a reference to the one shared writer, so assigning to it replaces the writer for later
// copies.
PlainTextClipboard& promptClipboard() {
  static PlainTextClipboard clipboard = [](const QString& text) {
    QClipboard* system = QGuiApplication::clipboard();
    if (!system) throw std::runtime_error("剪贴板不可用");
    system->setText(text);
  };
  return clipboard;
}

}  // namespace vorlen::admin

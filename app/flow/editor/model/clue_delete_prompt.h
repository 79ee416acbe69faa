#pragma once
// What the two clue-deletion questions show and how they are answered: the confirmation that lists
// every place a clue still sits, grouped and sorted, and the question asked when a clue's last card
// left the text. The dialogs only draw these.
#include <QString>
#include <optional>
#include <vector>

#include "flow/model/clue_references.h"
#include "records.h"

namespace vorlen::flow_editor {

namespace clue_texts {
inline constexpr char kDeleteTitle[] = "删除线索";
inline constexpr char kDeleteConfirm[] = "全部删除（可撤销）";
inline constexpr char kDeleteCancel[] = "取消";
inline constexpr char kUntitledClue[] = "（无标题线索）";
inline constexpr char kLastEmbedTitle[] = "移除最后一张线索卡片";
inline constexpr char kLastEmbedBody[] =
    "本题中已没有该线索的卡片引用。您可以保留线索内容供稍后再插入，或彻底删除这条线索。";
inline constexpr char kLastEmbedDelete[] = "删除这条线索";
inline constexpr char kLastEmbedKeep[] = "保留线索";
inline constexpr char kInsertFailedTitle[] = "无法插入线索";
inline constexpr char kInsertFailedText[] = "正文编辑位置已变化，请先在正文中点选插入位置。";
}  // namespace clue_texts

// "推导", "最终得出", "叙述内容", "环节条件", "命中条件", "依据前提", "线索正文", "关联".
QString propositionFieldKindLabel(flow::PropositionRefFieldKind field);
// 0 for derivation up to 7 for listings, in the order of the labels above.
int fieldKindRank(flow::PropositionRefFieldKind field);

struct PropositionLocationRow {
  QString locationName;
  QString kindLabel;
  int count = 1;
  // Where a jump from the row goes.
  flow::PropositionRef target;
  bool operator==(const PropositionLocationRow&) const = default;
};
// The name, " · " and the kind label when there is one, "（×n）" for more than one occurrence.
QString formatLocationRowLabel(const PropositionLocationRow& row);

struct PropositionLocationSection {
  QString title;
  std::vector<PropositionLocationRow> rows;
  std::optional<QString> explanation;
};
// The sections "正文里的线索卡片", "出现在命中条件", "出现在依据前提", "出现在其它线索正文", each only
// with rows; rows grouped by place, field and source, sorted by the place's depth in the flow (unknown
// places last), then by field, equal ones in group order. A condition and a premise embed on one
// evidence make one row that jumps to the premise.
std::vector<PropositionLocationSection> groupPropositionLocations(
    const SolutionFlow& flow, const std::vector<flow::PropositionRef>& refs);

// "线索「text」还出现在下面这些位置。…可通过撤销恢复。", the title "（无标题线索）" when blank.
QString propositionDeleteMessage(const SolutionProposition& clue);

// What the confirmation of a clue deletion shows.
struct PropositionDeletePrompt {
  SolutionProposition clue;
  // Every place beyond the segments' listings, in scan order.
  std::vector<flow::PropositionRef> refs;
  std::vector<PropositionLocationSection> sections;
  QString title;
  QString message;
};
PropositionDeletePrompt propositionDeletePrompt(const SolutionFlow& flow, const SolutionProposition& clue);

struct PropositionDeleteDialogResult {
  enum class Kind { cancel, confirm, locate };
  Kind kind = Kind::cancel;
  // For locate: the place to show.
  std::optional<flow::PropositionRef> ref;
};

enum class PropositionRemoveDialogChoice { deleteLedger, keepLedger };

}  // namespace vorlen::flow_editor

#pragma once
// First-use guides of the authoring tools: whether each is completed for the signed-in account, read
// from the server once per key and cached; a completion counts on this device at once and reaches the
// server in the background (one retry after a failure). Unknown or empty keys count as completed.
#include <qcoro/qcorotask.h>
#include <QSet>
#include <QString>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "frame/state/state.h"
#include "records.h"

namespace vorlen::social {

inline constexpr char kPasteBoardGuide[] = "author.guide.paste_board.first_open";
inline constexpr char kSectionEditorGuide[] = "author.guide.section_editor.first_enter";
inline constexpr char kProblemEditorGuide[] = "author.guide.problem_editor.first_enter";
inline constexpr char kSolutionFlowGuide[] = "author.guide.solution_flow.first_enter";
inline constexpr char kSolutionFlowInsertNextGuide[] = "author.guide.solution_flow.insert_next.first_click";

bool isKnownGuideKey(const QString& key);
// Trimmed, known keys only, each once in the given order.
std::vector<QString> normalizeGuideKeys(const std::vector<QString>& keys);

// The state is a change counter, raised whenever what the controller knows changes.
class UserGuideController : public state::Notifier<int> {
 public:
  int build(state::Ref ref) override;

  // True: do not show the guide (completed, empty or unknown key, nobody signed in).
  QCoro::Task<bool> isGuideCompleted(QString key);
  QCoro::Task<bool> checkCompleted(QString key) { return isGuideCompleted(std::move(key)); }
  // The known keys among these and whether each is completed; a failed read counts them completed.
  QCoro::Task<std::map<QString, bool>> queryGuideStates(std::vector<QString> keys);
  // Completed here at once; the server hears it in the background.
  void markGuideCompleted(const QString& key);

  // The retry's delay after a failed mark; tests shorten it.
  static void setRetryDelayMs(int ms);

 private:
  struct Books;
  bool isCompleted(const QString& key) const;
  std::optional<Uuid> signedInUser() const;
  void followIdentity();
  QCoro::Task<void> sendMark(QString key);
  void bump();

  std::shared_ptr<Books> books_;
};

// Kept for the whole run.
extern const state::NotifierHolder<UserGuideController> userGuideControllerProvider;

}  // namespace vorlen::social

/*
 * Loads the author's reader statistics on demand and turns already loaded records into figures and
 * names for display. Each holder takes the client of the signed-in session, builds an endpoint for
 * that one load and awaits a single server call. The functions below the holders keep no state and
 * call no server; the caller passes in the current time.
 */
#include "teacher/data/teacher_data_holders.h"

#include <set>

#include "frame/app_state/app_sources.h"
#include "frame/state/state_error.h"
#include "richtext/plain_text.h"
#include "teacher/data/teacher_data_endpoints.h"

namespace vorlen::teacher {

namespace {

// Runs inside the holders' coroutine bodies, so its throw becomes the failure of the load, not an
// exception in the code that asked for it.
ApiClient& signedInClient(state::Ref& ref) {
  const app_state::ServerAccess access = ref.read(app_state::serverAccessProvider);
  if (!access.signedIn()) throw state::StateError(QStringLiteral("当前未登录"));
  return access.requireClient();
}

}  // namespace

const state::FutureHolder<SeatUsageStats> seatUsageStatsProvider(
    QStringLiteral("seatUsageStatsProvider"), [](state::Ref ref) -> QCoro::Task<SeatUsageStats> {
      // The endpoint is a local of the coroutine, so it lives in its frame until the awaited
      // answer is there.
      ReaderAnalyticsEndpoint endpoint(&signedInClient(ref));
      co_return co_await endpoint.getSeatUsageStats();
    });

const state::FutureHolder<StudentActivityOverview> studentActivityStatsProvider(
    QStringLiteral("studentActivityStatsProvider"),
    [](state::Ref ref) -> QCoro::Task<StudentActivityOverview> {
      ReaderAnalyticsEndpoint endpoint(&signedInClient(ref));
      co_return co_await endpoint.getStudentActivityStats();
    });

const state::Family<std::pair<qint64, qint64>, state::FutureHolder<SpectrumStudentDetail>>
    spectrumStudentDetailProvider(QStringLiteral("spectrumStudentDetailProvider"),
                                  [](state::Ref ref,
                                     std::pair<qint64, qint64> key) -> QCoro::Task<SpectrumStudentDetail> {
                                    ReaderAnalyticsEndpoint endpoint(&signedInClient(ref));
                                    // Both halves of the key are qint64, so swapping product id
                                    // and learning spectrum id would still compile.
                                    co_return co_await endpoint.getSpectrumStudentDetail(key.first,
                                                                                         key.second);
                                  });

// The set holds the problem nodes that no status has claimed yet. With problem nodes A, B, C and
// statuses A (comprehended, review time past), A again, B (neither) and X, the result is
// problemNodes 3, mastered 1, inReview 1, due 1.
LearningFigures learningFiguresOf(const LearningSpectrum& learning, const Timestamp& now) {
  LearningFigures figures;
  std::set<Uuid> problems;
  if (learning.spectrum) {
    for (const ServerNode& node : learning.spectrum->nodes) {
      if (node.kind == ServerNodeKind::problem) problems.insert(node.id);
    }
  }
  // Must be read before the loop, which shrinks the set.
  figures.problemNodes = qint64(problems.size());
  for (const LearningStatus& status : learning.learningStatuses.value_or(std::vector<LearningStatus>{})) {
    // A node counts once, whatever the server repeats.
    if (problems.erase(status.nodeId) == 0) continue;
    // Mastery and review are counted independently, so one node can add to both.
    if (status.dfsComprehended) ++figures.mastered;
    if (!status.nextReviewTime) continue;
    ++figures.inReview;
    // Due nodes are a subset of those in review; a review time equal to now is already due.
    if (*status.nextReviewTime <= now) ++figures.due;
  }
  return figures;
}

QString dataNodeTitle(const ServerNode& node) {
  // simplified() also folds inner line breaks and runs of spaces into one space, so a title of
  // blanks alone ends up empty and gets the placeholder.
  const QString title = richtext::deltaPlainTextWithPlaceholders(node.title).simplified();
  return title.isEmpty() ? QStringLiteral("未命名节点") : title;
}

QString learningSpectrumName(const LearningSpectrum& learning) {
  // A learning record without a spectrum is named like one whose name is blank.
  const QString name = learning.spectrum ? learning.spectrum->spectrumName.trimmed() : QString();
  return name.isEmpty() ? QStringLiteral("未命名题谱") : name;
}

}  // namespace vorlen::teacher

/*
 * Drives the learning page's notifier without the page's own widgets. The constructor starts and
 * seeds a local server, signs the spectrum's reader in, and builds a state container whose
 * overrides point at that server and at a UI that records instead of showing. A test then runs one
 * notifier task at a time to its end and compares three things: the notifier's state, the calls
 * the server logged and what the UI recorded. The provider starts out loading, so built() has to
 * come before the first read of state(); startAtFirstQuestion() and placeAt() call it themselves.
 */
#pragma once
// The learning page's holder against the stand-in: the seeded reader signed in, a container whose
// learning page shows the seeded learning spectrum, and a recording stand-in for the page's overlays.
#include <QtTest>
#include <memory>

#include "../frame/app_state/signed_in_world.h"
#include "../frame_core/run_task.h"
#include "await_task.h"
#include "frame/learning_route/learning_page.h"
#include "learning/learning_page_notifier.h"
#include "stand_in_learning.h"

namespace vorlen::test {

inline constexpr int kLearningBound = 20000;
inline constexpr qint64 kSpectrum = 21;
// A reader besides the seeded one.
inline const Uuid kOther = Uuid::fromText(u"6a7b8c9d-0e1f-4a2b-8c3d-4e5f6a7b8c9d");

// The server's refusal the call ends with, if it ends with one.
inline std::optional<ServerException> refusalOf(const std::function<void()>& call) {
  // Whatever type the call throws is caught and handed on as an exception_ptr; which of them count
  // as a server refusal is decided by serverExceptionOf.
  try {
    call();
  } catch (...) {
    return learning::serverExceptionOf(std::current_exception());
  }
  return std::nullopt;
}

// Records what the operations show; dialogs answer at once with what the test set.
struct RecordingUi : learning::LearningPageUi {
  // A test that sets nothing declines the offer, while leaveAnswer and challengeAnswer start
  // empty, the answer of a dialog closed without a choice.
  std::optional<bool> offerAnswer = false;
  int offers = 0;
  std::vector<LearningMode> completeDialogs;
  std::vector<learning::RestrictionNotice> restrictions;
  std::vector<ViewerNodeView> lectures;
  QStringList toasts;
  // Set to false, showMasteredPathToast returns false and records nothing, so the notifier learns
  // that its toast was not shown.
  bool hasToastHost = true;
  // Kept, not run: a test calls one to act as the tap on the toast.
  std::vector<std::function<void()>> masteredActions;
  std::vector<SolutionFlow> sheets;
  int walkIntros = 0;
  std::optional<bool> leaveAnswer;
  int leaveDialogs = 0;
  std::optional<bool> challengeAnswer;
  int challengeDialogs = 0;

  QCoro::Task<std::optional<bool>> offerChallengeAfterLearning(learning::ViewContext) override {
    ++offers;
    co_return offerAnswer;
  }
  QCoro::Task<void> showLearningCompleteDialog(learning::ViewContext, LearningMode mode) override {
    completeDialogs.push_back(mode);
    co_return;
  }
  QCoro::Task<void> showRestrictionDialog(learning::ViewContext,
                                          learning::RestrictionNotice notice) override {
    restrictions.push_back(notice);
    co_return;
  }
  void openLectureLookup(learning::ViewContext, ViewerNodeView lecture, qint64) override {
    lectures.push_back(lecture);
  }
  void showToast(learning::ViewContext, QString title, QString description) override {
    // With a description the entry reads "title|description", for example "重置成功|挑战模式进度已重置"; tests
    // compare this joined form.
    toasts << (description.isEmpty() ? title : title + u'|' + description);
  }
  bool showMasteredPathToast(learning::ViewContext, std::function<void()> action) override {
    if (!hasToastHost) return false;
    masteredActions.push_back(std::move(action));
    return true;
  }
  QCoro::Task<void> showMasteredPathSheet(learning::ViewContext, SolutionFlow flow,
                                          std::optional<QString>) override {
    sheets.push_back(std::move(flow));
    co_return;
  }
  QCoro::Task<void> showReviewWalkIntroDialog(learning::ViewContext) override {
    ++walkIntros;
    co_return;
  }
  QCoro::Task<std::optional<bool>> showLeaveReviewWalkDialog(learning::ViewContext) override {
    ++leaveDialogs;
    co_return leaveAnswer;
  }
  QCoro::Task<std::optional<bool>> showChallengeCompleteDialog(learning::ViewContext) override {
    ++challengeDialogs;
    co_return challengeAnswer;
  }
};

// Member order matters: store points at secure, session at store, and the container uses client
// and session. Destruction runs from the bottom up, so the container goes before everything it
// points to.
struct LearningWorld {
  standin::Server server;
  MemorySecureStore secure;
  SessionStore store{&secure};
  SessionManager session{&store};
  std::unique_ptr<ApiClient> client;
  std::shared_ptr<RecordingUi> ui = std::make_shared<RecordingUi>();
  std::unique_ptr<state::StateContainer> container;
  QObject owner;
  QWidget page;
  Uuid reader;

  explicit LearningWorld(qint64 accessId = kSpectrum) {
    server.setLogging(false);
    if (!server.listen()) qFatal("stand-in did not listen");
    server.seedFromFile(QStringLiteral(VORLEN_LEARNING_SEED));
    // Taken from the seed so that the session belongs to the spectrum's own reader. It stays the
    // reader of spectrum 21 even when another accessId is passed.
    reader = data().spectra.at(kSpectrum).reader;
    client = std::make_unique<ApiClient>(server.url());
    signCallsWith(session, *client);
    runTask(session.updateSignedInUser(server.auth().issueSession(reader)));
    std::vector<state::Override> overrides;
    overrides.push_back(app_state::serverAccessProvider.overrideWithValue({client.get(), &session, nullptr}));
    // The container and the test share this one object, so an answer set on ui before a call is
    // the answer the notifier gets.
    overrides.push_back(learning::learningPageUiProvider.overrideWithValue(ui));
    container = std::make_unique<state::StateContainer>(std::move(overrides));
    // Set before the watch below, which starts the load: the page's holder is built for this
    // access from the start.
    container->notifier(learning_route::routeLearningAccessIdProvider).set(accessId);
    // Watched, as the page does: the holder lives while the test runs.
    container->watch(learning::learningPageProvider, &owner);
    page.show();
  }

  standin::LearningData& data() { return standin::learningDataOf(server); }
  standin::LearningModel& model() { return data().spectra.at(kSpectrum); }
  learning::LearningPageNotifier& notifier() { return container->notifier(learning::learningPageProvider); }
  const state::AsyncValue<learning::LearningPageState>& value() {
    return container->read(learning::learningPageProvider);
  }
  // Needs a loaded value, since valueOrNull() is dereferenced unchecked.
  const learning::LearningPageState& state() { return *value().valueOrNull(); }
  learning::ViewContext context() { return learning::ViewContext(&page); }
  QString nodeToken(const QString& key) { return data().nodeToken(kSpectrum, key); }
  QString title() { return state().currentNode ? state().currentNode->title : QString(); }

  // True says only that loading ended, not that it brought a value.
  bool built() {
    QDeadlineTimer deadline(kLearningBound);
    while (value().isLoading() && !deadline.hasExpired())
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    return !value().isLoading();
  }
  // Started: the gate of the guide shown, then the first question loaded.
  void startAtFirstQuestion() {
    // A failing QVERIFY leaves this helper only; the test function that called it runs on.
    QVERIFY(built());
    runTask(notifier().startLearning(context()));
    QVERIFY(state().pendingDirectoryGate);
    runTask(notifier().markDirectoryPresentedAndReveal());
    QVERIFY(state().currentProblemContent);
  }
  // The state at one of the node's questions, its content loaded, as a walk leaves it.
  void placeAt(const QString& key, qint64 index) {
    QVERIFY(built());
    // Starts from a fresh state, so no flag of an earlier step is carried over.
    learning::LearningPageState s = learning::initialLearningPageState(kSpectrum);
    const ViewerLearningResponse node = runTask(learning::LearningApi(*client).getNodeByToken(
        nodeToken(key), kSpectrum, TraversalMode::dfs, LearningMode::learn));
    s.currentNode = *node.currentNode;
    s.credits = node.credits;
    // A stack of one node: there is no parent question to come back to after its grade.
    s.learningStack = {node.currentNode->nodeToken};
    s.currentProblemIndex = index;
    s.nodeEnterTime = Timestamp::now();
    // The load below is handed state(), so the new state must be in the holder first.
    notifier().replaceState(s);
    runTask(notifier().loadCurrentProblemContent(state()));
    QVERIFY(state().currentProblemContent);
  }
  std::vector<Json> calls(const char* method) { return data().argsOf(QString::fromLatin1(method)); }
};

}  // namespace vorlen::test

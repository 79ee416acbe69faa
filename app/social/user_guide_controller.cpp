/*
 * Answers guide questions from a Books record that each build replaces, and asks the server for
 * keys the record lacks. Reads go through isGuideCompleted to queryGuideStates, marks through
 * markGuideCompleted to sendMark, and changes to the caches end in bump so that listeners look
 * again. The coroutines hold their own pointer to the Books they began with and check its alive
 * flag before they act on a late answer. followIdentity has to run before the caches are used,
 * because it empties them when the account has changed.
 */
#include "social/user_guide_controller.h"

#include "client/endpoints.h"
#include "frame/app_state/app_sources.h"
#include "frame/helpers/app_log.h"
#include "frame/phase/frame_clock.h"
#include "social/social_log.h"

namespace vorlen::social {

namespace {

// Shared by the whole process and read when a mark fails, so a new value does not alter a timer
// already started.
int retryDelayMs = 2000;

// The strategy and the account of the session: what the guides' answers belong to.
std::optional<QString> authIdentityKey(const app_state::ServerAccess& access) {
  // This check has to come first: the next line dereferences both the session and its user.
  if (!access.signedIn()) return std::nullopt;
  const AuthSuccess& signIn = *access.session->signedInUser();
  // The strategy is part of the key, so the same user id under two strategies counts as two
  // identities.
  return signIn.authStrategy + u'|' + signIn.authUserId.text();
}

}  // namespace

bool isKnownGuideKey(const QString& key) {
  static const QSet<QString> known{
      QString::fromUtf8(kPasteBoardGuide), QString::fromUtf8(kSectionEditorGuide),
      QString::fromUtf8(kProblemEditorGuide), QString::fromUtf8(kSolutionFlowGuide),
      QString::fromUtf8(kSolutionFlowInsertNextGuide)};
  return known.contains(key);
}

std::vector<QString> normalizeGuideKeys(const std::vector<QString>& keys) {
  std::vector<QString> out;
  for (const QString& raw : keys) {
    const QString key = raw.trimmed();
    // Compared after trimming: " k " and "k" for a known key k give one entry, and an unknown key
    // gives none.
    if (!isKnownGuideKey(key) || std::find(out.begin(), out.end(), key) != out.end()) continue;
    out.push_back(key);
  }
  return out;
}

struct UserGuideController::Books {
  std::map<QString, bool> states;
  // Overrides a false in states; holds marks made here and keys whose read failed.
  QSet<QString> completedLocally;
  // Keys whose first mark request is still under way, so that a second mark does not send another.
  QSet<QString> marking;
  std::optional<QString> identity;
  app_state::ServerAccess access;
  // Ends the session listener with the build.
  std::unique_ptr<QObject> listening = std::make_unique<QObject>();
  // False once a later build or the disposal has retired this record; while it is true, books_
  // still points here.
  bool alive = true;
};

void UserGuideController::setRetryDelayMs(int ms) {
  retryDelayMs = ms;
}

int UserGuideController::build(state::Ref ref) {
  if (books_) books_->alive = false;
  books_ = std::make_shared<Books>();
  books_->access = ref.watch(app_state::serverAccessProvider);
  // Captures this build's record by value, so a late disposal cannot retire the record of a newer
  // build.
  ref.onDispose([books = books_] {
    books->alive = false;
    books->listening.reset();
  });
  books_->identity = authIdentityKey(books_->access);
  if (books_->access.session) {
    QObject::connect(books_->access.session, &SessionManager::signedInUserChanged, books_->listening.get(),
                     [this, weak = std::weak_ptr<Books>(books_)] {
                       if (auto books = weak.lock(); books && books->alive) followIdentity();
                     });
  }
  return 0;
}

void UserGuideController::bump() {
  setState(state() + 1);
}

std::optional<Uuid> UserGuideController::signedInUser() const {
  return books_->access.signedIn() ? books_->access.signedInAuthUserId() : std::nullopt;
}

// Another account (or none) signed in: what was known belongs to the previous one.
void UserGuideController::followIdentity() {
  const std::optional<QString> now = authIdentityKey(books_->access);
  if (now == books_->identity) return;
  // Leaving an account raises the counter, whether for another account or for none; a first
  // sign-in does not.
  const bool hadOne = books_->identity.has_value();
  books_->identity = now;
  books_->states.clear();
  books_->completedLocally.clear();
  books_->marking.clear();
  if (hadOne) bump();
}

bool UserGuideController::isCompleted(const QString& key) const {
  if (key.isEmpty() || books_->completedLocally.contains(key)) return true;
  const auto it = books_->states.find(key);
  return it != books_->states.end() && it->second;
}

QCoro::Task<bool> UserGuideController::isGuideCompleted(QString key) {
  key = key.trimmed();
  if (!isKnownGuideKey(key) || !signedInUser()) co_return true;
  followIdentity();
  auto books = books_;
  // A key known from either cache is answered without a request. A key the server left out of its
  // answer enters neither, so it is asked again next time.
  if (!books->states.count(key) && !books->completedLocally.contains(key)) {
    std::vector<QString> keys;
    keys.push_back(key);
    auto querying = queryGuideStates(std::move(keys));
    co_await std::move(querying);
    // The record was retired during the wait; true keeps the guide hidden.
    if (!books->alive) co_return true;
  }
  co_return isCompleted(key);
}

QCoro::Task<std::map<QString, bool>> UserGuideController::queryGuideStates(std::vector<QString> keys) {
  const std::vector<QString> normalized = normalizeGuideKeys(keys);
  std::map<QString, bool> answer;
  if (normalized.empty()) co_return answer;
  if (!signedInUser()) {
    // Signed out, the keys are reported as not completed and nothing is cached, whereas
    // isGuideCompleted answers true in that case.
    for (const QString& key : normalized) answer[key] = false;
    co_return answer;
  }
  followIdentity();
  auto books = books_;
  std::exception_ptr failure;
  try {
    UserGuideStatesResponse response =
        co_await books->access.requireClient().endpoints().userGuide.queryGuideStates(normalized);
    for (const auto& [key, done] : response.states) answer[key] = done;
  } catch (...) {
    failure = std::current_exception();
  }
  // Comes before the failure branch, so a retired record is neither written nor is its failure
  // logged.
  if (!books->alive) co_return answer;
  if (failure) {
    logFailure(QStringLiteral("[UserGuideController] queryGuideStates failed: "), failure);
    answer.clear();
    for (const QString& key : normalized) {
      // Stored as completed locally, so a failed read is not repeated for this account and the
      // guide stays hidden until the caches are emptied.
      books->completedLocally.insert(key);
      answer[key] = true;
    }
  } else {
    for (const auto& [key, done] : answer) books->states[key] = done;
  }
  bump();
  co_return answer;
}

void UserGuideController::markGuideCompleted(const QString& raw) {
  const QString key = raw.trimmed();
  if (!isKnownGuideKey(key)) return;
  // Must precede the writes below, or a pending account change would later wipe the new mark.
  followIdentity();
  books_->states[key] = true;
  books_->completedLocally.insert(key);
  bump();
  if (!signedInUser() || books_->marking.contains(key)) return;
  // Inserted before the call because the task starts running at once and removes the key itself
  // when the request ends.
  books_->marking.insert(key);
  sendMark(key);
}

QCoro::Task<void> UserGuideController::sendMark(QString key) {
  auto books = books_;
  app_state::ServerAccess access = books->access;
  const std::optional<QString> identity = authIdentityKey(access);
  std::exception_ptr failure;
  try {
    co_await access.requireClient().endpoints().userGuide.markGuideCompleted(key);
  } catch (...) {
    failure = std::current_exception();
  }
  // Freed on success and failure alike, so a later mark of the same key can be sent again.
  books->marking.remove(key);
  if (!failure) co_return;
  logFailure(QStringLiteral("[UserGuideController] markGuideCompleted failed: "), failure);
  // One retry, not awaited; its failure is only logged. It counts only for the account that completed
  // the guide: after a switch it would mark the guide of whoever is signed in then.
  frame::Clock::current().startTimer(retryDelayMs, [books, access, key, identity] {
    if (!books->alive || !access.signedIn() || authIdentityKey(access) != identity) return;
    // The values are passed as parameters because a coroutine copies those into its frame;
    // captures would die with the lambda while the request is still pending.
    [](app_state::ServerAccess access, QString key) -> QCoro::Task<void> {
      try {
        co_await access.requireClient().endpoints().userGuide.markGuideCompleted(key);
      } catch (...) {
        logFailure(QStringLiteral("[UserGuideController] mark retry failed: "), std::current_exception());
      }
    }(access, key);
  });
}

const state::NotifierHolder<UserGuideController> userGuideControllerProvider(
    QStringLiteral("userGuideControllerProvider"), state::Life::keepAlive);

}  // namespace vorlen::social

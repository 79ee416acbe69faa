#pragma once
// The signed-in user's friend and access requests, with the live events merged in, and the contacts.
// The request state lives for the run (the account change resets it with the container); the contacts
// live while a view watches them.
#include <QString>
#include <functional>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "frame/app_state/app_sources.h"
#include "frame/state/state.h"
#include "records.h"

namespace vorlen::app_state {

struct RequestState {
  std::vector<FriendRequest> friendRequests;
  std::vector<SpectrumAccessRequest> accessRequests;
  // Friend request ids whose acceptance runs.
  std::set<qint64> acceptingSet;
  // Positions in friendRequests shown in full; they do not move when the list changes.
  std::set<int> expandedRequestIndexes;
  bool loading = false;

  // The four collections compare element by element.
  bool operator==(const RequestState& other) const {
    return friendRequests == other.friendRequests && accessRequests == other.accessRequests &&
           acceptingSet == other.acceptingSet && expandedRequestIndexes == other.expandedRequestIndexes;
  }
  QString debugString() const;
};

// Repeats dropped: by id, else by sender, time and message; the first wins, order kept.
std::vector<FriendRequest> dedupeFriendRequests(const std::vector<FriendRequest>& requests);
QString friendRequestDedupeKey(const FriendRequest& request);

// Merges one live event: a friend request goes in front (its older copy goes), an access request too
// (replacing those of its id), a review replaces its request in place or goes in front. Answers whether
// anything changed, and the state.
std::pair<bool, RequestState> applyContactEvent(RequestState state, const ContactEvent& event);

class RequestNotifier : public state::AsyncNotifier<RequestState> {
 public:
  QCoro::Task<RequestState> build(state::Ref ref) override;

  // An event of the stream: shown at once (on an empty state while the first load runs) and, while the
  // load runs, applied again on top of what it brings.
  void applyEvent(const ContactEvent& event);
  // A request the user has just sent, in front.
  void addSentFriendRequest(const FriendRequest& request);
  // Accepts once at a time per request; on success the request shows as accepted, the contacts reload
  // and `accepted` runs (the view's toast). A failure is logged only.
  QCoro::Task<void> acceptFriendRequest(FriendRequest request, std::function<void()> accepted = {});
  void toggleExpanded(int position);
  // The access requests again: the pending ones, else the user's own; a double failure is logged and
  // the state kept.
  QCoro::Task<void> refreshAccessRequests();

  bool initializing() const { return initializing_; }

 private:
  std::optional<RequestState> held() const;

  ServerAccess access_;
  bool initializing_ = false;
  std::vector<ContactEvent> pendingEvents_;
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
};
extern const state::AsyncNotifierHolder<RequestNotifier> requestProvider;

struct SocializesState {
  std::vector<Contact> contacts;
  bool contactInited = false;

  // Contacts compare in order and in full.
  bool operator==(const SocializesState&) const = default;
  QString debugString() const;
};
size_t qHash(const SocializesState& state, size_t seed = 0);

class SocializesNotifier : public state::AsyncNotifier<SocializesState> {
 public:
  QCoro::Task<SocializesState> build(state::Ref ref) override;
  // Empty and not loaded: the contacts tab shows its placeholder until the holder loads again.
  void resetContacts();
};
extern const state::AsyncNotifierHolder<SocializesNotifier> socializesProvider;

}  // namespace vorlen::app_state

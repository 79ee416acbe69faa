#pragma once
// The one owner of what the guest demo keeps on the device, per demo: the challenge's done ids, the review
// and learn walks and the directory intros already shown. Nothing of it ever goes to the server.
#include <QString>
#include <optional>

#include "frame/prefs/preferences.h"
#include "guest_demo/guest_demo_progress.h"

namespace vorlen {

class GuestDemoProgressStore {
 public:
  GuestDemoProgressStore(Preferences& preferences, QString fixtureKey);

  const QString& fixtureKey() const { return fixtureKey_; }

  void saveDoneIds(const GuestDemoIdSet& ids);
  GuestDemoIdSet loadDoneIds() const;
  void clearDoneIds();

  void saveReview(const GuestDemoReviewProgress& progress);
  std::optional<GuestDemoReviewProgress> loadReview() const;
  void clearReview();

  void saveLearn(const GuestDemoLearnProgress& progress);
  std::optional<GuestDemoLearnProgress> loadLearn() const;
  void clearLearn();

  // Also brings a stored, unfinished learn walk to the same set.
  void savePresentedDirectories(const GuestDemoIdSet& ids);
  // Without a key of its own yet, the set comes from the stored learn walk (and is then kept under the key).
  GuestDemoIdSet loadPresentedDirectories();
  // Leaves an empty array, so the learn walk's set is no longer consulted.
  void clearPresentedDirectories();

  std::optional<Json> readJsonMap(const QString& key) const;
  void writeJson(const QString& key, const Json& value);

  QString doneIdsKey() const;
  QString reviewKey() const;
  QString learnKey() const;
  QString presentedDirectoriesKey() const;

 private:
  GuestDemoIdSet readIdSet(const QString& key) const;
  void syncLearnPresentedDirectories(const GuestDemoIdSet& ids);

  Preferences& preferences_;
  QString fixtureKey_;
};

}  // namespace vorlen

/*
 * Keeps four JSON texts per fixture key in the preferences, under names built from one prefix.
 * Loading goes through parseStored, so a missing or unparsable value looks the same to callers.
 * The presented directories are held twice, under their own key and inside the learn walk;
 * savePresentedDirectories() writes both, while saveLearn() leaves the separate key untouched.
 */
#include "guest_demo/guest_demo_progress_store.h"

namespace vorlen {
namespace {

const QString kPrefix = QStringLiteral("vorlen-guest-demo:");

// Stored values are text; anything else under our keys is foreign and reads as missing.
std::optional<Json> parseStored(const std::optional<QString>& text) {
  if (!text || text->isEmpty()) return std::nullopt;
  try {
    // A parse error is caught here, so damaged text reads as missing instead of reaching the page
    // as an exception.
    return parseJson(text->toUtf8());
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

GuestDemoIdSet idSetOf(const std::optional<Json>& value) {
  return value ? guestDemoIdsFromJson(*value) : GuestDemoIdSet{};
}

}  // namespace

// Keeps a reference to the preferences, which must therefore outlive the store.
GuestDemoProgressStore::GuestDemoProgressStore(Preferences& preferences, QString fixtureKey)
    : preferences_(preferences), fixtureKey_(std::move(fixtureKey)) {}

// The done ids use the bare key and the others append to it: for "linear-relation-demo" that is
// "vorlen-guest-demo:linear-relation-demo", and the same with ":review" for the review walk.
QString GuestDemoProgressStore::doneIdsKey() const {
  return kPrefix + fixtureKey_;
}
QString GuestDemoProgressStore::reviewKey() const {
  return doneIdsKey() + QStringLiteral(":review");
}
QString GuestDemoProgressStore::learnKey() const {
  return doneIdsKey() + QStringLiteral(":learn");
}
QString GuestDemoProgressStore::presentedDirectoriesKey() const {
  return doneIdsKey() + QStringLiteral(":presented-directories");
}

GuestDemoIdSet GuestDemoProgressStore::readIdSet(const QString& key) const {
  return idSetOf(parseStored(preferences_.getString(key)));
}

void GuestDemoProgressStore::saveDoneIds(const GuestDemoIdSet& ids) {
  writeJson(doneIdsKey(), guestDemoIdsToJson(ids));
}
GuestDemoIdSet GuestDemoProgressStore::loadDoneIds() const {
  return readIdSet(doneIdsKey());
}
void GuestDemoProgressStore::clearDoneIds() {
  preferences_.remove(doneIdsKey());
}

void GuestDemoProgressStore::saveReview(const GuestDemoReviewProgress& progress) {
  writeJson(reviewKey(), progress.toJson());
}
std::optional<GuestDemoReviewProgress> GuestDemoProgressStore::loadReview() const {
  return GuestDemoReviewProgress::fromJson(readJsonMap(reviewKey()));
}
void GuestDemoProgressStore::clearReview() {
  preferences_.remove(reviewKey());
}

void GuestDemoProgressStore::saveLearn(const GuestDemoLearnProgress& progress) {
  writeJson(learnKey(), progress.toJson());
}
std::optional<GuestDemoLearnProgress> GuestDemoProgressStore::loadLearn() const {
  return GuestDemoLearnProgress::fromJson(readJsonMap(learnKey()));
}
void GuestDemoProgressStore::clearLearn() {
  preferences_.remove(learnKey());
}

void GuestDemoProgressStore::savePresentedDirectories(const GuestDemoIdSet& ids) {
  writeJson(presentedDirectoriesKey(), guestDemoIdsToJson(ids));
  syncLearnPresentedDirectories(ids);
}

void GuestDemoProgressStore::syncLearnPresentedDirectories(const GuestDemoIdSet& ids) {
  auto learn = loadLearn();
  // A finished walk is left as it is, and an equal set saves a needless write. Saving goes through
  // saveLearn(), which does not sync back, so there is no recursion.
  if (!learn || learn->complete || learn->presentedDirectoryIds == ids) return;
  learn->presentedDirectoryIds = ids;
  saveLearn(*learn);
}

GuestDemoIdSet GuestDemoProgressStore::loadPresentedDirectories() {
  // Tests for the key rather than for an empty set, because a stored empty array is an answer in
  // its own right.
  if (!preferences_.contains(presentedDirectoriesKey())) {
    // Stores written before the key existed kept the set only inside the learn walk.
    const auto learn = loadLearn();
    GuestDemoIdSet ids = learn ? learn->presentedDirectoryIds : GuestDemoIdSet{};
    // With a and b in the learn walk, the key receives ["a","b"] and the sync then finds equal
    // sets and stops. An empty set is not written, so the next call looks into the learn walk
    // again.
    if (!ids.empty()) savePresentedDirectories(ids);
    return ids;
  }
  return readIdSet(presentedDirectoriesKey());
}

void GuestDemoProgressStore::clearPresentedDirectories() {
  // Through the sync this also empties the set inside an unfinished learn walk.
  savePresentedDirectories({});
}

// Text that parses to an array or a scalar gives nullopt too, so callers receive an object or
// nothing.
std::optional<Json> GuestDemoProgressStore::readJsonMap(const QString& key) const {
  auto value = parseStored(preferences_.getString(key));
  if (!value || !value->is_object()) return std::nullopt;
  return value;
}

void GuestDemoProgressStore::writeJson(const QString& key, const Json& value) {
  // Stored as a string, the form parseStored() turns back into UTF-8 before parsing.
  preferences_.setValue(key, QString::fromUtf8(dumpJson(value)));
}

}  // namespace vorlen

/*
 * Turns the two progress structs into JSON objects and back. Writing puts down the enums by name
 * and the id sets as arrays; reading accepts odd input and returns nothing when a walk could not
 * be continued from it. Both readers test the complete flag first, then require a current node id,
 * then fill in the remaining fields. They part ways on an unknown enum name: review falls back to
 * a default, while learn rejects the object for an unknown phase.
 */
#include "guest_demo/guest_demo_progress.h"

#include <array>

namespace vorlen {
namespace {

// The position of a name is the numeric value of its enumerator, so these tables must keep the
// order of the enums; "shownPath" at index 2 is GuestDemoReviewGate::shownPath. The names are also
// the stored form, so renaming one makes values saved earlier unrecognised.
constexpr std::array kTrackNames{"robust", "strict"};
constexpr std::array kGateNames{"none", "awaitChoice", "shownPath"};
constexpr std::array kPhaseNames{"check", "rate", "study", "selfTest"};

// The text form of a stored value: strings as they are, other scalars as their JSON text.
QString textForm(const Json& value) {
  // The number 12 becomes "12" and true becomes "true", while null becomes the empty string.
  if (value.is_string()) return toQString(value.get<std::string>());
  if (value.is_null()) return QString();
  return toQString(value.dump());
}

// A missing key and a null value both give nullopt; an empty string is returned as it is, so
// callers test for that themselves.
std::optional<QString> textAt(const Json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return std::nullopt;
  return textForm(*it);
}

template <std::size_t N>
std::optional<int> memberIndex(const std::array<const char*, N>& names, const std::optional<QString>& text) {
  if (!text) return std::nullopt;
  for (std::size_t i = 0; i < N; ++i)
    if (*text == QLatin1String(names[i])) return int(i);
  return std::nullopt;
}

GuestDemoIdSet idSetAt(const Json& object, const char* key) {
  const auto it = object.find(key);
  return it == object.end() ? GuestDemoIdSet{} : guestDemoIdsFromJson(*it);
}

// The string "true" and the number 1 do not count, so a damaged flag reads as false.
bool isExactlyTrue(const Json& object, const char* key) {
  const auto it = object.find(key);
  return it != object.end() && it->is_boolean() && it->get<bool>();
}

}  // namespace

Json guestDemoIdsToJson(const GuestDemoIdSet& ids) {
  // Starting from an explicit array makes an empty set come out as [] rather than null.
  Json array = Json::array();
  for (const QString& id : ids) array.push_back(toStdString(id));
  return array;
}

// Elements are compared by their text form, so [3, "3"] gives the single id "3". A null element
// becomes an empty id.
GuestDemoIdSet guestDemoIdsFromJson(const Json& value) {
  GuestDemoIdSet ids;
  if (value.is_array())
    for (const Json& element : value) ids.insert(textForm(element));
  return ids;
}

QString guestDemoReviewTrackName(GuestDemoReviewTrack track) {
  return QString::fromLatin1(kTrackNames[std::size_t(track)]);
}
QString guestDemoReviewGateName(GuestDemoReviewGate gate) {
  return QString::fromLatin1(kGateNames[std::size_t(gate)]);
}
QString guestDemoLearnPhaseName(GuestDemoLearnPhase phase) {
  return QString::fromLatin1(kPhaseNames[std::size_t(phase)]);
}

// Carries the flag and leaves the rest at its defaults, so the node id is empty and isResumable()
// is false.
GuestDemoReviewProgress GuestDemoReviewProgress::finished() {
  GuestDemoReviewProgress p;
  p.complete = true;
  return p;
}

Json GuestDemoReviewProgress::toJson() const {
  Json o = Json::object();
  o["track"] = toStdString(guestDemoReviewTrackName(track));
  o["currentNodeId"] = toStdString(currentNodeId);
  o["drillParentId"] = drillParentId ? Json(toStdString(*drillParentId)) : Json(nullptr);
  Json children = Json::array();
  // A vector, so the children keep their order, while doneIds is written sorted.
  for (const QString& id : pendingChildren) children.push_back(toStdString(id));
  o["pendingChildren"] = std::move(children);
  o["gate"] = toStdString(guestDemoReviewGateName(gate));
  o["gatePassed"] = gatePassed ? Json(*gatePassed) : Json(nullptr);
  o["doneIds"] = guestDemoIdsToJson(doneIds);
  o["showFlow"] = showFlow;
  o["complete"] = complete;
  return o;
}

std::optional<GuestDemoReviewProgress> GuestDemoReviewProgress::fromJson(const std::optional<Json>& object) {
  if (!object || !object->is_object()) return std::nullopt;
  const Json& o = *object;
  // Must come before the node id check: a finished record has an empty currentNodeId and would be
  // rejected there. Whatever else was stored beside the flag is dropped.
  if (isExactlyTrue(o, "complete")) return finished();
  GuestDemoReviewProgress p;
  p.currentNodeId = textAt(o, "currentNodeId").value_or(QString());
  if (p.currentNodeId.isEmpty()) return std::nullopt;
  // Any other text, or none, reads as robust.
  p.track = textAt(o, "track") == QStringLiteral("strict") ? GuestDemoReviewTrack::strict
                                                           : GuestDemoReviewTrack::robust;
  // An unknown or missing gate falls back to index 0, which is none.
  p.gate = GuestDemoReviewGate(memberIndex(kGateNames, textAt(o, "gate")).value_or(0));
  if (const auto it = o.find("pendingChildren"); it != o.end() && it->is_array())
    for (const Json& element : *it) p.pendingChildren.push_back(textForm(element));
  p.doneIds = idSetAt(o, "doneIds");
  p.drillParentId = textAt(o, "drillParentId");
  if (const auto it = o.find("gatePassed"); it != o.end() && it->is_boolean()) p.gatePassed = it->get<bool>();
  p.showFlow = isExactlyTrue(o, "showFlow");
  return p;
}

GuestDemoLearnProgress GuestDemoLearnProgress::finished() {
  GuestDemoLearnProgress p;
  p.complete = true;
  return p;
}

Json GuestDemoLearnProgress::toJson() const {
  Json o = Json::object();
  o["currentNodeId"] = toStdString(currentNodeId);
  o["phase"] = toStdString(guestDemoLearnPhaseName(phase));
  o["doneIds"] = guestDemoIdsToJson(doneIds);
  o["presentedDirectoryIds"] = guestDemoIdsToJson(presentedDirectoryIds);
  // Left out when absent, whereas the review form writes null for drillParentId; textAt reads both
  // as nullopt.
  if (pendingDirectoryId) o["pendingDirectoryId"] = toStdString(*pendingDirectoryId);
  o["complete"] = complete;
  return o;
}

std::optional<GuestDemoLearnProgress> GuestDemoLearnProgress::fromJson(const std::optional<Json>& object) {
  if (!object || !object->is_object()) return std::nullopt;
  const Json& o = *object;
  if (isExactlyTrue(o, "complete")) return finished();
  GuestDemoLearnProgress p;
  p.currentNodeId = textAt(o, "currentNodeId").value_or(QString());
  if (p.currentNodeId.isEmpty()) return std::nullopt;
  const auto phase = memberIndex(kPhaseNames, textAt(o, "phase"));
  // Without a known phase the whole walk is discarded, so the caller sees the same result as for
  // no stored walk.
  if (!phase) return std::nullopt;
  p.phase = GuestDemoLearnPhase(*phase);
  p.doneIds = idSetAt(o, "doneIds");
  p.presentedDirectoryIds = idSetAt(o, "presentedDirectoryIds");
  p.pendingDirectoryId = textAt(o, "pendingDirectoryId");
  // An empty id means that no directory is pending, so code testing the optional need not test for
  // an empty string too.
  if (p.pendingDirectoryId && p.pendingDirectoryId->isEmpty()) p.pendingDirectoryId.reset();
  return p;
}

}  // namespace vorlen

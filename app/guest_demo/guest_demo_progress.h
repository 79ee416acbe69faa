#pragma once
// What the guest demo remembers of a visitor's learn and review walks, with the JSON forms kept on the
// device.
#include <QString>
#include <optional>
#include <set>
#include <vector>

#include "protocol/runtime/json.h"

namespace vorlen {

// Node ids of a demo snapshot; std::set keeps them in UTF-16 code unit order, as the stored arrays need.
using GuestDemoIdSet = std::set<QString>;

enum class GuestDemoReviewTrack { robust, strict };
enum class GuestDemoReviewGate { none, awaitChoice, shownPath };
enum class GuestDemoLearnPhase { check, rate, study, selfTest };

struct GuestDemoReviewProgress {
  GuestDemoReviewTrack track = GuestDemoReviewTrack::robust;
  QString currentNodeId;
  std::optional<QString> drillParentId;
  std::vector<QString> pendingChildren;
  GuestDemoReviewGate gate = GuestDemoReviewGate::none;
  std::optional<bool> gatePassed;
  GuestDemoIdSet doneIds;
  bool showFlow = false;
  bool complete = false;

  static GuestDemoReviewProgress finished();
  bool isResumable() const { return !complete && !currentNodeId.isEmpty(); }
  Json toJson() const;
  // Tolerant: a damaged or foreign object reads as nothing rather than failing the page.
  static std::optional<GuestDemoReviewProgress> fromJson(const std::optional<Json>& object);
  bool operator==(const GuestDemoReviewProgress&) const = default;
};

struct GuestDemoLearnProgress {
  QString currentNodeId;
  GuestDemoLearnPhase phase = GuestDemoLearnPhase::check;
  GuestDemoIdSet doneIds;
  GuestDemoIdSet presentedDirectoryIds;
  std::optional<QString> pendingDirectoryId;
  bool complete = false;

  static GuestDemoLearnProgress finished();
  Json toJson() const;
  static std::optional<GuestDemoLearnProgress> fromJson(const std::optional<Json>& object);
  bool operator==(const GuestDemoLearnProgress&) const = default;
};

// The stored array of a set, sorted; and a set from any JSON value (what is no array is the empty set).
Json guestDemoIdsToJson(const GuestDemoIdSet& ids);
GuestDemoIdSet guestDemoIdsFromJson(const Json& value);

QString guestDemoReviewTrackName(GuestDemoReviewTrack track);
QString guestDemoReviewGateName(GuestDemoReviewGate gate);
QString guestDemoLearnPhaseName(GuestDemoLearnPhase phase);

}  // namespace vorlen

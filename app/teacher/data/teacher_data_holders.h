#pragma once
// The author's reader statistics as the data pages load them, and the figures a reader's own learning
// spectrum yields. None refreshes itself: invalidate to load again.
#include <QString>
#include <utility>

#include "frame/state/state.h"
#include "records.h"

namespace vorlen::teacher {

extern const state::FutureHolder<SeatUsageStats> seatUsageStatsProvider;
extern const state::FutureHolder<StudentActivityOverview> studentActivityStatsProvider;
// By (product id, learning spectrum id).
extern const state::Family<std::pair<qint64, qint64>, state::FutureHolder<SpectrumStudentDetail>>
    spectrumStudentDetailProvider;

// What a learning spectrum's statuses tell of its question nodes; a node not in the tree is not counted.
struct LearningFigures {
  qint64 problemNodes = 0;
  qint64 mastered = 0;
  qint64 inReview = 0;
  qint64 due = 0;
  bool operator==(const LearningFigures&) const = default;
};
LearningFigures learningFiguresOf(const LearningSpectrum& learning, const Timestamp& now);

// A node's title as one line of plain text; "未命名节点" when it is empty.
QString dataNodeTitle(const ServerNode& node);
// The learning spectrum's name; "未命名题谱" when it is empty.
QString learningSpectrumName(const LearningSpectrum& learning);

}  // namespace vorlen::teacher

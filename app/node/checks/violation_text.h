#pragma once
// The one line an author reads for a finding of the content moderation: what was found, then the text
// it hit or the media file it sits in.
#include <QString>

#include "records.h"

namespace vorlen::node_checks {

// "<label> - <sub-label>" (each cut to 40 characters, "内容存在违规" without either), then
// "；命中：" and the quote, keyword or snippet, else "；图片：" (视频, 媒体) and the file name;
// for publishing a marker with neither asks "，请检查后重新发布。".
QString describeViolation(const ViolationMarker& marker, bool forPublishing = false);

}  // namespace vorlen::node_checks

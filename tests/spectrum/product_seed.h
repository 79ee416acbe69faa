#pragma once
// The seed of the product tests: the author's spectrum 1 with a question and a lecture, published four
// times in each moderation state (101 with a flow for the question), and another author's product 105.
#include "runtime/json.h"

// moc reads this header and does not follow the raw string.
#ifndef Q_MOC_RUN

namespace vorlen::test {

inline const char* kPublishedContent = "5d0c6a1e-2b3f-4c5d-9e8f-7a6b5c4d3e21";

inline Json productSeed() {
  return parseJson(R"({
    "users": [{"authUserId": "3f1b2c4d-5e6f-4a7b-8c9d-0e1f2a3b4c5d", "scopeNames": ["author"]},
              {"authUserId": "7a2e9c10-4b3d-4f5e-9a8b-1c2d3e4f5a6b", "scopeNames": ["author"]}],
    "spectra": [{"id": 1, "spectrumVersion": 3, "owner": "3f1b2c4d-5e6f-4a7b-8c9d-0e1f2a3b4c5d",
                 "spectrumName": "测试题谱",
                 "tree": [{"title": "函数", "kind": "directory", "children": [
                   {"title": "最值", "kind": "problem", "contents": ["5d0c6a1e-2b3f-4c5d-9e8f-7a6b5c4d3e21"]},
                   {"title": "配方", "kind": "section", "body": "配方法"}]}]},
                {"id": 5, "spectrumVersion": 1, "owner": "7a2e9c10-4b3d-4f5e-9a8b-1c2d3e4f5a6b",
                 "spectrumName": "他人的题谱", "tree": [{"title": "别人的题", "kind": "problem"}]}],
    "problemContents": [{"id": "5d0c6a1e-2b3f-4c5d-9e8f-7a6b5c4d3e21", "spectrumId": 1,
                         "content": "[{\"insert\":\"求 f(x)=x²-2x+3 的最小值。\\n\"}]", "answer": "2"}],
    "spectrumProducts": [
      {"id": 101, "spectrumId": 1, "moderationStatus": "passed", "flows": [
        {"problemContentId": "5d0c6a1e-2b3f-4c5d-9e8f-7a6b5c4d3e21", "steps": ["配方得 (x-1)²+2", "取最小值 2"]}]},
      {"id": 102, "spectrumId": 1, "moderationStatus": "pending"},
      {"id": 103, "spectrumId": 1, "moderationStatus": "rejected"},
      {"id": 104, "spectrumId": 1, "moderationStatus": "suspiciousPass"},
      {"id": 105, "spectrumId": 5, "moderationStatus": "passed"}]})");
}

}  // namespace vorlen::test

#endif

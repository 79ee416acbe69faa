#pragma once
// The seed spectrum with "运动" holding two questions; the second's content ("加微信看答案") is the one the
// moderation findings of the workspace tests point at.
#include "spectrum_world.h"

namespace vorlen::test {

inline constexpr const char* kFirstQuestion = "5d0c6a1e-2b3f-4c5d-9e8f-7a6b5c4d3e51";
inline constexpr const char* kSecondQuestion = "5d0c6a1e-2b3f-4c5d-9e8f-7a6b5c4d3e52";

inline Json twoQuestionSeed() {
  Json seed = spectrumSeed();
  seed["spectra"][0]["tree"][1]["contents"] = Json::array({kFirstQuestion, kSecondQuestion});
  seed["spectra"][0]["tree"][0]["children"][1]["body"] = "开口向上时在对称轴左侧递减";
  const auto content = [](const char* id, const char* text, const char* answer) {
    Json delta = Json::array({Json{{"insert", std::string(text) + "\n"}}});
    return Json{{"id", id}, {"spectrumId", 1}, {"content", delta.dump()}, {"answer", answer}};
  };
  seed["problemContents"] =
      Json::array({content(kFirstQuestion, "第一题", "1"), content(kSecondQuestion, "加微信看答案", "2")});
  return seed;
}

}  // namespace vorlen::test

#pragma once
// Texts and sizes of the drill calibration console.
#include <QString>

namespace vorlen::admin::drill_style {

inline constexpr int kMaxWidth = 520;
inline constexpr int kBarHeight = 6;
inline constexpr int kFigureWidth = 92;
inline constexpr int kFiguresPerRow = 3;

inline const QString kTitle = QStringLiteral("下钻校准闸机");
inline const QString kUnsaved = QStringLiteral("未保存");
inline const QString kIntro = QStringLiteral("匿名聚合；保存后新复习坐席生效");
inline const QString kUnseeded = QStringLiteral("配置尚未种子");
inline const QString kLoadFailed = QStringLiteral("加载失败：");
inline const QString kSaveFailed = QStringLiteral("保存失败：");
inline const QString kModeLabel = QStringLiteral("运行模式");
inline const QString kSave = QStringLiteral("保存并立即生效");
inline const QString kSaving = QStringLiteral("保存中…");
inline const QString kDiscard = QStringLiteral("放弃修改");
inline const QString kSaved = QStringLiteral("已保存，新复习坐席立即生效");
inline const QString kNoSamples = QStringLiteral("尚无核实样本");
inline const QString kDistribution = QStringLiteral("匿名分布");
// Under a field whose text does not read: the stored value stays in force.
inline const QString kNotADecimal = QStringLiteral("请输入数字，例如 0.35");
inline const QString kNotAWholeNumber = QStringLiteral("请输入整数");

struct ModeText {
  const char* mode;
  const char* explanation;
};
// The mark of a mode: a ring, with a dot inside in the chosen one.
inline constexpr int kModeMarkSize = 16;
inline constexpr double kModeDotRadius = 3.5;
inline constexpr ModeText kModes[] = {
    {"enforce", "失败锁生效：暂停即刻消消乐，大题首错即下钻"},
    {"shadow", "写事件与分布，轨次忽略失败锁"},
    {"off", "写事件与分布，轨次忽略本钥匙"},
};

struct ParameterText {
  const char* key;
  const char* label;
  const char* explanation;
  bool whole;
};
inline constexpr ParameterText kParameters[] = {
    {"leakThreshold", "漏钻失败阈", "p 超过此值立失败锁（默认 0.35）", false},
    {"recoverThreshold", "恢复阈", "已失败后 p 低于此值才恢复（默认 0.25）", false},
    {"minVerifiedSamples", "起评 n_eff", "加权核实样本数达到此值后闸机才发言（默认 5）", true},
    {"halfLifeDays", "半衰期天数", "时间衰减 τ（默认 14 天）", false},
    {"verifyWindowDays", "核实窗天数", "窗内未独立出示保持未决（默认 21 天）", true},
};

}  // namespace vorlen::admin::drill_style

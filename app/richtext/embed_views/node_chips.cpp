#include "node_chips.h"

#include "json_util.h"
#include "loose_values.h"

namespace vorlen::richtext {

namespace {

// The member as text: absent and null give nothing; a value of another kind fails the decode.
struct OptionalText {
  bool ok = true;
  std::optional<QString> value;
};
OptionalText optionalText(const Json& record, const char* key) {
  const Json* value = member(record, key);
  if (!value || value->is_null()) return {};
  if (!value->is_string()) return {false, std::nullopt};
  return {true, toQString(value->get_ref<const std::string&>())};
}

std::optional<ServerNodeKind> kindNamed(const QString& name) {
  const auto& names = EnumTraits<ServerNodeKind>::kNames;
  const std::string text = toStdString(name);
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i] == text) return ServerNodeKind(i);
  }
  return std::nullopt;
}

}  // namespace

ChildNodeChip childNodeChipOf(const Json& data, bool drillAllowed, bool hasDrillHandler) {
  ChildNodeChip chip;
  const auto record = mapFromValueOrJson(data);
  const OptionalText token = record ? optionalText(*record, "token") : OptionalText{false, {}};
  const OptionalText title = record ? optionalText(*record, "title") : OptionalText{};
  const OptionalText action = record ? optionalText(*record, "drillAction") : OptionalText{};
  const OptionalText reason = record ? optionalText(*record, "drillLockedReason") : OptionalText{};
  const OptionalText kind = record ? optionalText(*record, "kind") : OptionalText{};
  if (!record || !token.ok || !title.ok || !action.ok || !reason.ok || !kind.ok) {
    chip.title = QStringLiteral("节点数据错误");
    return chip;
  }
  chip.token = token.value;
  chip.title = title.value && !title.value->trimmed().isEmpty() ? *title.value : QStringLiteral("（无标题）");
  if (kind.value) chip.kind = kindNamed(*kind.value);
  chip.locked = action.value == QStringLiteral("locked");
  if (chip.token && drillAllowed && hasDrillHandler && !chip.locked) {
    chip.tap = ChildNodeChip::Tap::drillDown;
  } else if (chip.locked) {
    chip.tap = ChildNodeChip::Tap::lockedNotice;
    chip.lockedTitle = QStringLiteral("暂不可下钻");
    chip.lockedDescription =
        reason.value && !reason.value->isEmpty() ? *reason.value : QStringLiteral("该节点尚未解锁");
  }
  return chip;
}

PresentationNodeChip presentationNodeChipOf(const Json& data) {
  PresentationNodeChip chip;
  const auto record = mapFromValueOrJson(data);
  const OptionalText id = record ? optionalText(*record, "id") : OptionalText{false, {}};
  const OptionalText title = record ? optionalText(*record, "title") : OptionalText{};
  if (!record || !id.ok || !title.ok) {
    chip.failed = true;
    return chip;
  }
  chip.title = title.value.value_or(QStringLiteral("节点"));
  if (id.value) chip.nodeId = id.value->toLower();
  return chip;
}

std::optional<QString> editorNodeReferenceKey(const Json& data) {
  const auto record = mapFromValueOrJson(data);
  const std::string* id = record ? stringMember(*record, "id") : nullptr;
  if (!id) return std::nullopt;
  return toQString(*id).toLower();
}

QString editorNodeReferenceTitle(const Json& data) {
  const auto record = mapFromValueOrJson(data);
  const std::string* title = record ? stringMember(*record, "title") : nullptr;
  const QString text = title ? toQString(*title).trimmed() : QString();
  return text.isEmpty() ? QStringLiteral("[节点]") : text;
}

bool flowReferenceNoticeShown(const Json& data) {
  const Json record = mapOrEmpty(data);
  const Json* scope = member(record, "scopeRefId");
  return scope && !scope->is_null() && !jsonToText(*scope).isEmpty();
}

}  // namespace vorlen::richtext

#include "spectrum/document/workflow_marks.h"

#include <algorithm>
#include <exception>

#include "frame/feature_holders/workspace_holders.h"
#include "frame/helpers/app_log.h"
#include "runtime/errors.h"
#include "runtime/json.h"

namespace vorlen::spectrum {

namespace {

void logFailure(const char* where) {
  appLog(QString::fromLatin1(where) + QStringLiteral(": ") + errorText(std::current_exception()));
}

// None when the entry is absent.
std::optional<Json> readEntry(Preferences* store, const QString& key) {
  if (!store) throw std::runtime_error("no preferences store");
  const std::optional<QString> text = store->getString(key);
  if (!text) return std::nullopt;
  return parseJson(text->toUtf8());
}

void writeEntry(Preferences* store, const QString& key, const Json& value) {
  if (!store) throw std::runtime_error("no preferences store");
  store->setValue(key, QString::fromUtf8(dumpJson(value)));
}

QStringList readFlags(Preferences* store, qint64 spectrumId) {
  const std::optional<Json> value = readEntry(store, WorkflowFlagStorage::keyFor(spectrumId));
  QStringList ids;
  if (!value || value->is_null()) return ids;
  if (!value->is_array()) throw FormatError(QStringLiteral("expected a List, got ") + jsonKindName(*value));
  for (const Json& element : *value) {
    if (!element.is_string())
      throw FormatError(QStringLiteral("expected a String, got ") + jsonKindName(element));
    const QString id = toQString(element.get<std::string>());
    if (!ids.contains(id)) ids << id;
  }
  return ids;
}

WorkflowRemarkMap readRemarks(Preferences* store, qint64 spectrumId) {
  const std::optional<Json> value = readEntry(store, WorkflowRemarkStorage::keyFor(spectrumId));
  WorkflowRemarkMap remarks;
  if (!value || !value->is_object()) return remarks;
  for (const auto& [key, remark] : value->items()) {
    QString text;
    if (remark.is_string()) {
      text = toQString(remark.get<std::string>());
    } else if (!remark.is_null()) {
      text = toQString(remark.dump());
    }
    if (!text.isEmpty()) remarks.emplace_back(toQString(key), text);
  }
  return remarks;
}

Preferences* storeOf(state::Ref& ref) {
  return ref.read(feature_holders::workspacePreferencesProvider);
}

}  // namespace

std::optional<QString> remarkOf(const WorkflowRemarkMap& remarks, const QString& nodeId) {
  for (const auto& [id, remark] : remarks) {
    if (id == nodeId) return remark;
  }
  return std::nullopt;
}

bool hasVisibleRemark(const WorkflowRemarkMap& remarks, const QString& nodeId) {
  const std::optional<QString> remark = remarkOf(remarks, nodeId);
  return remark && !remark->trimmed().isEmpty();
}

QString WorkflowFlagStorage::keyFor(qint64 spectrumId) {
  return QStringLiteral("workflow_flags_") + QString::number(spectrumId);
}

QStringList WorkflowFlagStorage::getFlaggedNodeIds(Preferences* store, qint64 spectrumId) {
  try {
    return readFlags(store, spectrumId);
  } catch (...) {
    logFailure("WorkflowFlagStorage.getFlaggedNodeIds");
    return {};
  }
}

void WorkflowFlagStorage::toggleFlag(Preferences* store, qint64 spectrumId, const QString& nodeId) {
  try {
    // A corrupt entry starts over from no flags.
    QStringList ids = getFlaggedNodeIds(store, spectrumId);
    if (!ids.removeOne(nodeId)) ids << nodeId;
    Json array = Json::array();
    for (const QString& id : ids) array.push_back(toStdString(id));
    writeEntry(store, keyFor(spectrumId), array);
  } catch (...) {
    logFailure("WorkflowFlagStorage.toggleFlag");
  }
}

QString WorkflowRemarkStorage::keyFor(qint64 spectrumId) {
  return QStringLiteral("workflow_remarks_") + QString::number(spectrumId);
}

WorkflowRemarkMap WorkflowRemarkStorage::getRemarks(Preferences* store, qint64 spectrumId) {
  try {
    return readRemarks(store, spectrumId);
  } catch (...) {
    logFailure("WorkflowRemarkStorage.getRemarks");
    return {};
  }
}

void WorkflowRemarkStorage::setRemark(Preferences* store, qint64 spectrumId, const QString& nodeId,
                                      const std::optional<QString>& remark) {
  try {
    WorkflowRemarkMap remarks = getRemarks(store, spectrumId);
    const QString text = remark.value_or(QString());
    auto it = std::find_if(remarks.begin(), remarks.end(),
                           [&](const auto& entry) { return entry.first == nodeId; });
    if (text.isEmpty()) {
      if (it != remarks.end()) remarks.erase(it);
    } else if (it != remarks.end()) {
      it->second = text;
    } else {
      remarks.emplace_back(nodeId, text);
    }
    Json object = Json::object();
    for (const auto& [id, value] : remarks) object[toStdString(id)] = toStdString(value);
    writeEntry(store, keyFor(spectrumId), object);
  } catch (...) {
    logFailure("WorkflowRemarkStorage.setRemark");
  }
}

QStringList WorkflowFlags::build(state::Ref ref) {
  return WorkflowFlagStorage::getFlaggedNodeIds(storeOf(ref), spectrumId_);
}

void WorkflowFlags::toggle(const QString& nodeId) {
  Preferences* store = ref().read(feature_holders::workspacePreferencesProvider);
  WorkflowFlagStorage::toggleFlag(store, spectrumId_, nodeId);
  setState(WorkflowFlagStorage::getFlaggedNodeIds(store, spectrumId_));
}

WorkflowRemarkMap WorkflowRemarks::build(state::Ref ref) {
  return WorkflowRemarkStorage::getRemarks(storeOf(ref), spectrumId_);
}

void WorkflowRemarks::setRemark(const QString& nodeId, const std::optional<QString>& remark) {
  Preferences* store = ref().read(feature_holders::workspacePreferencesProvider);
  WorkflowRemarkStorage::setRemark(store, spectrumId_, nodeId, remark);
  setState(WorkflowRemarkStorage::getRemarks(store, spectrumId_));
}

const state::Family<qint64, state::NotifierHolder<WorkflowFlags>> workflowFlagsProvider(
    QStringLiteral("workflowFlagsProvider"),
    [](const qint64& id) { return std::make_unique<WorkflowFlags>(id); });
const state::Family<qint64, state::NotifierHolder<WorkflowRemarks>> workflowRemarksProvider(
    QStringLiteral("workflowRemarksProvider"),
    [](const qint64& id) { return std::make_unique<WorkflowRemarks>(id); });

}  // namespace vorlen::spectrum

#pragma once
// The help-topic admin's rules without widgets: the channels' names and default texts, the link drafts
// the editor starts with, the checks of a save in their order, and the console's error text.
#include <QString>
#include <exception>
#include <optional>
#include <variant>
#include <vector>

#include "records.h"

namespace vorlen::admin {

QString helpLinkChannelName(HelpLinkChannel channel);
QString helpLinkDefaultLabel(HelpLinkChannel channel);
const std::vector<HelpLinkChannel>& helpLinkChannels();

struct HelpLinkDraft {
  HelpLinkChannel channel = HelpLinkChannel::bilibili;
  QString label;
  QString url;
  std::optional<QString> fallbackUrl;
  bool enabled = true;
  QString sortOrder;
  QString initialSortOrder;
  bool isNew = true;
};

HelpLinkDraft defaultLinkDraft(HelpLinkChannel channel, int sortOrder);
// A new topic's four default drafts, or an existing topic's undeleted links in display order.
std::vector<HelpLinkDraft> initialLinkDrafts(const std::optional<HelpTopicAdminDetail>& topic);

bool isUntouchedDefaultDraft(const HelpLinkDraft& draft);
// An error text, else the link's request; a left-out untouched default gives neither.
std::variant<std::monostate, QString, HelpTopicLinkUpsertRequest> validateHelpLinkDraft(
    const HelpLinkDraft& draft);
std::optional<QString> checkHelpLinkUrl(const QString& text, const QString& prefix);

struct HelpTopicFields {
  QString topicKey;
  QString title;
  QString description;
  QString sortOrder;
  bool enabled = true;
};

// The first failing check's text, else the request the editor closes with.
std::variant<QString, HelpTopicUpsertRequest> validateHelpTopicEditor(
    const HelpTopicFields& fields, const std::vector<HelpLinkDraft>& drafts);

QString helpTopicAdminErrorText(const std::exception_ptr& failure, const QString& fallback);
// Local time as "yyyy-MM-dd HH:mm".
QString formatHelpTopicTime(const Timestamp& time);

}  // namespace vorlen::admin

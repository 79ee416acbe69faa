/*
 * Turns what was typed in the topic editor into a request, or into the message of the first check
 * that fails. Drafts come either from the defaults or from a topic's live links, keep numbers as
 * text while being edited, and are parsed only on validation. The topic check runs first and then
 * goes through the drafts, leaving out blank ones nobody touched. None of it holds state beyond
 * constant tables and patterns.
 */
#include "admin/help_topic_rules.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QUrl>
#include <algorithm>

#include "admin/admin_error_text.h"
#include "runtime/value_io.h"

namespace vorlen::admin {

namespace {

// Accepts an optional sign and digits after trimming: "+7" gives 7, while "1.5" and an empty text
// give nothing. The pattern sets no length limit, so a number too large for 64 bits passes it and
// is refused by the conversion's ok flag.
std::optional<qint64> wholeNumber(const QString& text) {
  static const QRegularExpression kWhole(QStringLiteral("^[+-]?\\d+$"));
  const QString trimmed = text.trimmed();
  if (!kWhole.match(trimmed).hasMatch()) return std::nullopt;
  bool ok = false;
  const qint64 value = trimmed.toLongLong(&ok);
  return ok ? std::optional(value) : std::nullopt;
}

}  // namespace

const std::vector<HelpLinkChannel>& helpLinkChannels() {
  // The order matters: it is the order of the add menu, and gives a new topic's drafts their sort
  // orders from 0 to 3.
  static const std::vector<HelpLinkChannel> all{HelpLinkChannel::bilibili, HelpLinkChannel::douyin,
                                                HelpLinkChannel::xiaohongshu, HelpLinkChannel::browser};
  return all;
}

QString helpLinkChannelName(HelpLinkChannel channel) {
  switch (channel) {
    case HelpLinkChannel::bilibili:
      return QStringLiteral("B 站");
    case HelpLinkChannel::douyin:
      return QStringLiteral("抖音");
    case HelpLinkChannel::xiaohongshu:
      return QStringLiteral("小红书");
    case HelpLinkChannel::browser:
      // Leaves the switch for the final return, so the function also returns a text for a value
      // outside the enumerators.
      break;
  }
  return QStringLiteral("浏览器兜底");
}

QString helpLinkDefaultLabel(HelpLinkChannel channel) {
  switch (channel) {
    case HelpLinkChannel::bilibili:
      return QStringLiteral("B 站观看");
    case HelpLinkChannel::douyin:
      return QStringLiteral("抖音观看");
    case HelpLinkChannel::xiaohongshu:
      return QStringLiteral("小红书查看");
    case HelpLinkChannel::browser:
      break;
  }
  return QStringLiteral("浏览器打开");
}

// Stores the order twice so that isUntouchedDefaultDraft() can later compare the current text with
// the starting one.
HelpLinkDraft defaultLinkDraft(HelpLinkChannel channel, int sortOrder) {
  const QString order = QString::number(sortOrder);
  return HelpLinkDraft{.channel = channel,
                       .label = helpLinkDefaultLabel(channel),
                       .url = {},
                       .fallbackUrl = std::nullopt,
                       .enabled = true,
                       .sortOrder = order,
                       .initialSortOrder = order,
                       .isNew = true};
}

// A new topic starts with a default draft for each channel. An existing one gets drafts only for
// links not marked deleted, so a channel without a live link has no card until it is added.
std::vector<HelpLinkDraft> initialLinkDrafts(const std::optional<HelpTopicAdminDetail>& topic) {
  std::vector<HelpLinkDraft> drafts;
  if (!topic) {
    int order = 0;
    for (HelpLinkChannel channel : helpLinkChannels()) drafts.push_back(defaultLinkDraft(channel, order++));
    return drafts;
  }
  for (const HelpTopicLink& link : topic->links) {
    if (link.deletedAt) continue;
    const QString order = QString::number(link.sortOrder);
    drafts.push_back(HelpLinkDraft{.channel = link.channel,
                                   .label = link.label,
                                   .url = link.url,
                                   .fallbackUrl = link.fallbackUrl,
                                   .enabled = link.enabled,
                                   .sortOrder = order,
                                   .initialSortOrder = order,
                                   .isNew = false});
  }
  // Compares numbers and not texts, since as text "10" would come before "2". Equal orders fall
  // back to the channel's wire name, so the result does not depend on the order received.
  std::stable_sort(drafts.begin(), drafts.end(), [](const HelpLinkDraft& a, const HelpLinkDraft& b) {
    const qint64 x = wholeNumber(a.sortOrder).value_or(0);
    const qint64 y = wholeNumber(b.sortOrder).value_or(0);
    if (x != y) return x < y;
    return wireName(a.channel) < wireName(b.channel);
  });
  return drafts;
}

// Does not look at the link itself; the caller asks only when that is blank. Changing the label,
// switching the channel off, setting a fallback or altering the order makes the draft count as
// touched.
bool isUntouchedDefaultDraft(const HelpLinkDraft& d) {
  return d.isNew && d.label.trimmed() == helpLinkDefaultLabel(d.channel) && !d.fallbackUrl && d.enabled &&
         d.sortOrder.trimmed() == d.initialSortOrder;
}

std::optional<QString> checkHelpLinkUrl(const QString& text, const QString& prefix) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return prefix + QStringLiteral("不能为空");
  // QString::size counts UTF-16 units, so a character outside the basic plane counts as two; the
  // other length limits here count the same way.
  if (trimmed.size() > 2048) return prefix + QStringLiteral("不能超过2048个字符");
  const QUrl url(trimmed, QUrl::StrictMode);
  if (!url.isValid() || (url.scheme() != u"https" && url.scheme() != u"http") ||
      url.host().trimmed().isEmpty())
    return prefix + QStringLiteral("必须是有效的 http/https 链接");
  return std::nullopt;
}

// Three outcomes: monostate means leave this draft out, a QString is the error, and a request is
// the trimmed link.
std::variant<std::monostate, QString, HelpTopicLinkUpsertRequest> validateHelpLinkDraft(
    const HelpLinkDraft& d) {
  const QString name = helpLinkChannelName(d.channel);
  const QString label = d.label.trimmed();
  const QString url = d.url.trimmed();
  // Comes before the label checks so that an untouched draft is skipped without an error. If only
  // bilibili is filled in for a new topic, the other three drafts are left out; had one of them
  // been switched off, its blank link would be an error.
  if (url.isEmpty()) {
    if (isUntouchedDefaultDraft(d)) return std::monostate{};
    return name + QStringLiteral(" 的渠道链接不能为空");
  }
  if (label.isEmpty()) return name + QStringLiteral(" 的按钮文案不能为空");
  if (label.size() > 32) return name + QStringLiteral(" 的按钮文案不能超过32个字符");
  if (auto error = checkHelpLinkUrl(url, name + QStringLiteral(" 的渠道链接"))) return *error;
  if (d.fallbackUrl)
    if (auto error = checkHelpLinkUrl(*d.fallbackUrl, name + QStringLiteral(" 的兜底链接"))) return *error;
  const std::optional<qint64> order = wholeNumber(d.sortOrder);
  if (!order) return name + QStringLiteral(" 的渠道排序必须是整数");
  return HelpTopicLinkUpsertRequest{
      .channel = d.channel,
      .label = label,
      .url = url,
      .fallbackUrl = d.fallbackUrl ? std::optional(d.fallbackUrl->trimmed()) : std::nullopt,
      .enabled = d.enabled,
      .sortOrder = *order};
}

std::variant<QString, HelpTopicUpsertRequest> validateHelpTopicEditor(
    const HelpTopicFields& f, const std::vector<HelpLinkDraft>& drafts) {
  // One lower-case letter plus 1 to 63 more characters gives a length of 2 to 64: "a" is refused,
  // "node_editor.toolbar" passes.
  static const QRegularExpression kKey(QStringLiteral("^[a-z][a-z0-9_\\-\\.]{1,63}$"));
  const QString key = f.topicKey.trimmed();
  if (!kKey.match(key).hasMatch()) return QStringLiteral("帮助主题标识格式不合法");
  const QString title = f.title.trimmed();
  if (title.isEmpty()) return QStringLiteral("主题名称不能为空");
  if (title.size() > 80) return QStringLiteral("主题名称不能超过80个字符");
  const QString description = f.description.trimmed();
  if (description.size() > 1000) return QStringLiteral("主题说明不能超过1000个字符");
  const std::optional<qint64> order = wholeNumber(f.sortOrder);
  if (!order) return QStringLiteral("主题排序必须是整数");
  HelpTopicUpsertRequest request{
      .topicKey = key,
      .title = title,
      .description = description.isEmpty() ? std::nullopt : std::optional(description),
      .enabled = f.enabled,
      .sortOrder = *order};
  // The first bad draft ends the check. A skipped one matches neither branch and adds nothing, so
  // a request without links is possible.
  for (const HelpLinkDraft& d : drafts) {
    auto checked = validateHelpLinkDraft(d);
    if (const QString* error = std::get_if<QString>(&checked)) return *error;
    if (auto* link = std::get_if<HelpTopicLinkUpsertRequest>(&checked)) request.links.push_back(*link);
  }
  return request;
}

QString helpTopicAdminErrorText(const std::exception_ptr& failure, const QString& fallback) {
  return adminErrorText(failure, fallback);
}

// Shown in the time zone of the machine: midnight UTC reads 08:00 at UTC+8.
QString formatHelpTopicTime(const Timestamp& time) {
  return QDateTime::fromMSecsSinceEpoch(time.millisecondsSinceEpoch())
      .toLocalTime()
      .toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

}  // namespace vorlen::admin

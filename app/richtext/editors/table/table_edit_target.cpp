/*
 * Finds a table embed in the document again and replaces or removes it, and inserts new ones. Each
 * edit locates the table afresh, as offsets may have shifted since the node was read, and an
 * ambiguous search changes nothing.
 */
#include "table_edit_target.h"

#include "insertion_range.h"

#include "frame/views/snack_bar.h"
#include "json_util.h"

namespace vorlen::richtext::table {

namespace {

// A value as text, the way both sides of a match are compared.
QString textOf(const Json& value) {
  // Strings give their bare text and other values compact JSON, so data stored as text can equal
  // the same data stored as an object.
  return value.is_string() ? jsonToText(value) : compactJsonText(value);
}

bool oneEntryHolding(const Json& object, const QString& type, const QString& data) {
  if (!object.is_object() || object.size() != 1) return false;
  const Json* value = member(object, type.toStdString());
  return value && textOf(*value) == data;
}

}  // namespace

// Accepts the type and data as the sole entry, either directly or as JSON text under "custom".
// Text that does not decode is no match.
bool insertMatchesEmbedNode(const Json& insert, const QString& nodeType, const Json& nodeData) {
  if (!insert.is_object() || insert.size() != 1) return false;
  const QString data = textOf(nodeData);
  if (oneEntryHolding(insert, nodeType, data)) return true;
  const Json* custom = member(insert, "custom");
  if (!custom || !custom->is_string()) return false;
  const auto decoded = decodeJson(std::string_view(custom->get_ref<const std::string&>()));
  return decoded && oneEntryHolding(*decoded, nodeType, data);
}

Json tableEmbedForWriteBack(const TableEmbedData& table, bool customWrapped) {
  return table.toEmbedInsert(customWrapped);
}

// Tries the recorded offset, then equal data, then an equal id. The last two need exactly one hit:
// two identical copies fall through to the id, and two equal ids give nothing.
std::optional<qint64> TableEmbedEditTarget::locate() const {
  const auto table = TableEmbedData::fromEmbed(node_.nodeType(), node_.nodeData());
  const qint64 length = document_.length();
  // The node still in its place.
  if (const auto a = node_.nodeOffset(); a && *a >= 0 && *a < length && node_.isNodeAt(*a)) return *a;

  // The one insert that holds the node's data (the node itself wins at once).
  const auto inserts = document_.inserts();
  std::vector<qint64> matches;
  qint64 offset = 0;
  for (const auto& [value, size] : inserts) {
    if (insertMatchesEmbedNode(value, node_.nodeType(), node_.nodeData())) {
      if (node_.isNodeAt(offset)) return offset;
      matches.push_back(offset);
    }
    // Embeds take one position, so a size of zero still advances by one.
    offset += size > 0 ? size : 1;
  }
  if (matches.size() == 1) return matches.front();

  // The one table with the node's id.
  if (!table || table->id.isEmpty()) return std::nullopt;
  matches.clear();
  offset = 0;
  for (const auto& [value, size] : inserts) {
    if (!value.is_string()) {
      if (const auto json = tableJsonFromInsert(value))
        if (const auto other = TableEmbedData::tryParse(*json); other && other->id == table->id)
          matches.push_back(offset);
    }
    offset += value.is_string() ? size : 1;
  }
  if (matches.size() == 1) return matches.front();
  return std::nullopt;
}

bool TableEmbedEditTarget::replace(const TableEmbedData& table) {
  const auto at = locate();
  if (!at) {
    showMessage(QStringLiteral("无法定位要操作的表格"));
    return false;
  }
  // Swaps one position and puts the caret after it, keeping the node's wrapped or plain form.
  document_.replace(*at, 1, tableEmbedForWriteBack(table, node_.nodeWasWrapped()), *at + 1);
  return true;
}

void TableEmbedEditTarget::remove() {
  const auto at = locate();
  if (!at) {
    showMessage(QStringLiteral("无法定位要操作的表格"));
    return;
  }
  document_.replace(*at, 1, std::nullopt, *at);
  showMessage(QStringLiteral("已删除表格"));
}

void TableEmbedEditTarget::showMessage(const QString& text) const {
  // Stays silent once the originating widget is gone or hidden.
  if (!context_ || !context_->isVisible()) return;
  views::showMessage(messageContext_ ? messageContext_.data() : context_.data(), text);
}

// Puts the table in the range derived from the selection, the caret just behind it, and returns
// the table's offset.
qint64 insertTableEmbed(TableDocumentAccess& document, const TableEmbedData& table) {
  const auto [base, extent] = document.selection();
  const InsertionRange range = insertionRange(document.length(), base, extent);
  document.replace(range.start, range.length, table.toEmbedInsert(false), range.start + 1);
  return range.start;
}

}  // namespace vorlen::richtext::table

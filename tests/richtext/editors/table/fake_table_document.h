#pragma once
// A document and embed node standing in for an editor's, for the table write-backs and dialogs.
#include <optional>
#include <vector>

#include "table_edit_target.h"

namespace vorlen::test {

using richtext::TableEmbedData;
using richtext::table::TableDocumentAccess;
using richtext::table::TableEmbedNode;

// A document of one-unit items (characters and embeds), each with an identity like an editor's leaves.
class FakeDocument : public TableDocumentAccess {
 public:
  struct Item {
    int id;
    Json value;
  };

  int add(Json value) {
    items.push_back({next++, std::move(value)});
    return items.back().id;
  }
  void addText(const QString& text) {
    for (QChar c : text) add(Json(QString(c).toStdString()));
  }

  qint64 length() const override { return qint64(items.size()); }
  std::vector<std::pair<Json, qint64>> inserts() const override {
    std::vector<std::pair<Json, qint64>> out;
    for (const auto& i : items) out.emplace_back(i.value, 1);
    return out;
  }
  std::pair<qint64, qint64> selection() const override { return selected; }
  void replace(qint64 offset, qint64 length, const std::optional<Json>& embed, qint64 caret) override {
    items.erase(items.begin() + offset, items.begin() + offset + length);
    if (embed) items.insert(items.begin() + offset, Item{next++, *embed});
    selected = {caret, caret};
    ++changes;
  }

  std::optional<qint64> offsetOf(int id) const {
    for (size_t i = 0; i < items.size(); ++i)
      if (items[i].id == id) return qint64(i);
    return std::nullopt;
  }

  std::vector<Item> items;
  std::pair<qint64, qint64> selected{-1, -1};
  int next = 1;
  int changes = 0;
};

// The node as an editor hands it over: the embed it showed and the leaf it was.
class FakeNode : public TableEmbedNode {
 public:
  FakeNode(const FakeDocument& doc, int id, const TableEmbedData& table, bool wrapped)
      : doc_(doc), id_(id), data_(table.toJsonText().toStdString()), wrapped_(wrapped) {}
  QString nodeType() const override { return "table"; }
  Json nodeData() const override { return data_; }
  bool nodeWasWrapped() const override { return wrapped_; }
  std::optional<qint64> nodeOffset() const override {
    if (forced) return forced;
    return doc_.offsetOf(id_).value_or(stale);
  }
  bool isNodeAt(qint64 offset) const override {
    return offset >= 0 && offset < doc_.length() && doc_.items[size_t(offset)].id == id_;
  }
  qint64 stale = 0;              // the offset it reports once it left the document
  std::optional<qint64> forced;  // an out-of-date offset it reports while still there

 private:
  const FakeDocument& doc_;
  int id_;
  Json data_;
  bool wrapped_;
};

}  // namespace vorlen::test

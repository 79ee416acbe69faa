#pragma once
// While a memo lives on a thread, the scans of stored texts remember what they found, so that a pipeline
// that reads the same texts several times (a check, a normalisation and a second check of one flow)
// decodes each text once. Results are keyed by the text itself and so never stale; without a memo every
// scan decodes afresh. Memos nest; the innermost one serves.
#include <QHash>
#include <QString>
#include <optional>
#include <vector>

namespace vorlen::flow {

class TextScanMemo {
 public:
  TextScanMemo();
  ~TextScanMemo();
  TextScanMemo(const TextScanMemo&) = delete;
  TextScanMemo& operator=(const TextScanMemo&) = delete;

  static TextScanMemo* current();

  QHash<QString, std::vector<QString>> clueIds;
  QHash<QString, QString> plainTexts;
  QHash<QString, std::optional<QString>> nonBlankDeltas;

 private:
  TextScanMemo* outer_;
};

// The memo's answer for the key when a memo lives, else compute() (which is then remembered).
template <typename V, typename F>
V rememberedScan(QHash<QString, V> TextScanMemo::*table, const QString& key, F&& compute) {
  TextScanMemo* memo = TextScanMemo::current();
  if (!memo) return compute();
  QHash<QString, V>& values = memo->*table;
  if (const auto it = values.constFind(key); it != values.constEnd()) return *it;
  V value = compute();
  values.insert(key, value);
  return value;
}

}  // namespace vorlen::flow

// Normalising and exporting a large document with mixed embeds; items are operations, so the reported
// rate is per operation, and the complexity fit shows that every pass stays linear in the document.
#include <benchmark/benchmark.h>

#include "delta_json.h"
#include "embed_conversion.h"
#include "embed_forms.h"
#include "json_util.h"
#include "math_embed.h"
#include "normalisation.h"
#include "plain_text.h"
#include "rich_export.h"
#include "todo_embed.h"

using namespace vorlen;
using namespace vorlen::richtext;

namespace {

const QString kNode = QStringLiteral("11111111-2222-4333-8444-555555555555");
const QString kOther = QStringLiteral("aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee");

// Pads the number to twelve decimal digits, so 4 ends in 000000000004 and the result keeps the
// shape of a UUID. Equal numbers give equal keys, which is how recordsFor() matches the images in
// makeDocument().
QString keyOf(int i) {
  return QStringLiteral("0f8fad5b-d9cb-469f-a165-%1").arg(i, 12, 10, QLatin1Char('0'));
}

// A null attributes value leaves the key out altogether, so unformatted operations carry no empty
// attributes object.
Json op(Json insert, Json attributes = nullptr) {
  Json o = Json::object();
  o["insert"] = std::move(insert);
  if (!attributes.is_null()) o["attributes"] = std::move(attributes);
  return o;
}

Json typed(const char* key, const std::string& data) {
  Json bare = Json::object();
  bare[key] = data;
  return bare;
}

// A document of n operations cycling through texts with formats and every embed form the stores hold.
Json makeDocument(int n) {
  // Parsing and re-encoding joins the literal's pieces into compact text. The cells cover a row
  // span, an inline formula, an image and a "<", which HTML output has to escape.
  const std::string table = compactJson(Json::parse(
      R"({"id":"t","caption":"表","rows":[{"cells":[{"runs":[{"type":"text","text":"a<b"}],"rowspan":2},)"
      R"({"runs":[{"type":"latexInline","latex":"x^2"}]}]},{"cells":[{"runs":[{"type":"image","alt":"i"}]}]}]})"));
  const std::string todo =
      compactJson(Json::parse(R"({"id":"1","type_id":0,"content":"复习","is_resolved":false})"));
  const std::string node = compactJson(Json::parse(R"({"id":"n","title":"力学"})"));
  Json bold = Json::object();
  bold["bold"] = true;
  Json list = Json::object();
  list["list"] = "bullet";
  Json ops = Json::array();
  for (int i = 0; i < n; ++i) {
    switch (i % 12) {
      case 0:
        ops.push_back(op("第" + std::to_string(i) + "段文字 with some latin text, "));
        break;
      case 1:
        ops.push_back(op("bold words", bold));
        break;
      case 2:
        ops.push_back(op(typed("math", "\\frac{a}{b}")));
        break;
      case 3:
        ops.push_back(
            op(createMathEmbed(QStringLiteral("x^%1").arg(i), 16.0, std::nullopt, QStringLiteral("t"))));
        break;
      case 4:
        // The key depends on i, so image addresses differ through the document, and the list
        // format puts attributes on an embed as well as on text.
        ops.push_back(op(typed("image", toStdString(u"cos://"_qs + kOther + u'/' + keyOf(i))), list));
        break;
      case 5:
        ops.push_back(op(typed("table", table)));
        break;
      case 6:
        ops.push_back(op(wrapCustom(typed("author_todo", todo))));
        break;
      case 7:
        ops.push_back(op(wrapCustom(typed("nodes", node))));
        break;
      case 8:
        ops.push_back(op(pendingMediaEmbed(keyOf(i), PendingMediaKind::image)));
        break;
      case 9:
        ops.push_back(op(typed("image", "data:image/png;base64,iVBORw0KGgo=")));
        break;
      case 10:
        // The same table as in case 5, this time inside the custom wrapper, so both stored forms
        // are exercised.
        ops.push_back(op(wrapCustom(typed("table", table))));
        break;
      default:
        ops.push_back(op("line end\n", list));
        break;
    }
  }
  // The closing newline ends the document as a Delta requires and makes it n + 1 operations long.
  ops.push_back(op("\n"));
  return ops;
}

std::vector<MediaRecord> recordsFor(int n) {
  std::vector<MediaRecord> records;
  for (int i = 4; i < n; i += 12)
    records.push_back({keyOf(i), u"https://signed/"_qs + keyOf(i), u"image"_qs});
  return records;
}

// Shared timing loop. Callers build their input before it, so that work stays out of the
// measurement. Items are iterations times the requested size, which leaves out the closing
// newline: 10 iterations at 1250 count as 12,500.
template <typename Body>
void run(benchmark::State& state, Body body) {
  for (auto _ : state) body();
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetComplexityN(state.range(0));
}

void BM_MediaPass(benchmark::State& state) {
  const Json document = makeDocument(int(state.range(0)));
  const auto records = recordsFor(int(state.range(0)));
  run(state, [&] {
    // A fresh copy gives each iteration the same input that has not been normalised; the copying
    // is part of the measured time.
    Json ops = document;
    benchmark::DoNotOptimize(normalizeMediaEmbeds(ops, records, kNode));
  });
}

void BM_StripFlowReferences(benchmark::State& state) {
  // The pass receives encoded text, so whatever decoding it does is timed, while building and
  // encoding the document here is not.
  const QString text = compactJsonText(makeDocument(int(state.range(0))));
  run(state, [&] { benchmark::DoNotOptimize(stripFlowReferenceEmbedsFromJson(text)); });
}

void BM_CoerceAnswer(benchmark::State& state) {
  const QString text = compactJsonText(makeDocument(int(state.range(0))));
  run(state, [&] { benchmark::DoNotOptimize(coerceDeltaJson(text)); });
}

void BM_DocumentFromStoredText(benchmark::State& state) {
  const QString text = compactJsonText(makeDocument(int(state.range(0))));
  run(state, [&] { benchmark::DoNotOptimize(documentFromStoredText(text)); });
}

void BM_ReadonlyOps(benchmark::State& state) {
  const QString text = compactJsonText(makeDocument(int(state.range(0))));
  run(state, [&] { benchmark::DoNotOptimize(readonlyDocumentOps(text)); });
}

void BM_SnapshotField(benchmark::State& state) {
  const QString text = compactJsonText(makeDocument(int(state.range(0))));
  run(state, [&] { benchmark::DoNotOptimize(SnapshotDeltaNormalizer::normalizeDeltaJsonField(text)); });
}

void BM_PlainTextWithPlaceholders(benchmark::State& state) {
  const QString text = compactJsonText(makeDocument(int(state.range(0))));
  run(state, [&] { benchmark::DoNotOptimize(deltaPlainTextWithPlaceholders(text)); });
}

void BM_ClipboardHtml(benchmark::State& state) {
  // The dereference relies on makeDocument() producing a valid operation list; a new case there
  // must keep to forms that Delta accepts.
  const Delta delta = *Delta::fromJson(makeDocument(int(state.range(0))));
  ExportOptions options;
  options.imageSourceResolver = [](const QString& s) -> std::optional<QString> {
    return s.startsWith(u"cos://") ? std::optional(QString()) : std::optional(s);
  };
  run(state, [&] { benchmark::DoNotOptimize(deltaToClipboardHtml(delta, options)); });
}

void BM_ExportPlainText(benchmark::State& state) {
  const Delta delta = *Delta::fromJson(makeDocument(int(state.range(0))));
  run(state, [&] { benchmark::DoNotOptimize(deltaToExportPlainText(delta, ExportOptions{})); });
}

void BM_CountOpenTodos(benchmark::State& state) {
  const Delta delta = *Delta::fromJson(makeDocument(int(state.range(0))));
  run(state, [&] { benchmark::DoNotOptimize(countOpenTodoEmbeds(delta)); });
}

// The library fills the range with powers of the multiplier between the two ends, so the sizes are
// 1250, 2048, 4096, 8192 and 10000. The fit is fixed to linear, so growth of another kind shows up
// as a larger RMS error and not as a different reported order.
#define RICHTEXT_BENCH(fn) BENCHMARK(fn)->RangeMultiplier(2)->Range(1250, 10000)->Complexity(benchmark::oN)

RICHTEXT_BENCH(BM_MediaPass);
RICHTEXT_BENCH(BM_StripFlowReferences);
RICHTEXT_BENCH(BM_CoerceAnswer);
RICHTEXT_BENCH(BM_DocumentFromStoredText);
RICHTEXT_BENCH(BM_ReadonlyOps);
RICHTEXT_BENCH(BM_SnapshotField);
RICHTEXT_BENCH(BM_PlainTextWithPlaceholders);
RICHTEXT_BENCH(BM_ClipboardHtml);
RICHTEXT_BENCH(BM_ExportPlainText);
RICHTEXT_BENCH(BM_CountOpenTodos);

}  // namespace

// The registrations above run during static initialisation, so the benchmarks are already known
// when this main starts.
BENCHMARK_MAIN();

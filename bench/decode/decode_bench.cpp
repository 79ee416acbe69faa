// Opening and saving large answers, as ratios against baselines measured in the same run on the same
// bytes: opening (bytes to records) against simdjson's parse of the document with every value touched,
// saving (records to bytes) against one memcpy of the output into a buffer touched before. Also a map of
// 100,000 keys read and written, the peak memory of the hardest cases, nested retries of named reads, and
// the old path through a JSON value for comparison.
//
//   bench_decode [--quick]     --quick: fewer repetitions
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <simdjson.h>
#include <QFile>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>

#include "large_spectrum.h"

using namespace vorlen;

namespace {

template <class T>
void keep(const T& value) {
  asm volatile("" : : "g"(&value) : "memory");
}

double minSeconds = 0.5;

// One figure: something to run (and what it made, to let go after its time is taken, so that freeing
// it does not count), and its fastest time in milliseconds: the figure least disturbed by other work.
struct Timed {
  std::function<void()> run;
  std::function<void()> done = [] {};
  double ms = 1e300;
};

// The figure of making a T.
template <class T>
Timed making(std::function<T()> make) {
  auto made = std::make_shared<std::optional<T>>();
  return Timed{[made, make] { made->emplace(make()); }, [made] { made->reset(); }};
}

// Runs the figures in turn, round after round: figures taken side by side meet the same load of the
// machine, so that their ratios hold even where the machine is shared.
void timeTogether(std::initializer_list<Timed*> figures) {
  using Clock = std::chrono::steady_clock;
  double total = 0;
  for (int round = 0; round < 5 || (total < minSeconds * 1000 * double(figures.size()) && round < 300);
       ++round) {
    for (Timed* f : figures) {
      const auto start = Clock::now();
      f->run();
      const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      f->done();
      f->ms = std::min(f->ms, ms);
      total += ms;
    }
  }
}

// ---- the baseline: simdjson reading the document, every value touched ----

size_t touch(simdjson::dom::element e) {
  switch (e.type()) {
    case simdjson::dom::element_type::ARRAY: {
      size_t n = 1;
      for (simdjson::dom::element item : e.get_array()) n += touch(item);
      return n;
    }
    case simdjson::dom::element_type::OBJECT: {
      size_t n = 1;
      for (auto field : e.get_object()) n += field.key.size() + touch(field.value);
      return n;
    }
    case simdjson::dom::element_type::STRING:
      return std::string_view(e.get_string()).size();
    case simdjson::dom::element_type::INT64:
      return size_t(int64_t(e.get_int64()));
    case simdjson::dom::element_type::UINT64:
      return size_t(uint64_t(e.get_uint64()));
    case simdjson::dom::element_type::DOUBLE:
      return size_t(double(e.get_double()));
    case simdjson::dom::element_type::BOOL:
      return bool(e.get_bool());
    case simdjson::dom::element_type::NULL_VALUE:
      return 0;
  }
  return 0;
}

size_t touch(simdjson::ondemand::value v) {
  switch (v.type()) {
    case simdjson::ondemand::json_type::array: {
      size_t n = 1;
      for (auto item : v.get_array()) n += touch(item.value());
      return n;
    }
    case simdjson::ondemand::json_type::object: {
      size_t n = 1;
      for (auto field : v.get_object()) {
        n += std::string_view(field.unescaped_key()).size();
        n += touch(field.value());
      }
      return n;
    }
    case simdjson::ondemand::json_type::string:
      return std::string_view(v.get_string()).size();
    case simdjson::ondemand::json_type::number:
      return size_t(double(v.get_double()));
    case simdjson::ondemand::json_type::boolean:
      return bool(v.get_bool());
    case simdjson::ondemand::json_type::null:
      return v.is_null();
  }
  return 0;
}

// simdjson's parse of the document with every value touched, by its DOM and its On-Demand parser;
// the baseline is the faster of the two.
struct Baseline {
  explicit Baseline(const QByteArray& bytes) : padded(bytes.constData(), size_t(bytes.size())) {
    dom.run = [this] { keep(touch(domParser.parse(padded).value())); };
    onDemand.run = [this] {
      auto doc = onDemandParser.iterate(padded);
      keep(touch(doc.get_value().value()));
    };
  }
  double ms() const { return std::min(dom.ms, onDemand.ms); }

  simdjson::padded_string padded;
  simdjson::dom::parser domParser;
  simdjson::ondemand::parser onDemandParser;
  Timed dom, onDemand;
};

// One memcpy of the output bytes into a buffer whose pages were touched before: the cost of the bytes
// alone, free of page faults, which would make the baseline grow faster than the output.
Timed memcpyOf(const QByteArray& bytes) {
  auto target = std::make_shared<QByteArray>(bytes.size(), '\0');
  return Timed{[target, &bytes] {
    std::memcpy(target->data(), bytes.constData(), size_t(bytes.size()));
    keep(*target);
  }};
}

// ---- the inputs ----

Spectrum spectrumOf(int nodes) {
  Spectrum s = bench::makeLargeSpectrum(nodes);
  s.rootNodeOrder = {s.nodes.front().id};
  return s;
}

// The guide states of one user, as the server answers them, with many keys shaped like the guide keys
// ("author.guide.problem_editor.first_enter").
QByteArray guideStatesBytes(int keys) {
  const char* const kinds[] = {"problem_editor", "section_editor", "solution_flow", "paste_board"};
  UserGuideStatesResponse r;
  r.states.reserve(size_t(keys));
  for (int i = 0; i < keys; ++i) {
    r.states.insert(QStringLiteral("author.guide.%1.first_enter.%2").arg(QLatin1String(kinds[i % 4])).arg(i),
                    i % 3 != 0);
  }
  return writeJsonText(r);
}

// A message named as its sibling class whose own operator id is no UUID, so that reading it as that
// class fails after its case (and the messages inside it) was read, and it is read again as a message.
std::string namedMessage(const std::string& inner) {
  const std::string uuid = "\"0e8f4a2c-1b3d-4c5e-9f60-718293a4b5c6\"", time = "\"2024-01-01T00:00:00.000Z\"";
  return "{\"__className__\":\"TriageRecord\",\"feedbackCase\":{\"__className__\":\"FeedbackCase\","
         "\"submitterId\":" +
         uuid +
         ",\"title\":\"t\",\"status\":\"newCase\",\"source\":\"app\","
         "\"githubSyncStatus\":\"notSynced\",\"aiBriefReady\":false,\"closedByUser\":false,"
         "\"closedBySupport\":false,\"triageApprovedCount\":0,\"createdAt\":" +
         time + ",\"updatedAt\":" + time + ",\"lastActivityAt\":" + time + ",\"messages\":[" + inner +
         "]},\"caseId\":" + uuid +
         ",\"triageDecision\":\"review2\",\"normalizedTagsCsv\":\"bug\",\"operatorId\":\"not-a-uuid\","
         "\"aiBriefReady\":false,\"routedToGithub\":false,\"authorId\":" +
         uuid + ",\"authorRole\":\"user\",\"contentPlain\":\"m\",\"isSystem\":false,\"createdAt\":" + time +
         "}";
}

// Ten such messages as a typed message value: each inside the one before, or all side by side in one.
QByteArray namedMessages(bool nested, int count = 10) {
  std::string inner;
  if (nested) {
    for (int i = 1; i < count; ++i) inner = namedMessage(inner);
  } else {
    for (int i = 1; i < count; ++i) inner += (i > 1 ? "," : "") + namedMessage("");
  }
  const std::string text = "{\"className\":\"FeedbackMessage\",\"data\":" + namedMessage(inner) + "}";
  return QByteArray(text.data(), qsizetype(text.size()));
}

// About 10 MB of empty texts: the most records for the fewest bytes.
QByteArray emptyTextsBytes(qsizetype size) {
  QByteArray text = "[\"\"";
  text.reserve(size + 3);
  while (text.size() < size) text += ",\"\"";
  return text + "]";
}

// ---- peak memory ----

qint64 statusKb(const char* field) {
  QFile file(QStringLiteral("/proc/self/status"));
  if (!file.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : file.readAll().split('\n')) {
    if (line.startsWith(field))
      return line.mid(qsizetype(std::strlen(field))).trimmed().split(' ').first().toLongLong();
  }
  return -1;
}

// Peak growth of resident memory while read runs, over the input size; measured in a child process so
// that no earlier case's heap is reused.
double peakMemoryRatio(const QByteArray& bytes, const std::function<void(const QByteArray&)>& readAll) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    malloc_trim(0);
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    const bool reset = refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
    refs.close();
    const qint64 before = statusKb("VmRSS:");
    readAll(bytes);
    const qint64 peak = statusKb("VmHWM:");
    const double ratio =
        reset && before >= 0 && peak >= 0 ? double(peak - before) * 1024 / double(bytes.size()) : -1;
    if (write(pipeEnds[1], &ratio, sizeof ratio) != sizeof ratio) _exit(1);
    _exit(0);
  }
  close(pipeEnds[1]);
  double ratio = -1;
  if (::read(pipeEnds[0], &ratio, sizeof ratio) != sizeof ratio) ratio = -1;
  close(pipeEnds[0]);
  waitpid(child, nullptr, 0);
  return ratio;
}

double mb(const QByteArray& bytes) {
  return double(bytes.size()) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--quick") == 0) minSeconds = 0.1;

  std::printf(
      "spectrum  nodes      MB  baseline_ms  (dom  on-demand)  open_ms  open_ratio  save_ms  memcpy_ms  "
      "save_ratio\n");
  double openRatios[3] = {}, saveRatios[3] = {};
  int row = 0;
  for (int nodes : {1000, 5000, 20000}) {
    // Saved as the app holds it: the spectrum read from its bytes.
    const QByteArray bytes = writeJsonText(spectrumOf(nodes));
    const Spectrum s = Protocol::deserializeText<Spectrum>(bytes);
    Baseline base(bytes);
    Timed open = making<Spectrum>([&] { return Protocol::deserializeText<Spectrum>(bytes); });
    Timed save = making<QByteArray>([&] { return writeJsonText(s); });
    Timed copy = memcpyOf(bytes);
    timeTogether({&base.dom, &base.onDemand, &open, &save, &copy});
    const double openRatio = open.ms / base.ms(), saveRatio = save.ms / copy.ms;
    std::printf("%15d  %6.1f  %11.2f  (%5.2f  %9.2f)  %7.2f  %10.2f  %7.2f  %9.3f  %10.1f\n", nodes,
                mb(bytes), base.ms(), base.dom.ms, base.onDemand.ms, open.ms, openRatio, save.ms, copy.ms,
                saveRatio);
    openRatios[row] = openRatio, saveRatios[row] = saveRatio, ++row;
    if (nodes == 5000) {
      Timed oldOpen = making<Spectrum>([&] { return Protocol::deserialize<Spectrum>(parseJson(bytes)); });
      Timed oldSave = making<QByteArray>([&] { return dumpJson(s.toJson()); });
      timeTogether({&base.dom, &base.onDemand, &oldOpen, &oldSave, &copy});
      std::printf(
          "  through a JSON value (the old path): open %.2f ms (ratio %.2f), save %.2f ms (ratio %.1f)\n",
          oldOpen.ms, oldOpen.ms / base.ms(), oldSave.ms, oldSave.ms / copy.ms);
    }
    std::fflush(stdout);
  }

  const QByteArray map = guideStatesBytes(100000);
  Baseline mapBase(map);
  Timed mapOpen = making<UserGuideStatesResponse>(
      [&] { return Protocol::deserializeText<UserGuideStatesResponse>(map); });
  timeTogether({&mapBase.dom, &mapBase.onDemand, &mapOpen});
  const double mapOpenMs = mapOpen.ms;

  // Writing maps back to a JSON value and its text, as tools/wire does: 100 times the keys, 100 times
  // the time when writing is linear.
  const auto smallMap = Protocol::deserializeText<UserGuideStatesResponse>(guideStatesBytes(1000));
  const auto largeMap = Protocol::deserializeText<UserGuideStatesResponse>(map);
  Timed smallMapSave = making<QByteArray>([&] { return dumpJson(smallMap.toJson()); });
  Timed largeMapSave = making<QByteArray>([&] { return dumpJson(largeMap.toJson()); });
  timeTogether({&smallMapSave, &largeMapSave});

  // Named reads that fail and are read again as the requested type, ten levels deep and side by side.
  const QByteArray nestedRetries = namedMessages(true), flatRetries = namedMessages(false);
  Timed nestedRetry = making<ProtocolValue>([&] { return Protocol::deserializeTypedText(nestedRetries); });
  Timed flatRetry = making<ProtocolValue>([&] { return Protocol::deserializeTypedText(flatRetries); });
  timeTogether({&nestedRetry, &flatRetry});

  const QByteArray largest = writeJsonText(spectrumOf(20000));
  const QByteArray empties = emptyTextsBytes(10 * 1000 * 1000);
  struct MemoryCase {
    const char* name;
    const QByteArray* bytes;
    std::function<void(const QByteArray&)> read;
  };
  const MemoryCase memoryCases[] = {
      {"spectrum of 20,000 nodes", &largest,
       [](const QByteArray& b) { keep(Protocol::deserializeText<Spectrum>(b)); }},
      {"map of 100,000 keys", &map,
       [](const QByteArray& b) { keep(Protocol::deserializeText<UserGuideStatesResponse>(b)); }},
      {"10 MB list of empty texts", &empties,
       [](const QByteArray& b) { keep(Protocol::deserializeText<std::vector<QString>>(b)); }},
  };
  double peak = 0;
  std::printf("\npeak memory growth / input size\n");
  for (const MemoryCase& c : memoryCases) {
    const double ratio = peakMemoryRatio(*c.bytes, c.read);
    const double simdjsonRatio = peakMemoryRatio(*c.bytes, [](const QByteArray& b) {
      const simdjson::padded_string padded(b.constData(), size_t(b.size()));
      simdjson::dom::parser parser;
      keep(touch(parser.parse(padded).value()));
    });
    const double oldRatio = peakMemoryRatio(*c.bytes, [&](const QByteArray& b) {
      if (c.bytes == &empties)
        keep(Protocol::deserialize<std::vector<QString>>(parseJson(b)));
      else if (c.bytes == &map)
        keep(Protocol::deserialize<UserGuideStatesResponse>(parseJson(b)));
      else
        keep(Protocol::deserialize<Spectrum>(parseJson(b)));
    });
    std::printf("  %-26s %6.1f MB  %5.2f   (simdjson DOM alone %5.2f, through a JSON value %6.2f)\n", c.name,
                mb(*c.bytes), ratio, simdjsonRatio, oldRatio);
    peak = std::max(peak, ratio);
  }
  const double jsonValuePeak = peakMemoryRatio(empties, [](const QByteArray& b) { keep(parseJson(b)); });
  std::printf("  %-26s %6.1f MB  %5.2f   (parseJson alone)\n", "10 MB list of empty texts", mb(empties),
              jsonValuePeak);
  // The value held, and its floor: as many empty texts made in place. Each is a 16-byte value and a 32-byte
  // string allocated beside it (48 with the allocator's header); dropping the list moves its items into a
  // stack of the same size first.
  const double jsonValueHeld =
      peakMemoryRatio(empties, [](const QByteArray& b) { keep(*new Json(parseJson(b))); });
  const double jsonValueFloor = peakMemoryRatio(empties, [](const QByteArray& b) {
    auto* value = new Json(Json::array());
    auto& items = value->get_ref<Json::array_t&>();
    items.reserve(size_t(b.size() / 3));
    for (qsizetype i = 0; i < b.size() / 3; ++i) items.emplace_back(std::string());
    keep(*value);
  });
  std::printf("  %-26s %6.1f MB  %5.2f   (held, not dropped; made in place without parsing %5.2f)\n",
              "10 MB list of empty texts", mb(empties), jsonValueHeld, jsonValueFloor);

  std::printf("\nsummary (5,000 nodes; growth from 1,000 to 20,000 nodes)\n");
  std::printf("  open_ratio         %6.2f   grows %+.0f%%\n", openRatios[1],
              (openRatios[2] / openRatios[0] - 1) * 100);
  std::printf("  save_ratio         %6.2f   grows %+.0f%%\n", saveRatios[1],
              (saveRatios[2] / saveRatios[0] - 1) * 100);
  std::printf("  map_open_ratio     %6.2f   (%.1f MB, open %.2f ms, baseline %.2f ms)\n",
              mapOpenMs / mapBase.ms(), mb(map), mapOpenMs, mapBase.ms());
  std::printf("  map_save_ratio     %6.2f   (100,000 keys %.2f ms, 1,000 keys %.3f ms, times 100)\n",
              largeMapSave.ms / (smallMapSave.ms * 100), largeMapSave.ms, smallMapSave.ms);
  std::printf("  peak_memory_ratio  %6.2f   (the hardest case above)\n", peak);
  std::printf("  json_value_peak    %6.2f   (parseJson on 10 MB of empty texts)\n", jsonValuePeak);
  std::printf("  json_value_held    %6.2f   (the value kept; its floor %.2f)\n", jsonValueHeld,
              jsonValueFloor);
  std::printf("  retry_ratio        %6.2f   (10 levels %.3f ms, side by side %.3f ms; %.1f and %.1f KB)\n",
              nestedRetry.ms / flatRetry.ms, nestedRetry.ms, flatRetry.ms, double(nestedRetries.size()) / 1e3,
              double(flatRetries.size()) / 1e3);
  return 0;
}

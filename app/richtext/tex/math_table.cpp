/*
 * Parses the bytes of a MATH table into plain lookup structures. Each read is bounds-checked and
 * yields an optional, so the helpers decide how much of a damaged part to keep. MathTable::read
 * insists on the header and the full block of constants before it marks the table valid. Glyph
 * values and stretchy constructions come afterwards, and damage there leaves them empty or partly
 * filled without undoing that mark.
 */
#include "math_table.h"

#include <optional>

namespace vorlen::tex {
namespace {

// Big-endian reads that answer nothing past the end, so a short table never reads out of bounds.
class Reader {
 public:
  explicit Reader(const QByteArray& bytes) : bytes_(bytes) {}

  std::optional<quint16> u16(qsizetype at) const {
    if (at < 0 || at + 2 > bytes_.size()) return std::nullopt;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes_.constData()) + at;
    return quint16((p[0] << 8) | p[1]);
  }
  std::optional<qint16> s16(qsizetype at) const {
    auto v = u16(at);
    if (!v) return std::nullopt;
    // Reinterprets the same 16 bits as signed: 0xFFF6 becomes -10.
    return qint16(*v);
  }
  qsizetype size() const { return bytes_.size(); }

 private:
  // Not a copy: the byte array must outlive the reader.
  const QByteArray& bytes_;
};

// The glyphs of a coverage table in coverage order; empty when unreadable.
std::vector<quint32> readCoverage(const Reader& r, qsizetype at) {
  // A glyph's position in this vector is its coverage index, which callers use to pair it with the
  // record of the same index.
  std::vector<quint32> glyphs;
  auto format = r.u16(at);
  auto count = r.u16(at + 2);
  if (!format || !count) return glyphs;
  if (*format == 1) {
    for (int i = 0; i < *count; ++i) {
      auto g = r.u16(at + 4 + 2 * i);
      if (!g) return {};
      glyphs.push_back(*g);
    }
  } else if (*format == 2) {
    for (int i = 0; i < *count; ++i) {
      auto start = r.u16(at + 4 + 6 * i);
      auto end = r.u16(at + 6 + 6 * i);
      auto startIndex = r.u16(at + 8 + 6 * i);
      if (!start || !end || !startIndex || *end < *start) return {};
      // Index gaps between ranges are filled with glyph 0. A range 40 to 42 with start index 5
      // fills positions 5, 6 and 7.
      if (glyphs.size() < *startIndex) glyphs.resize(*startIndex);
      // The counter is wider than 16 bits, so a range ending at 65535 still terminates.
      for (quint32 g = *start; g <= *end; ++g) {
        size_t index = size_t(*startIndex) + (g - *start);
        if (glyphs.size() <= index) glyphs.resize(index + 1);
        glyphs[index] = g;
      }
    }
  }
  return glyphs;
}

// A coverage table followed by a count and that many value records (value, device offset).
QHash<quint32, int> readGlyphValues(const Reader& r, qsizetype at) {
  QHash<quint32, int> values;
  auto coverageOffset = r.u16(at);
  auto count = r.u16(at + 2);
  if (!coverageOffset || !count || *coverageOffset == 0) return values;
  const auto glyphs = readCoverage(r, at + *coverageOffset);
  // Stops at the shorter of the two lists. Each record is 4 bytes, of which only the leading value
  // is read; an unreadable one ends the loop but keeps the earlier values.
  for (int i = 0; i < *count && size_t(i) < glyphs.size(); ++i) {
    auto v = r.s16(at + 4 + 4 * i);
    if (!v) break;
    values.insert(glyphs[size_t(i)], *v);
  }
  return values;
}

std::optional<GlyphConstruction> readConstruction(const Reader& r, qsizetype at) {
  auto assemblyOffset = r.u16(at);
  auto variantCount = r.u16(at + 2);
  if (!assemblyOffset || !variantCount) return std::nullopt;
  GlyphConstruction c;
  for (int i = 0; i < *variantCount; ++i) {
    auto g = r.u16(at + 4 + 4 * i);
    auto advance = r.u16(at + 6 + 4 * i);
    // A broken variant rejects the whole construction, whereas a broken assembly part below only
    // empties the assembly and keeps the variants.
    if (!g || !advance) return std::nullopt;
    c.variants.push_back({*g, *advance});
  }
  if (*assemblyOffset != 0) {
    const qsizetype a = at + *assemblyOffset;
    // Offsets here count from the assembly: the value record takes 4 bytes, the part count 2, then
    // come parts of 10 bytes each.
    auto partCount = r.u16(a + 4);  // after the italic correction's value record
    if (partCount) {
      for (int i = 0; i < *partCount; ++i) {
        const qsizetype p = a + 6 + 10 * i;
        auto g = r.u16(p);
        auto start = r.u16(p + 2);
        auto end = r.u16(p + 4);
        auto full = r.u16(p + 6);
        auto flags = r.u16(p + 8);
        if (!g || !start || !end || !full || !flags) {
          c.assembly.clear();
          break;
        }
        c.assembly.push_back({*g, *start, *end, *full, (*flags & 1) != 0});
      }
    }
  }
  return c;
}

void readVariants(const Reader& r, qsizetype at, MathTable& table) {
  auto overlap = r.u16(at);
  auto vertCoverage = r.u16(at + 2);
  auto horizCoverage = r.u16(at + 4);
  auto vertCount = r.u16(at + 6);
  auto horizCount = r.u16(at + 8);
  if (!overlap || !vertCoverage || !horizCoverage || !vertCount || !horizCount) return;
  table.minConnectorOverlap = *overlap;
  auto readSide = [&](quint16 coverageOffset, int count, int firstIndex,
                      QHash<quint32, GlyphConstruction>& out) {
    if (coverageOffset == 0) return;
    const auto glyphs = readCoverage(r, at + coverageOffset);
    for (int i = 0; i < count && size_t(i) < glyphs.size(); ++i) {
      // Both directions share one offset array, vertical first. With 30 vertical glyphs,
      // horizontal glyph 2 has index 32 and its offset is read at byte 10 + 64 of this subtable.
      auto offset = r.u16(at + 10 + 2 * (firstIndex + i));
      if (!offset || *offset == 0) continue;
      if (auto c = readConstruction(r, at + *offset)) out.insert(glyphs[size_t(i)], std::move(*c));
    }
  };
  readSide(*vertCoverage, *vertCount, 0, table.vertical);
  readSide(*horizCoverage, *horizCount, *vertCount, table.horizontal);
}

}  // namespace

MathTable MathTable::read(const QByteArray& bytes) {
  MathTable table;
  Reader r(bytes);
  auto major = r.u16(0);
  auto constantsOffset = r.u16(4);
  auto glyphInfoOffset = r.u16(6);
  auto variantsOffset = r.u16(8);
  if (!major || *major != 1 || !constantsOffset || !glyphInfoOffset || !variantsOffset) return table;

  const qsizetype c = *constantsOffset;
  constexpr int kValues = int(MathConstant::count);
  // Covers the constants up to the final 2-byte percentage, which is why the reads below
  // dereference their optionals unchecked. Adding a constant to the enum moves this bound as well.
  if (c + 8 + 4 * kValues + 2 > r.size()) return table;
  table.scriptPercentScaleDown = *r.s16(c);
  table.scriptScriptPercentScaleDown = *r.s16(c + 2);
  table.delimitedSubFormulaMinHeight = *r.u16(c + 4);
  table.displayOperatorMinHeight = *r.u16(c + 6);
  // Each constant is a 4-byte record whose first half is the value; the second half is skipped.
  for (int i = 0; i < kValues; ++i) table.constants[size_t(i)] = *r.s16(c + 8 + 4 * i);
  table.radicalDegreeBottomRaisePercent = *r.s16(c + 8 + 4 * kValues);
  table.valid = true;

  const qsizetype g = *glyphInfoOffset;
  if (auto italics = r.u16(g); italics && *italics)
    table.italicsCorrection = readGlyphValues(r, g + *italics);
  if (auto accents = r.u16(g + 2); accents && *accents)
    table.topAccentAttachment = readGlyphValues(r, g + *accents);
  readVariants(r, *variantsOffset, table);
  return table;
}

}  // namespace vorlen::tex

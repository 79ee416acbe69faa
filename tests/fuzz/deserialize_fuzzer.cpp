// Arbitrary bytes through the decoder the way a failed call's body or a stream item reaches it: a typed
// value {"className": ..., "data": ...} decoded by its class name, for every class of the table. A decode
// may fail only with the protocol's own errors; whatever decodes must write back and decode again.
#include <QByteArrayView>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "runtime/errors.h"
#include "runtime/json.h"
#include "runtime/protocol.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vorlen;
  ProtocolValue value;
  try {
    value =
        Protocol::deserializeTypedText(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
  } catch (const ProtocolError&) {
    return 0;
  }
  // What this program writes, it must read back.
  Json typed = Json::object();
  typed["className"] = toStdString(value.className());
  typed["data"] = value.toJson();
  try {
    const ProtocolValue again = Protocol::deserializeByClassName(parseJson(dumpJson(typed)));
    if (again.className() != value.className()) std::abort();
  } catch (const ProtocolError&) {
    std::abort();
  }
  return 0;
}

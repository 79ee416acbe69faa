/*
 * Keeps the live memos of a thread as a chain from the innermost outwards, so they must end in the
 * reverse order of their start.
 */
#include "text_scan_memo.h"

namespace vorlen::flow {

namespace {
thread_local TextScanMemo* innermost = nullptr;
}

TextScanMemo::TextScanMemo() : outer_(innermost) {
  innermost = this;
}

TextScanMemo::~TextScanMemo() {
  innermost = outer_;
}

TextScanMemo* TextScanMemo::current() {
  return innermost;
}

}  // namespace vorlen::flow

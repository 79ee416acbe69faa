#pragma once
// What the holder tests share: a holder's settled value or failure, and the log lines written meanwhile.
#include <QStringList>
#include <algorithm>

#include "../../frame_core/run_task.h"
#include "frame/app_state/await_holder.h"
#include "frame/helpers/app_log.h"

namespace vorlen::test {

template <class H>
auto valueOf(state::StateContainer& c, const H& h) {
  return runTask(app_state::awaitHolderValue(c, h));
}

template <class H>
std::exception_ptr failureOf(state::StateContainer& c, const H& h) {
  try {
    valueOf(c, h);
  } catch (...) {
    return std::current_exception();
  }
  return nullptr;
}

// Collects the log lines while it lives.
struct LogLines {
  QStringList lines;
  AppLogSink previous;
  LogLines() {
    previous = setAppLogSink([this](const QString& line) { lines << line; });
  }
  ~LogLines() { setAppLogSink(previous); }
  QStringList starting(const QString& start) const {
    QStringList out;
    for (const QString& l : lines) {
      if (l.startsWith(start)) out << l;
    }
    return out;
  }
  bool has(const QString& start) const { return !starting(start).isEmpty(); }
};

}  // namespace vorlen::test

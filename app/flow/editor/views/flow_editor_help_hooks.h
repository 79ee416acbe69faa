#pragma once
// The editor page's title help and first-enter guide come from the workspace, which this target does not
// link: the workspace installs them at start-up. Absent ones show no help and run no guide.
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "frame/state/state.h"

namespace vorlen::flow_editor {

struct FlowEditorHelpHooks {
  // The help button after the title.
  std::function<QWidget*(state::StateContainer&)> titleHelp;
  // Once per page after its first frame: opens the title help when the guide is not completed yet, unless
  // the page went meanwhile.
  std::function<QCoro::Task<void>(QPointer<QWidget> page)> firstEnterGuide;
};

FlowEditorHelpHooks& flowEditorHelpHooks();

}  // namespace vorlen::flow_editor

#pragma once
// An editor page pushed on a navigator in a themed window with its own state container, opened the way
// the node editors open it, with draft callbacks that record what they are asked and can be held open
// or made to fail.
#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QVBoxLayout>
#include <stdexcept>

#include "flow/editor/views/solution_flow_editor_page.h"
#include "flow/editor/views/step_workspace.h"
#include "flow_fixtures.h"
#include "frame/feature_holders/workspace_holders.h"
#include "frame/phase/completion.h"
#include "frame/phase/frame_phase.h"
#include "frame/state/state.h"
#include "frame/state/state_scope.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/active_scope.h"
#include "frame/views/page_navigator.h"

namespace flow_page {

using namespace vorlen;
using namespace vorlen::flow_editor;
using richtext::editor::RichTextEditor;

inline bool waitFor(const std::function<bool()>& condition, int ms = 5000) {
  QDeadlineTimer deadline(ms);
  while (!condition()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  return true;
}

// One frame and what it left behind.
inline void settle() {
  QCoreApplication::processEvents();
  frame::FramePhase::instance().pump();
  QCoreApplication::processEvents();
}

struct Drafts {
  QStringList calls;
  std::vector<SolutionFlow> changed;
  std::vector<SolutionFlow> saved;
  // Held: a save or a discard waits for it.
  std::optional<frame::Completion> hold;
  bool failSave = false;
  bool failDiscard = false;
  // The draft's change callback throws (its state went away).
  bool failChange = false;

  SolutionFlowDraftCallbacks callbacks() {
    SolutionFlowDraftCallbacks out;
    out.changed = [this](const SolutionFlow& flow) {
      if (failChange) throw std::runtime_error("draft gone");
      changed.push_back(flow);
    };
    out.saveNow = [this](SolutionFlow flow) -> QCoro::Task<void> {
      calls << QStringLiteral("save");
      saved.push_back(flow);
      if (hold) {
        frame::Completion waiting = *hold;
        co_await waiting;
      }
      if (failSave) throw std::runtime_error("disk full");
    };
    out.discard = [this]() -> QCoro::Task<void> {
      calls << QStringLiteral("discard");
      if (hold) {
        frame::Completion waiting = *hold;
        co_await waiting;
      }
      if (failDiscard) throw std::runtime_error("scope gone");
    };
    out.clearSessionTracker = [this] { calls << QStringLiteral("clearMedia"); };
    return out;
  }
};

struct PageWindow {
  std::unique_ptr<state::StateContainer> container = std::make_unique<state::StateContainer>();
  QWidget window;
  views::PageNavigator* navigator = nullptr;
  QWidget* base = nullptr;
  Drafts drafts;
  QPointer<SolutionFlowEditorPage> page;
  std::optional<SolutionFlowEditorResult> result;

  explicit PageWindow(bool dark = false, QSize size = {1100, 720}) {
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* themed = new theme::ThemeScope(
        theme::themeFor({.mode = dark ? theme::AppThemeModeOption::dark : theme::AppThemeModeOption::light},
                        dark ? theme::Brightness::dark : theme::Brightness::light));
    layout->addWidget(themed);
    auto* themedLayout = new QVBoxLayout(themed);
    themedLayout->setContentsMargins(0, 0, 0, 0);
    auto* scope = new state::StateScope(container.get());
    themedLayout->addWidget(scope);
    auto* scopeLayout = new QVBoxLayout(scope);
    scopeLayout->setContentsMargins(0, 0, 0, 0);
    base = new QWidget;
    navigator = new views::PageNavigator(base);
    scopeLayout->addWidget(navigator);
    window.resize(size);
    window.show();
    exposed = QTest::qWaitForWindowExposed(&window);
  }
  bool exposed = false;
  // The page goes first: its opener writes the result into this fixture when it goes.
  ~PageWindow() {
    if (page) navigator->close(page);
    waitFor([&] { return page.isNull(); });
    settle();
  }

  SolutionFlowEditorLaunch launch(std::optional<SolutionFlow> flow,
                                  SolutionFlowScopeKind kind = SolutionFlowScopeKind::problem) {
    SolutionFlowEditorLaunch out;
    out.callbacks = drafts.callbacks();
    out.locate.flow = std::move(flow);
    out.scopeKind = kind;
    out.scopeRefId = QStringLiteral("scope");
    out.services.stemDocument = QStringLiteral(R"([{"insert":"小车从静止开始加速\n"}])");
    return out;
  }
  // Opens through the page's opener and waits for the page's first frame.
  SolutionFlowEditorPage* open(SolutionFlowEditorLaunch launch) {
    result.reset();
    auto run = [](PageWindow* self, SolutionFlowEditorLaunch l) -> QCoro::Task<void> {
      self->result = co_await openSolutionFlowEditorPage(self->base, std::move(l));
    };
    run(this, std::move(launch));
    page = window.findChild<SolutionFlowEditorPage*>();
    settle();
    return page;
  }
  SolutionFlowEditorPage* open(std::optional<SolutionFlow> flow,
                               SolutionFlowScopeKind kind = SolutionFlowScopeKind::problem) {
    return open(launch(std::move(flow), kind));
  }
  bool gone() {
    return waitFor([&] { return page.isNull() && result.has_value(); });
  }
  QAbstractButton* button(const QString& name) const { return window.findChild<QAbstractButton*>(name); }
  const views::ActiveScopeState& scope() { return container->read(views::activeScopeProvider); }
  const feature_holders::FocusScopeClaim& claim() {
    return container->read(feature_holders::focusScopeClaimProvider);
  }
  // The app's undo (or redo) key through the page's claim once it offers one; true when the replay ended.
  bool replayThroughClaim(bool redo = false) {
    if (!waitFor([&] {
          settle();
          return redo ? claim().canRedo : claim().canUndo;
        }))
      return false;
    redo ? claim().redo() : claim().undo();
    return waitFor([&] {
      settle();
      return page && !page->model()->isReplaying();
    });
  }
};

// Presses the clue overlay's delete of a clue (the overlay opened for it first).
inline bool pressOverlayDelete(PageWindow& w, SolutionFlowEditorPage* page, const Uuid& clueId) {
  page->openClueOverlay(clueId);
  const QString key = QStringLiteral("proposition-delete-") + clueId.text();
  if (!waitFor([&] {
        settle();
        auto* button = w.window.findChild<QAbstractButton*>(key);
        return button && button->isVisible();
      }))
    return false;
  w.window.findChild<QAbstractButton*>(key)->click();
  return true;
}

// A flow of a stem step followed by one logical step and one narrative step.
inline SolutionFlow questionFlow() {
  using namespace flow_fixtures;
  SolutionFlow flow = flowFrom(QStringLiteral("S/s A C/n"), QStringLiteral("S>A A>C"));
  flow.segments[2].narrativeDelta = textDelta(QStringLiteral("叙述"));
  // With an output: the step shows both of its fields.
  flow.segments[1].outputDelta = textDelta(QStringLiteral("合力为零"));
  return flow;
}

}  // namespace flow_page

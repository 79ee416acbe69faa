#pragma once
// The toasts of the editor's commands: a plain text, or a title with a description. Tests read them
// through their own sink.
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>

#include "frame/state/state.h"

namespace vorlen::spectrum {

class MindmapToasts {
 public:
  virtual ~MindmapToasts() = default;
  // Over the context's window; without a context only the log hears it.
  virtual void show(const QPointer<QWidget>& context, const QString& title, const QString& description = {});
};

extern const state::Holder<std::shared_ptr<MindmapToasts>> mindmapToastsProvider;

void showMindmapToast(state::StateContainer& container, const QPointer<QWidget>& context,
                      const QString& title, const QString& description = {});

}  // namespace vorlen::spectrum

#include "spectrum/document/mindmap_toasts.h"

#include "frame/errors/error_views.h"
#include "frame/helpers/app_log.h"

namespace vorlen::spectrum {

void MindmapToasts::show(const QPointer<QWidget>& context, const QString& title, const QString& description) {
  const QString text = description.isEmpty() ? title : title + QLatin1Char('\n') + description;
  if (!context) {
    appLog(QStringLiteral("[mindmap] ") + text);
    return;
  }
  errors::ErrorToast::show(context, text);
}

const state::Holder<std::shared_ptr<MindmapToasts>> mindmapToastsProvider(
    QStringLiteral("mindmapToastsProvider"), [](state::Ref) { return std::make_shared<MindmapToasts>(); },
    state::Life::keepAlive);

void showMindmapToast(state::StateContainer& container, const QPointer<QWidget>& context,
                      const QString& title, const QString& description) {
  container.read(mindmapToastsProvider)->show(context, title, description);
}

}  // namespace vorlen::spectrum

#include "media/views/cover_pick.h"

#include <QWidget>

#include "frame/errors/error_views.h"

namespace vorlen::media {

QCoro::Task<bool> pickCoverImage(QPointer<QWidget> view, ImagePicker pick,
                                 std::function<void(const PickedMediaResult&)> keep) {
  auto picking = pick();
  const PickedMediaResult result = co_await std::move(picking);
  switch (result.kind) {
    case PickedMediaResult::Kind::unsupported:
      errors::showToastWhileShown(view, QStringLiteral("当前运行环境不支持图片选择"));
      co_return false;
    case PickedMediaResult::Kind::failed:
      errors::showToastWhileShown(view, QStringLiteral("图片选择出错"), result.error);
      co_return false;
    case PickedMediaResult::Kind::cancelled:
      co_return false;
    case PickedMediaResult::Kind::picked:
      break;
  }
  if (keep) keep(result);
  co_return true;
}

}  // namespace vorlen::media

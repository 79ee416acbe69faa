#include "media/views/cover_pick.h"

#include <QWidget>

#include "frame/errors/error_views.h"
#include "media/media_fees.h"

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
    case PickedMediaResult::Kind::tooLarge:
      errors::showToastWhileShown(view, QStringLiteral("文件过大"),
                                  QStringLiteral("已超过App限制（") + formatFileSize(kMediaUploadLimitBytes) +
                                      QStringLiteral("），无法上传"));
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

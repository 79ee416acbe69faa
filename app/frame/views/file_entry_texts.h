#pragma once
// The columns of a file dialog in the app's words: "名称", "大小", "类型", "修改日期"; the kind of an entry
// in Chinese ("文件夹", "PNG 文件"), the date as the app writes dates elsewhere ("yyyy-MM-dd HH:mm").
#include <QIdentityProxyModel>

namespace vorlen::views {

class FileEntryTexts : public QIdentityProxyModel {
  Q_OBJECT
 public:
  using QIdentityProxyModel::QIdentityProxyModel;

  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
};

}  // namespace vorlen::views

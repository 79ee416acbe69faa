/*
 * An identity proxy, so rows and columns keep their places and only some texts change. Display
 * text in the kind and date columns is built from the entry's QFileInfo and the four horizontal
 * headings are fixed; other requests go to the base class.
 */
#include "frame/views/file_entry_texts.h"

#include <QFileSystemModel>

namespace vorlen::views {

namespace {

// QFileSystemModel's own column numbers, 0 to 3, so the order is fixed.
enum Column { name, size, kind, date };

}  // namespace

QVariant FileEntryTexts::data(const QModelIndex& index, int role) const {
  const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
  if (!files || role != Qt::DisplayRole || (index.column() != kind && index.column() != date))
    return QIdentityProxyModel::data(index, role);
  const QFileInfo info = files->fileInfo(mapToSource(index));
  if (index.column() == date) {
    const QDateTime modified = info.lastModified();
    return modified.isValid() ? modified.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"))
                              : QString();
  }
  // A root is also a directory, so it is tested first.
  if (info.isRoot()) return QStringLiteral("磁盘");
  if (info.isDir()) return QStringLiteral("文件夹");
  const QString suffix = info.suffix();
  // Only what follows the last dot counts: "a.tar.gz" gives "GZ 文件".
  return suffix.isEmpty() ? QStringLiteral("文件") : suffix.toUpper() + QStringLiteral(" 文件");
}

QVariant FileEntryTexts::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
    return QIdentityProxyModel::headerData(section, orientation, role);
  switch (section) {
    case name:
      return QStringLiteral("名称");
    case size:
      return QStringLiteral("大小");
    case kind:
      return QStringLiteral("类型");
    case date:
      return QStringLiteral("修改日期");
    default:
      return QIdentityProxyModel::headerData(section, orientation, role);
  }
}

}  // namespace vorlen::views

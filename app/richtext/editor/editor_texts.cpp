/*
 * Builds the component's texts on the first call and hands out that one instance from then on.
 */
#include "richtext/editor/editor_texts.h"

namespace vorlen::richtext::editor {

const EditorTexts& editorTexts() {
  // The initializers must keep the order in which the struct declares its fields; a field left out
  // would be an empty string without an error.
  static const EditorTexts texts{
      .undo = QStringLiteral("撤销"),
      .redo = QStringLiteral("重做"),
      .cut = QStringLiteral("剪切"),
      .copy = QStringLiteral("复制"),
      .paste = QStringLiteral("粘贴"),
      .selectAll = QStringLiteral("全选"),
      .resize = QStringLiteral("调整大小"),
      .width = QStringLiteral("宽度"),
      .height = QStringLiteral("高度"),
      .ok = QStringLiteral("确定"),
      .imageOptions = QStringLiteral("图片操作"),
      .removeImage = QStringLiteral("删除"),
      .saveImage = QStringLiteral("保存"),
      .zoomImage = QStringLiteral("查看大图"),
      .mediaMenu = QStringLiteral("媒体操作"),
  };
  return texts;
}

}  // namespace vorlen::richtext::editor

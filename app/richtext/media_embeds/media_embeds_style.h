#pragma once
// Sizes and texts of the image, video and pending-media views inside rich text, by role. Colours come
// from the theme (muted, border, destructive, foreground, muted foreground) where they paint.

namespace vorlen::richtext::media_embeds::style {

// Stands in for a missing width or height wherever a placeholder needs a size.
inline constexpr double kPlaceholderExtent = 80;
// A failed image without a width of its own: the text plus this much on each side.
inline constexpr int kFailureTextPadding = 8;
inline constexpr int kFailureTextSize = 13;

// The options dialog and the video menu.
inline constexpr int kOptionsMaxWidth = 320;
inline constexpr int kOptionTileHeight = 44;
inline constexpr int kOptionTileIconSize = 20;
inline constexpr int kOptionTileGap = 12;
inline constexpr int kOptionTilePaddingX = 12;
inline constexpr double kOptionTileRadius = 6;

// The pending upload: its badge, the file card, the failure box.
inline constexpr int kBadgeInset = 6;
inline constexpr int kCardPadding = 12;
inline constexpr int kCardIconSize = 24;
inline constexpr int kCardIconGap = 8;
inline constexpr int kCardTextMaxWidth = 240;
inline constexpr int kCardTextLines = 2;
// Room beside the file name for the status badge.
inline constexpr int kCardBadgeRoom = 22;
inline constexpr double kCardRadius = 8;
inline constexpr double kFailureTintOpacity = 0.12;
inline constexpr int kPendingFailureWidth = 240;

// Videos: 16:9 blocks; the placeholder without address spans the width at this height.
inline constexpr double kVideoAspect = 16.0 / 9.0;
inline constexpr int kVideoPlaceholderHeight = 200;

// Reports of the operations.
inline constexpr int kMessageDurationMs = 4000;
// A save name cut from a source is at most this long.
inline constexpr int kSaveNameMaxLength = 100;
// Bytes an image download may bring.
inline constexpr qint64 kDownloadByteLimit = qint64(32) << 20;
inline constexpr int kDownloadTimeoutMs = 20000;

// Texts.
inline constexpr char kTapHint[] = "点击图片查看更多操作";
inline constexpr char kLoadFailed[] = "图片加载失败";
inline constexpr char kVideoAddressUnavailable[] = "视频地址不可用";
inline constexpr char kRemovedImage[] = "已移除图片";
inline constexpr char kRemovedPending[] = "已移除待同步媒体";
inline constexpr char kLocateFailed[] = "无法定位要操作的媒体";
inline constexpr char kCopiedImage[] = "已复制图片";
inline constexpr char kCopiedFileName[] = "已复制文件名";
inline constexpr char kCopyFailedPrefix[] = "复制失败: ";
inline constexpr char kCopyNoBytes[] = "复制失败：图片数据不可用";
inline constexpr char kCopyUnsupported[] = "当前运行环境不支持复制图片";
inline constexpr char kSavedImage[] = "已保存图片";
inline constexpr char kSavedToGallery[] = "已保存到相册";
inline constexpr char kSaveUnsupported[] = "当前运行环境不支持保存图片";
inline constexpr char kSaveFailedPrefix[] = "保存失败: ";
inline constexpr char kNoImageBytes[] = "图片数据不可用";
inline constexpr char kCopyFailedLog[] = "⚠️ copyImageToClipboard failed: ";
inline constexpr char kImageNoun[] = "图片";
inline constexpr char kVideoNoun[] = "视频";
inline constexpr char kCopyFileName[] = "复制文件名";

}  // namespace vorlen::richtext::media_embeds::style

#pragma once
// The views of the admin frame, for every console: the workbench scaffold (with or without the header
// "管理员工作台"), the placeholder while the admin answer loads, the failure with "重试" and the refusal with
// "返回首页".
#include <QWidget>
#include <functional>

#include "frame/errors/app_error.h"
#include "frame/views/icons.h"

namespace vorlen::admin {

// The page inside the frame: the header above it when asked, no actions and no back button.
QWidget* adminScaffold(QWidget* content, bool showHeader);

// A centred column: the icon, the title, the text and the action (each when given).
QWidget* centredState(std::optional<views::AppIcon> icon, bool destructiveIcon, const QString& title,
                      const QString& text, QWidget* action = nullptr);

QWidget* adminLoadingView();
// "权限状态加载失败" with the error's user message; "重试" runs `retry`.
QWidget* adminStatusErrorView(const errors::AppError& error, std::function<void()> retry);
// "无管理员权限"; "返回首页" leads to "/".
QWidget* adminNoPermissionView();

}  // namespace vorlen::admin

#pragma once

// The object names of the main window's parts, by which the tests (and accessibility tools) find
// them: the names the parts of the window have always had.

#include <QString>

namespace ziduravev::widgetName {

inline QString mainWindow() {
    return QStringLiteral("启动窗口");
}
inline QString fileList() {
    return QStringLiteral("超级列表框1");
}
inline QString startButton() {
    return QStringLiteral("按钮_开始转换");
}
inline QString deleteButton() {
    return QStringLiteral("按钮_删除选中");
}
inline QString clearButton() {
    return QStringLiteral("按钮2");
}
inline QString sponsorButton() {
    return QStringLiteral("按钮1");
}
inline QString hint() {
    return QStringLiteral("标签_提示");
}
inline QString dropTarget() {
    return QStringLiteral("拖放对象1");
}
inline QString note() {
    return QStringLiteral("透明标签1");
}
inline QString outputFolderMenu() {
    return QStringLiteral("输出到");
}

} // namespace ziduravev::widgetName

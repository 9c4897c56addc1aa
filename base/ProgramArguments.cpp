/*
 * Holds the text shown when no window can open; it carries Chinese and English together instead of
 * going through translation.
 */
#include "ProgramArguments.h"

namespace ziduravev {

QString noDisplayMessage() {
    return QStringLiteral(
        "ziduravev: 找不到图形显示（DISPLAY 和 WAYLAND_DISPLAY "
        "都没有设置，或连接不上），无法打开窗口。\n"
        "不开窗口也能转换：ziduravev 文件...\n"
        "ziduravev: no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set,\n"
        "or it cannot be reached). To convert without a window: ziduravev FILE...\n");
}

} // namespace ziduravev

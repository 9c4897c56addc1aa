#pragma once

#include <QString>
#include <cstdint>

namespace ziduravev {

using RowId = std::uint64_t;

// How one conversion ended. Only a normal exit with code 0 and a non-empty output counts as
// success; every other end carries a short reason and the converter's last lines.
struct ConversionOutcome {
    bool succeeded = false;
    QString reason;      // empty on success
    QString writtenPath; // the file that now holds the result, on success
    QString lastLines;   // the converter's last output lines
};

// Short reasons shown after "转换失败：", short enough for the progress column.
namespace failure {
inline const QString converterMissing = QStringLiteral("缺少转换器");
inline const QString cannotStart = QStringLiteral("无法启动");
inline const QString crashed = QStringLiteral("转换器崩溃");
inline const QString noOutput = QStringLiteral("未生成文件");
inline const QString cannotWriteFolder = QStringLiteral("目录不可写");
inline const QString cannotReplaceTarget = QStringLiteral("无法替换目标");
inline const QString stopped = QStringLiteral("已停止");
inline QString exitCode(int code) {
    return QStringLiteral("退出码 %1").arg(code);
}
} // namespace failure

} // namespace ziduravev

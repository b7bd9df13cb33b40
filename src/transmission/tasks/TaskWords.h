#pragma once

#include <QString>

// The state words and captions of task rows as stored and shown.
namespace TaskWords {
inline const QString kNotSubmitted = QStringLiteral("未提交");
inline const QString kSubmitted = QStringLiteral("已提交");
inline const QString kNotReceived = QStringLiteral("未接收");
inline const QString kReceived = QStringLiteral("已接收");
inline const QString kRecycleBin = QStringLiteral("回收站");
inline const QString kSuccess = QStringLiteral("成功");
inline const QString kNotUploaded = QStringLiteral("未上传");
inline const QString kPowerOn = QStringLiteral("开电");
inline const QString kSendProgram = QStringLiteral("发送节目");
} // namespace TaskWords

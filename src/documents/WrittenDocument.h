#pragma once

#include <QString>

// What follows writing an exported document: opening it with the desktop's program, and the texts
// that tell the operator, naming the file, when writing or opening failed.
namespace WrittenDocument {

// The text for a document that could not be written to path; why is the writer's own text.
QString writeFailure(const QString &path, const QString &why);
// Opens the written document; empty on success, otherwise the text for the operator.
QString open(const QString &path);
// "已导出到文件：" and the file, for the notice that ends an export.
QString exportedText(const QString &path);
// Opens the folder holding the document with the desktop's file manager; empty on success,
// otherwise the text for the operator.
QString openFolder(const QString &path);

} // namespace WrittenDocument

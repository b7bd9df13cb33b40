#pragma once

#include <QString>

class LedTextEdit;

// The editor's document files and pictures: opening and saving a document file outside the
// database, loading a program's document, and inserting a picture at the caret.
class EditorFiles final
{
public:
    explicit EditorFiles(LedTextEdit *edit);

    // "打开文档": the document file the operator chose, empty when none.
    QString chooseDocument() const;
    // Loads a document file into the cleared editing area and reports what could not be read.
    void load(const QString &path);
    // "另存文档(&A)".
    void saveDocumentAs() const;
    // "插入图片".
    void insertPicture() const;

    // Names the parts of the loaded document that could not be read, until a save stores it without them.
    const QString &droppedParts() const { return m_droppedParts; }
    void forgetDroppedParts() { m_droppedParts.clear(); }

    // The open dialog's filter: the picture formats this platform reads.
    static QString pictureFilter();

private:
    LedTextEdit *m_edit;
    QString m_droppedParts;
};

#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QTextFrame>

class QTextDocument;

// Writes a rich-text document into the program document container: margins, background colour,
// default font, every picture in full, and the content with all text, paragraph, list, table and
// cell formats.
class DocumentSerialiser final
{
public:
    explicit DocumentSerialiser(const QTextDocument &document);

    QByteArray serialise();

private:
    QByteArray content(QTextFrame::iterator it);
    QByteArray block(const QTextBlock &block);
    QByteArray table(const class QTextTable &table);
    QByteArray frame(QTextFrame &frame);
    void writeImages(QDataStream &out) const;

    const QTextDocument &m_document;
    QSet<QString> m_imageNames;
};

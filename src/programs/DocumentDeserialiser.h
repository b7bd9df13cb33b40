#pragma once

#include "programs/ContentBudget.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <QTextCursor>

class QTextDocument;
class QTextList;

// Rebuilds a rich-text document from the program document container. Damaged or unknown items
// are skipped and named in skipped(); a file that is not a container at all is refused whole.
// Pictures come only from the file itself: a picture fragment naming anything else (a file, an
// address) is shown as a placeholder and never looked up. Content past the budget of what page
// layout can take is left out and named once.
class DocumentDeserialiser final
{
public:
    explicit DocumentDeserialiser(QTextDocument &document);

    // Replaces the document's content; false with error() set when the file cannot be read at all.
    bool deserialise(const QByteArray &bytes);

    QString error() const { return m_error; }
    QStringList skipped() const { return m_skipped; }

private:
    bool readHeader(QDataStream &in);
    void readImages(QDataStream &in);
    void readContent(const QByteArray &bytes, QTextCursor cursor, int depth);
    bool readBlock(const QByteArray &bytes, QTextCursor &cursor, bool reuseBlock);
    bool readTable(const QByteArray &bytes, QTextCursor &cursor, int depth);
    bool readFrame(const QByteArray &bytes, QTextCursor &cursor, int depth);
    QTextCharFormat embeddedOnly(const QTextCharFormat &format);
    void skip(const QString &what);

    QTextDocument &m_document;
    QHash<qint32, QTextList *> m_lists;
    QSet<QString> m_pictures;
    ContentBudget m_budget;
    QString m_error;
    QStringList m_skipped;
};

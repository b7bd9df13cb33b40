#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class QTextDocument;

// The program document file (<n>.rvf): a versioned container holding the margins, background
// colour, content and pictures of a program's rich-text document. Only the editor reads it.
class ProgramDocumentFile final
{
public:
    struct LoadReport
    {
        bool ok = false;
        QString error;       // why nothing could be loaded
        QStringList skipped; // damaged or unknown parts left out of a loaded document

        // Names the parts left out, for the operator; empty when the whole document was read.
        QString skippedMessage() const;
    };

    static QByteArray serialise(const QTextDocument &document);
    static LoadReport deserialise(const QByteArray &bytes, QTextDocument &into);

    // Replaces the file in one step; false when it cannot be written.
    static bool write(const QTextDocument &document, const QString &path);
    static LoadReport read(const QString &path, QTextDocument &into);

    // Largest document file read.
    static constexpr qint64 kMaxFileSize = 256 * 1024 * 1024;
};

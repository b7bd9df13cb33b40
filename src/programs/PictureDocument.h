#pragma once

#include <QImage>

class QTextCursor;
class QTextDocument;

// Pictures in program documents: a copy inserted at a cursor, as the editor's picture command does,
// and a program made of one picture fitted to the 160 x 112 page in the fixed page colours.
class PictureDocument final
{
public:
    // Inserts a copy of the picture at the cursor, aligned on the text base line; the document
    // keeps the picture as a resource of its own.
    static void insertPicture(QTextCursor &cursor, const QImage &picture);

    // Scaled, keeping its proportions, until it covers the page, then cut to the page around its
    // centre, and mapped onto the page palette.
    static QImage fitToPage(const QImage &picture);

    // Replaces the document's content with the fitted picture, on a black page without margins.
    static void fill(QTextDocument &document, const QImage &picture);
};

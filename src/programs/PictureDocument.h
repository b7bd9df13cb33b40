#pragma once

#include <QImage>

class QTextDocument;

// A program made of one picture: the picture fitted to the 160 x 112 page in the fixed page
// colours, placed at the page's top-left corner of an otherwise empty black document.
class PictureDocument final
{
public:
    // Scaled, keeping its proportions, until it covers the page, then cut to the page around its
    // centre, and mapped onto the page palette.
    static QImage fitToPage(const QImage &picture);

    // Replaces the document's content with the fitted picture, on a black page without margins.
    static void fill(QTextDocument &document, const QImage &picture);
};

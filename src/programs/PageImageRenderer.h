#pragma once

#include "programs/Outcome.h"

#include <QImage>

class ProgramFilePaths;
class QTextDocument;

// Draws a program's document into its page image: the document's top-left 160 x 112 pixels on
// black, without anti-aliasing, in the fixed page palette.
class PageImageRenderer final
{
public:
    static constexpr int kPageWidth = 160;
    static constexpr int kPageHeight = 112;

    // The page as the display lights it, laid out at the document's own text width. Text with no
    // colour of its own is drawn red, the colour of the editor's normal text.
    static QImage renderPage(const QTextDocument &document);

    // Writes the page image file of paths, creating its folder when needed. On failure nothing is
    // written and the message names the folder or file.
    static Outcome RenderPageImage(const QTextDocument &document, const ProgramFilePaths &paths);
};

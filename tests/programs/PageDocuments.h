#pragma once

#include "common/FontMapping.h"

#include <QColor>
#include <QTextCursor>
#include <QTextDocument>

#include <memory>

// Documents laid out as the editor lays out a page: 160 pixels wide, margins 3, 12-pixel LED font.
class PageDocuments final
{
public:
    static std::unique_ptr<QTextDocument> empty()
    {
        auto document = std::make_unique<QTextDocument>();
        document->setDocumentMargin(3);
        FontMapping::install();
        QFont font(QString::fromUtf8(FontMapping::kDesignFamily));
        font.setPixelSize(12);
        document->setDefaultFont(font);
        document->setTextWidth(160);
        return document;
    }

    static QTextCharFormat text(const QColor &colour, const QBrush &background = Qt::NoBrush, int pixelSize = 12)
    {
        // Family and size only: the renderer itself must keep the edges plain.
        QTextCharFormat format;
        format.setFontFamilies({QString::fromUtf8(FontMapping::kDesignFamily)});
        format.setProperty(QTextFormat::FontPixelSize, pixelSize);
        format.setForeground(colour);
        if (background.style() != Qt::NoBrush)
            format.setBackground(background);
        return format;
    }

    static std::unique_ptr<QTextDocument> withText(const QString &text, const QTextCharFormat &format,
                                                   const QTextBlockFormat &block = {})
    {
        auto document = empty();
        QTextCursor cursor(document.get());
        cursor.setBlockFormat(block);
        cursor.insertText(text, format);
        return document;
    }
};

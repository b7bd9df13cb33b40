#pragma once

#include <QFont>
#include <QList>
#include <QPair>
#include <QString>
#include <QTextFormat>

// How much content a document file may describe. Page layout takes time in proportion to the
// paragraphs, cells and frames of the whole document, and never finishes once content reaches past
// 8,388,607 pixels, so each item is charged its count and an upper estimate of its height before it
// is inserted; once either bound would be passed, nothing more is.
class ContentBudget final
{
public:
    static constexpr int kMaxItems = 20000;
    static constexpr double kMaxHeight = 4'000'000;

    // Starts a new document whose text without a size of its own is set in defaultFont.
    void reset(const QFont &defaultFont);

    // Each is false, and the budget spent, when the item would pass a bound. A reused block is one
    // that already exists (the first of a frame or cell, the one after a table) and had the
    // character format replaced.
    bool chargeNewBlock(const QTextBlockFormat &paragraph, const QTextCharFormat &paragraphChars,
                        const QList<QPair<QString, QTextCharFormat>> &fragments);
    bool chargeReusedBlock(const QTextBlockFormat &paragraph, const QTextCharFormat &paragraphChars,
                           const QList<QPair<QString, QTextCharFormat>> &fragments, const QTextCharFormat &replaced);
    bool chargeTable(const QTextTableFormat &format, int rows, int columns, const QList<QTextCharFormat> &cellFormats);
    bool chargeFrame(const QTextFrameFormat &format);

    bool spent() const { return m_spent; }

private:
    bool charge(qsizetype items, double height);
    double blockHeight(const QTextBlockFormat &paragraph, const QTextCharFormat &paragraphChars,
                       const QList<QPair<QString, QTextCharFormat>> &fragments) const;
    double linePitch(const QTextCharFormat &format) const;

    double m_defaultPitch = 0;
    qsizetype m_items = 0;
    double m_height = 0;
    bool m_spent = false;
};

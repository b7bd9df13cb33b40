#pragma once

#include "programs/ui/EditorControls.h"
#include "programs/ui/FormatSheet.h"
#include "programs/ui/LedTextEdit.h"
#include "programs/ui/TextStyleConversion.h"

#include <QObject>
#include <QTextBlockFormat>
#include <QTextCharFormat>

// The editor's character and paragraph formatting: every command derives the styles it applies
// from the styles at the caret or selection, and the toolbar follows the caret's style.
class EditorFormatting final : public QObject
{
    Q_OBJECT

public:
    EditorFormatting(const EditorControls &controls, QObject *parent);

    void setBold(bool down);
    void setItalic(bool down);
    void setUnderline(bool down);
    // "文字红色", "文字绿色", "文字黄色".
    void setTextColour(const QColor &colour);
    // "文字背景颜色": transparent or a chosen colour, after a question.
    void backgroundButtonClick();
    void align(int alignment);
    void indentMore();
    void indentLess();
    // "左边距", "右边距", "上边距": the margin box's number as that page margin.
    void setMarginFromBox(LedTextEdit::Margin margin);

    // Selects "宋体" in the font box and remembers it for clicks into the page.
    void selectDesignFont();
    // A cleared document starts again from the first styles.
    void forgetStyles();
    void refreshToolbarFromStyle();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyTextStyle(int code);
    void applyParagraphStyle(int code, int alignment = 0);
    void refreshAlignment();
    void fontBoxChosen();
    void sizeBoxChosen();

    const EditorControls &m_c;
    FormatSheet<QTextCharFormat> m_textStyles;
    FormatSheet<QTextBlockFormat> m_paragraphStyles;
    TextStyleConversion::Pending m_pending;
    bool m_updatingToolbar = false;
    int m_designFontIndex = -1;
    // The font box's entry when it took the focus: leaving it unchanged is not using it.
    QString m_fontAtFocusIn;
};
